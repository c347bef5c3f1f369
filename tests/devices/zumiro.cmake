# The maker's account-page bridge, against a login library registered the way the Android side does.
include_guard(GLOBAL)
cyclegame_add_test_executable(devices_zumiro_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ZumiroSDKBridgeTest.cpp
    LIBS cyclegame_core)
