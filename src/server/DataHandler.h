#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/SingletonBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Task.h"
#include "platform/core/Timers.h"
#include "rooms/ChampionData.h"
#include "rooms/Messages.h"
#include "rooms/TeamRoomList.h"
#include "server/BulletData.h"
#include "server/CourseRecords.h"
#include "server/CourseSettle.h"
#include "server/EquipData.h"
#include "server/FriendRecords.h"
#include "server/HubRequest.h"
#include "server/MatchRecords.h"
#include "server/RideRecords.h"
#include "server/UserStatistics.h"
#include "server/VoiceAuthData.h"

// The data hub: fetches the signed-in rider's data from the game server, keeps it in caches that
// screens and ride modes read in place (pointers are null while a cache holds nothing, and are
// valid until the next fetch or Clear), refreshes part of it every 60 s and announces changes
// through static events. A single instance on a kept object, made by start-up before the room
// client and any screen; a restart destroys it. Main thread only.
class DataHandler final : public SingletonBehaviour<DataHandler> {
public:
    using ErrorCallback = std::function<void(const std::string&)>;
    using SuccessCallback = std::function<void(bool success)>;
    using MessageCallback = std::function<void(bool success, const std::string& message)>;
    using FlagCallback = std::function<void(bool success, bool flag)>;
    // The upload's reply record, null when the reply carried none.
    using NotifiedCallback = std::function<void(const ::NotifiedData*)>;
    using CourseGroupCallback = std::function<void(bool success, const std::string& message, const ::CourseGroupData*)>;

    static constexpr float REFRESH_INTERVAL_SECONDS = 60;
    // The initial load's fetches, in request order.
    static constexpr int LOAD_REQUESTS = 14;
    // Rows asked of a ranking: the first page only.
    static constexpr int RANK_PAGE_SIZE = 100;

    static inline Event<const ::GradeMatch&> onGradeMatch;
    static inline Event<> onFriendListUpdated;
    static inline Event<> onFriendApplyListUpdated;
    static inline Event<> onFriendDotUpdated;
    static inline Event<> onMyDotUpdated;
    // Raised by the room operations.
    static inline Event<bool, const std::string&> onGameExit; // success, message
    static inline Event<> onBeforeRoomCreate;
    static inline Event<const std::string&> onRoomUpdate; // room id
    static inline Event<> onRoomListUpdate;

    // Starts the initial load of the account's data (LOAD_REQUESTS fetches at once), then the
    // refresh. Exactly one report, once every fetch has answered: callback when none failed in
    // transport, else onError with one line per failure in arrival order. A reply that could not
    // be read counts as answered. A load overtaken by Clear ends without a report; a load whose
    // fetches a kick-off ended never reports.
    void LoadData(std::function<void()> callback, ErrorCallback onError);
    // Refreshes the matches, the friends, the red dots and the server clock every 60 s of game
    // time from now on; a refresh already scheduled is kept, so there is never more than one.
    void RefreshData();
    void StopRefresh();
    bool IsRefreshing() const;
    // Forgets the account's data. Replies to requests sent before are dropped from now on.
    void Clear();
    // The refresh's error callback: failures of the refresh are ignored.
    static void SkipError(const std::string& message);

    // The server's clock now, in UTC-style ticks (100 ns since year 1) of the server's date text.
    std::int64_t SeverTime() const;
    void GetSeverTime(SuccessCallback callback, ErrorCallback onError);

    // Equipment.
    void GetEquip(SuccessCallback callback, ErrorCallback onError);
    void SaveEquip(const std::string& equipments, const std::string& gender, MessageCallback callback,
                   ErrorCallback onError);
    // As SaveEquip, and announces "equipment_change" on success.
    void SaveGender(const std::string& equipments, const std::string& gender, MessageCallback callback,
                    ErrorCallback onError);
    EquipData* Equip() { return equipData ? &*equipData : nullptr; }
    std::int64_t ClothID() const { return equipData ? equipData->ClothID() : 0; }
    std::int64_t BikeID() const { return equipData ? equipData->BikeID() : 0; }
    // The item ids to preload before a ride of the game type, each once, the rider's own first.
    std::vector<std::string> AllPlayerEquips(GameType gameType) const;

    // Ride statistics.
    void GetStatistic(SuccessCallback callback, ErrorCallback onError);
    const ::UserStatistics* UserStatistics() const { return userStatistics ? &*userStatistics : nullptr; }

    // Voice credentials, handed over and never kept; the record is null on failure.
    void GetALiRTCSDKToken(const std::string& channel, const std::string& userName,
                           std::function<void(bool, const AliRTCAuthData*)> callback);
    void GetALiNuiSDKToken(std::function<void(bool, const AliNuiAuthData*)> callback);

    // How an upload takes a reply whose envelope reports failure: as a failure (onError, so the
    // rider is offered the retry), or as an answer without a record.
    enum class Refusal { Failure, Answer };
    // A refused course upload is a failure too: taken as an answer it stored the grade locally,
    // offered no retry and lost the ride.
    static constexpr Refusal COURSE_REFUSAL = Refusal::Failure;

    // Course results and the course plan.
    // Uploads a solo ride's result, then refreshes the statistics, the role and the grade map one
    // after the other before the callback. A transport failure reaches only onError, and so does a
    // refusal unless refusal says Answer.
    void SetCourseRating(std::int64_t pathID, std::int32_t direction, const std::string& comment, float calorie,
                         float duration, float distance, float cadence, float ridingPoint, float degree,
                         double startPoint, std::vector<PointData> datas, GameType gameType, std::int32_t rank,
                         const std::string& roomid, std::int64_t ticks, NotifiedCallback callback,
                         ErrorCallback onError, Refusal refusal = COURSE_REFUSAL);
    // The same for a ride of the own course plan; the follow-up fetches the plan and its history
    // in place of the grade map.
    void SetCourseDIYRating(std::int64_t pathID, std::int32_t direction, std::int64_t totalTime,
                            std::int64_t courseNumber, std::int32_t day, const std::string& comment, float calorie,
                            float duration, float distance, float cadence, float ridingPoint, float degree,
                            double startPoint, std::vector<PointData> datas, GameType gameType, std::int32_t rank,
                            std::int64_t ticks, NotifiedCallback callback, ErrorCallback onError);
    // Stores the FTP on the account server, and on the current account once stored; the callback
    // hears the reply's data text only when the reply's status is success, anything else reaches
    // onError. The value is kept in the data folder until the server answers.
    void SetFTPResult(float ftp, std::function<void(const std::string&)> callback, ErrorCallback onError);
    // The result record as SetCourseRating sends it (the device texts and the role filled in).
    static CourseSettle MakeSettle(std::int64_t pathID, std::int32_t direction, const std::string& comment,
                                   float calorie, float duration, float distance, float cadence, float ridingPoint,
                                   float degree, double startPoint, std::vector<PointData> datas, GameType gameType,
                                   std::int32_t rank, const std::string& roomid, std::int64_t ticks);
    // Records a new grade: the best only when it ranks strictly higher, the latest always.
    void UpdateCourseRating(std::int64_t pathID, const std::string& comment);
    // Fetches the recorded riders of the game's route; false at once when the route is unknown.
    void GetNPC(GameType gameType, std::int64_t gameID, SuccessCallback callback);
    void CreatCourseGroup(const std::string& courseName, CourseGroupCallback callback, ErrorCallback onError);
    // On success the plan and then its history are fetched again before the callback.
    void DeleteCourseGroup(MessageCallback callback, ErrorCallback onError);
    // Whether the plan ride may start now: true only when the server says so in the reply's data.
    void GetCourseAvailable(std::int32_t day, std::int32_t courseNumber, MessageCallback callback,
                            ErrorCallback onError);
    void GetCourseRating(SuccessCallback callback, ErrorCallback onError);
    // The best and the latest grade stored for the route; empty text when none.
    std::string GetCourseRating(std::int64_t pathID, GameType type) const;
    std::string GetCourseLatestRating(std::int64_t pathID, GameType type) const;
    void GetMyCourseGroup(SuccessCallback callback, ErrorCallback onError);
    void GetCourseReport(SuccessCallback callback, ErrorCallback onError);
    const std::vector<CourseRating>* CourseData() const { return courseData ? &*courseData : nullptr; }
    const std::vector<NPCData>* NPC() const { return npcList ? &*npcList : nullptr; }
    // The list held answers this game's route (fetched when its ride opened).
    bool HasNPC(GameType gameType, std::int64_t gameID) const;
    const ::NotifiedData& NotifiedData() const { return notifiedData; }
    const ::CourseGroupData* CourseGroupData() const { return courseGroupData ? &*courseGroupData : nullptr; }
    const std::vector<::CourseReportData>* CourseReportData() const {
        return courseReportData ? &*courseReportData : nullptr;
    }

    // Matches and the career ladder.
    void RefresGradeMap(std::function<void(const ::GradeMatch*)> action, ErrorCallback onError);
    void RefreshChampionMatch(std::function<void(const ::ChampionMatch*)> action, ErrorCallback onError);
    void RefreshFriendMatch(std::function<void(const ::ChampionMatch*)> action, ErrorCallback onError);
    void RefreshCareerData(std::function<void()> callback, ErrorCallback onError);
    // Claims the reward of the ladder step of that level; the cache changes once the server agreed.
    void UpdateCareerData(std::int32_t level, const std::string& equipmentId, MessageCallback callback,
                          ErrorCallback onError);
    void GetChampionRank(RankType rankType, std::int64_t mapId, std::function<void(const ChampionRank*)> action,
                         ErrorCallback onError);
    void GetRankData(std::int32_t monthOrTotal, std::int32_t rankType,
                     std::function<void(const std::vector<RankData>*)> callback, ErrorCallback onError);
    const ::GradeMatch* GradeMatch() const { return gradeMatch ? &*gradeMatch : nullptr; }
    const ::ChampionMatch* ChampionMatch() const { return championMatch ? &*championMatch : nullptr; }
    const ::ChampionMatch* FriendMatch() const { return friendMatch ? &*friendMatch : nullptr; }
    std::vector<::CareerData>* CareerData() { return careerData ? &*careerData : nullptr; }

    // Friends and the red dots.
    void GetFriendList(SuccessCallback callback, ErrorCallback onError);
    void GetFriendApplyList(SuccessCallback callback, ErrorCallback onError);
    void GetFriendMonent(FlagCallback callback, ErrorCallback onError);
    void GetMyMoment(FlagCallback callback, ErrorCallback onError);
    // After a ride's upload: the statistics, the role and the grade map one after the other, then
    // done (whatever each answered).
    void RefreshAfterRide(std::function<void()> done) { refreshAfterUpload(FollowUp::GradeMap, std::move(done)); }
    void UpdateFriendState(std::int32_t model, std::int32_t state, SuccessCallback callback);
    // State 0 for the ride last reported as riding, when its result did not report it already.
    void ReportRideLeft();
    // Success shows through the list events; the callback hears only of a failure.
    void OpFriendApply(std::int64_t friendId, std::int32_t operate, SuccessCallback callback);
    void OpAllFriendApply(std::int32_t operate, SuccessCallback callback);
    // The callback gets the removed friend, null on failure or when it was not cached.
    void DeleteFriend(std::int64_t userId, std::function<void(bool, const FriendData*)> callback);
    void GetUserListByName(const std::string& userName,
                           std::function<void(bool, const std::vector<::UserDataByName>&)> callback,
                           ErrorCallback onError = {}); // without onError a transport failure is a failed reply
    // The found rider counts as asked only when the server took the application.
    void SendFriendApply(const ::UserDataByName& user,
                         std::function<void(bool, const std::string&, std::int64_t)> callback);
    void SendFriendApplyToAll(SuccessCallback callback);
    void GetFriendMomentList(std::function<void(bool, const std::vector<FriendMomentData>*)> callback,
                             ErrorCallback onError);
    void LikeMoment(const FriendMomentData& moment,
                    std::function<void(bool, const std::string&, const FriendMomentData*)> callback);
    void AddMoment(const std::string& content, SuccessCallback callback);
    void GetFriendDetails(std::int64_t friendId, std::function<void(const FriendDetailsData*)> callback,
                          ErrorCallback onError);
    void GetBullets(std::int64_t courseID, std::int32_t startTime, std::int32_t endTime,
                    std::function<void(bool, const std::vector<BulletData>*)> callback);
    void AddBullet(const std::string& comment, std::int64_t courseID, std::int32_t timing,
                   std::function<void(bool, std::int64_t, const std::string&)> callback);
    void ReadFriendMoment() { friendMonent = false; }
    void ReadMyMoment() { myMoment = false; }
    std::vector<FriendData>& FriendList() { return friendList; }
    std::vector<FriendData>& FriendApplyList() { return friendApplyList; }
    bool FriendMoment() const { return friendMonent; }
    bool MyMoment() const { return myMoment; }
    bool NewFriend() const;
    bool NewFriendApply() const { return !friendApplyList.empty(); }
    const std::vector<::UserDataByName>* UserDataByName() const { return userDataByName ? &*userDataByName : nullptr; }

    // The live room.
    // Asks whether the rider still has an unfinished room; the room state takes it when so.
    void GetGameRoom(SuccessCallback action, ErrorCallback onError);
    ::ChampionData& ChampionData() { return championData; }
    std::int32_t UdpReady() const { return udpReady; }
    const std::vector<TeamRoomData>& RoomList() const { return roomList.Rooms(); }
    std::int64_t RoomListTicks() const { return roomListTicks; } // UTC ticks of the last fetch; 0: none
    // A list fetch is allowed once this many ticks (60 s) have passed since the last one.
    static constexpr std::int64_t ROOM_LIST_LOCK_TICKS = 600'000'000;
    void RefreshRoomTicks() { roomListTicks = 0; }
    // Room operations over room messages.
    void CreateRoomChampion();
    void CreateRoom1V1(std::int64_t friendId, std::int64_t raceId);
    void InvitePK(std::int64_t friendId, std::int64_t raceId, const std::string& roomId);
    void AcceptRoom1v1(const std::string& roomId, std::int64_t raceId);
    void AcceptRoom4v4(const std::string& roomId);
    void ExpireRoom();
    // Room operations over HTTP. Completions run on the main loop once the reply is in; after a
    // kick-off they never run.
    void ExitNetGame(SuccessCallback completion = {});
    void CreateRoom4v4(std::int64_t raceId,
                       std::function<void(const std::string& roomId, const std::string& message)> completion);
    // The result reaches only onGameExit.
    void CloseRoom4v4(const std::string& roomId);
    void GetRoomList4v4(SuccessCallback completion);
    void JoinRoom4v4(const std::string& roomId, MessageCallback completion);
    void StartGame4v4(SuccessCallback completion);
    // Target 0 moves the rider to an empty seat of the other team.
    void SwapPosition4v4(std::int64_t targetRoleId, SuccessCallback completion = {});
    // Reports success at once and asks nothing of the server: watching is not offered.
    void WatchGame4v4(std::int64_t roleId, const std::string& roomId, SuccessCallback completion = {});

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct LoadState;

    template<typename T> void send(HubRequest::Target target, HubRequest::Handler<T> onReply, ErrorCallback onError);
    // Which replies a fetch stores in its cache: successful ones (with or without a record), or
    // any the client could read.
    enum class Keep { Success, Decoded };
    // Fetches a T, stores the reply's record in the cache as keep says, then runs then with the reply.
    template<typename T>
    void fetchInto(std::optional<T> DataHandler::*cache, HubRequest::Target target, Keep keep,
                   std::type_identity_t<HubRequest::Handler<T>> then, ErrorCallback onError);
    // The then of a fetch whose caller only wants to know whether it worked.
    static auto reportTo(SuccessCallback callback) {
        return [callback = std::move(callback)](const auto& reply) {
            if (callback)
                callback(reply.success);
        };
    }
    static HubRequest::Target get(std::string path);
    static HubRequest::Target postJson(std::string path, const nlohmann::ordered_json& body);
    // A form body of one key and its percent-encoded value.
    static HubRequest::Target postForm(std::string path, const std::string& key, const std::string& value);
    static std::string rolePath(const char* path);
    static std::int64_t roleId();

    Task loadTask(std::function<void()> callback, ErrorCallback onError);
    void refreshData();

    enum class FollowUp { GradeMap, CoursePlan };
    // The body is kept in the data folder until the server answers (ticks: the ride's identity).
    void uploadSettle(HubRequest::Target target, std::int64_t ticks, FollowUp followUp, Refusal refusal,
                      NotifiedCallback callback, ErrorCallback onError);
    // Sends the account's kept results again, each forgotten once the server answers it.
    void sendPendingResults();
    // PATCHes an FTP body: onAnswer hears each reply the client read, stored (true) or refused, with
    // its text; onError a failed transfer or a reply that could not be read.
    void patchFtp(std::string body, std::function<void(bool, const std::string&)> onAnswer, ErrorCallback onError);
    void refreshAfterUpload(FollowUp followUp, std::function<void()> done);
    void onCareerClaimed(std::int32_t level, const HubReply<CareerReward>& reply, const MessageCallback& callback);
    void onApplyAnswered(std::int64_t friendId, std::int32_t operate, const HubReply<bool>& reply,
                         const SuccessCallback& callback);
    void onAllAppliesAnswered(std::int32_t operate, const HubReply<bool>& reply, const SuccessCallback& callback);

    void saveEquipments(const std::string& equipments, const std::string& gender, bool isAnnounced,
                        MessageCallback callback, ErrorCallback onError);
    using MatchCache = std::optional<::ChampionMatch> DataHandler::*;
    void refreshMatch(GameType gameType, MatchCache cache, std::function<void(const ::ChampionMatch*)> action,
                      ErrorCallback onError);
    using FriendCache = std::vector<FriendData> DataHandler::*;
    void fetchFriends(const char* path, FriendCache cache, Event<>& updated, SuccessCallback callback,
                      ErrorCallback onError);
    using DotFlag = bool DataHandler::*;
    void fetchDot(const char* path, DotFlag flag, Event<>& updated, FlagCallback callback, ErrorCallback onError);

    void subscribeRoomMessages();
    void onSocketOpen();
    void onSocketClose();
    void onRefusePk(const Messages::M0412_RefusePkResp& message);
    void onRoomStartListed(const Messages::M0403_RoomStartResp& message);
    void onRoomOverListed(const Messages::M0404_RoomOverResp& message);
    void onRoomOKListed(const Messages::M0407_RoomOkResp& message);
    void onRoleAddressListed(const Messages::M0409_RoleAddressResp& message);
    void onAcceptPkTimeout(const Messages::M0411_AcceptPkTimeoutResp& message);
    void onRoomCancelListed(const Messages::M0418_RoomCancelResp& message);
    void onRoomInfoListed(const Messages::M0419_RoomInfoResp& message);
    void onRoomListFetched(const HubReply<std::vector<TeamRoomData>>& reply, const SuccessCallback& completion);
    // Rejoins the current room once after every opening of the room socket.
    Task WaitForNetwork();
    void sendRoomMessage(const std::string& id, const google::protobuf::Message& message);
    static nlohmann::ordered_json roomBody(const std::string& roomId);

    std::optional<std::vector<CourseRating>> courseData;
    std::optional<std::vector<NPCData>> npcList;
    std::optional<std::pair<GameType, std::int64_t>> npcRoute; // game type and path id of npcList
    struct NPCFetch {
        std::pair<GameType, std::int64_t> route;
        std::vector<SuccessCallback> waiting; // every caller of the fetch, in order
    };
    std::shared_ptr<NPCFetch> npcFetch; // the recorded-rider fetch out, until it answers
    std::optional<::GradeMatch> gradeMatch;
    std::optional<::ChampionMatch> championMatch;
    std::optional<::ChampionMatch> friendMatch;
    ::ChampionData championData;
    ::NotifiedData notifiedData;
    std::int32_t udpReady = 0; // 1 closed, 2 opened and not yet rejoined, 3 rejoined
    TeamRoomList roomList;
    // Friends the rider's race invitations went to and who have not refused yet: a refusal of
    // anyone else is no answer to the rider.
    std::set<std::int64_t> invitedFriends;
    std::int64_t roomListTicks = 0;
    std::optional<std::vector<::CareerData>> careerData = std::vector<::CareerData>();
    std::optional<EquipData> equipData;
    std::optional<::UserStatistics> userStatistics;
    std::vector<FriendData> friendList;
    std::vector<FriendData> friendApplyList;
    bool friendMonent = false;
    bool myMoment = false;
    std::optional<std::int32_t> ridingModel; // the model last reported with state 1, until its 0
    std::optional<std::vector<::UserDataByName>> userDataByName;
    std::int64_t severTime = 0;                                          // ticks of the last server date; 0 is year 1
    std::chrono::steady_clock::time_point realtimeSinceLastGetSeverTime; // real time when it was fetched
    std::optional<::CourseGroupData> courseGroupData;
    std::optional<std::vector<::CourseReportData>> courseReportData;

    // Counts the accounts this hub has served; a reply of an earlier one is dropped.
    std::uint64_t generation = 0;
    TimerId refreshTimer;
    std::weak_ptr<const void> refreshRound; // alive while a refresh round's requests are out
    SubscriptionSet subscriptions;
};

template<typename T>
void DataHandler::send(HubRequest::Target target, HubRequest::Handler<T> onReply, ErrorCallback onError) {
    HubRequest::IsCurrent isCurrent = [self = Ref<DataHandler>(this), sent = generation] {
        return self && self->generation == sent;
    };
    HubRequest::Queue<T>(std::move(target), std::move(isCurrent), std::move(onReply), std::move(onError));
}

template<typename T>
void DataHandler::fetchInto(std::optional<T> DataHandler::*cache, HubRequest::Target target, Keep keep,
                            std::type_identity_t<HubRequest::Handler<T>> then, ErrorCallback onError) {
    send<T>(
        std::move(target),
        [this, cache, keep, then = std::move(then)](const HubReply<T>& reply) {
            const bool isKept = keep == Keep::Success ? reply.success : reply.isDecoded;
            if (isKept)
                this->*cache = reply.data;
            if (then)
                then(reply);
        },
        std::move(onError));
}
