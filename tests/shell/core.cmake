cyclegame_add_test_executable(shell_core_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ApplicationShellTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SaveManagerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ServiceBasesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/StartupQueueTest.cpp
    LIBS cyclegame_core)
