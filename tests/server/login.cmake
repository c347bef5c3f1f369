# The sign-in chain against the stand-in servers and the simulated Android side.
include(${PROJECT_SOURCE_DIR}/standin/config.cmake)
include(${PROJECT_SOURCE_DIR}/standin/data.cmake)
include(${PROJECT_SOURCE_DIR}/standin/login.cmake)
cyclegame_add_test_executable(server_login_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/../platform/net/NetEngineTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LoginTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WexoLoginSignInTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WexoLoginLogTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LoginDeviceStepTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LoginBluetoothTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ReLoginTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LoginRoutesTest.cpp
    LIBS cyclegame_core standin_lib sim ui_test_support)
# Stand-in templates of the account screens and the invitation pop-up, laid over assets/.
target_compile_definitions(server_login_tests PRIVATE LOGIN_TEST_ASSETS_DIR="${CMAKE_CURRENT_LIST_DIR}/login-assets")
