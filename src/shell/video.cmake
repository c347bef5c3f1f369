target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GamePlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PilotGameVideo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoController.cpp
)
