# The sign-in chain: the strategy base with the shared device step, the partner sign-in and the
# re-login flow.
target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Login.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReLogin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReplyWatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WexoLogin.cpp
)
