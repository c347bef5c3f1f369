#pragma once

#include <memory>
#include <optional>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "platform/media/Sprite.h"
#include "server/FriendRecords.h"
#include "ui/ItemObject.h"

class Button;
class Image;
class Text;

// One friend of the friend-race screen's invitation list: head, level, name, state and the invite
// button by the state; a refused friend counts down his block each second. The button hands the
// friend to the screen through onSelected, which makes the device and network checks.
class FriendItem final : public ItemObject {
public:
    static constexpr float COUNT_EVERY_SECONDS = 1;
    static constexpr const char* INVITE_TEXT = "邀请";

    static inline Event<const FriendData&> onSelected;

    Ref<Image> friendHead;
    Ref<Text> friendLevel;
    Ref<Text> friendName;
    Ref<Text> friendState;
    Ref<Text> invite_Text;
    Ref<Button> btn_Invite;
    std::shared_ptr<const Sprite> spr_loading;
    std::optional<FriendData> data; // none on a row whose item is no friend
    bool count = false;             // inside a refusal block when bound

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void OnSizeChange() override;
    void BindFields(ViewBinder& binder) override;
    void UpdateUI();
    void CountDown();
    void onInviteClick();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void onHead(std::int64_t roleId, std::shared_ptr<const Sprite> picture);

    TimerId countTimer;
};
