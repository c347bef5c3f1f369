cyclegame_add_test_executable(server_account_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../platform/net/NetEngineTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AccountRecordsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AccountSaveFileTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AccountSignInTest.cpp
    LIBS cyclegame_core standin_lib)
