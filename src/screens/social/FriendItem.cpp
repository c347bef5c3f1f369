/*
 * Draws one friend of the invitation list and redraws the row each second if a refusal block was
 * running when it was bound. UpdateItemInfo stores the friend and sets the count flag, and
 * UpdateUI turns the state into colour, label and button. The timer started in OnEnable calls
 * CountDown, which goes through UpdateUI again. A click only raises onSelected with the stored
 * friend.
 */
#include "screens/social/FriendItem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/FriendRows.h"
#include "ui/ComponentExtension.h"
#include "ui/IDataSet.h"
#include "ui/UITool.h"

namespace {

Color Rgb(int red, int green, int blue) { return Color{red / 255.0f, green / 255.0f, blue / 255.0f, 1}; }

} // namespace

void FriendItem::BindFields(ViewBinder& binder) {
    binder.Bind("friendHead", friendHead);
    binder.Bind("friendLevel", friendLevel);
    binder.Bind("friendName", friendName);
    binder.Bind("friendState", friendState);
    binder.Bind("invite_Text", invite_Text);
    binder.Bind("btn_Invite", btn_Invite);
    binder.Value("spr_loading", spr_loading);
}

void FriendItem::Awake() {
    UITool::AddButtonClickLisitener(btn_Invite.Get(), Guarded(this, &FriendItem::onInviteClick));
}

void FriendItem::OnEnable() {
    // Runs for the whole time the row is enabled, whatever it shows; CountDown decides on each
    // tick whether there is anything to redraw.
    if (Engine::HasCurrent())
        countTimer = Engine::Current().GetTimers().Every(*this, COUNT_EVERY_SECONDS, [this] { CountDown(); });
}

void FriendItem::OnDisable() {
    if (Engine::HasCurrent())
        Engine::Current().GetTimers().Cancel(countTimer);
    // Forgets the id, so that the row does not keep one for a timer it has cancelled.
    countTimer = {};
}

void FriendItem::UpdateItemInfo(int, int virtualIndex, bool loop, IDataSet* dataSet) {
    data = FriendRows::FriendAt(dataSet, virtualIndex, loop);
    if (!data)
        return;
    // Decided once per binding. CountDown does not clear it, so redrawing goes on after the block
    // has run out, until the row is bound again.
    count = data->ExpireS() > 0;
    UpdateUI();
}

void FriendItem::UpdateUI() {
    if (!data)
        return;
    FriendData& info = *data;
    FriendRows::Profile parts;
    parts.name = friendName.Get();
    parts.head = friendHead.Get();
    FriendRows::DrawProfile(parts, info, spr_loading, Guarded(this, &FriendItem::onHead, info.RoleID()));
    if (Text* level = friendLevel.Get())
        level->SetText("LV" + std::to_string(info.level));
    const std::string state = info.State();
    // These defaults, grey text and a hidden, disabled button, stand for a state that none of the
    // branches below matches.
    Color color = Rgb(194, 194, 194);
    bool shown = false;
    bool enabled = false;
    std::string label = INVITE_TEXT;
    // Racing or on a course changes only the colour; the invite button stays hidden.
    if (state == FriendData::STATE_RACING || state == FriendData::STATE_COURSE) {
        color = Rgb(255, 154, 79);
    } else if (state == FriendData::STATE_IDLE || state == FriendData::STATE_FREE_RIDE) {
        color = Rgb(135, 254, 88);
        shown = enabled = true;
    } else if (state == FriendData::STATE_REFUSED) {
        // The button is visible but cannot be pressed, and serves as the display of the remaining
        // block.
        shown = true;
        label = std::to_string(info.ExpireS());
        // Moves the row behind its siblings, and does so again on each redraw while the friend is
        // in this state.
        gameObject().SetAsLastSibling();
    }
    if (Text* text = friendState.Get()) {
        text->SetText(state);
        text->SetColor(color);
    }
    if (Button* button = btn_Invite.Get()) {
        ComponentExtension::SetActive(&button->gameObject(), shown);
        button->SetInteractable(enabled);
    }
    if (Text* text = invite_Text.Get())
        text->SetText(label);
}

void FriendItem::CountDown() {
    if (data && count)
        UpdateUI();
}

void FriendItem::onInviteClick() {
    if (data)
        onSelected.Raise(*data);
}

void FriendItem::onHead(std::int64_t roleId, std::shared_ptr<const Sprite> picture) {
    // The row may have been bound to another friend since the picture was requested; a picture for
    // the earlier one is dropped.
    if (data && data->RoleID() == roleId)
        FriendRows::ShowHead(friendHead.Get(), std::move(picture));
}

void FriendItem::OnSizeChange() { FriendRows::FitRow(*this); }
