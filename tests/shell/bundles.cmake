cyclegame_add_test_executable(shell_bundles_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/BundleCheckDecisionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BundleFolder.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BundleHasherTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LoaderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ResourcesLoaderLoadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ResourcesLoaderUrlStoreTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ResourcesLoaderUseCountTest.cpp
    LIBS cyclegame_core standin_lib bundler_lib)

cyclegame_add_test_executable(shell_bundle_check_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../platform/net/NetEngineTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BundleFolder.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BundleServerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BundleCheckFailureTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BundleCheckStartupTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DownloadListTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ResourceManagerTest.cpp
    LIBS cyclegame_core standin_lib bundler_lib)
