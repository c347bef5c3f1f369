# The maker's account-page bridge and the in-app web page.
include_guard(GLOBAL)
target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WebView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZumiroSDK.cpp
)
