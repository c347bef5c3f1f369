#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "server/FriendRecords.h"
#include "ui/ItemObject.h"

class Button;
class GameObject;
class Image;
class Text;

// One moment of the friends' feed: author, title badge, text, age and the like button. Made by
// the feed list from its row template.
class FriendMomentItem final : public ItemObject {
public:
    static constexpr float REFUSAL_SECONDS = 1;

    static inline Event<const FriendMomentData&> OnLikeMoment;

    Ref<Text> txt_moment;
    Ref<Text> txt_hot;
    Ref<Text> txt_time;
    Ref<Button> btn_like;
    Ref<GameObject> go_icon1;
    Ref<GameObject> go_icon2;
    Ref<Text> txt_name;
    Ref<Image> ima_title;
    std::optional<FriendMomentData> moment;

    // The age of a moment written at createdAt, seen at the server clock's now (UTC-style ticks):
    // minutes (1 to 59), hours, days, months of 30 days, or "1年前". A date that does not parse
    // counts as the earliest one.
    static std::string UpdateTime(const std::string& createdAt, std::int64_t nowTicks);
    // The same at the data hub's server clock.
    static std::string UpdateTime(const std::string& createdAt);

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void OnSizeChange() override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void draw();
    void onLike();
    void onMomentLiked(bool success, const std::string& message, const FriendMomentData& liked);

    SubscriptionSet subscriptions; // From creation to destruction.
};
