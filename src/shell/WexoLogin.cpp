/*
 * Signs the rider in with a partner account in two requests, one after the other. Run asks the
 * account server for the record that belongs to the partner id, onPartnerAccount completes that
 * record and signs in with it on the game server, and onGameLogin starts loading the account's
 * data. A failure at any step goes to OnFail and ends the chain.
 */
#include "shell/WexoLogin.h"

#include "devices/WexoSDK.h"
#include "platform/core/Guarded.h"
#include "platform/core/Ref.h"
#include "platform/log/Log.h"
#include "server/AccountManager.h"
#include "transport/ContentType.h"
#include "transport/HttpUtility.h"
#include "transport/ReplyWatch.h"
#include "transport/ZumiroRequest.h"

void WexoLogin::Run() {
    HttpUtility* http = HttpUtility::Instance();
    if (!http) {
        OnFail(NO_CLIENT);
        return;
    }
    // Kept in a member because the second request, made from a later callback, needs the same id
    // again.
    partnerId = WexoSDK::GetAccountInfo();
    Log::Info("WexoLogin: asking the account server for the partner account");
    Ref<WexoLogin> self(this);
    // Both callbacks share this watch, and whichever runs marks it answered, so that
    // UNREADABLE_REPLY is not reported on top of a real answer. They mark it before testing self,
    // so the mark is set even when this object is gone.
    std::shared_ptr<ReplyWatch> watch = ReplyWatch::Make(Guarded(this, &WexoLogin::OnFail, UNREADABLE_REPLY));
    http->ZumiroGet<ZumiroData<WexoData>>(
        ZumiroRequest::urlWexo, "", "", ContentType::FORM_DATA, {{"uuid", partnerId}},
        [self, watch](std::int64_t, const std::string& message, const ZumiroData<WexoData>& reply, bool isSuccess) {
            watch->MarkAnswered();
            if (self)
                self->onPartnerAccount(reply, isSuccess, message);
        },
        [self, watch](const std::string& error) {
            watch->MarkAnswered();
            if (self)
                self->OnFail(error);
        });
}

void WexoLogin::onPartnerAccount(const ZumiroData<WexoData>& reply, bool isSuccess, const std::string& message) {
    // The request's own success is tested first; the reply's content counts only after that.
    if (!isSuccess) {
        OnFail(message);
        return;
    }
    if (!reply.Success()) {
        OnFail(NO_PARTNER_ACCOUNT);
        return;
    }
    AccountManager* accounts = AccountManager::Instance();
    if (!accounts) {
        OnFail("AccountManager is not running");
        return;
    }
    // The reply is const, so the device number, key and partner id are filled in on a copy.
    WexoData record = reply.data;
    record.deviceNum = HttpUtility::deviceNo;
    record.otherKey = OTHER_KEY;
    record.uid = partnerId;
    Log::Info("WexoLogin: signing in on the game server");
    // The account store answers through this callback (also after loading the role); a reply the
    // client could not read ends its request without it.
    Ref<WexoLogin> self(this);
    std::shared_ptr<ReplyWatch> watch = ReplyWatch::Make(Guarded(this, &WexoLogin::OnFail, UNREADABLE_REPLY));
    accounts->WexoLogin(
        record, [self, watch](const std::string&, const std::string&, std::int64_t code, const std::string& text) {
            watch->MarkAnswered();
            if (self)
                self->onGameLogin(code, text);
        });
}

void WexoLogin::onGameLogin(std::int64_t code, const std::string& message) {
    // Code 0 is the only success; any other ends the sign-in with the server's text.
    if (code != 0) {
        OnFail(message);
        return;
    }
    Log::Info("WexoLogin: signed in; loading the account's data");
    LoadAccountData();
}
