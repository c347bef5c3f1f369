# The HTTP client against the stand-in on loopback, each beside the curl command line doing the same work.
cyclegame_add_bench(http_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_bench.cpp LIBS cyclegame_core standin_lib)
