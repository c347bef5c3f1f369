cyclegame_add_test_executable(shell_startup_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupDriverTest.cpp
    LIBS ui_test_support standin_lib cyclegame_core cyclegame_bundle_dir)
