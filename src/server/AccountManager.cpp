#include "server/AccountManager.h"

#include "server/CredentialVault.h"
#include "shell/SaveManager.h"

#include "platform/core/Clocks.h"
#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Json.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

namespace {

// A damaged save file is renamed, never overwritten: the accounts in it may still be recovered.
void KeepAside(const std::filesystem::path& file, const std::string& why) {
    const std::filesystem::path aside =
        file.parent_path() / fmt::format("{}.damaged-{}", file.filename().string(), Clocks::UtcNowTicks());
    std::error_code error;
    std::filesystem::copy_file(file, aside, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        Log::Error("save file {} damaged ({}) and could not be kept aside: {}", file.string(), why, error.message());
    else
        Log::Error("save file {} damaged ({}); kept as {}", file.string(), why, aside.filename().string());
}

// Credentials in a record read from the file, in clear; one that does not open is dropped.
void OpenCredentials(RoleInfo& role, const CredentialVault& vault) {
    Result<std::string> token = vault.Unseal(role.token);
    if (!token)
        Log::Warn("saved game token of role {} unreadable ({}); it signs in again", role.RoleID(), token.error().message);
    role.token = token.value_or(std::string());
    if (role.info) {
        Result<std::string> authorization = vault.Unseal(role.info->authorization);
        if (!authorization)
            Log::Warn("saved account credential of role {} unreadable ({})", role.RoleID(),
                      authorization.error().message);
        role.info->authorization = authorization.value_or(std::string());
    }
}

} // namespace

void AccountManager::Awake() {
    SingletonBehaviour::Awake();
    gameObject().DontDestroyOnLoad();
}

void AccountManager::OnDestroy() {
    onRoleUpdate.Clear();
    SingletonBehaviour::OnDestroy();
}

void AccountManager::RaiseRoleUpdate() { onRoleUpdate.Raise(Current()); }

Result<RoleList> AccountManager::ReadSaveFile() {
    const std::filesystem::path file = SaveManager::FileOf(SAVE_NAME);
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return RoleList{};
    Result<std::string> text = Files::ReadText(file);
    if (!text) {
        KeepAside(file, text.error().message);
        return text.error();
    }
    Result<nlohmann::json> parsed = ParseJson(*text);
    if (!parsed || !parsed->is_object()) {
        const std::string why = parsed ? "not a JSON object" : parsed.error().message;
        KeepAside(file, why);
        return Error::BadData(why);
    }
    RoleList list;
    auto roles = parsed->find("roles");
    if (roles != parsed->end() && !roles->is_null() && !roles->is_array()) {
        KeepAside(file, "\"roles\" is not an array");
        return Error::BadData("\"roles\" is not an array");
    }
    bool isPartlyDamaged = false;
    if (roles != parsed->end() && roles->is_array()) {
        for (const nlohmann::json& item : *roles) {
            try {
                list.roles.push_back(item.get<RoleInfo>());
            } catch (const nlohmann::json::exception& e) {
                Log::Warn("a saved account is unreadable: {}", e.what());
                isPartlyDamaged = true;
            }
        }
    }
    if (isPartlyDamaged)
        KeepAside(file, "some saved accounts are unreadable");

    Result<CredentialVault> vault = CredentialVault::Open(DataFolder::Path());
    for (RoleInfo& role : list.roles) {
        if (vault) {
            OpenCredentials(role, *vault);
            continue;
        }
        // Without the key, sealed credentials are lost for this run; clear ones still read.
        if (CredentialVault::IsSealed(role.token))
            role.token.clear();
        if (role.info && CredentialVault::IsSealed(role.info->authorization))
            role.info->authorization.clear();
    }
    if (!vault)
        Log::Error("saved credentials cannot be opened: {}", vault.error().message);
    return list;
}

void AccountManager::Load(std::function<void()> completion) {
    Result<RoleList> read = ReadSaveFile();
    accounts = read ? std::move(*read) : RoleList{};
    accounts.OnDeserialized();
    accounts.Load(std::move(completion));
}

Result<void> AccountManager::Save() {
    Result<CredentialVault> vault = CredentialVault::Open(DataFolder::Path());
    if (!vault) {
        // Never written in clear: the previous file stays as it was.
        Log::Error("saved accounts not written: {}", vault.error().message);
        return vault.error();
    }
    RoleList sealed = accounts;
    for (RoleInfo& role : sealed.roles) {
        role.token = vault->Seal(role.token);
        if (role.info)
            role.info->authorization = vault->Seal(role.info->authorization);
    }
    return SaveManager::SaveData(sealed, SAVE_NAME);
}

void AccountManager::Clear() {
    current.reset();
    RaiseRoleUpdate();
}

void AccountManager::Remove(std::int64_t roleId) {
    RoleInfo* saved = accounts.Find(roleId);
    if (current && current->RoleID() == roleId) {
        current.reset();
        RaiseRoleUpdate();
    }
    if (saved)
        accounts.Remove(*saved);
    if (Result<void> written = Save(); !written)
        Log::Error("account {} removed in this run only", roleId);
}

void AccountManager::SetBody(const std::string& heightText, const std::string& weightText) {
    if (!current)
        return;
    current->UpdateBody(heightText, weightText);
    RaiseRoleUpdate();
}

void AccountManager::SetSex(const std::string& sex) {
    if (!current)
        return;
    current->UpdateSex(sex);
    RaiseRoleUpdate();
}
