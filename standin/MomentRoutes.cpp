/*
 * Answers two game API routes from records kept per role plus one moment list shared by all roles.
 * Register creates the likes table, seeds the records and then adds the handlers, so a failure in
 * the first two steps leaves both routes unadded. Feed and Details first resolve the caller and
 * then go through MomentsFor, which filters the shared list by author and sets the liked mark from
 * friend_likes. The mark is worked out per request and is not written back to the stored moments.
 */
#include "standin/MomentRoutes.h"

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "standin/Database.h"
#include "standin/Envelopes.h"
#include "standin/JsonInput.h"
#include "standin/RiderRecords.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

// For faults in the request itself; failures while reading the records are answered with
// EXEC_ERROR instead, so the two stay apart for the client.
MotionData Refused(const std::string& why) { return MotionData::Fail(MotionCode::REQUEST_ERROR, why); }

// The ids of the moments the rider has liked.
Outcome<std::set<std::int64_t>> LikedBy(RiderRecords& records, std::int64_t role) {
    Outcome<std::vector<Database::Row>> rows =
        records.Data().Query("SELECT momentId FROM friend_likes WHERE roleId = ?;", {role});
    if (!rows)
        return Outcome<std::set<std::int64_t>>::Failure(rows.Error());
    std::set<std::int64_t> liked;
    // A row that is empty or whose first column is not an integer is skipped rather than failing
    // the whole lookup.
    for (const Database::Row& row : *rows)
        if (const auto* id = row.empty() ? nullptr : std::get_if<std::int64_t>(&row[0]))
            liked.insert(*id);
    return liked;
}

// The moments whose author passes the filter, each marked liked or not for the caller.
Outcome<json> MomentsFor(RiderRecords& records, std::int64_t caller, const std::function<bool(std::int64_t)>& isShown) {
    Outcome<json> moments = records.List("moments", RiderRecords::SHARED);
    Outcome<std::set<std::int64_t>> liked = LikedBy(records, caller);
    // Both lookups have run by now; when both failed, the error of the moments is the one
    // reported.
    if (!moments || !liked)
        return Outcome<json>::Failure(!moments ? moments.Error() : liked.Error());
    json shown = json::array();
    // Each moment is copied on purpose: the copy gets the caller's mark and is then moved into the
    // result.
    for (json moment : *moments) {
        // A moment without a roleId is tested as author 0.
        if (!isShown(moment.value("roleId", std::int64_t{0})))
            continue;
        // A moment whose id cannot be read stays in the list but is marked 0, since there is
        // nothing to look up among the likes.
        const std::optional<std::int64_t> id = RiderRecords::IdOf(moment.value("id", json()));
        moment["liked"] = id && liked->contains(*id) ? 1 : 0;
        shown.push_back(std::move(moment));
    }
    return shown;
}

MotionData Feed(RiderRecords& records, const ApiRequest& request) {
    Outcome<std::int64_t> role = records.Caller(request, std::nullopt);
    if (!role)
        return Refused(role.Error());
    Outcome<json> friends = records.List("friends", *role);
    if (!friends)
        return MotionData::Fail(MotionCode::EXEC_ERROR, friends.Error());
    // A set, so a friend listed twice changes nothing and each moment needs one lookup. The
    // caller's own moments appear only if the caller is among these ids.
    std::set<std::int64_t> authors;
    for (const json& row : *friends)
        authors.insert(RiderRecords::RowRole(row));
    Outcome<json> feed = MomentsFor(records, *role, [&](std::int64_t author) { return authors.contains(author); });
    return feed ? MotionData::Ok(std::move(*feed)) : MotionData::Fail(MotionCode::EXEC_ERROR, feed.Error());
}

MotionData Details(RiderRecords& records, const ApiRequest& request) {
    Outcome<std::int64_t> role = records.Caller(request, std::nullopt);
    if (!role)
        return Refused(role.Error());
    const std::optional<std::int64_t> profile = RiderRecords::IdOf(request.Field("friendId"));
    if (!profile)
        return Refused("friendId must be a role id");
    // The filter picks the profile's moments, while the liked marks still belong to the caller.
    Outcome<json> own = MomentsFor(records, *role, [&](std::int64_t author) { return author == *profile; });
    Outcome<json> totals = records.Get("momentTotals", *profile);
    if (!own || !totals)
        return MotionData::Fail(MotionCode::EXEC_ERROR, !own ? own.Error() : totals.Error());
    // A profile without stored totals is answered with zeros instead of an error.
    const json kept = totals->is_object() ? *totals : json::object();
    // Likes of moments no longer listed still count in the total.
    std::int64_t likes = kept.value("unlistedLikes", std::int64_t{0});
    // With unlistedLikes 5 and two listed moments of 3 and 4 likes the total is 12. The sum must
    // be finished before the list is moved into the reply below.
    for (const json& moment : *own)
        likes += moment.value("likeNum", std::int64_t{0});
    return MotionData::Ok({{"id", *profile},
                           {"totalDistance", kept.value("totalDistance", 0.0)},
                           {"totalDuring", kept.value("totalDuring", 0.0)},
                           {"totalLikeNum", likes},
                           {"dynamicList", std::move(*own)}});
}

Outcome<json> ReadFixture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Outcome<json>::Failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return JsonInput::ParseOrdered(text.str(), "fixture " + file.string());
}

// Seeds the moments and the totals once; a stored feed (liked since) is kept. Without the
// fixture file there are no moments.
Outcome<Done> Seed(RiderRecords& records, const std::filesystem::path& folder) {
    Outcome<json> stored = records.Get("moments", RiderRecords::SHARED);
    if (!stored)
        return Outcome<Done>::Failure(stored.Error());
    const std::filesystem::path file = folder / "moments.json";
    // A stored list that is empty does not count as seeded, so the fixture is read again on the
    // next start.
    if ((stored->is_array() && !stored->empty()) || !std::filesystem::exists(file))
        return Done{};
    Outcome<json> fixture = ReadFixture(file);
    if (!fixture)
        return Outcome<Done>::Failure(fixture.Error());
    // The object check must come first, because looking up a key by name throws on other JSON
    // types. A missing key is added as null by the lookup and so fails the array test like a wrong
    // type does.
    if (!fixture->is_object() || !(*fixture)["moments"].is_array() || !(*fixture)["totals"].is_array())
        return Outcome<Done>::Failure("fixture moments.json needs the lists \"moments\" and \"totals\"");
    // The moments written here are what makes a later start skip seeding. If they stayed while a
    // total below failed, the totals would not be tried again, which is why Register runs Seed
    // inside one transaction.
    if (Outcome<Done> put = records.Put("moments", RiderRecords::SHARED, (*fixture)["moments"]); !put)
        return put;
    for (const json& entry : (*fixture)["totals"]) {
        const std::optional<std::int64_t> role =
            entry.is_object() ? RiderRecords::IdOf(entry.value("roleId", json())) : std::nullopt;
        if (!role)
            return Outcome<Done>::Failure("fixture moments.json: totals without a role id");
        if (Outcome<Done> put = records.Put("momentTotals", *role, entry); !put)
            return put;
    }
    return Done{};
}

} // namespace

Outcome<Done> MomentRoutes::Register(StandinServer& server, const std::filesystem::path& folder) {
    if (Outcome<Done> schema = server.Data().Script("CREATE TABLE IF NOT EXISTS friend_likes (roleId INTEGER, momentId "
                                                    "INTEGER, PRIMARY KEY (roleId, momentId));");
        !schema)
        return schema;
    // Both handlers hold this pointer, so the records outlive this call for as long as either
    // handler exists.
    auto records = std::make_shared<RiderRecords>(server.Data());
    if (Outcome<Done> seeded = server.Data().Transaction([&] { return Seed(*records, folder); }); !seeded)
        return seeded;
    ApiRouter<MotionData>& api = server.GameApi();
    api.Add("GET", "/dynamic/list", [records](const ApiRequest& request) { return Feed(*records, request); });
    api.Add("POST", "/friend/friendDetails",
            [records](const ApiRequest& request) { return Details(*records, request); });
    return Done{};
}

} // namespace standin
