target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ByteSize.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CachePath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HttpBody.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HttpUtility.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MD5Encrypt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RequestHeaders.cpp
)
