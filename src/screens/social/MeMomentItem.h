#pragma once

#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "server/FriendRecords.h"
#include "ui/ItemObject.h"

class Button;
class GameObject;
class Text;

// One moment on the detail page: text, age and likes; the rider may like another rider's moment
// once, never an own one. Made by the page's list from its row template.
class MeMomentItem final : public ItemObject {
public:
    static constexpr float REFUSAL_SECONDS = 1;

    static inline Event<const FriendMomentData&> OnLikeMoment;

    Ref<Text> txt_moment;
    Ref<Text> txt_hot;
    Ref<Text> txt_time;
    Ref<Button> btn_like;
    Ref<GameObject> go_icon1;
    Ref<GameObject> go_icon2;
    std::optional<FriendMomentData> moment;

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void OnSizeChange() override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool isOwn() const;
    void draw();
    void onLike();
    void onMomentLiked(bool success, const std::string& message, const FriendMomentData& liked);

    SubscriptionSet subscriptions; // From creation to destruction.
};
