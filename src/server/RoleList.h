#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "server/RoleInfo.h"

// The saved accounts, as the save file "Accounts" holds them.
class RoleList {
public:
    std::vector<RoleInfo> roles;

    std::vector<RoleInfo>& Roles() { return roles; }
    const std::vector<RoleInfo>& Roles() const { return roles; }

    // Sorts the records by role id and loads every head icon; the completion runs once, when
    // the last icon has answered (at once without records).
    void Load(std::function<void()> completion);
    void OnDeserialized();
    // The first record with that role id, or null.
    RoleInfo* Find(std::int64_t roleId);
    // The index of the first record with the same role id, or -1.
    int FindIndex(const RoleInfo& record) const;
    bool Remove(const RoleInfo& record);
    void RemoveAt(std::size_t index);
    // Inserts at the front.
    void Add(const RoleInfo& record);

    template<typename BasicJsonType> friend void to_json(BasicJsonType& json, const RoleList& list) {
        json["roles"] = list.roles;
    }
    friend void from_json(const nlohmann::json& json, RoleList& list) {
        AccountJson::ReadRecord(json, "RoleList", [&](JsonFields& fields) { fields.Read("roles", list.roles); });
    }
};
