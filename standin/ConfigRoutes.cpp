/*
 * Serves configuration from a fixtures folder to three APIs. Registration parses the JSON tables,
 * adverts, hardware catalogue and unit list into one shared ConfigData, which the handlers then
 * only read. Replies that carry tables, adverts or hardware pass through WithResourceRoot on each
 * request, while power tables and pictures are read from disk when asked for. A fixture that
 * cannot be read or parsed stops the registration before a route is added.
 */
#include "standin/ConfigRoutes.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/JsonInput.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

// The table numbers the game server answers, and their files.
const std::map<std::string, std::string>& TableFiles() {
    // Numbers not listed here, such as 13, are answered as a failed request.
    static const std::map<std::string, std::string> files = {
        {"1", "match.json"},          {"2", "careers.json"},      {"3", "equipment.json"},   {"4", "cities.json"},
        {"5", "items.json"},          {"6", "reward-types.json"}, {"7", "course-data.json"}, {"8", "hints.json"},
        {"9", "course-options.json"}, {"10", "titles.json"},      {"11", "pilots.json"},     {"12", "dynamics.json"},
        {"14", "filters.json"},       {"16", "channels.json"},
    };
    return files;
}

struct ConfigData {
    std::map<std::string, nlohmann::ordered_json> tables; // by table number
    nlohmann::ordered_json ads = nlohmann::ordered_json::array();
    nlohmann::ordered_json hardware = nlohmann::ordered_json::object();
    // The catalogue id of each bike by its device union id, as the maker registered the units.
    nlohmann::ordered_json units = nlohmann::ordered_json::object();
    std::filesystem::path ftpFolder;
    std::filesystem::path imageFolder;
};

Outcome<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Failing to open is an error here; callers that accept an absent file test for it first.
    if (!in)
        return Outcome<std::string>::Failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's JSON, or fallback when there is no such file.
Outcome<nlohmann::ordered_json> ReadJson(const std::filesystem::path& file, nlohmann::ordered_json fallback) {
    // Only absence gives the fallback. A file that exists but cannot be opened or parsed is
    // reported as a failure.
    if (!std::filesystem::exists(file))
        return fallback;
    Outcome<std::string> text = ReadFile(file);
    if (!text)
        return Outcome<nlohmann::ordered_json>::Failure(text.Error());
    return JsonInput::ParseOrdered(*text, "fixture " + file.string());
}

// The table as sent: the resource root filled in where the fixture marks it.
nlohmann::ordered_json WithResourceRoot(const nlohmann::ordered_json& table, const std::string& root) {
    // Working on the dumped text reaches marks at any depth, in keys as well as values. The root
    // is inserted as raw JSON text, so it must hold nothing that needs escaping, such as a quote.
    std::string text = table.dump();
    const std::string mark = ConfigRoutes::RESOURCE_ROOT_MARK;
    // The search resumes behind the inserted root, so a root that itself contained the mark would
    // not be replaced again without end.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + root.size()))
        text.replace(at, mark.size(), root);
    return nlohmann::ordered_json::parse(text);
}

// One file of a folder by a name taken from the request: a plain name only.
HttpReply ServeFile(const std::filesystem::path& folder, const std::string& name, const std::string& contentType) {
    // Separators and dot names are refused because folder / name could otherwise lead out of the
    // folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return HttpReply::Text(400, "bad file name");
    const std::filesystem::path file = folder / name;
    // A directory of that name also gets 404; 500 is left for a regular file that cannot be
    // opened.
    if (!std::filesystem::is_regular_file(file))
        return HttpReply::Text(404, "not found");
    Outcome<std::string> text = ReadFile(file);
    if (!text)
        return HttpReply::Text(500, text.Error());
    HttpReply reply;
    reply.contentType = contentType;
    reply.body = std::move(*text);
    return reply;
}

} // namespace

Outcome<Done> ConfigRoutes::Register(StandinServer& server, const std::filesystem::path& configFolder) {
    auto data = std::make_shared<ConfigData>();
    for (const auto& [table, file] : TableFiles()) {
        // A table whose file is absent is still entered, as an empty list, so its number answers
        // with success.
        Outcome<nlohmann::ordered_json> rows = ReadJson(configFolder / file, nlohmann::ordered_json::array());
        if (!rows)
            return Outcome<Done>::Failure(rows.Error());
        data->tables[table] = std::move(*rows);
    }
    Outcome<nlohmann::ordered_json> ads = ReadJson(configFolder / "ads.json", nlohmann::ordered_json::array());
    if (!ads)
        return Outcome<Done>::Failure(ads.Error());
    data->ads = std::move(*ads);
    Outcome<nlohmann::ordered_json> hardware =
        ReadJson(configFolder / "hardwares.json", nlohmann::ordered_json::object());
    if (!hardware)
        return Outcome<Done>::Failure(hardware.Error());
    data->hardware = std::move(*hardware);
    Outcome<nlohmann::ordered_json> units =
        ReadJson(configFolder / "hardware-units.json", nlohmann::ordered_json::object());
    if (!units)
        return Outcome<Done>::Failure(units.Error());
    // Units are looked up by key, so another JSON shape is turned down at startup instead of
    // matching nothing later.
    if (!units->is_object())
        return Outcome<Done>::Failure("fixture hardware-units.json is no JSON object");
    data->units = std::move(*units);
    // Only the folders are kept, so files added to them later are served without a restart.
    data->ftpFolder = configFolder / "ftp";
    data->imageFolder = configFolder / "images";

    // The handlers ask the server for its resource root at request time, so they depend on the
    // server outliving its routes.
    const StandinServer* owner = &server;
    server.GameApi().Add("GET", "/config/get/", [data, owner](const ApiRequest& request) {
        // For "/config/get/7" pathId is "7". The bare "/config/get/" leaves it empty, which
        // matches no table.
        auto table = data->tables.find(request.pathId);
        if (table == data->tables.end())
            return MotionData::Fail(MotionCode::REQUEST_ERROR, "no configuration table " + request.pathId);
        return MotionData::Ok(WithResourceRoot(table->second, owner->ResourceRoot()));
    });
    server.GameApi().Add("POST", "/ads/getAds", [data, owner](const ApiRequest&) {
        return MotionData::Ok(WithResourceRoot(data->ads, owner->ResourceRoot()));
    });
    server.AccountApi().Add("GET", "/quenlo/hardwares/", [data, owner](const ApiRequest& request) {
        const nlohmann::ordered_json catalogue = WithResourceRoot(data->hardware, owner->ResourceRoot());
        if (request.pathId.empty())
            return ZumiroData::Ok(catalogue);
        // A registered unit names its catalogue entry; a catalogue id stands for itself.
        std::string id = request.pathId;
        // If the unit list maps "u1" to "bike-a", both "/quenlo/hardwares/u1" and
        // "/quenlo/hardwares/bike-a" find the device "bike-a". A unit whose value is no string is
        // ignored.
        if (auto unit = data->units.find(request.pathId); unit != data->units.end() && unit->is_string())
            id = unit->get<std::string>();
        // Indexing a const JSON object needs the key to exist, so contains has to come first.
        if (catalogue.contains("allDevice") && catalogue["allDevice"].is_array()) {
            for (const nlohmann::ordered_json& device : catalogue["allDevice"]) {
                if (device.value("id", std::string()) == id)
                    return ZumiroData::Ok(device);
            }
        }
        return ZumiroData::Fail();
    });
    // HEAD answers as GET does, with the length and without the content.
    for (const char* method : {"GET", "HEAD"}) {
        server.VersionApi().AddRaw(method, "/ftp/", [data](const ApiRequest& request) {
            return ServeFile(data->ftpFolder, request.pathId, "application/json");
        });
        server.VersionApi().AddRaw(method, "/config-images/", [data](const ApiRequest& request) {
            return ServeFile(data->imageFolder, request.pathId, "image/png");
        });
    }
    return Done{};
}

} // namespace standin
