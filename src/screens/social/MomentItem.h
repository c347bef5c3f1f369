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

// Base of the moment rows of the feed and the detail page: the text, the age, the like button
// with its count, and the answer to a like of the row's moment.
class MomentItem : public ItemObject {
public:
    static constexpr float REFUSAL_SECONDS = 1;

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
    // Subscribes to the source's like answers and wires the like button.
    void Wire(Event<bool, const std::string&, const FriendMomentData&>& likeAnswers);
    virtual bool canLike() const { return moment && !moment->Liked(); }
    virtual void draw();
    // Raises the row kind's like event.
    virtual void like(const FriendMomentData& liked) = 0;
    void OnDestroy() override;

private:
    void onLike();
    void onMomentLiked(bool success, const std::string& message, const FriendMomentData& liked);

    SubscriptionSet subscriptions; // From creation to destruction.
};
