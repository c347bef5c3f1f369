#include "standin/RecordedRiderRoutes.h"

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "standin/DataRoutes.h"
#include "standin/Envelopes.h"
#include "standin/JsonInput.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

MotionData Refused(const std::string& why) { return MotionData::Fail(MotionCode::REQUEST_ERROR, why); }

Outcome<json> ReadRecorded(const std::filesystem::path& file) {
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

} // namespace

Outcome<Done> RecordedRiderRoutes::Register(StandinServer& server, const std::filesystem::path& folder) {
    Outcome<json> recorded = ReadRecorded(folder / "recorded.json");
    if (!recorded)
        return Outcome<Done>::Failure(recorded.Error());
    StandinServer* served = &server;
    auto riders = std::make_shared<const json>(std::move(*recorded));
    server.GameApi().Add("POST", "/datas/getShowData", [served, riders](const ApiRequest& request) {
        if (!DataRoutes::RoleOf(*served, request.token))
            return Refused("unknown token");
        // The game sends the route as "routeId"; the records name it "path".
        std::optional<std::string> path = request.Field("routeId");
        if (!path)
            path = request.Field("path");
        json found = json::array();
        for (const json& rider : *riders)
            if (path && rider.contains("path") && rider["path"].is_string() && rider["path"] == *path)
                found.push_back(rider);
        return MotionData::Ok(std::move(found));
    });
    return Done{};
}

} // namespace standin
