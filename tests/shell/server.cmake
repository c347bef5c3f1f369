cyclegame_add_test_executable(shell_server_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../platform/net/NetEngineTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ServerSelectionTest.cpp
    LIBS cyclegame_core standin_lib)
