target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AudioNotification.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LaunchOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MyApplication.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Startup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartupBundleView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemEventListener.cpp
)
