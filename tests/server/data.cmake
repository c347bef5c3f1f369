# The data hub, its records and its stand-in routes.
include(${PROJECT_SOURCE_DIR}/standin/data.cmake)
cyclegame_add_test_executable(server_data_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../platform/net/NetEngineTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RideRecordsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DataRecordsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DataHubTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DataHandlerLoadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DataHandlerRefreshTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DataHandlerClearTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/EquipDataMarksTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DataHandlerOperationsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DataRoutesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ConfigTestSupport.cpp
    LIBS cyclegame_core standin_lib)
