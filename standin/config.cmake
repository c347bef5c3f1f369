# The configuration tables, hardware catalogue and power tables of the stand-in servers.
include_guard(GLOBAL)
target_sources(standin_lib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ConfigRoutes.cpp)
