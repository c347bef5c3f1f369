target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AssetReference.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BundleCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BundleHasher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DownloadList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadSceneTask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadTask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadedAssets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ObjectReference.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResourceManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResourcesLoader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResourcesReference.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TaskReference.cpp
)
