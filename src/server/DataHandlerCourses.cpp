/*
 * Uploads finished rides and FTP values, and holds the gradings, course plan and route riders the
 * server gives back. A ride is packed into one record, copied to disk and then posted; a readable
 * answer ends the disk copy, and the cached data the ride may have changed is fetched again before
 * the caller is told. Copies left without such an answer go out again in a separate pass over the
 * current role's pending results. FTP values are kept the same way but go to the account server.
 * Replies write into shared members, so a lookup shows the last reply that was kept.
 */
#include <algorithm>
#include <utility>

#include "devices/FitnessDevice.h"
#include "devices/WexoSDK.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Json.h"
#include "platform/store/JsonText.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/PendingResults.h"
#include "server/SmallConfigs.h"
#include "server/UploadBody.h"
#include "transport/ReplyWatch.h"
#include "transport/Request.h"
#include "transport/ZumiroData.h"
#include "transport/ZumiroRequest.h"

namespace {

// The rating of the route, null without one; const or not as the list is.
template<typename Ratings> auto FindRating(Ratings& ratings, std::int64_t pathID) -> decltype(&ratings->front()) {
    // A list not fetched yet and a list without the route both end as null, so callers have one
    // case to test.
    if (!ratings)
        return nullptr;
    auto found = std::find_if(ratings->begin(), ratings->end(),
                              [pathID](const CourseRating& rating) { return rating.path == pathID; });
    // The pointer leads into the list itself. That lets UpdateCourseRating change the entry in
    // place, but it dangles once the list is reset or grows, so it must not be held across either.
    return found == ratings->end() ? nullptr : &*found;
}

// A ride result, its text written straight into the body.
template<typename Settle> HubRequest::Target PostSettle(std::string path, Settle settle) {
    return {HubMethod::Post, std::move(path), UploadBody(std::move(settle)), ContentType::JSON};
}

} // namespace

// Fills the list that the two lookups below and UpdateCourseRating work on. Keep::Decoded takes
// the list from a reply that could be read, even if its envelope reports failure.
void DataHandler::GetCourseRating(SuccessCallback callback, ErrorCallback onError) {
    // Emptied while the fetch runs, so no grade of a stale list is read meanwhile.
    courseData.reset();
    fetchInto(&DataHandler::courseData, get(rolePath(Request::urlLock)), Keep::Decoded, reportTo(std::move(callback)),
              std::move(onError));
}

// Reads the grade that UpdateCourseRating replaces only with one of a higher level. A route
// without a grade and a list not there yet both give an empty text, and the game type has no
// effect on the answer.
std::string DataHandler::GetCourseRating(std::int64_t pathID, GameType) const {
    const CourseRating* rating = FindRating(courseData, pathID);
    return rating ? rating->comment : std::string();
}

// This grade may be lower than the one above, because UpdateCourseRating overwrites it with each
// new result.
std::string DataHandler::GetCourseLatestRating(std::int64_t pathID, GameType) const {
    const CourseRating* rating = FindRating(courseData, pathID);
    return rating ? rating->latest : std::string();
}

// Keep::Success stores the group only from an accepted reply, so a refusal does not replace the
// cached one. Besides direct callers, the refresh after a course upload and DeleteCourseGroup run
// it.
void DataHandler::GetMyCourseGroup(SuccessCallback callback, ErrorCallback onError) {
    fetchInto(&DataHandler::courseGroupData, get(rolePath(Request::urlGetMyCourse)), Keep::Success,
              reportTo(std::move(callback)), std::move(onError));
}

// The refresh chains run this after GetMyCourseGroup, so the plan and its report are renewed
// together.
void DataHandler::GetCourseReport(SuccessCallback callback, ErrorCallback onError) {
    fetchInto(&DataHandler::courseReportData, get(rolePath(Request::urlCourseReport)), Keep::Success,
              reportTo(std::move(callback)), std::move(onError));
}

// Builds the part of the record that plain and DIY course results share. Several fields change
// name on the way: calorie becomes burning, duration becomes during, ridingPoint becomes exp and
// gameType becomes model. The role is read at this moment, so the record belongs to whoever is
// current when the result is handed in.
CourseSettle DataHandler::MakeSettle(std::int64_t pathID, std::int32_t direction, const std::string& comment,
                                     float calorie, float duration, float distance, float cadence, float ridingPoint,
                                     float degree, double startPoint, std::vector<PointData> datas, GameType gameType,
                                     std::int32_t rank, const std::string& roomid, std::int64_t ticks) {
    CourseSettle settle;
    settle.burning = calorie;
    settle.cadence = cadence;
    settle.comment = comment;
    settle.degree = degree;
    settle.direction = direction;
    settle.distance = distance;
    settle.during = duration;
    settle.exp = ridingPoint;
    settle.path = pathID;
    settle.roleId = roleId();
    settle.model = static_cast<std::int32_t>(gameType);
    settle.startpoint = startPoint;
    settle.datas = std::move(datas);
    settle.rank = rank;
    settle.roomId = roomid;
    settle.ticks = ticks;
    // With no device instance the three fields keep their defaults and the ride is still uploaded.
    if (const FitnessDevice* device = FitnessDevice::Instance()) {
        settle.modelName = device->ModelName();
        settle.machineCode = device->MachineCode();
        settle.deviceUnionId = device->DeviceUnionId();
    }
    settle.wexoUid = WexoSDK::GetAccountInfo();
    // Calc comes last because it can only work on what is already set; a field filled after this
    // call would be missed by it.
    settle.Calc();
    return settle;
}

void DataHandler::SetCourseRating(std::int64_t pathID, std::int32_t direction, const std::string& comment,
                                  float calorie, float duration, float distance, float cadence, float ridingPoint,
                                  float degree, double startPoint, std::vector<PointData> datas, GameType gameType,
                                  std::int32_t rank, const std::string& roomid, std::int64_t ticks,
                                  NotifiedCallback callback, ErrorCallback onError, Refusal refusal) {
    // The ride's points are moved along the whole way into the record, so datas is empty from here
    // on.
    CourseSettle settle = MakeSettle(pathID, direction, comment, calorie, duration, distance, cadence, ridingPoint,
                                     degree, startPoint, std::move(datas), gameType, rank, roomid, ticks);
    // The ticks travel twice: inside the record, where the server tells a resend by them, and
    // beside it, where they mark the copy kept on disk.
    uploadSettle(PostSettle(Request::urlSellet, std::move(settle)), ticks, FollowUp::GradeMap, refusal,
                 std::move(callback), std::move(onError));
}

// Differs from SetCourseRating in three extra fields, in the address, and in the follow-up, which
// renews the course plan instead of the grade map. The refusal handling is fixed here rather than
// chosen by the caller.
void DataHandler::SetCourseDIYRating(std::int64_t pathID, std::int32_t direction, std::int64_t totalTime,
                                     std::int64_t courseNumber, std::int32_t day, const std::string& comment,
                                     float calorie, float duration, float distance, float cadence, float ridingPoint,
                                     float degree, double startPoint, std::vector<PointData> datas, GameType gameType,
                                     std::int32_t rank, std::int64_t ticks, NotifiedCallback callback,
                                     ErrorCallback onError) {
    CourseDIYSettle settle;
    // Assigning through the base reference fills only the shared part, so the three DIY fields
    // have to be set afterwards. The room id is left empty for this kind of ride.
    static_cast<CourseSettle&>(settle) =
        MakeSettle(pathID, direction, comment, calorie, duration, distance, cadence, ridingPoint, degree, startPoint,
                   std::move(datas), gameType, rank, "", ticks);
    settle.courseNo = courseNumber;
    settle.day = day;
    // totalTime is kept apart from duration: the first lands in mapDuring, the second in during.
    settle.mapDuring = totalTime;
    uploadSettle(PostSettle(Request::urlSelletDIY, std::move(settle)), ticks, FollowUp::CoursePlan, COURSE_REFUSAL,
                 std::move(callback), std::move(onError));
}

// Common path of both ride uploads. It keeps a copy, sends, and then settles three questions in
// order: whether the copy may go, whether a refusal ends the matter, and which cached data has to
// be renewed. ticks must be those inside the body, or the copy would be filed under another ride.
void DataHandler::uploadSettle(HubRequest::Target target, std::int64_t ticks, FollowUp followUp, Refusal refusal,
                               NotifiedCallback callback, ErrorCallback onError) {
    // A copy: onError itself moves into the transport's failure path below.
    ErrorCallback onRefusal = onError;
    // Kept until an answer comes, whatever it says: a kill before it loses no ride.
    const std::filesystem::path kept =
        PendingResults::KeepUpload(roleId(), ticks, target.path, target.body).value_or(std::filesystem::path());
    // The target is given away only here, because the copy above was written from its path and
    // body. If that copy could not be written, kept is an empty path and the upload goes out all
    // the same.
    send<::NotifiedData>(
        std::move(target),
        [this, kept, followUp, refusal, onRefusal, callback](const HubReply<::NotifiedData>& reply) {
            // A reply that could not be read may be of a ride the server took: the copy stays, and
            // its resend of the same ticks counts once.
            if (reply.isDecoded)
                PendingResults::Forget(kept);
            // With Refusal::Failure a refused ride stops here and nothing is fetched again. With
            // another setting a refusal runs on through the refresh, and the caller's callback
            // gets whatever record the reply held, possibly null.
            if (!reply.success && refusal == Refusal::Failure) {
                Log::Warn("DataHandler: ride result upload refused: code {}", reply.code);
                if (onRefusal)
                    onRefusal(reply.message.empty() ? std::string("the server refused the ride") : reply.message);
                return;
            }
            // Only an accepted reply replaces the stored notice; after a refusal the earlier one
            // stays.
            if (reply.success && reply.data)
                notifiedData = *reply.data;
            // The caller hears of the upload once the data it changed has been fetched again.
            refreshAfterUpload(followUp, [callback, record = reply.data] {
                // The record was copied into the closure because the refresh may end long after
                // the reply is gone. The pointer given out is meant for the length of the call; a
                // caller who needs the data later must copy it.
                if (callback)
                    callback(record ? &*record : nullptr);
            });
        },
        std::move(onError));
}

// Goes through the current role's kept results and starts a request for each usable one without
// waiting for the one before. No caller is told and no cached data is fetched again through the
// upload chain; the purpose is to deliver the bodies and then drop their files.
void DataHandler::sendPendingResults() {
    for (const PendingResults::Pending& pending : PendingResults::Of(roleId())) {
        Result<std::string> body = Files::ReadText(pending.file);
        if (!body) {
            Log::Warn("DataHandler: a kept ride result cannot be read: {}", body.error().message);
            // A file that cannot be read is left in place, unlike a damaged one, since the read
            // may work another time.
            continue;
        }
        // Written whole, so a body that is no object was damaged on disk: a server would refuse it.
        if (Result<nlohmann::json> parsed = JsonText::Parse(*body, "a kept ride result");
            !parsed || !parsed->is_object()) {
            Log::Warn("DataHandler: a kept ride result of ticks {} is damaged and set aside", pending.ticks);
            PendingResults::SetAside(pending.file);
            continue;
        }
        Log::Info("DataHandler: a kept ride result of ticks {} is sent again", pending.ticks);
        // The handlers run after this loop has moved on, so they need their own copy of the path
        // rather than a reference to pending.
        const std::filesystem::path file = pending.file;
        // Only a server's answer ends the keeping; a failed transfer leaves it for the next start.
        const auto keptForNextStart = [](const std::string&) {
            Log::Warn("DataHandler: a kept ride result had no answer; it stays kept for the next start");
        };
        // An FTP value goes to the account server, while the other kinds go to the hub address
        // that belongs to their kind. The stored flag is ignored because a refusal is an answer
        // too, and it ends the keeping just as acceptance does.
        if (pending.kind == PendingResults::Kind::Ftp) {
            patchFtp(
                std::move(*body), [file](bool, const std::string&) { PendingResults::Forget(file); }, keptForNextStart);
            continue;
        }
        // The reply is taken as plain JSON because nothing in it is used except whether it could
        // be read.
        send<nlohmann::json>(
            HubRequest::Target{HubMethod::Post, PendingResults::PathOf(pending.kind), std::move(*body),
                               ContentType::JSON},
            [file](const HubReply<nlohmann::json>& reply) {
                if (reply.isDecoded)
                    PendingResults::Forget(file);
            },
            keptForNextStart);
    }
}

// Runs the fetches one after another: statistics, then the role, then either the grade map or the
// course group followed by its report, and done at the end. Each step ignores the success flag of
// the one before, so a refused refresh does not keep the later ones from running.
void DataHandler::refreshAfterUpload(FollowUp followUp, std::function<void()> done) {
    GetStatistic(
        [this, followUp, done](bool) {
            // Looked up when the statistics have been answered, not when the chain began.
            AccountManager* accounts = AccountManager::Instance();
            // The flag parameter is there only to fit the callback shape; both ways into this step
            // lead to the same work.
            auto last = [this, followUp, done](bool) {
                if (followUp == FollowUp::GradeMap) {
                    RefresGradeMap([done](const ::GradeMatch*) { done(); }, {});
                    return;
                }
                GetMyCourseGroup([this, done](bool) { GetCourseReport([done](bool) { done(); }, {}); }, {});
            };
            // Without an account manager there is no role to refresh, and the chain goes straight
            // to its last step so that done is still reached.
            if (accounts)
                accounts->RefreshRole(Guarded(this, [last](DataHandler&, bool success) { last(success); }), {});
            else
                last(false);
        },
        {});
}

// Keeps the value on disk, sends it through patchFtp and splits the single answer into callback
// for a stored value and onError for a refusal.
void DataHandler::SetFTPResult(float ftp, std::function<void(const std::string&)> callback, ErrorCallback onError) {
    // An ftp of 250.5 gives the body {"ftp":250.5}. The same text is kept on disk and sent, so a
    // later resend carries exactly this value.
    std::string body = nlohmann::ordered_json{{"ftp", ftp}}.dump();
    // Kept until the account server answers, like a ride's result: a kill before it loses no FTP.
    Result<std::filesystem::path> kept = PendingResults::Keep(roleId(), 0, PendingResults::Kind::Ftp, body);
    // Failing to keep a copy does not stop the upload; it only means there is nothing to resend if
    // no answer comes.
    if (!kept)
        Log::Warn("DataHandler: the FTP is sent without a kept copy: {}", kept.error().message);
    // A copy: onError itself moves into the transport's failure path below.
    ErrorCallback onRefusal = onError;
    patchFtp(
        std::move(body),
        [kept = kept ? *kept : std::filesystem::path(), callback, onRefusal](bool isStored, const std::string& text) {
            // Dropped before looking at the outcome, since a refused value would be refused again
            // on a resend.
            PendingResults::Forget(kept);
            if (isStored) {
                if (callback)
                    callback(text);
            } else if (onRefusal) {
                onRefusal(text);
            }
        },
        std::move(onError));
}

// Sends an FTP body, either fresh from SetFTPResult or read back from disk by sendPendingResults.
// onAnswer gets true with the reply's text when the value was stored, and false with a reason when
// it was refused; onError is for transfers that brought no usable answer.
void DataHandler::patchFtp(std::string body, std::function<void(bool, const std::string&)> onAnswer,
                           ErrorCallback onError) {
    HttpUtility* http = HttpUtility::Instance();
    if (!http) {
        Log::Error("DataHandler.SetFTPResult: no HTTP client");
        return;
    }
    using Reply = ZumiroData<std::optional<std::string>>;
    // A reply the client could not read is let go unanswered; the caller still hears of it.
    std::shared_ptr<ReplyWatch> answer = ReplyWatch::Make(Guarded(this, [onError](DataHandler&) {
        if (onError)
            onError("the reply could not be read");
    }));
    auto onReply = [answer, onAnswer, body](std::int64_t, const std::string& message, const Reply& reply, bool) {
        answer->MarkAnswered();
        // An HTTP 200 whose status says failure did not store the value.
        if (!reply.Success()) {
            // A failed status can come with the message "success", which would mislead as a
            // reason. That message and an empty one are replaced by a fixed text; another message
            // is passed on as it is.
            onAnswer(false,
                     message.empty() || message == "success" ? "the account server refused the FTP value" : message);
            return;
        }
        // The server now holds this FTP; the account's later load levels follow it.
        AccountManager* accounts = AccountManager::Instance();
        // The value is read back from the body that was sent, because on a resend the body is all
        // there is.
        const Result<nlohmann::json> sent = ParseJson(body);
        // is_object has to come before value, which throws on JSON that is no object. A missing
        // "ftp" yields null, which is no number, so the account is then left untouched.
        const bool isFtp = sent && sent->is_object() && sent->value("ftp", nlohmann::json()).is_number();
        if (accounts && accounts->current && isFtp) {
            accounts->current->ftp = (*sent)["ftp"].get<float>();
            // Has to follow the assignment, as it works from the account's new FTP.
            accounts->CalcBodyObstacle();
        }
        onAnswer(true, reply.data.value_or(""));
    };
    HttpUtility::ErrorCallback error;
    // The failure handler stays empty when the caller gave none, so the wrapper never calls an
    // empty onError.
    if (onError) {
        error = [answer, onError](const std::string& text) {
            answer->MarkAnswered();
            onError(text);
        };
    }
    // With no account manager the request goes out with an empty authorization text.
    const AccountManager* accounts = AccountManager::Instance();
    http->ZumiroPatch<Reply>(ZumiroRequest::urlWexo, body, accounts ? accounts->Authorization() : std::string(),
                             ContentType::JSON, {{"uuid", WexoSDK::GetAccountInfo()}}, std::move(onReply),
                             std::move(error));
}

// Enters a new result into the cached list without asking the server. Suppose the stored grade has
// level 5: a result of level 3 changes latest only, while one of level 6 changes both texts.
void DataHandler::UpdateCourseRating(std::int64_t pathID, const std::string& comment) {
    if (!courseData)
        courseData.emplace();
    CourseRating* rating = FindRating(courseData, pathID);
    if (!rating) {
        // A first result is both the best and the latest. The push may move the list's entries, so
        // rating must not be used after it.
        courseData->push_back({pathID, comment, comment});
        return;
    }
    // Grades are compared by their configured level and not as text. At equal levels the stored
    // text stays.
    if (Configs::Level::GetLevel(comment) > Configs::Level::GetLevel(rating->comment))
        rating->comment = comment;
    rating->latest = comment;
}

// Fetches the riders of one route and lets several callers share a request. An unknown route is
// answered with false at once, before this method returns; other callers hear when the reply
// comes.
void DataHandler::GetNPC(GameType gameType, std::int64_t gameID, SuccessCallback callback) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::PathConfig* path = configs ? configs->getPath(gameType, gameID) : nullptr;
    if (!path) {
        if (callback)
            callback(false);
        return;
    }
    // The route is named by the id in its configuration, which is also what the request sends and
    // what HasNPC compares.
    const std::pair<GameType, std::int64_t> route{gameType, path->ID()};
    // One request per route at a time: a caller asking while it is out hears its answer.
    if (npcFetch && npcFetch->route == route) {
        npcFetch->waiting.push_back(std::move(callback));
        return;
    }
    // List and route are cleared together, so HasNPC says no until the new riders are in.
    npcList.reset();
    npcRoute.reset();
    // Held by the member and by the reply handler alike, so the waiting callers survive when a
    // request for another route takes over the member.
    auto fetch = std::make_shared<NPCFetch>(NPCFetch{route, {std::move(callback)}});
    npcFetch = fetch;
    const RandData body{static_cast<std::int32_t>(gameType), path->ID()};
    fetchInto(&DataHandler::npcList, postJson(Request::urlNpc, body), Keep::Decoded,
              [this, fetch](const HubReply<std::vector<NPCData>>& reply) {
                  // An older request's reply must not clear a newer one's entry. Clearing before
                  // the callers are told also means that a caller who asks again starts a new
                  // request instead of adding to the list being walked below.
                  if (npcFetch == fetch)
                      npcFetch.reset();
                  if (reply.success && npcList) {
                      // Every rider is worked out before the route is marked and the callers are
                      // told, so no one is handed half-prepared entries.
                      for (NPCData& rider : *npcList)
                          rider.Calc();
                      npcRoute = fetch->route;
                  }
                  for (const SuccessCallback& waiting : fetch->waiting)
                      if (waiting)
                          waiting(reply.success);
              },
              {});
}

// Tells whether the cached riders are those of this very route. A list alone does not prove it,
// since a reply with a failed envelope may fill the list without setting the route.
bool DataHandler::HasNPC(GameType gameType, std::int64_t gameID) const {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::PathConfig* path = configs ? configs->getPath(gameType, gameID) : nullptr;
    // An empty npcRoute equals no pair, so a cleared or unfinished fetch compares as false.
    return npcList && path && npcRoute == std::make_pair(gameType, path->ID());
}

// The reply carries the new group itself, so it goes straight into the cached group and no second
// fetch is needed. A refused creation does not replace what was cached.
void DataHandler::CreatCourseGroup(const std::string& courseName, CourseGroupCallback callback, ErrorCallback onError) {
    const nlohmann::ordered_json body = {{"courseName", courseName}, {"roleId", roleId()}};
    fetchInto(
        &DataHandler::courseGroupData, postJson(Request::urlCreatCourseGroup, body), Keep::Success,
        [this, callback](const HubReply<::CourseGroupData>& reply) {
            if (callback)
                callback(reply.success, reply.message, CourseGroupData());
        },
        std::move(onError));
}

// After the server has deleted the group, the group and its report are fetched again, and only
// then does the caller hear true with the server's message. The outcome of the two fetches does
// not alter that answer. A refusal is reported at once and leaves both caches alone.
void DataHandler::DeleteCourseGroup(MessageCallback callback, ErrorCallback onError) {
    const nlohmann::ordered_json body = {{"roleId", roleId()}};
    HubRequest::Target target = postJson(Request::urlDeleteCourseGroup, body);
    // postJson sets up a POST; changing the method afterwards keeps the JSON body and its content
    // type.
    target.method = HubMethod::Delete;
    send<bool>(
        std::move(target),
        [this, callback](const HubReply<bool>& reply) {
            if (!reply.success) {
                if (callback)
                    callback(false, reply.message);
                return;
            }
            // Copied because the reply is gone by the time the two fetches have finished.
            const std::string message = reply.message;
            GetMyCourseGroup(
                [this, callback, message](bool) {
                    GetCourseReport(
                        [callback, message](bool) {
                            if (callback)
                                callback(true, message);
                        },
                        {});
                },
                {});
        },
        std::move(onError));
}

// Asks only; no cached course data is changed by the answer.
void DataHandler::GetCourseAvailable(std::int32_t day, std::int32_t courseNumber, MessageCallback callback,
                                     ErrorCallback onError) {
    const nlohmann::ordered_json body = {{"roleId", roleId()}, {"day", day}, {"courseNo", courseNumber}};
    send<bool>(
        postJson(Request::urlCourseAvailable, body),
        [callback](const HubReply<bool>& reply) {
            // The envelope's success is the answer; its flag is not read.
            if (callback)
                callback(reply.success, reply.message);
        },
        std::move(onError));
}
