cyclegame_add_test_executable(shell_video_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/GamePlayerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SoundTestSupport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/VideoControllerTest.cpp
    LIBS cyclegame_core)
