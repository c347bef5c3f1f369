#pragma once

#include <functional>

class Component;
class Task;

// The test before a room action. Online, the action runs at once. While the room client's
// connection is still opening (a rider's first tap may come before it under --fast), the owner
// waits for it in real time, up to UDPClient::OPEN_BOUND_SECONDS, then acts, or runs offline when
// it has not opened. With no connection to come (the client not running, no network), offline at once.
class RoomOnline {
public:
    // Both callbacks are the caller's, guarded by it; the wait stops with the owner.
    static void Run(Component& owner, std::function<void()> action, std::function<void()> offline);

private:
    static Task whenOpen(std::function<void()> action, std::function<void()> offline);
};
