/*
 * Holds the saved accounts and the rider who is signed in. Load reads the accounts and opens their
 * credentials, and Save writes a sealed copy back. A login posts a credential, takes the token
 * from the reply, fetches the role with it and waits for its picture before the role becomes
 * current; then onRoleUpdate is raised and the body obstacle worked out again. The saved list and
 * current are separate records, so a change to one does not reach the other by itself.
 */
#include "server/AccountManager.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "devices/FitnessDevice.h"
#include "loading/SaveManager.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Json.h"
#include "server/ConfigManager.h"
#include "server/CredentialVault.h"
#include "server/ZumiroSDK.h"
#include "transport/ContentType.h"
#include "transport/HttpUtility.h"
#include "transport/MotionCode.h"
#include "transport/Request.h"
#include "transport/ZumiroData.h"
#include "transport/ZumiroRequest.h"

namespace {

// A damaged save file is set aside, never overwritten: the accounts in it may still be recovered,
// and the next save writes a whole new file in its place.
void KeepAside(const std::filesystem::path& file, const std::string& why) { (void)Files::SetAside(file, why); }

// Credentials in a record read from the file, in clear; one that does not open is dropped.
void OpenCredentials(RoleInfo& role, const CredentialVault& vault) {
    // The token and the account credential are opened apart, so a failure of one leaves the other
    // usable.
    Result<std::string> token = vault.Unseal(role.token);
    if (!token)
        Log::Warn("saved game token of role {} unreadable ({}); it signs in again", role.RoleID(),
                  token.error().message);
    // An empty token makes CheckToken and CheckRole answer at once, without a request.
    role.token = token.value_or(std::string());
    if (role.info) {
        Result<std::string> authorization = vault.Unseal(role.info->authorization);
        if (!authorization)
            Log::Warn("saved account credential of role {} unreadable ({})", role.RoleID(),
                      authorization.error().message);
        role.info->authorization = authorization.value_or(std::string());
    }
}

// A reply code that is a transport failure rather than the server's answer.
bool IsFailedRequest(std::int64_t code, bool isSuccess) { return !isSuccess && code >= MotionCode::HTTP_ERROR; }

std::string DeviceNumberBody() {
    // The refresh has to come first, as the body reads the shared deviceNo right after it.
    HttpUtility::RefreshDeviceNo();
    nlohmann::ordered_json body = {{"deviceNum", HttpUtility::deviceNo}};
    return body.dump();
}

} // namespace

void AccountManager::Awake() {
    SingletonBehaviour::Awake();
    gameObject().DontDestroyOnLoad();
    // RoleID() is read when the event arrives, so the account removed is the one signed in at that
    // moment, not at Awake.
    subscriptions.Add(ZumiroSDK::onDeleteAccountSuccess.Subscribe([this] { Remove(RoleID()); }));
}

void AccountManager::OnDestroy() {
    subscriptions.Clear();
    // onRoleUpdate is static and outlives this object, so its listeners are dropped by hand.
    onRoleUpdate.Clear();
    SingletonBehaviour::OnDestroy();
}

void AccountManager::RaiseRoleUpdate() {
    // The device facade sits below the account and learns the rider's body first.
    const RoleInfo* role = Current();
    // With nobody signed in, the device gets the text 0 for height and weight, and the listeners
    // below get null.
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->OnRoleUpdate(role ? role->Height() : "0", role ? role->Weight() : "0");
    onRoleUpdate.Raise(role);
}

// A missing file gives an empty list. Text that cannot be read or parsed gives an error after the
// file is set aside, while damage to single accounts costs just those accounts. The list returned
// has its credentials opened as far as the vault allows.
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
        // The parser's own message quotes the text around the fault, which may be a credential.
        const std::string why = parsed ? "not a JSON object" : "not valid JSON";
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
        // Entries fail one by one: of three with a text as the second, the first and third are
        // kept.
        for (const nlohmann::json& item : *roles) {
            if (!item.is_object()) {
                Log::Warn("a saved account is not a JSON object");
                isPartlyDamaged = true;
                continue;
            }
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
    // Logged but not returned as an error, so the accounts themselves still load.
    if (!vault)
        Log::Error("saved credentials cannot be opened: {}", vault.error().message);
    return list;
}

void AccountManager::Load(std::function<void()> completion) {
    Result<RoleList> read = ReadSaveFile();
    // The error is dropped here: the run goes on with no accounts, as if none had been saved.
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
    // Sealing works on a copy, since the records in memory keep their credentials in clear for the
    // requests that send them.
    RoleList sealed = accounts;
    for (RoleInfo& role : sealed.roles) {
        role.token = vault->Seal(role.token);
        if (role.info)
            role.info->authorization = vault->Seal(role.info->authorization);
    }
    return SaveManager::SaveData(sealed, SAVE_NAME);
}

void AccountManager::Clear() {
    // Reset before the event, so listeners get null; the saved accounts and the file are not
    // touched.
    current.reset();
    RaiseRoleUpdate();
}

void AccountManager::Remove(std::int64_t roleId) {
    RoleInfo* saved = accounts.Find(roleId);
    // Only a saved account signs out: the current one may be an unsaved login of the same id.
    if (saved && current && current->RoleID() == roleId) {
        current.reset();
        RaiseRoleUpdate();
    }
    if (saved)
        accounts.Remove(*saved);
    // When the vault does not open, the file keeps the account and the next Load brings it back,
    // though memory no longer has it.
    if (Result<void> written = Save(); !written)
        Log::Error("account {} removed in this run only", roleId);
}

// Changes just the local record and tells the listeners; the overload with callbacks sends the
// values to the server through SetInfo.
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

// Callers set current first, since its FTP is read here; it counts as 0 with nobody signed in, and
// the device type is empty without the facade.
void AccountManager::CalcBodyObstacle() {
    ConfigManager* configs = ConfigManager::Instance();
    if (!configs)
        return;
    FitnessDevice* facade = FitnessDevice::Instance();
    configs->CalcBodyObstacle(facade ? facade->DeviceType() : std::string(), current ? current->FTP() : 0.0f);
}

std::string AccountManager::RefusalOf(bool isSuccess, const LoginInfo& reply, const std::string& message) {
    // The reply looks accepted but carries no token, so the server's message would not explain the
    // refusal; in other cases that message is passed on unchanged.
    if (isSuccess && reply.flag && reply.token.empty())
        return TOKEN_IS_EMPTY;
    return message;
}

// First of two requests: the device number is posted under the credential, and the token that
// comes back is used to fetch the role. The callback runs after the second request, or after the
// first when that one is refused.
void AccountManager::Login(const AuthData& credential, const std::string& phone, LoginCallback callback,
                           ErrorCallback onError) {
    HttpUtility* http = HttpUtility::Instance();
    if (!http) {
        Log::Error("AccountManager.Login: no HTTP client");
        return;
    }
    http->PostData<LoginInfo>(Request::urlLogin, DeviceNumberBody(), credential.authorization, ContentType::JSON, {},
                              Guarded(this, &AccountManager::onLoginReply, credential, phone, callback, onError),
                              onError);
}

void AccountManager::onLoginReply(const AuthData& credential, const std::string& phone, const LoginCallback& callback,
                                  const ErrorCallback& onError, std::int64_t, const std::string& message,
                                  const LoginInfo& reply, bool success) {
    if (success && reply.flag && !reply.token.empty()) {
        LoadRole(credential, reply.uuid, reply.token, phone, callback, onError);
        return;
    }
    // A refused login is answered, so its caller can tell the rider why.
    if (callback)
        callback(credential, "", "", phone, MotionCode::REQUEST_ERROR, RefusalOf(success, reply, message));
}

// The same two steps as Login, with a body made by the caller and no credential or phone carried
// along.
void AccountManager::PostWexoLogin(std::string body, WexoCallback callback, ErrorCallback onError) {
    HttpUtility* http = HttpUtility::Instance();
    if (!http) {
        Log::Error("AccountManager.WexoLogin: no HTTP client");
        return;
    }
    http->PostData<LoginInfo>(Request::urlQuenLoLogin, body, "", ContentType::JSON, {},
                              Guarded(this, &AccountManager::onWexoLoginReply, callback, onError), onError);
}

void AccountManager::onWexoLoginReply(const WexoCallback& callback, const ErrorCallback& onError, std::int64_t,
                                      const std::string& message, const LoginInfo& reply, bool success) {
    if (success && reply.flag && !reply.token.empty()) {
        WexoLoadRole(reply.uuid, reply.token, callback, onError);
        return;
    }
    if (callback)
        callback("", "", MotionCode::REQUEST_ERROR, RefusalOf(success, reply, message));
}

// Shared by both ways of signing in. adopt adds the session data that the caller holds to the
// fetched role, and done answers the caller. They are kept apart because done also runs on a
// refusal, when there is no role to fill.
void AccountManager::FetchRole(const std::string& token, std::function<void(RoleInfo&)> adopt,
                               std::function<void(std::int64_t, const std::string&)> done, ErrorCallback onError) {
    HttpUtility* http = HttpUtility::Instance();
    if (!http) {
        Log::Error("AccountManager: no HTTP client for the role");
        return;
    }
    http->GetData<RoleInfo>(Request::urlGetRole, "", token, {},
                            Guarded(this, &AccountManager::onRoleReply, std::move(adopt), std::move(done)),
                            std::move(onError));
}

void AccountManager::onRoleReply(const std::function<void(RoleInfo&)>& adopt, const RoleDone& done, std::int64_t code,
                                 const std::string& message, const RoleInfo& reply, bool) {
    if (code != MotionCode::SUCCESS) {
        done(code, message);
        return;
    }
    // The picture may arrive after this call has returned, so the reply is copied into a shared
    // record that the callback keeps alive until then.
    auto loaded = std::make_shared<RoleInfo>(reply);
    loaded->LoadResource(Guarded(this, &AccountManager::onRoleIcon, loaded, adopt, done, message));
}

void AccountManager::onRoleIcon(const std::shared_ptr<RoleInfo>& loaded, const std::function<void(RoleInfo&)>& adopt,
                                const RoleDone& done, const std::string& message, std::shared_ptr<const Sprite>) {
    // The order matters: adopt adds the session data before current is copied, listeners then see
    // a complete role, the obstacle is worked out from its FTP, and done runs last, when current
    // is already the new rider.
    adopt(*loaded);
    current = *loaded;
    RaiseRoleUpdate();
    CalcBodyObstacle();
    done(MotionCode::SUCCESS, message);
}

void AccountManager::LoadRole(const AuthData& credential, const std::string& uuid, const std::string& token,
                              const std::string& phone, LoginCallback callback, ErrorCallback onError) {
    FetchRole(
        token, [credential, uuid, token, phone](RoleInfo& role) { role.UpdateInfo(credential, uuid, token, phone); },
        [credential, uuid, token, phone, callback](std::int64_t code, const std::string& message) {
            if (callback)
                callback(credential, uuid, token, phone, code, message);
        },
        std::move(onError));
}

void AccountManager::WexoLoadRole(const std::string& uuid, const std::string& token, WexoCallback callback,
                                  ErrorCallback onError) {
    FetchRole(
        token, [uuid, token](RoleInfo& role) { role.UpdateInfo(uuid, token); },
        [uuid, token, callback](std::int64_t code, const std::string& message) {
            if (callback)
                callback(uuid, token, code, message);
        },
        std::move(onError));
}

// The uuid and token come from the caller, the credential and phone from the saved record. An
// unknown roleId is answered with false and sends nothing. On success the fetched role becomes
// current, and the saved record stays as it was.
void AccountManager::Select(std::int64_t roleId, const std::string& uuid, const std::string& token,
                            DoneCallback callback, ErrorCallback onError) {
    const RoleInfo* saved = accounts.Find(roleId);
    if (!saved) {
        if (callback)
            callback(false);
        return;
    }
    LoadRole(
        saved->info.value_or(AuthData{}), uuid, token, saved->phone,
        [callback](const AuthData&, const std::string&, const std::string&, const std::string&, std::int64_t code,
                   const std::string&) {
            if (callback)
                callback(code == MotionCode::SUCCESS);
        },
        std::move(onError));
}

// Fetches the current rider again with the session data already held, so the same credential,
// uuid, token and phone go back into the fresh record.
void AccountManager::RefreshRole(DoneCallback callback, ErrorCallback onError) {
    if (!current) {
        if (callback)
            callback(false);
        return;
    }
    LoadRole(
        current->info.value_or(AuthData{}), current->uuid, current->token, current->phone,
        [callback](const AuthData&, const std::string&, const std::string&, const std::string&, std::int64_t code,
                   const std::string&) {
            if (callback)
                callback(code == MotionCode::SUCCESS);
        },
        std::move(onError));
}

void AccountManager::AddRole(const AuthData& credential, const std::string& uuid, const std::string& token,
                             const std::string& phone, std::int32_t city, const std::string& weightText,
                             const std::string& heightText, const std::string& sex, RoleCallback callback,
                             ErrorCallback onError) {
    HttpUtility* http = HttpUtility::Instance();
    if (!http) {
        Log::Error("AccountManager.AddRole: no HTTP client");
        return;
    }
    nlohmann::ordered_json body = {{"regionCity", city}, {"weight", weightText}, {"height", heightText}, {"sex", sex}};
    http->PostData<RoleInfo>(Request::urlAddRole, body.dump(), token, ContentType::JSON, {},
                             Guarded(this, &AccountManager::onRoleAdded, credential, uuid, phone, callback), onError);
}

void AccountManager::onRoleAdded(const AuthData& credential, const std::string& uuid, const std::string& phone,
                                 const RoleCallback& callback, std::int64_t code, const std::string&,
                                 const RoleInfo& reply, bool success) {
    if (code == MotionCode::SUCCESS) {
        RoleInfo created = reply;
        // The new role takes its token from the reply, not the one that AddRole sent.
        created.UpdateInfo(credential, uuid, reply.token, phone);
        current = std::move(created);
        RaiseRoleUpdate();
        CalcBodyObstacle();
    }
    // Null stands for a transport failure: no success and a code of HTTP_ERROR or above. A refusal
    // by the server still hands over its reply. The credential, uuid and phone added above go into
    // current, not into this reply.
    if (callback)
        callback(IsFailedRequest(code, success) ? nullptr : &reply);
}

// Asks for a fresh credential for a saved account, which need not be the current one. A missing
// record, an empty token or no HTTP client is answered with false, without a request.
void AccountManager::CheckToken(std::int64_t roleId, TokenCallback callback, ErrorCallback onError) {
    const RoleInfo* saved = accounts.Find(roleId);
    HttpUtility* http = HttpUtility::Instance();
    if (!saved || saved->token.empty() || !http) {
        if (callback)
            callback(false, roleId);
        return;
    }
    http->ZumiroGet<ZumiroData<AuthData>>(ZumiroRequest::urlGamesRefresh, "", saved->Authorization(),
                                          ContentType::FORM_DATA, {},
                                          Guarded(this, &AccountManager::onTokenRefreshed, roleId, callback), onError);
}

void AccountManager::onTokenRefreshed(std::int64_t roleId, const TokenCallback& callback, std::int64_t,
                                      const std::string&, const ZumiroData<AuthData>& reply, bool success) {
    const bool isRefreshed = success && reply.Success();
    if (isRefreshed) {
        // Looked up again by id, since the account may have been removed while the request ran;
        // the answer is still true then, with nothing to update.
        if (RoleInfo* record = accounts.Find(roleId)) {
            record->UpdateInfo(reply.data);
            (void)Save();
        }
    }
    if (callback)
        callback(isRefreshed, roleId);
}

// Posts to the same address as Login but with the saved token as authorization, and hands the
// reply on without changing current or the saved record.
void AccountManager::CheckRole(std::int64_t roleId, CheckCallback callback, ErrorCallback onError) {
    const RoleInfo* saved = accounts.Find(roleId);
    HttpUtility* http = HttpUtility::Instance();
    if (!saved || saved->token.empty() || !http) {
        if (callback)
            callback(nullptr, roleId);
        return;
    }
    // The lambda uses nothing of this object, so it needs no Guarded wrapper.
    http->PostData<LoginInfo>(
        Request::urlLogin, DeviceNumberBody(), saved->token, ContentType::JSON, {},
        [roleId, callback](std::int64_t code, const std::string&, const LoginInfo& reply, bool success) {
            if (callback)
                callback(IsFailedRequest(code, success) ? nullptr : &reply, roleId);
        },
        onError);
}

// The request carries the whole profile, so a caller that changes one value passes the present
// ones for the rest, as SetName does. current changes in onInfoSet once the server has accepted,
// not here.
void AccountManager::SetInfo(const std::string& name, const std::string& sex, const std::string& heightText,
                             const std::string& weightText, std::int32_t city, std::int32_t title,
                             InfoCallback callback, ErrorCallback onError) {
    HttpUtility* http = HttpUtility::Instance();
    if (!current || !http) {
        Log::Warn("AccountManager.SetInfo: nobody is signed in");
        if (callback)
            callback(false, "", nullptr);
        return;
    }
    // title goes as text and regionCity as a number: a title of 3 is sent as the text 3.
    nlohmann::ordered_json body = {{"userName", name},
                                   {"sex", sex},
                                   {"weight", weightText},
                                   {"height", heightText},
                                   {"regionCity", city},
                                   {"title", std::to_string(title)},
                                   {"userId", current->RoleID()},
                                   {"token", current->token}};
    http->PutData<RoleInfo>(Request::urlUpdateRole, body.dump(), current->token, ContentType::JSON, {},
                            Guarded(this, &AccountManager::onInfoSet, callback), onError);
}

void AccountManager::onInfoSet(const InfoCallback& callback, std::int64_t code, const std::string& message,
                               const RoleInfo& reply, bool success) {
    // The rider may have signed out while the request ran, so current is checked again.
    if (code == MotionCode::SUCCESS && current) {
        // The cast picks the overload for the CharacterInfo part, so only that part of the reply
        // can reach current.
        current->UpdateInfo(static_cast<const CharacterInfo&>(reply));
        RaiseRoleUpdate();
        CalcBodyObstacle();
    }
    // Answered after the update, so the role passed on has the new values when the code was
    // SUCCESS; it is null with nobody signed in.
    if (callback)
        callback(success, message, Current());
}

// Fills the other fields from current, since SetInfo sends them all. With nobody signed in, the
// empty texts and zeros go no further than SetInfo, which refuses.
void AccountManager::SetName(const std::string& name, InfoCallback callback, ErrorCallback onError) {
    const RoleInfo* role = Current();
    SetInfo(name, role ? role->sex : "", role ? role->height : "", role ? role->weight : "",
            role ? role->regionCity : 0, role ? role->title : 0, std::move(callback), std::move(onError));
}

void AccountManager::SetCity(std::int32_t city, InfoCallback callback, ErrorCallback onError) {
    const RoleInfo* role = Current();
    SetInfo(role ? role->userName : "", role ? role->sex : "", role ? role->height : "", role ? role->weight : "", city,
            role ? role->title : 0, std::move(callback), std::move(onError));
}

void AccountManager::SetTitle(std::int32_t title, InfoCallback callback, ErrorCallback onError) {
    const RoleInfo* role = Current();
    SetInfo(role ? role->userName : "", role ? role->sex : "", role ? role->height : "", role ? role->weight : "",
            role ? role->regionCity : 0, title, std::move(callback), std::move(onError));
}

// Unlike the overload with two arguments, this one changes current only after the server has
// accepted the values.
void AccountManager::SetBody(const std::string& heightText, const std::string& weightText, InfoCallback callback,
                             ErrorCallback onError) {
    const RoleInfo* role = Current();
    SetInfo(role ? role->userName : "", role ? role->sex : "", heightText, weightText, role ? role->regionCity : 0,
            role ? role->title : 0, std::move(callback), std::move(onError));
}

void AccountManager::SetSex(const std::string& sex, InfoCallback callback, ErrorCallback onError) {
    const RoleInfo* role = Current();
    SetInfo(role ? role->userName : "", sex, role ? role->height : "", role ? role->weight : "",
            role ? role->regionCity : 0, role ? role->title : 0, std::move(callback), std::move(onError));
}
