cyclegame_add_test_executable(shell_bundles_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/BundleFolder.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LoaderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ResourcesLoaderLoadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ResourcesLoaderUrlStoreTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ResourcesLoaderUseCountTest.cpp
    LIBS cyclegame_core standin_lib bundler_lib)
