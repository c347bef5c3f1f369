#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "rooms/Messages.h"

// What the screens need of the friend-race invitation pop-up ("CommonUI" "BeInvited"): it takes
// each notice that reaches an open screen, and raises the three acceptance events that every open
// screen answers (the screen base subscribes to them). Only the pop-up's component raises them.
class IInvitePopup {
public:
    using Reply = std::function<void(bool)>;

    // The rider accepted while not in a race; each open screen may reply through the callback.
    static inline Event<const Reply&> beforeAccepted;
    // The accepted room is confirmed; raised without a callback.
    static inline Event<const Reply&> afterAccepted;
    // True once the accepted room's screen is open, false when the rider refused.
    static inline Event<bool> onAccepted;

    virtual ~IInvitePopup() = default;
    virtual void OnNoticePk(const Messages::M0415_NoticePkResp& resp) = 0;
};
