/*
 * Reads JSON fixture files into server and version records for a VersionStore. SeedVersions gives
 * SeedFile a file name, a function that parses one entry and a function that stores the parsed
 * record. The parse functions read an entry's members through an EntryReader and then apply their
 * own rules on required members and ranges.
 */
#include "standin/FixtureLoader.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "standin/JsonInput.h"
#include "standin/VersionStore.h"

namespace standin {

namespace {

using json = nlohmann::json;

// Reads the members of one fixture entry, telling "absent" (fine) from "of the wrong type",
// which is kept as the entry's first error.
class EntryReader {
public:
    // Keeps a reference only, so the JSON entry must outlive the reader.
    explicit EntryReader(const json& object) : entry(object) {}

    // Gives nullopt for an absent, a null and a wrongly typed member alike; only the last sets the
    // error. Callers must therefore look at Error() before they trust a default.
    template<typename T> std::optional<T> Get(const char* key) {
        auto found = entry.find(key);
        if (found == entry.end() || found->is_null())
            return std::nullopt;
        try {
            return found->get<T>();
        } catch (const json::exception&) {
            // Keeps the first error, so the message names the first wrong member in the order of
            // the Get calls.
            if (error.empty())
                error = fmt::format("\"{}\" has the wrong type", key);
            return std::nullopt;
        }
    }

    const std::string& Error() const { return error; }

private:
    const json& entry;
    std::string error;
};

// Reads the members first and checks for errors once afterwards, so a wrong type anywhere rejects
// the entry before its values are used.
Outcome<ServerRecord> ParseServer(const json& entry) {
    using Parsed = Outcome<ServerRecord>;
    if (!entry.is_object())
        return Parsed::Failure("not an object");
    EntryReader reader(entry);
    ServerRecord record;
    record.name = reader.Get<std::string>("name").value_or("");
    record.udp_addr = reader.Get<std::string>("udp_addr");
    // Read as a wide integer so that the range check below sees the number as written; narrowed to
    // 16 bits straight away, 70000 would pass as 4464.
    const std::optional<std::int64_t> port = reader.Get<std::int64_t>("udp_port");
    record.server_api = reader.Get<std::string>("server_api");
    record.zumiro_api = reader.Get<std::string>("zumiro_api");
    record.resource_root = reader.Get<std::string>("resource_root");
    record.resource_branch = reader.Get<std::string>("resource_branch").value_or("");
    record.product = reader.Get<bool>("product").value_or(false);
    // Comes before the name check, because a name of the wrong type also reads as empty and would
    // otherwise be reported as missing.
    if (!reader.Error().empty())
        return Parsed::Failure(reader.Error());
    if (record.name.empty())
        return Parsed::Failure("\"name\" is missing");
    if (port && (*port < 1 || *port > 65535))
        return Parsed::Failure("\"udp_port\" must be 1 to 65535, or absent for this instance's room service");
    // The cast cannot lose anything after the range check. Without a port the record's own initial
    // value stays.
    if (port)
        record.udp_port = static_cast<std::uint16_t>(*port);
    return record;
}

Outcome<VersionRecord> ParseVersion(const json& entry) {
    using Parsed = Outcome<VersionRecord>;
    if (!entry.is_object())
        return Parsed::Failure("not an object");
    EntryReader reader(entry);
    VersionRecord version;
    version.dev = reader.Get<std::string>("dev").value_or("");
    version.versionNo = reader.Get<std::string>("versionNo").value_or("");
    // Stays optional: a version without a server is accepted, unlike one without "dev" or
    // "versionNo".
    version.server = reader.Get<std::string>("server");
    if (!reader.Error().empty())
        return Parsed::Failure(reader.Error());
    // An empty string counts as missing, since absent members were read as "" above.
    if (version.dev.empty() || version.versionNo.empty())
        return Parsed::Failure("\"dev\" and \"versionNo\" are required");
    return version;
}

} // namespace

FixtureLoader::FixtureLoader(std::filesystem::path fixturesFolder) : folder(std::move(fixturesFolder)) {}

// A missing file gives an empty array, so a fixtures folder may leave it out. A file that exists
// but cannot be read, parsed or taken as an array is a failure that names its path.
Outcome<json> FixtureLoader::ReadArray(const std::string& fileName) const {
    const std::filesystem::path path = folder / fileName;
    std::error_code error;
    // The error_code overload reports trouble through its argument instead of throwing.
    if (!std::filesystem::exists(path, error))
        return json::array();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Outcome<json>::Failure(fmt::format("fixture {}: cannot be read", path.string()));
    std::ostringstream text;
    text << file.rdbuf();
    Outcome<json> parsed = JsonInput::Parse(text.str(), "fixture " + path.string());
    // A parse failure skips this test and is returned below with the parser's own message.
    if (parsed && !parsed->is_array())
        return Outcome<json>::Failure(fmt::format("fixture {}: not a JSON array", path.string()));
    return parsed;
}

Outcome<Done> FixtureLoader::SeedVersions(VersionStore& versions) const {
    // Servers go in before versions, and a failure here returns before the versions file is
    // touched.
    Outcome<Done> servers =
        SeedFile("servers.json", ParseServer, [&](const ServerRecord& record) { return versions.PutServer(record); });
    if (!servers)
        return servers;
    return SeedFile("versions.json", ParseVersion,
                    [&](const VersionRecord& version) { return versions.PutVersion(version); });
}

} // namespace standin
