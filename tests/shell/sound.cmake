cyclegame_add_test_executable(shell_sound_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/MusicPlayerFadeTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SoundBundleTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SoundManagerLoadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SoundTestSupport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SoundVolumeTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/VoiceClipTest.cpp
    LIBS cyclegame_core bundler_lib cyclegame_bundle_dir)
