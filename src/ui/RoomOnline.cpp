/*
 * Runs a room action at once when the connection is up, refuses at once when none is opening, and
 * otherwise leaves the decision to a coroutine on the owner.
 */
#include "ui/RoomOnline.h"

#include <chrono>

#include "platform/core/Awaitables.h"
#include "platform/core/Component.h"
#include "platform/core/Task.h"
#include "rooms/UDPClient.h"

namespace {

bool IsOnline() {
    const UDPClient* rooms = UDPClient::Instance();
    return rooms && rooms->IsOnline();
}

bool IsOpening() {
    const UDPClient* rooms = UDPClient::Instance();
    return rooms && rooms->IsOpening();
}

} // namespace

void RoomOnline::Run(Component& owner, std::function<void()> action, std::function<void()> offline) {
    if (IsOnline()) {
        action();
        return;
    }
    if (!IsOpening()) {
        offline();
        return;
    }
    owner.StartCoroutine(whenOpen(std::move(action), std::move(offline)));
}

Task RoomOnline::whenOpen(std::function<void()> action, std::function<void()> offline) {
    constexpr auto BOUND = std::chrono::milliseconds(static_cast<int>(UDPClient::OPEN_BOUND_SECONDS * 1000));
    co_await WaitForRealTime(BOUND, [] { return IsOnline() || !IsOpening(); });
    // The wait also ends at the bound or on a failed opening, so the state is read again; still
    // opening counts as offline.
    if (IsOnline())
        action();
    else
        offline();
}
