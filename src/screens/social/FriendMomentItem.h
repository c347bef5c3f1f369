#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "screens/social/MomentItem.h"

class Image;

// One moment of the friends' feed: author, title badge, text, age and the like button. Made by
// the feed list from its row template.
class FriendMomentItem final : public MomentItem {
public:
    static inline Event<const FriendMomentData&> OnLikeMoment;

    Ref<Text> txt_name;
    Ref<Image> ima_title;

    // The age of a moment written at createdAt, seen at the server clock's now (UTC-style ticks):
    // minutes (1 to 59), hours, days, months of 30 days, or "1年前". A date that does not parse
    // counts as the earliest one.
    static std::string UpdateTime(const std::string& createdAt, std::int64_t nowTicks);
    // The same at the data hub's server clock.
    static std::string UpdateTime(const std::string& createdAt);

    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void draw() override;
    void like(const FriendMomentData& liked) override { OnLikeMoment.Raise(liked); }
};
