cyclegame_add_bench(bundles_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/BundleBench.cpp LIBS cyclegame_core test_support)
