/*
 * Answers POST "/datas/getShowData" with the ride records whose "path" equals the requested one.
 * Register reads the fixture lists once and merges them into one array that the handler keeps, so
 * a changed file shows only after Register runs again. A list that cannot be read or parsed makes
 * Register fail before the route is added. On a request the token is checked first, then the array
 * is filtered.
 */
#include "standin/RecordedRiderRoutes.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "standin/DataRoutes.h"
#include "standin/Envelopes.h"
#include "standin/JsonInput.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

MotionData Refused(const std::string& why) { return MotionData::Fail(MotionCode::REQUEST_ERROR, why); }

Outcome<json> ReadRecorded(const std::filesystem::path& file) {
    // A missing file counts as an empty list, so a folder without "recorded.json" can still be
    // registered.
    if (!std::filesystem::exists(file))
        return json::array();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Outcome<json>::Failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    Outcome<json> list = JsonInput::ParseOrdered(text.str(), "fixture " + file.string());
    if (list && !list->is_array())
        return Outcome<json>::Failure("fixture " + file.string() + " is no list");
    return list;
}

// "recorded.json" first, then every other list of the folder by file name.
Outcome<json> ReadFolder(const std::filesystem::path& folder) {
    Outcome<json> recorded = ReadRecorded(folder / "recorded.json");
    std::vector<std::filesystem::path> others;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure))
        if (entry.path().extension() == ".json" && entry.path().filename() != "recorded.json")
            others.push_back(entry.path());
    // Directory iteration has no defined order; the sort keeps the merged list, and so the order
    // of riders in a reply, the same from run to run.
    std::sort(others.begin(), others.end());
    for (const std::filesystem::path& file : others) {
        // When "recorded.json" failed there is no array to append to, so the loop ends and that
        // failure is what the function returns.
        if (!recorded)
            break;
        Outcome<json> more = ReadRecorded(file);
        if (!more)
            return more;
        for (json& rider : *more)
            recorded->push_back(std::move(rider));
    }
    return recorded;
}

} // namespace

Outcome<Done> RecordedRiderRoutes::Register(StandinServer& server, const std::filesystem::path& folder) {
    Outcome<json> recorded = ReadFolder(folder);
    if (!recorded)
        return Outcome<Done>::Failure(recorded.Error());
    // The handler keeps a plain pointer, so the server must stay at this address for as long as
    // the handler can be called.
    StandinServer* served = &server;
    auto riders = std::make_shared<const json>(std::move(*recorded));
    server.GameApi().Add("POST", "/datas/getShowData", [served, riders](const ApiRequest& request) {
        if (!DataRoutes::RoleOf(*served, request.token))
            return Refused("unknown token");
        // The game sends the route as "routeId"; the records name it "path".
        std::optional<std::string> path = request.Field("routeId");
        if (!path)
            path = request.Field("path");
        // A request without either field, or with a path that no record has, gets a successful
        // reply with an empty list.
        json found = json::array();
        for (const json& rider : *riders)
            if (path && rider.contains("path") && rider["path"].is_string() && rider["path"] == *path)
                found.push_back(rider);
        return MotionData::Ok(std::move(found));
    });
    return Done{};
}

} // namespace standin
