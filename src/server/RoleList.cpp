/*
 * Keeps the saved accounts in one vector and finds them by role id alone, whatever their other
 * fields hold. Add puts a record in front, ahead of an older one with the same id, and the order
 * by id returns at the next Load.
 */
#include "server/RoleList.h"

#include <algorithm>
#include <memory>

void RoleList::Load(std::function<void()> completion) {
    if (roles.empty()) {
        if (completion)
            completion();
        return;
    }
    std::stable_sort(roles.begin(), roles.end(),
                     [](const RoleInfo& a, const RoleInfo& b) { return a.RoleID() < b.RoleID(); });
    // The count is complete before the first load starts, so an icon that answers at once cannot
    // bring it to zero early; each load has to answer exactly once.
    auto remaining = std::make_shared<std::size_t>(roles.size());
    auto done = std::make_shared<std::function<void()>>(std::move(completion));
    for (RoleInfo& role : roles)
        role.LoadResource([remaining, done](std::shared_ptr<const Sprite>) {
            if (--*remaining == 0 && *done)
                (*done)();
        });
}

void RoleList::OnDeserialized() {
    for (RoleInfo& role : roles)
        role.OnDeserialized();
}

// The pointer goes into the vector: adding, removing or sorting records can leave it dangling or
// on another record.
RoleInfo* RoleList::Find(std::int64_t roleId) {
    for (RoleInfo& role : roles)
        if (role.RoleID() == roleId)
            return &role;
    return nullptr;
}

int RoleList::FindIndex(const RoleInfo& record) const {
    for (std::size_t i = 0; i < roles.size(); ++i)
        if (roles[i].RoleID() == record.RoleID())
            return static_cast<int>(i);
    return -1;
}

bool RoleList::Remove(const RoleInfo& record) {
    int index = FindIndex(record);
    if (index < 0)
        return false;
    RemoveAt(static_cast<std::size_t>(index));
    return true;
}

void RoleList::RemoveAt(std::size_t index) {
    if (index < roles.size())
        roles.erase(roles.begin() + static_cast<std::ptrdiff_t>(index));
}

void RoleList::Add(const RoleInfo& record) { roles.insert(roles.begin(), record); }
