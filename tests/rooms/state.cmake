cyclegame_add_test_executable(rooms_state_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChampionDataTest.cpp
    LIBS cyclegame_core)
