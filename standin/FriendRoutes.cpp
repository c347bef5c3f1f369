/*
 * Answers the friend and like requests of the game API from JSON lists that RiderRecords keeps per
 * role. A list change goes through Changed, which finds the caller, opens a transaction and runs a
 * callback such as Answer or Apply. The callback reports a broken store as a failure and a
 * caller's mistake through the refusal text, and both undo its writes. Like runs its own
 * transaction, because its reply is the changed moment and not a plain true.
 */
#include "standin/FriendRoutes.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "standin/Database.h"
#include "standin/Envelopes.h"
#include "standin/RiderRecords.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

// The two values "operate" may have on the wire. The routes turn a missing or unreadable one into
// 0, which matches neither and is refused by Answer.
constexpr std::int64_t AGREE = 1;
constexpr std::int64_t REFUSE = 2;

// REQUEST_ERROR marks what the caller got wrong; failures of the store go out as EXEC_ERROR
// instead.
MotionData Refused(const std::string& why) { return MotionData::Fail(MotionCode::REQUEST_ERROR, why); }

using Change = std::function<Outcome<Done>(RiderRecords&, std::int64_t role, std::string& refusal)>;

// Runs a change of the caller's lists in one transaction; a refusal leaves everything as it was.
MotionData Changed(RiderRecords& records, const ApiRequest& request, const Change& change, json reply = true) {
    Outcome<std::int64_t> role = records.Caller(request, std::nullopt);
    if (!role)
        return Refused(role.Error());
    // A change refuses by filling this text and still returning Done, so the text and not the
    // outcome tells a wrong request from a failed store.
    std::string refusal;
    Outcome<Done> done = records.Data().Transaction([&]() -> Outcome<Done> {
        Outcome<Done> changed = change(records, *role, refusal);
        if (changed && !refusal.empty())
            return Outcome<Done>::Failure("refused"); // rolls the steps back
        return changed;
    });
    // Must come before the check of done: a refusal fails the transaction too, and the caller
    // would otherwise get the bare word "refused" as an execution error.
    if (!refusal.empty())
        return Refused(refusal);
    if (!done)
        return MotionData::Fail(MotionCode::EXEC_ERROR, done.Error());
    return MotionData::Ok(std::move(reply));
}

// Moves the applications of those riders out of the caller's list, into the friends on AGREE.
Outcome<Done> Answer(RiderRecords& records, std::int64_t role, const std::vector<std::int64_t>& riders,
                     std::int64_t operate, std::string& refusal) {
    if (operate != AGREE && operate != REFUSE) {
        refusal = "operate must be 1 or 2";
        return Done{};
    }
    // Both lists are edited in memory and stored after the loop, so nothing is written until every
    // rider has been found.
    Outcome<json> applies = records.List("friendApplies", role);
    Outcome<json> friends = records.List("friends", role);
    if (!applies || !friends)
        return Outcome<Done>::Failure(!applies ? applies.Error() : friends.Error());
    for (std::int64_t rider : riders) {
        auto found = std::find_if(applies->begin(), applies->end(),
                                  [rider](const json& row) { return RiderRecords::RowRole(row) == rider; });
        // A batch is all or nothing. With riders 5 and 9 and an application from 5 alone, 5 is
        // moved in memory, 9 is refused and neither list is stored. Naming 5 twice is refused as
        // well, since the first pass erased the row.
        if (found == applies->end()) {
            refusal = fmt::format("no application from {}", rider);
            return Done{};
        }
        if (operate == AGREE) {
            // The friend row is the application row with isNew set again; it is copied because the
            // erase below ends the iterator.
            json row = *found;
            row["isNew"] = 1;
            friends->push_back(std::move(row));
        }
        applies->erase(found);
    }
    // Two separate writes, held together by the transaction in Changed: if the second fails, the
    // application is not lost.
    if (Outcome<Done> stored = records.Put("friendApplies", role, *applies); !stored)
        return stored;
    return records.Put("friends", role, *friends);
}

// One entry that is no id spoils the whole list. An empty array is valid and gives an empty list,
// which changes nothing.
std::optional<std::vector<std::int64_t>> IdList(const json& value) {
    if (!value.is_array())
        return std::nullopt;
    std::vector<std::int64_t> ids;
    for (const json& entry : value) {
        const std::optional<std::int64_t> id = RiderRecords::IdOf(entry);
        if (!id)
            return std::nullopt;
        ids.push_back(*id);
    }
    return ids;
}

// The application is written to the asked rider's list, not the caller's: role is the applicant
// and rider the owner of the list.
Outcome<Done> Apply(RiderRecords& records, std::int64_t role, std::int64_t rider, std::string& refusal) {
    if (rider == role || !records.IsKnownRole(rider)) {
        refusal = fmt::format("no rider {} to ask", rider);
        return Done{};
    }
    Outcome<json> applies = records.List("friendApplies", rider);
    if (!applies)
        return Outcome<Done>::Failure(applies.Error());
    const bool isAsked = std::any_of(applies->begin(), applies->end(),
                                     [role](const json& row) { return RiderRecords::RowRole(row) == role; });
    // Done without a refusal, so a repeated request is answered like the first one, and in a batch
    // the remaining riders are still asked.
    if (isAsked)
        return Done{}; // asked before, or the same request again
    // The inner braces are key and value pairs, which nlohmann turns into one object appended to
    // the array.
    applies->push_back({{"id", role}, {"userId", role}, {"isNew", 1}, {"state", "空闲"}, {"expire", 0}});
    return records.Put("friendApplies", rider, *applies);
}

MotionData FindByName(RiderRecords& records, const ApiRequest& request) {
    // The role is needed just to turn away a request without a valid caller; the search itself
    // does not depend on it.
    Outcome<std::int64_t> role = records.Caller(request, std::nullopt);
    if (!role)
        return Refused(role.Error());
    const std::string name = request.Field("name").value_or("");
    // An empty text is found in every name, so without this check the reply would list every
    // rider.
    if (name.empty())
        return MotionData::Ok(json::array());
    json found = json::array();
    std::set<std::int64_t> seen;
    // A rider can stand in several lists but is returned once. The name is tested before the id is
    // noted: if rider 7 is "Ann" in one list and "Annie" in another, a search for "nie" still
    // finds the second row. The match is case-sensitive.
    records.EachListedRider([&](const json& rider) {
        const std::string userName = rider.value("userName", std::string());
        if (userName.find(name) != std::string::npos && seen.insert(RiderRecords::RowRole(rider)).second)
            found.push_back(rider);
    });
    return MotionData::Ok(std::move(found));
}

MotionData Like(RiderRecords& records, const ApiRequest& request) {
    Outcome<std::int64_t> role = records.Caller(request, std::nullopt);
    if (!role)
        return Refused(role.Error());
    // The id in the path wins; the field "dynamicId" is read when the path has none.
    const std::optional<std::int64_t> id =
        RiderRecords::IdOf(request.pathId.empty() ? request.Field("dynamicId") : request.pathId);
    if (!id)
        return Refused("the moment id must be a whole number");
    json liked;
    std::string refusal;
    Outcome<Done> done = records.Data().Transaction([&]() -> Outcome<Done> {
        Outcome<json> moments = records.List("moments", RiderRecords::SHARED);
        if (!moments)
            return Outcome<Done>::Failure(moments.Error());
        auto moment = std::find_if(moments->begin(), moments->end(), [&id](const json& entry) {
            return RiderRecords::IdOf(entry.value("id", json())) == id;
        });
        if (moment == moments->end()) {
            refusal = fmt::format("no moment {}", *id);
            return Done{};
        }
        // The row in friend_likes decides whether this like counts. The first one takes likeNum
        // from 4 to 5, and a repeat returns the moment with 5 still.
        Outcome<std::vector<Database::Row>> seen =
            records.Data().Query("SELECT 1 FROM friend_likes WHERE roleId = ? AND momentId = ?;", {*role, *id});
        if (!seen)
            return Outcome<Done>::Failure(seen.Error());
        if (seen->empty()) {
            (*moment)["likeNum"] = moment->value("likeNum", 0) + 1;
            (*moment)["liked"] = 1;
            if (Outcome<Done> stored =
                    records.Data().Execute("INSERT INTO friend_likes (roleId, momentId) VALUES (?, ?);", {*role, *id});
                !stored)
                return stored;
            if (Outcome<Done> stored = records.Put("moments", RiderRecords::SHARED, *moments); !stored)
                return stored;
        }
        liked = *moment;
        return Done{};
    });
    if (!refusal.empty())
        return Refused(refusal);
    if (!done)
        return MotionData::Fail(MotionCode::EXEC_ERROR, done.Error());
    return MotionData::Ok(std::move(liked));
}

} // namespace

Outcome<Done> FriendRoutes::Register(StandinServer& server, const std::filesystem::path&) {
    // IF NOT EXISTS keeps the likes of an earlier start when the database already has the table.
    if (Outcome<Done> schema = server.Data().Script("CREATE TABLE IF NOT EXISTS friend_likes (roleId INTEGER, momentId "
                                                    "INTEGER, PRIMARY KEY (roleId, momentId));");
        !schema)
        return schema;
    auto records = std::make_shared<RiderRecords>(server.Data());
    ApiRouter<MotionData>& api = server.GameApi();
    api.Add("POST", "/friend/agreeOrRefuse", [records](const ApiRequest& request) {
        const std::optional<std::int64_t> rider = RiderRecords::IdOf(request.Field("friendId"));
        const std::int64_t operate = RiderRecords::IdOf(request.Field("operate")).value_or(0);
        if (!rider)
            return Refused("friendId must be a role id");
        return Changed(*records, request, [&](RiderRecords& data, std::int64_t role, std::string& refusal) {
            // A single answer is a batch of one, so both routes follow the same rules.
            return Answer(data, role, {*rider}, operate, refusal);
        });
    });
    api.Add("POST", "/friend/batchAgreeOrRefuse", [records](const ApiRequest& request) {
        Outcome<nlohmann::json> body = request.Json();
        // The object check must come first, as indexing an array with a key throws. A missing
        // "friendIds" is read as null, which IdList turns down.
        const std::optional<std::vector<std::int64_t>> riders =
            body && body->is_object() ? IdList(json((*body)["friendIds"])) : std::nullopt;
        const std::int64_t operate = RiderRecords::IdOf(request.Field("operate")).value_or(0);
        if (!riders)
            return Refused("friendIds must be a list of role ids");
        return Changed(*records, request, [&](RiderRecords& data, std::int64_t role, std::string& refusal) {
            return Answer(data, role, *riders, operate, refusal);
        });
    });
    api.Add("POST", "/friend/delete", [records](const ApiRequest& request) {
        const std::optional<std::int64_t> rider = RiderRecords::IdOf(request.Field("friendId"));
        if (!rider)
            return Refused("friendId must be a role id");
        // Just the caller's own list is rewritten, and deleting a rider who is not in it succeeds.
        return Changed(*records, request, [&](RiderRecords& data, std::int64_t role, std::string&) -> Outcome<Done> {
            Outcome<json> friends = data.List("friends", role);
            if (!friends)
                return Outcome<Done>::Failure(friends.Error());
            json kept = json::array();
            for (const json& row : *friends)
                if (RiderRecords::RowRole(row) != *rider)
                    kept.push_back(row);
            return data.Put("friends", role, kept);
        });
    });
    api.Add("POST", "/friendApply/appleFriend", [records](const ApiRequest& request) {
        const std::optional<std::int64_t> rider = RiderRecords::IdOf(request.Field("friendId"));
        if (!rider)
            return Refused("friendId must be a role id");
        return Changed(*records, request, [&](RiderRecords& data, std::int64_t role, std::string& refusal) {
            return Apply(data, role, *rider, refusal);
        });
    });
    api.Add("POST", "/friendApply/batchAppleFriend", [records](const ApiRequest& request) {
        Outcome<nlohmann::json> body = request.Json();
        const std::optional<std::vector<std::int64_t>> riders = body ? IdList(json(*body)) : std::nullopt;
        if (!riders)
            return Refused("the body must be a list of role ids");
        return Changed(*records, request,
                       [&](RiderRecords& data, std::int64_t role, std::string& refusal) -> Outcome<Done> {
                           // The first refusal ends the loop and Changed rolls back the
                           // applications already stored, so one unknown rider means that nobody
                           // is asked.
                           for (std::int64_t rider : *riders)
                               if (Outcome<Done> asked = Apply(data, role, rider, refusal); !asked || !refusal.empty())
                                   return asked;
                           return Done{};
                       });
    });
    api.Add("POST", "/friend/getListLikeName",
            [records](const ApiRequest& request) { return FindByName(*records, request); });
    api.Add("POST", "/dynamic/like/", [records](const ApiRequest& request) { return Like(*records, request); });
    return Done{};
}

} // namespace standin
