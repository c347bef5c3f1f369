#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/Outcome.h"

namespace standin {

class Database;
struct ApiRequest;

// The rider-data state of the game API in SQLite, shared by its route families: the sessions
// (token to role) and one JSON record per kind and role, in the tables of the data routes.
// Records of the whole server are kept under role SHARED.
class RiderRecords {
public:
    static constexpr std::int64_t SHARED = 0;

    explicit RiderRecords(Database& store) : database(store) {}

    // A token of the data fixtures or added to them, else one the sign-in routes handed out.
    std::optional<std::int64_t> RoleOf(const std::string& token);
    // The role of the request's token; a role id that the request names (as a JSON number or
    // text alike) must be that role.
    Outcome<std::int64_t> Caller(const ApiRequest& request, const std::optional<std::string>& named);
    // Null when there is no record of that kind.
    Outcome<nlohmann::ordered_json> Get(const std::string& kind, std::int64_t roleId);
    Outcome<Done> Put(const std::string& kind, std::int64_t roleId, const nlohmann::ordered_json& body);
    // The record of that kind as a list; a missing or non-list record reads as empty.
    Outcome<nlohmann::ordered_json> List(const std::string& kind, std::int64_t roleId);
    // Some record of the data routes belongs to that role, or some friend list names it.
    bool IsKnownRole(std::int64_t roleId);
    // Every row of every stored friend list and application list, role by role.
    void EachListedRider(const std::function<void(const nlohmann::ordered_json&)>& visit);

    Database& Data() { return database; }

    // An id sent as a JSON number or as a text of digits; none for anything else.
    static std::optional<std::int64_t> IdOf(const nlohmann::ordered_json& value);
    static std::optional<std::int64_t> IdOf(const std::optional<std::string>& field);
    // The role id a friend row names: its "id", else its "userId".
    static std::int64_t RowRole(const nlohmann::ordered_json& row);

private:
    Database& database;
};

} // namespace standin
