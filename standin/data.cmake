# The rider-data routes of the stand-in game API; they also accept the sign-in routes' tokens.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/login.cmake)
target_sources(standin_lib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DataRoutes.cpp)
