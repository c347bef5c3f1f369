# The configuration tables: every table stored at ten times the fixtures, beside a plain parse.
cyclegame_add_bench(config_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/config_bench.cpp LIBS cyclegame_core)
target_compile_definitions(config_bench PRIVATE STANDIN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/standin/fixtures")
