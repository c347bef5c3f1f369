target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/UDPClient.cpp
)
