target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Branch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MetaData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerSelection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionInfo.cpp
)
