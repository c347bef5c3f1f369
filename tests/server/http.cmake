cyclegame_add_test_executable(server_http_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../platform/net/NetEngineTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../platform/net/RawHttpPeer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../platform/media/TestPictures.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HttpUtilityTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HttpUtilityFrameTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HttpUtilityAttemptsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HttpUtilityReplyTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HttpUtilityDownloadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HttpUtilityImageTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HttpUtilityLogTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CachePathTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ByteSizeTest.cpp
    LIBS cyclegame_core standin_lib)
