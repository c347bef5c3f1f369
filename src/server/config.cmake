# Configuration tables: records, power tables, the store and its load.
target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ConfigAssets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigJson.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CourseDataConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EquipConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FtpConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameConfigs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PathConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResourceConfigAssets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SmallConfigs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UnitConfig.cpp
)
# The account-page bridge lives with the devices; its list is guarded, so either folder may include it.
include(${PROJECT_SOURCE_DIR}/src/devices/zumiro.cmake)
