target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BundleSoundAssets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MusicPlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundPlayer.cpp
)
