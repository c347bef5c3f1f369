#pragma once

#include <cstdint>

// Result codes of the game server's reply envelope, also carried by HttpUtility::motionNotify.
struct MotionCode {
    static constexpr std::int32_t SUCCESS = 0;
    static constexpr std::int32_t REQUEST_ERROR = -1; // refused; the message says why
    static constexpr std::int32_t EXEC_ERROR = -100;  // processing failed, here or on the server
    static constexpr std::int32_t IO_ERROR = -1000;
    static constexpr std::int32_t KICKOFF = 1;      // the account was signed in on another device
    static constexpr std::int32_t HTTP_ERROR = 400; // lowest transport failure code
};
