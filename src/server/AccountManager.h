#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/SingletonBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Result.h"
#include "platform/store/Json.h"
#include "server/RoleInfo.h"
#include "server/RoleList.h"

template<typename T> struct ZumiroData;

// The signed-in rider's account and the list of saved accounts (the save file "Accounts"). A
// single instance on its own kept object, made by start-up; a restart destroys it, and with it
// every listener of onRoleUpdate. Credentials never reach the log; in the file they are sealed.
class AccountManager final : public SingletonBehaviour<AccountManager> {
public:
    static constexpr const char* SAVE_NAME = "Accounts";
    static constexpr const char* TOKEN_IS_EMPTY = "TOKEN IS EMPTY:   ";

    using ErrorCallback = std::function<void(const std::string&)>;
    // credential, uuid, token, phone, code, message
    using LoginCallback = std::function<void(const AuthData&, const std::string&, const std::string&,
                                             const std::string&, std::int64_t, const std::string&)>;
    // uuid, token, code, message
    using WexoCallback = std::function<void(const std::string&, const std::string&, std::int64_t, const std::string&)>;
    using DoneCallback = std::function<void(bool)>;
    using RoleCallback = std::function<void(const RoleInfo*)>;                           // none after a failed request
    using TokenCallback = std::function<void(bool, std::int64_t)>;                       // success, role id
    using CheckCallback = std::function<void(const LoginInfo*, std::int64_t)>;           // reply or none, role id
    using InfoCallback = std::function<void(bool, const std::string&, const RoleInfo*)>; // success, message, current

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

    // Phone-credential login on the game server. A refused login calls back with REQUEST_ERROR
    // and the server's message. Logins never add the account to the saved list.
    void Login(const AuthData& credential, const std::string& phone, LoginCallback callback,
               ErrorCallback onError = {});
    // Partner login with the partner account record (any record that writes itself as JSON).
    template<typename Record> void WexoLogin(const Record& record, WexoCallback callback, ErrorCallback onError = {}) {
        PostWexoLogin(EncodeJson(record), std::move(callback), std::move(onError));
    }
    // Loads the role and makes it current; code 0 on success.
    void LoadRole(const AuthData& credential, const std::string& uuid, const std::string& token,
                  const std::string& phone, LoginCallback callback, ErrorCallback onError = {});
    void WexoLoadRole(const std::string& uuid, const std::string& token, WexoCallback callback,
                      ErrorCallback onError = {});
    void Select(std::int64_t roleId, const std::string& uuid, const std::string& token, DoneCallback callback,
                ErrorCallback onError = {});
    void RefreshRole(DoneCallback callback, ErrorCallback onError = {});
    void AddRole(const AuthData& credential, const std::string& uuid, const std::string& token,
                 const std::string& phone, std::int32_t city, const std::string& weightText,
                 const std::string& heightText, const std::string& sex, RoleCallback callback,
                 ErrorCallback onError = {});
    // Refreshes a saved account's account-server credential and saves it.
    void CheckToken(std::int64_t roleId, TokenCallback callback, ErrorCallback onError = {});
    // Checks a saved account's game-server token with a login.
    void CheckRole(std::int64_t roleId, CheckCallback callback, ErrorCallback onError = {});
    void SetInfo(const std::string& name, const std::string& sex, const std::string& heightText,
                 const std::string& weightText, std::int32_t city, std::int32_t title, InfoCallback callback,
                 ErrorCallback onError = {});
    void SetName(const std::string& name, InfoCallback callback, ErrorCallback onError = {});
    void SetCity(std::int32_t city, InfoCallback callback, ErrorCallback onError = {});
    void SetTitle(std::int32_t title, InfoCallback callback, ErrorCallback onError = {});
    void SetBody(const std::string& heightText, const std::string& weightText, InfoCallback callback,
                 ErrorCallback onError);
    void SetSex(const std::string& sex, InfoCallback callback, ErrorCallback onError);
    // The rider's load levels from the bike model and the current account's FTP.
    void CalcBodyObstacle();

    // The saved accounts of the file, credentials in clear; an error only when the file exists and
    // is damaged, after which it has been kept aside.
    static Result<RoleList> ReadSaveFile();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using RoleDone = std::function<void(std::int64_t, const std::string&)>;

    void RaiseRoleUpdate();
    void PostWexoLogin(std::string body, WexoCallback callback, ErrorCallback onError);
    // GET the role with the token; on code 0 the record, its icon loaded, is handed to adopt.
    void FetchRole(const std::string& token, std::function<void(RoleInfo&)> adopt,
                   std::function<void(std::int64_t, const std::string&)> done, ErrorCallback onError);
    void onLoginReply(const AuthData& credential, const std::string& phone, const LoginCallback& callback,
                      const ErrorCallback& onError, std::int64_t code, const std::string& message,
                      const LoginInfo& reply, bool success);
    void onWexoLoginReply(const WexoCallback& callback, const ErrorCallback& onError, std::int64_t code,
                          const std::string& message, const LoginInfo& reply, bool success);
    void onRoleReply(const std::function<void(RoleInfo&)>& adopt, const RoleDone& done, std::int64_t code,
                     const std::string& message, const RoleInfo& reply, bool success);
    void onRoleIcon(const std::shared_ptr<RoleInfo>& loaded, const std::function<void(RoleInfo&)>& adopt,
                    const RoleDone& done, const std::string& message, std::shared_ptr<const Sprite> icon);
    void onRoleAdded(const AuthData& credential, const std::string& uuid, const std::string& phone,
                     const RoleCallback& callback, std::int64_t code, const std::string& message, const RoleInfo& reply,
                     bool success);
    void onTokenRefreshed(std::int64_t roleId, const TokenCallback& callback, std::int64_t code,
                          const std::string& message, const ZumiroData<AuthData>& reply, bool success);
    void onInfoSet(const InfoCallback& callback, std::int64_t code, const std::string& message, const RoleInfo& reply,
                   bool success);
    // The refusal text of a login reply that cannot continue.
    static std::string RefusalOf(bool isSuccess, const LoginInfo& reply, const std::string& message);

    SubscriptionSet subscriptions;
};
