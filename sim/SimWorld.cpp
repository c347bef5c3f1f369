/*
 * Builds the description of the simulated surroundings: sensors, host settings and timed faults.
 * SimWorld::FromJson starts from Default and overwrites only what the JSON names, passing sensors
 * and the host to their own parsers. Unknown members are refused at each level, and the first
 * error ends the parse. The world under construction is local, so a failed parse never hands out a
 * half-filled one.
 */
#include "sim/SimWorld.h"

#include <cctype>

#include <fmt/format.h>

#include "platform/store/JsonFields.h"
#include "sim/KnownMembers.h"

namespace sim {

namespace {

VirtualSensor Sensor(SensorKind kind, std::string name, std::string address, const std::string& advert, int rssi) {
    VirtualSensor sensor;
    sensor.kind = kind;
    sensor.name = std::move(name);
    sensor.address = std::move(address);
    // An advert that doesn't parse becomes an empty one here, whereas SensorFromJson reports it as
    // an error.
    sensor.advert = ParseAdvert(advert).value_or(std::vector<std::int8_t>{});
    sensor.rssi = rssi;
    return sensor;
}

// An absent member counts as success and leaves the target untouched, so whatever the target held
// before the call is its default.
template<typename T> Result<void> Read(const nlohmann::json& object, const char* key, T& target) {
    auto found = object.find(key);
    if (found == object.end())
        return Ok{};
    // The checked reader refuses a number outside the member's range, which a plain conversion
    // would turn into undefined behaviour.
    if (Result<void> read = JsonFields::ReadValue(*found, target, key, FieldPolicy::Strict); !read)
        return Error::BadData(fmt::format("world member \"{}\": {}", key, read.error().message));
    return Ok{};
}

Result<VirtualSensor> SensorFromJson(const nlohmann::json& item, SensorKind kind) {
    if (!item.is_object())
        return Error::BadData("a sensor must be a JSON object");
    if (Result<void> known =
            RefuseUnknownMembers(item, {"name", "address", "advert", "rssi", "deviceType", "inRange"}, "a sensor");
        !known)
        return known.error();
    VirtualSensor sensor;
    sensor.kind = kind;
    std::string advert;
    // The braced list is built before the loop starts, so all six reads run, from left to right,
    // and the first failure in that order is returned. Values already stored don't matter then,
    // since the sensor is local.
    for (Result<void> read : {Read(item, "name", sensor.name), Read(item, "address", sensor.address),
                              Read(item, "advert", advert), Read(item, "rssi", sensor.rssi),
                              Read(item, "deviceType", sensor.deviceType), Read(item, "inRange", sensor.isInRange)})
        if (!read)
            return read.error();
    // SensorLibrary finds a sensor by its kind and address, so one without an address could not be
    // told apart.
    if (sensor.address.empty())
        return Error::BadData("a sensor needs an \"address\"");
    // A sensor without an "advert" passes an empty text, which parses to no bytes and is accepted.
    Result<std::vector<std::int8_t>> bytes = ParseAdvert(advert);
    if (!bytes)
        return bytes.error();
    sensor.advert = std::move(*bytes);
    return sensor;
}

// Writes straight into the given settings, so after an error they may be partly changed; the
// caller drops the whole world in that case.
Result<void> HostFromJson(const nlohmann::json& item, HostSettings& host) {
    if (!item.is_object())
        return Error::BadData("\"host\" must be a JSON object");
    if (Result<void> known = RefuseUnknownMembers(item,
                                                  {"installed", "init", "accountId", "isDebug", "isFtp", "modelName",
                                                   "machineCode", "deviceUnionId", "statusIntervalSeconds"},
                                                  "\"host\"");
        !known)
        return known.error();
    // Preset so that a host without "init" ends up with the Success answer through the same chain
    // of comparisons as one that names it.
    std::string init = "success";
    for (Result<void> read :
         {Read(item, "installed", host.isInstalled), Read(item, "init", init), Read(item, "accountId", host.accountId),
          Read(item, "isDebug", host.isDebug), Read(item, "isFtp", host.isFtp), Read(item, "modelName", host.modelName),
          Read(item, "machineCode", host.machineCode), Read(item, "deviceUnionId", host.deviceUnionId),
          Read(item, "statusIntervalSeconds", host.statusIntervalSeconds)})
        if (!read)
            return read.error();
    if (init == "success")
        host.initAnswer = HostSettings::InitAnswer::Success;
    else if (init == "fail")
        host.initAnswer = HostSettings::InitAnswer::Failure;
    else if (init == "never")
        host.initAnswer = HostSettings::InitAnswer::Never;
    else
        return Error::BadData(fmt::format("host \"init\" must be success, fail or never, not \"{}\"", init));
    if (host.statusIntervalSeconds <= 0)
        return Error::BadData("host \"statusIntervalSeconds\" must be positive");
    return Ok{};
}

} // namespace

// Whitespace is dropped before the digits are paired, so "0201" and "02 01" give the same two
// bytes. An empty text gives an empty list.
Result<std::vector<std::int8_t>> ParseAdvert(const std::string& hex) {
    std::string digits;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        // The cast matters because the character tests are undefined for negative values, which a
        // plain char can hold for non-ASCII text.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return Error::BadData(fmt::format("advert \"{}\" is not hexadecimal", hex));
        digits.push_back(c);
    }
    if (digits.size() % 2 != 0)
        return Error::BadData(fmt::format("advert \"{}\" has an odd number of digits", hex));
    std::vector<std::int8_t> bytes;
    // The checks above leave an even number of hexadecimal digits, so std::stoi can't fail here.
    // Values from 80 up turn negative in the signed byte: "FF" is read as 255 and stored as -1.
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::int8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

SimWorld SimWorld::Default() {
    SimWorld world;
    world.sensors = {
        Sensor(SensorKind::Cadence, "ZMBike000001", "C0:DE:00:00:00:01", "02 01 06 05 FF FF 6B 00 01", -58),
        Sensor(SensorKind::Cadence, "Vexil-00002", "C0:DE:00:00:00:02", "", -71),
        Sensor(SensorKind::Armband, "HeartBand 7", "A7:00:00:00:00:01", "02 01 06 04 FF FF 64 02", -64),
        Sensor(SensorKind::Cadence, "Kitchen Speaker", "D0:00:00:00:00:09", "02 01 1A 03 03 0D 18", -80),
    };
    return world;
}

Result<SimWorld> SimWorld::FromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return Error::BadData("\"world\" must be a JSON object");
    if (Result<void> known = RefuseUnknownMembers(
            value, {"bluetooth", "connectSeconds", "cadenceSensors", "armBands", "host", "faults"}, "\"world\"");
        !known)
        return known.error();
    // A world of just {"bluetooth": false} therefore keeps the four default sensors.
    SimWorld world = Default();
    if (Result<void> read = Read(value, "bluetooth", world.isBluetoothOn); !read)
        return read.error();
    if (Result<void> read = Read(value, "connectSeconds", world.connectSeconds); !read)
        return read.error();
    // Naming either list drops the default sensors of both kinds: with only "armBands" given, the
    // world has no cadence sensors. An empty list is thus a way to ask for none.
    bool hasSensorLists = value.contains("cadenceSensors") || value.contains("armBands");
    if (hasSensorLists)
        world.sensors.clear();
    // Cadence sensors are added first, whatever the order in the JSON, and the key a sensor is
    // listed under decides its kind.
    for (auto [key, kind] :
         {std::pair{"cadenceSensors", SensorKind::Cadence}, std::pair{"armBands", SensorKind::Armband}}) {
        auto list = value.find(key);
        if (list == value.end())
            continue;
        if (!list->is_array())
            return Error::BadData(fmt::format("world member \"{}\" must be an array", key));
        for (const nlohmann::json& item : *list) {
            Result<VirtualSensor> sensor = SensorFromJson(item, kind);
            // The list's key is put before the message because the sensor parser doesn't know
            // which list it is reading.
            if (!sensor)
                return Error::BadData(fmt::format("{}: {}", key, sensor.error().message));
            world.sensors.push_back(std::move(*sensor));
        }
    }
    if (auto host = value.find("host"); host != value.end())
        if (Result<void> read = HostFromJson(*host, world.host); !read)
            return read.error();
    if (auto faults = value.find("faults"); faults != value.end()) {
        if (!faults->is_array())
            return Error::BadData("world member \"faults\" must be an array");
        for (const nlohmann::json& item : *faults) {
            TimedFault fault;
            if (!item.is_object())
                return Error::BadData("a fault must be a JSON object");
            if (Result<void> known = RefuseUnknownMembers(item, {"at", "kind", "address"}, "a fault"); !known)
                return known.error();
            for (Result<void> read : {Read(item, "at", fault.atSeconds), Read(item, "kind", fault.kind),
                                      Read(item, "address", fault.address)})
                if (!read)
                    return read.error();
            // Any non-empty kind is accepted here, so an unfamiliar one isn't reported by this
            // parse.
            if (fault.kind.empty())
                return Error::BadData("a fault needs a \"kind\"");
            // Faults keep the order of the JSON array; they are not sorted by their time.
            world.faults.push_back(std::move(fault));
        }
    }
    return world;
}

} // namespace sim
