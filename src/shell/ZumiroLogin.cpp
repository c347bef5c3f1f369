/*
 * Runs a sign-in without user input as a chain in which the reply to one request starts the next.
 * Run reads the test file and sends the phone and code, onCodeChecked keeps the credential and
 * asks for the game login, and onGameLogin either loads the account data or has a role created
 * first. Values that later steps need are kept in fields, because the replies arrive after Run has
 * returned. Failures end in OnFail, which acts once and destroys the object, so a step does no
 * more work after calling it.
 */
#include "shell/ZumiroLogin.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/Guarded.h"
#include "platform/core/Object.h"
#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "server/AccountManager.h"
#include "server/MakerSettings.h"
#include "server/MarkingReply.h"
#include "server/PhoneSignIn.h"
#include "server/RoleInfo.h"

namespace {

// The parts of a line split at "=", empty parts left out.
std::vector<std::string> Parts(const std::string& line) {
    // "phone=123" gives two parts, "phone=" and "=123" give one, and "a==b" gives two because the
    // empty piece between the signs is dropped.
    std::vector<std::string> parts;
    std::string piece;
    std::istringstream in(line);
    while (std::getline(in, piece, '='))
        if (!piece.empty())
            parts.push_back(piece);
    return parts;
}

} // namespace

// Works through the text character by character and handles a line once its end is reached. Spaces
// are not trimmed, so "phone =1" has the key "phone " and matches nothing. When a key is repeated,
// the last line wins.
ZumiroLogin::TestFile ZumiroLogin::ParseTestFile(const std::string& text) {
    TestFile file;
    std::string line;
    // The added line break closes a last line that has none of its own, which would otherwise be
    // lost.
    for (char c : text + "\n") {
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // "\r\n" ends a line twice; the second end finds an empty line, which is not counted as
        // ignored.
        if (line.empty())
            continue;
        const std::vector<std::string> parts = Parts(line);
        line.clear();
        if (parts.size() < 2) {
            ++file.ignoredLines;
            continue;
        }
        // Parts after the second are dropped: "city=1=2" gives city 1.
        const std::string& key = parts[0];
        const std::string& value = parts[1];
        // An unknown key is passed over without being counted. For isMale only the exact text
        // "true" means true, so "True" or "1" gives false.
        if (key == "phone")
            file.phone = value;
        else if (key == "height")
            file.height = value;
        else if (key == "weight")
            file.weight = value;
        else if (key == "city") {
            // The number must fill the whole value: "12" gives 12, while "12a", "+5" or a number
            // too large for 32 bits gives 0.
            std::int32_t number = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            file.city = error == std::errc() && end == value.data() + value.size() ? number : 0;
        } else if (key == "isMale")
            file.isMale = value == "true";
    }
    return file;
}

// A missing file is an error, but an empty one is returned as empty text and fails later in Run,
// for want of a phone.
Result<std::string> ZumiroLogin::ReadTestFile() {
    const std::filesystem::path path = DataFolder::Assets() / FILE_NAME;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error::NotFound("the test file " + path.string() + " cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ZumiroLogin::Run() {
    Result<std::string> text = ReadTestFile();
    if (!text) {
        OnFail(text.error().message);
        return;
    }
    const TestFile file = ParseTestFile(*text);
    // Lines without a key and a value are only reported; the sign-in goes on with what the others
    // gave.
    if (file.ignoredLines > 0)
        Log::Warn("ZumiroLogin: {} line(s) of the test file have no key and value and are ignored", file.ignoredLines);
    phone = file.phone;
    height = file.height;
    weight = file.weight;
    city = file.city;
    isMale = file.isMale;
    // Phone and code are both checked before the first request, so an incomplete setup fails
    // without any network traffic.
    if (phone.empty()) {
        OnFail(NO_PHONE);
        return;
    }
    const std::string code = MakerSettings::TestCode();
    if (code.empty()) {
        OnFail(NO_TEST_CODE);
        return;
    }
    Log::Info("ZumiroLogin: checking the test code");
    // Both callbacks of the request mark the same watch, so either one counts as its answer.
    std::shared_ptr<ReplyWatch> watch = watchReply();
    if (!PhoneSignIn::CheckCode(phone, code, MarkingReply(watch, Guarded(this, &ZumiroLogin::onCodeChecked)),
                                MarkingReply(watch, Guarded(this, &ZumiroLogin::OnFail))))
        OnFail("HttpUtility is not running");
}

// A failed request passes its own message on. A request that succeeded must still carry a
// successful envelope and a non-empty authorization, otherwise the code counts as refused.
void ZumiroLogin::onCodeChecked(const ZumiroData<AuthData>& reply, bool isSuccess, const std::string& message) {
    if (!isSuccess) {
        OnFail(message);
        return;
    }
    if (!reply.Success() || reply.data.authorization.empty()) {
        OnFail(WRONG_CODE);
        return;
    }
    // Kept beyond this call because onGameLogin sends the same credential again when it creates a
    // role.
    data = reply.data;
    AccountManager* accounts = AccountManager::Instance();
    if (!accounts) {
        OnFail("AccountManager is not running");
        return;
    }
    Log::Info("ZumiroLogin: signing in on the game server");
    std::shared_ptr<ReplyWatch> watch = watchReply();
    accounts->Login(data, phone, MarkingReply(watch, Guarded(this, &ZumiroLogin::onGameLogin)),
                    MarkingReply(watch, Guarded(this, &ZumiroLogin::OnFail)));
}

// Code 0 means the account is ready, NO_ROLE_CODE leads to role creation, and other codes fail
// with the server's message.
void ZumiroLogin::onGameLogin(const AuthData&, const std::string& gameUuid, const std::string& gameToken,
                              const std::string&, std::int64_t code, const std::string& message) {
    if (code == 0) {
        LoadAccountData();
        return;
    }
    if (code != NO_ROLE_CODE) {
        OnFail(message);
        return;
    }
    // The fields uuid and token are filled only on this path; after code 0 they stay as they were.
    uuid = gameUuid;
    token = gameToken;
    AccountManager* accounts = AccountManager::Instance();
    if (!accounts) {
        OnFail("AccountManager is not running");
        return;
    }
    Log::Info("ZumiroLogin: creating the role");
    std::shared_ptr<ReplyWatch> watch = watchReply();
    // Weight goes before height here. Both are strings, so swapping them would still compile and
    // store the wrong body data.
    accounts->AddRole(data, uuid, token, phone, city, weight, height, isMale ? "男" : "女",
                      MarkingReply(watch, Guarded(this, &ZumiroLogin::onRoleAdded)),
                      MarkingReply(watch, Guarded(this, &ZumiroLogin::OnFail)));
}

// A role counts as created only when it is there and has a token; then the chain joins the path of
// an existing account.
void ZumiroLogin::onRoleAdded(const RoleInfo* role) {
    if (!role) {
        OnFail("the role was not created");
        return;
    }
    if (role->token.empty()) {
        OnFail(TOKEN_IS_NULL);
        return;
    }
    LoadAccountData();
}

// Called anew for each request. The failure text is bound in advance, since a reply that could not
// be read brings no message.
std::shared_ptr<ReplyWatch> ZumiroLogin::watchReply() {
    return ReplyWatch::Make(Guarded(this, &ZumiroLogin::OnFail, std::string(UNREADABLE_REPLY)));
}

// A request can report failure by more than one way, so later calls return at once. The flag is
// set before the base class runs, which also covers a call made from inside it, and destruction
// comes last because the base call still uses the object.
void ZumiroLogin::OnFail(const std::string& message) {
    if (hasFailed)
        return;
    hasFailed = true;
    Login::OnFail(message);
    Object::Destroy(*this);
}
