#pragma once

#include "server/RoleInfo.h"
#include "server/RoleList.h"
#include "shell/SingletonBehaviour.h"

#include "platform/core/Event.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The signed-in rider's account and the list of saved accounts (the save file "Accounts"). A
// single instance on its own kept object, made by start-up; a restart destroys it, and with it
// every listener of onRoleUpdate. Credentials never reach the log; in the file they are sealed.
class AccountManager final : public SingletonBehaviour<AccountManager> {
public:
    static constexpr const char* SAVE_NAME = "Accounts";

    // After every change of the current account; null on sign-out or removal. The record is
    // valid during the call only.
    static inline Event<const RoleInfo*> onRoleUpdate;

    RoleList accounts;
    std::optional<RoleInfo> current;

    const std::vector<RoleInfo>& Accounts() const { return accounts.roles; }
    const RoleInfo* Current() const { return current ? &*current : nullptr; }
    std::int64_t RoleID() const { return current ? current->RoleID() : -1; }
    std::string UUID() const { return current ? current->uuid : std::string(); }
    std::string Token() const { return current ? current->token : std::string(); }
    std::string Authorization() const { return current ? current->Authorization() : std::string(); }
    RoleInfo* GetRoleInfo(std::int64_t roleId) { return accounts.Find(roleId); }

    // Reads the save file and loads the head icons; the completion runs when all have answered.
    // A damaged file is kept aside under another name and the list starts empty.
    void Load(std::function<void()> completion);
    // Writes the saved accounts with their credentials sealed.
    Result<void> Save();
    void Clear();
    void Remove(std::int64_t roleId);
    // Local only: no request and no save.
    void SetBody(const std::string& heightText, const std::string& weightText);
    void SetSex(const std::string& sex);

    // The saved accounts of the file, credentials in clear; an error only when the file exists and
    // is damaged, after which it has been kept aside.
    static Result<RoleList> ReadSaveFile();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RaiseRoleUpdate();
};
