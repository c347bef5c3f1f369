cyclegame_add_test_executable(server_data_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/RideRecordsTest.cpp
    LIBS cyclegame_core)
