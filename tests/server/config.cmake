# The configuration tables: records, power tables, the store and its load against the stand-in.
include(${PROJECT_SOURCE_DIR}/standin/config.cmake)
cyclegame_add_test_executable(server_config_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../platform/net/NetEngineTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../shell/BundleFolder.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../shell/LoaderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ConfigTestSupport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ConfigBundleAssetsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ConfigLevelRankTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ConfigLoadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ConfigRecordDecodeTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ConfigStoreLookupTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CourseStepScriptTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FtpPowerTableTest.cpp
    LIBS cyclegame_core standin_lib bundler_lib)
# The bridge's tests live with the devices' tests; their list is guarded like the sources'.
include(${PROJECT_SOURCE_DIR}/tests/devices/zumiro.cmake)
