#pragma once

#include <functional>
#include <string>

#include "server/AccountRecords.h"
#include "transport/ZumiroData.h"

// The phone sign-in requests of the maker's account server: the SMS code, and the code check that
// yields the account's credential. The phone screen and the unattended test sign-in send them.
// Neither the number nor the code reaches the log (the client masks the path's number).
struct PhoneSignIn {
    static constexpr const char* CLIENT_NAME = "bicycle"; // "from" of the code check

    // reply, envelope decoded and the request answered, the client's message
    using CheckCallback = std::function<void(const ZumiroData<AuthData>&, bool, const std::string&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    // POST "/games/" + phone with no body; done runs once the request ends, however it ended.
    // False (and done not called) when no HTTP client runs.
    static bool SendCode(const std::string& phone, std::function<void()> done);
    // PATCH "/games/" + phone with {"captcha", "from"}. False when no HTTP client runs.
    static bool CheckCode(const std::string& phone, const std::string& code, CheckCallback callback,
                          ErrorCallback onError);
    // The JSON body of the code check, its keys in this order.
    static std::string CheckBody(const std::string& code);
};
