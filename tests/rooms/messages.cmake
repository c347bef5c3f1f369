cyclegame_add_test_executable(rooms_messages_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/MessagesRoundTripTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MessagesIdTableTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MessagesMalformedTest.cpp
    LIBS cyclegame_core)
