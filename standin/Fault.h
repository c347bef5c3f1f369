#pragma once

#include <chrono>

namespace standin {

enum class FaultKind {
    Status,   // answer the given HTTP status instead of the real reply
    Stall,    // hold the request for a while on the server's clock, then answer normally
    Drop,     // close the connection without a single byte of reply
    Truncate, // announce the whole reply's length, send half of it, close
    Garbage,  // answer 200 with bytes that are no valid reply
    Silence,  // announce the whole reply's length, send half of it, then hold the connection silent
};

// One misbehaviour of the servers for the requests of one path.
struct Fault {
    // A stall never lasts longer than this, so that a forgotten one cannot hold a test.
    static constexpr std::chrono::milliseconds MAX_STALL{30'000};

    FaultKind kind = FaultKind::Status;
    int status = 500;                   // Status only
    std::chrono::milliseconds stall{0}; // Stall and Silence, clamped to MAX_STALL

    static Fault Status(int httpStatus) { return {FaultKind::Status, httpStatus, {}}; }
    static Fault Stall(std::chrono::milliseconds duration) {
        return {FaultKind::Stall, 0, duration < MAX_STALL ? duration : MAX_STALL};
    }
    static Fault Drop() { return {FaultKind::Drop, 0, {}}; }
    static Fault Truncate() { return {FaultKind::Truncate, 0, {}}; }
    static Fault Garbage() { return {FaultKind::Garbage, 0, {}}; }
    // After the silence the connection closes, as a peer that gave up would.
    static Fault Silence(std::chrono::milliseconds duration) {
        return {FaultKind::Silence, 0, duration < MAX_STALL ? duration : MAX_STALL};
    }
};

// How many requests a fault hits before it is used up.
struct FaultRepeat {
    int times = 1; // 0 means every request until the fault is cleared

    static FaultRepeat Once() { return {1}; }
    static FaultRepeat Times(int count) { return {count > 0 ? count : 1}; }
    static FaultRepeat Always() { return {0}; }
};

} // namespace standin
