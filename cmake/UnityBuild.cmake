# Unity builds compile a folder's files in batches, so the headers they share are read once per
# batch instead of once per file. Files whose file-local names clash with a neighbour's are
# compiled alone.
set(CYCLEGAME_UNITY_ALONE
    src/devices/ALiRTCSDK.cpp
    src/devices/BleTovin.cpp
    src/devices/HalvoSDK.cpp
    src/platform/core/GameObject.cpp
    src/ride/DynamicBasic.cpp
    src/ride/NetGame.cpp
    src/screens/home/EquipmentUI.cpp
    src/screens/home/HomeRole.cpp
    src/screens/home/RewardUI.cpp
    src/screens/social/RankingItem.cpp
    src/server/RideRecords.cpp
    src/screens/ride/GameRank.cpp
    standin/DataRoutes.cpp
    standin/FixtureLoader.cpp
    standin/FriendRoutes.cpp
    standin/MakerAccountRoutes.cpp
    standin/MomentRoutes.cpp
    standin/RankRoutes.cpp
    standin/RecordedRiderRoutes.cpp
    standin/RoomService.cpp
    tests/loading/BundleHasherTest.cpp
    tests/platform/core/ComponentLifecycleTest.cpp
    tests/platform/core/MainThreadTest.cpp
    tests/platform/core/SceneManagerTest.cpp
    tests/platform/net/WebRequestTlsTest.cpp
    tests/platform/ui/ViewTemplateInstantiateTest.cpp
    tests/platform/ui/WidgetStateTest.cpp
    tests/ride/RaceEndToEndTest.cpp
    tests/ride/RaceModeRulesTest.cpp
    tests/ride/RaceReliabilityTest.cpp
    tests/ride/RaceRoomMessagesTest.cpp
    tests/rooms/UDPClientFaultsTest.cpp
    tests/rooms/UDPClientKickOffTest.cpp
    tests/screens/HudTagsAndMapTest.cpp
    tests/screens/RankScreenTest.cpp
    tests/server/AccountSignInTest.cpp
    tests/shell/StartupRunEndTest.cpp
    tests/screens/HudRiderHeadsTest.cpp
    tests/ride/HudTraceAgreementRideTest.cpp
    tests/standin/StandinDeepBodyTest.cpp
    tests/transport/HttpUtilityTransferBoundsTest.cpp
    tests/ui/ScrollViewScrollbarTest.cpp
)

# Every folder CMake has read, below folder.
function(cyclegame_read_folders folder out)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    set(all ${children})
    foreach(child ${children})
        cyclegame_read_folders(${child} below)
        list(APPEND all ${below})
    endforeach()
    set(${out} ${all} PARENT_SCOPE)
endfunction()

# Called once every target exists: marks the files above in every folder above them that CMake
# has read, since the target that owns a file is made in one of those.
function(cyclegame_apply_unity_exceptions)
    cyclegame_read_folders(${PROJECT_SOURCE_DIR} read)
    foreach(file ${CYCLEGAME_UNITY_ALONE})
        get_filename_component(folder ${PROJECT_SOURCE_DIR}/${file} DIRECTORY)
        set(folders "")
        while(NOT folder STREQUAL PROJECT_SOURCE_DIR)
            if(folder IN_LIST read)
                list(APPEND folders ${folder})
            endif()
            get_filename_component(folder ${folder} DIRECTORY)
        endwhile()
        if(folders)
            set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${folders}
                                        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()
