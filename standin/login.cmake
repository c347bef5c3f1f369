# The partner sign-in routes of the stand-in servers: partner account look-up, game login, role.
include_guard(GLOBAL)
target_sources(standin_lib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LoginRoutes.cpp)
