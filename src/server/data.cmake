target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RideRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MatchRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FriendRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EquipData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EquipmentData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateTicks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HubRequest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataHandler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataHandlerEquip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataHandlerCourses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataHandlerMatches.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataHandlerFriends.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataHandlerRooms.cpp
)
