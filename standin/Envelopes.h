#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/HttpReply.h"

namespace standin {

// Result codes of the game server's envelope.
namespace MotionCode {
constexpr std::int64_t SUCCESS = 0;
constexpr std::int64_t REQUEST_ERROR = -1;
constexpr std::int64_t EXEC_ERROR = -100;
constexpr std::int64_t IO_ERROR = -1000;
constexpr std::int64_t KICKOFF = 1;
} // namespace MotionCode

// The game server's (and the version server's) reply envelope, written as
// {"success", "message", "msg", "code", "data"}. Payloads keep the order their handler gave.
struct MotionData {
    bool success = true;
    std::string message = "success";
    std::string msg;
    std::int64_t code = MotionCode::SUCCESS;
    nlohmann::ordered_json data; // null unless the path has a payload

    static MotionData Ok(nlohmann::ordered_json payload = nullptr);
    static MotionData Fail(std::int64_t failureCode, std::string text);

    nlohmann::ordered_json ToJson() const; // members in the order above
    HttpReply ToHttp() const;              // always HTTP 200: the envelope carries the verdict

    // A path that is not served: HTTP 404, with an envelope body so a person reading it sees why.
    static HttpReply ForUnknownPath(const std::string& path);
    // A handler that threw: the request was handled and failed, so HTTP 200 with EXEC_ERROR.
    static HttpReply ForHandlerFailure(const std::string& what);
};

// The account server's reply envelope {"status", "data"}; status 1 is success.
struct ZumiroData {
    static constexpr int SUCCESS = 1;
    static constexpr int FAILURE = 0;

    int status = SUCCESS;
    nlohmann::ordered_json data;

    static ZumiroData Ok(nlohmann::ordered_json payload = nullptr);
    static ZumiroData Fail(nlohmann::ordered_json payload = nullptr);

    nlohmann::ordered_json ToJson() const;
    HttpReply ToHttp() const;

    static HttpReply ForUnknownPath(const std::string& path);
    // There is no failure code in this envelope, so a handler that threw is a server error.
    static HttpReply ForHandlerFailure(const std::string& what);
};

} // namespace standin
