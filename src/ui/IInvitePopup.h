#pragma once

#include "rooms/Messages.h"

// What the screens need of the friend-race invitation pop-up ("CommonUI" "BeInvited"): it takes
// each notice that reaches an open screen. The pop-up's component implements it.
class IInvitePopup {
public:
    virtual ~IInvitePopup() = default;
    virtual void OnNoticePk(const Messages::M0415_NoticePkResp& resp) = 0;
};
