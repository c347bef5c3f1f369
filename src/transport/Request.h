/*
 * Holds the server paths as compile-time strings, together with the two numeric answers to a
 * friend application. Nothing here builds or sends a request: the sender picks a constant, joins
 * it to the host and, where the path ends in a slash, appends the id. The strings are what goes
 * over the wire, while the member names are local and often differ from them, so look up an
 * endpoint by its path.
 */
#pragma once

#include <cstdint>

// Every path of the game server's API, relative to HttpUtility's host. A path ending in "/" is
// completed by its sender with an id in decimal.
struct Request {
    static constexpr const char* appVersion = "/appVersion/getServer"; // on the version server
    // The slash belongs to the constant, so the sender appends digits only: table 7 gives
    // "/config/get/7".
    static constexpr const char* urlConfig = "/config/get/";           // + table number
    static constexpr const char* urlEquip = "/equipment/status/";      // + role id
    static constexpr const char* urlGetRole = "/role";
    static constexpr const char* urlAddRole = "/role/add";
    static constexpr const char* urlUpdateRole = "/role/update";
    static constexpr const char* urlEquipSave = "/equipment/save";
    static constexpr const char* urlCareerGet = "/career/"; // + role id
    // Complete as it stands: "save" sits where urlCareerGet takes the role id.
    static constexpr const char* urlCareerPost = "/career/save";
    static constexpr const char* urlGitYunDong = "/datas/index/"; // + role id
    static constexpr const char* urlSellet = "/datas/courseDataSettlement";
    static constexpr const char* urlSelletDIY = "/datas/myCourseDataSettlement";
    static constexpr const char* urlLock = "/courses/getCourseRatings/"; // + role id
    static constexpr const char* urlRank = "/rank";
    static constexpr const char* urlAds = "/ads/getAds";
    static constexpr const char* urlNpc = "/datas/getShowData";
    static constexpr const char* urlLogin = "/role/login";
    static constexpr const char* urlQualifying = "/game/getQualifyingMap";
    // A different endpoint from urlRank, which is the bare "/rank".
    static constexpr const char* urlPrizeGame = "/game/winRank";
    static constexpr const char* urlRandPath = "/game/getWinMap";
    static constexpr const char* urlIsGameing = "/game/ifGameStart";
    static constexpr const char* urlIsReseat = "/game/exitGameForAsk";
    static constexpr const char* urlGetFriendList = "/friend/list";
    static constexpr const char* urlGetFriendRed = "/friend/red";
    // urlGetFriendRed is a prefix of this path, so code that compares paths by prefix must test
    // this one first.
    static constexpr const char* urlGetMyFriendRed = "/friend/red/me";
    static constexpr const char* urlGetUserListByName = "/friend/getListLikeName";
    static constexpr const char* urlDeleteFriend = "/friend/delete";
    static constexpr const char* urlAgreeOrRefuseFriendApply = "/friend/agreeOrRefuse";
    static constexpr const char* urlAgreeOrRefuseAllFriendApply = "/friend/batchAgreeOrRefuse";
    // Listing and sending applications go to "/friendApply/", while answering them goes to
    // "/friend/" above.
    static constexpr const char* urlFriendApplyList = "/friendApply/list";
    static constexpr const char* urlSendFriendApply = "/friendApply/appleFriend";
    static constexpr const char* urlSendFriendApplyToAll = "/friendApply/batchAppleFriend";
    static constexpr const char* urlFriendMomentList = "/dynamic/list";
    static constexpr const char* urlLikeFriendMoment = "/dynamic/like/"; // + moment id
    static constexpr const char* urlAddFriendMoment = "/dynamic/add";
    static constexpr const char* urlGetFriendDetails = "/friend/friendDetails";
    // Shares the text "/config/get" with urlConfig; only the slash that follows there tells the
    // two apart.
    static constexpr const char* urlGetSeverTime = "/config/getDate";
    static constexpr const char* urlFriendState = "/state/update";
    static constexpr const char* urlGetMyCourse = "/courses/getMyCourse/"; // + role id
    static constexpr const char* urlCreatCourseGroup = "/courses/generateMyCourse";
    static constexpr const char* urlDeleteCourseGroup = "/courses/deleteMyCourse";
    static constexpr const char* urlCourseReport = "/courses/getHistoryIsComplete/"; // + role id
    static constexpr const char* urlCourseAvailable = "/courses/checkMyCourse";
    static constexpr const char* urlGetBullets = "/barrage/list";
    static constexpr const char* urlAddBullet = "/barrage/save";
    static constexpr const char* urlGetALiRTCSDKToken = "/voiceChat/getAuthInfo";
    static constexpr const char* urlGetALiNuiSDKToken = "/voiceChat/getVoiceToken";
    // The url4v4 members all lie under "/gameFour/", and none of them takes an id in the path.
    static constexpr const char* url4v4CreateRoom = "/gameFour/createRoom";
    static constexpr const char* url4v4GetRoomList = "/gameFour/friendEventRoom";
    static constexpr const char* url4v4CloseRoom = "/gameFour/cancelRoom";
    static constexpr const char* url4v4JoinRoom = "/gameFour/joinRoom";
    static constexpr const char* url4v4StartGame = "/gameFour/startGame";
    static constexpr const char* url4v4SwapPosition = "/gameFour/swapPosition";
    static constexpr const char* urlQuenLoLogin = "/role/quenLoLogin";

    // Answers to a friend application, sent as "operate".
    static constexpr std::int32_t AGREE = 1;
    // Both answers are non-zero, so the value must be compared with the constants; a plain truth
    // test would read a refusal as consent.
    static constexpr std::int32_t REFUES = 2;
};
