#pragma once

#include "platform/core/Event.h"
#include "screens/social/MomentItem.h"

// One moment on the detail page: text, age and likes; the rider may like another rider's moment
// once, never an own one. Made by the page's list from its row template.
class MeMomentItem final : public MomentItem {
public:
    static inline Event<const FriendMomentData&> OnLikeMoment;

protected:
    void Awake() override;
    bool canLike() const override;
    void like(const FriendMomentData& liked) override { OnLikeMoment.Raise(liked); }
};
