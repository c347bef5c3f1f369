/*
 * Draws one node of a recycled ladder list and claims its reward. UpdateItemInfo keeps the
 * position, the table row and the rider's entry, and showState paints the claim state from that
 * entry. A tap runs from onGet through claim to the DataHandler, whose answer comes back to
 * callback. The row can be given another position while a claim is under way, so the claim carries
 * its own level and mark instead of relying on what the row shows when the answer arrives.
 */
#include "screens/home/CareerItem.h"

#include <vector>

#include "base/ConfigText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CareerUI.h"
#include "screens/home/RewardUI.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/EquipConfig.h"
#include "ui/ComponentExtension.h"
#include "ui/UI2dAnimation.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

constexpr float TOAST_SECONDS = 1;
// The equipment categories that UpdateItemInfo tells apart: 1 fills the bike frame and icon, while
// 5 and 11 share the cloth ones.
constexpr std::int32_t BIKE_CATEGORY = 1;
constexpr std::int32_t MALE_CLOTH_CATEGORY = 5;
constexpr std::int32_t FEMALE_CLOTH_CATEGORY = 11;

void Show(GameObject* object, bool isShown) { ComponentExtension::SetActive(object, isShown); }

void EnableImage(Image* image, bool isEnabled) {
    if (image)
        image->SetEnabled(isEnabled);
}

} // namespace

void CareerItem::BindFields(ViewBinder& binder) {
    binder.Bind("go_leftLine", go_leftLine);
    binder.Bind("go_leftLineDot", go_leftLineDot);
    binder.Bind("go_rightLine", go_rightLine);
    binder.Bind("go_rightLineDot", go_rightLineDot);
    binder.Bind("go_bottomLine", go_bottomLine);
    binder.Bind("go_bottomLineLong", go_bottomLineLong);
    binder.Bind("trans_reward", trans_reward);
    binder.Bind("go_cloth", go_cloth);
    binder.Bind("go_bike", go_bike);
    binder.Bind("img_clothIcon", img_clothIcon);
    binder.Bind("img_bikeIcon", img_bikeIcon);
    binder.Bind("go_lock", go_lock);
    binder.Bind("go_unlock", go_unlock);
    binder.Bind("go_get", go_get);
    binder.Bind("go_levelLock", go_levelLock);
    binder.Bind("go_levelUnlock", go_levelUnlock);
    binder.Bind("go_levelUnlockAnimation", go_levelUnlockAnimation);
    binder.Bind("txt_level", txt_level);
    binder.Bind("txt_name", txt_name);
    binder.Bind("btn_get", btn_get);
}

void CareerItem::Awake() {
    UITool::AddButtonClickLisitener(btn_get.Get(), [this] { onGet(); });
    animation =
        UI2dAnimation::onSetImage.Subscribe([this](const std::shared_ptr<const Sprite>& frame) { SetAniImage(frame); });
}

// The subscribed lambda holds a plain this, so the subscription has to be dropped before the row
// goes away.
void CareerItem::OnDestroy() { animation = {}; }

void CareerItem::SetAniImage(const std::shared_ptr<const Sprite>& frame) {
    if (Image* glow = go_levelUnlockAnimation.Get())
        glow->SetSprite(frame);
}

CareerData CareerItem::entryOf(const Configs::CareerConfig& rung) {
    DataHandler* hub = DataHandler::Instance();
    if (const std::vector<CareerData>* ladder = hub ? hub->CareerData() : nullptr)
        for (const CareerData& entry : *ladder)
            if (Configs::ParseInt64(entry.mark) == rung.mark)
                return entry;
    CareerData unlisted;
    unlisted.mark = std::to_string(rung.mark);
    unlisted.rewardlevel = rung.rewardlevel;
    return unlisted;
}

void CareerItem::UpdateItemInfo(int, int virtualIndex, bool, IDataSet*) {
    position = virtualIndex;
    // Neighbouring nodes alternate: odd positions put the badge at y -157 with the long bottom
    // line, even ones at y -25 with the short line.
    const bool isOdd = virtualIndex % 2 != 0;
    if (RectTransform* badge = trans_reward.Get())
        badge->SetAnchoredPosition(isOdd ? pos_bottom : pos_top);
    Show(go_bottomLine.Get(), !isOdd);
    Show(go_bottomLineLong.Get(), isOdd);

    const std::vector<const Configs::CareerConfig*> rungs = CareerUI::Rungs();
    const int rungCount = static_cast<int>(rungs.size());
    // This node draws rungs[virtualIndex - 1], so rungs[virtualIndex] is the next one. With 3
    // rungs, position 2 draws rungs[1] and checks rungs[2]; at position 3 the bounds test fails
    // first, nothing is read past the end and the result is false.
    const bool isNextOpen =
        virtualIndex < rungCount && entryOf(*rungs[static_cast<std::size_t>(virtualIndex)]).Isopen();
    Show(go_rightLine.Get(), isNextOpen);
    // A node with a rung after it shows either the solid connector or the dotted one; the last
    // rung, where virtualIndex equals rungCount, shows neither.
    Show(go_rightLineDot.Get(), virtualIndex != rungCount && !isNextOpen);

    // Position 0 has no rung of its own, and a position beyond the table is drawn the same way.
    // Returning here also keeps the index virtualIndex - 1 below within bounds.
    if (virtualIndex == 0 || virtualIndex > rungCount) {
        if (Text* level = txt_level.Get())
            level->SetText("1");
        EnableImage(go_levelUnlockAnimation.Get(), false);
        for (GameObject* hidden :
             {trans_reward ? &trans_reward->gameObject() : nullptr, go_leftLine.Get(), go_leftLineDot.Get(),
              go_bottomLine.Get(), go_bottomLineLong.Get(), go_levelLock.Get()})
            Show(hidden, false);
        Show(go_levelUnlock.Get(), true);
        return;
    }

    // Both are copies held by the row, so showState and a later claim work without fetching the
    // rungs again.
    config = *rungs[static_cast<std::size_t>(virtualIndex - 1)];
    data = entryOf(config);
    if (Text* name = txt_name.Get())
        name->SetText(data.Name());
    ConfigManager* store = ConfigManager::Instance();
    if (const Configs::EquipConfig* reward = store ? store->getEquipConfig(std::to_string(config.mark)) : nullptr) {
        Show(trans_reward ? &trans_reward->gameObject() : nullptr, true);
        const bool isBike = reward->category == BIKE_CATEGORY;
        const bool isCloth = reward->category == MALE_CLOTH_CATEGORY || reward->category == FEMALE_CLOTH_CATEGORY;
        if (isBike || isCloth) {
            Show(go_bike.Get(), isBike);
            Show(go_cloth.Get(), isCloth);
            if (Image* icon = (isBike ? img_bikeIcon : img_clothIcon).Get())
                icon->SetSprite(reward->Sprite());
        }
    } else {
        Show(trans_reward ? &trans_reward->gameObject() : nullptr, true);
    }
    const bool isOpen = data.Isopen();
    Show(go_leftLine.Get(), isOpen);
    Show(go_leftLineDot.Get(), !isOpen);
    if (Text* level = txt_level.Get())
        level->SetText(std::to_string(config.rewardlevel));
    Show(go_levelLock.Get(), !isOpen);
    Show(go_levelUnlock.Get(), isOpen);
    showState();
}

// A closed rung shows go_lock, an open and unclaimed one go_unlock with the glow, and a claimed
// one go_get in their place. It reads only data, so data must be up to date before the call.
void CareerItem::showState() {
    const bool isOpen = data.Isopen();
    const bool isClaimed = data.Isdraw();
    Show(go_lock.Get(), !isOpen);
    Show(go_unlock.Get(), isOpen && !isClaimed);
    Show(go_get.Get(), isClaimed);
    EnableImage(go_levelUnlockAnimation.Get(), isOpen && !isClaimed);
}

void CareerItem::onGet() {
    // The position test covers both -1, before the first update, and 0, the start node. A reused
    // row at 0 may still hold the config and data of the rung it showed before, so those alone
    // could not rule out a claim.
    if (position < 1 || !data.Isopen() || data.Isdraw())
        return; // only an open, unclaimed rung has a claim to make
    claim(config.rewardlevel, config.mark);
}

// Level and mark come in as arguments and are not read from config, so a retry repeats the same
// claim even if the row has moved to another rung meanwhile.
void CareerItem::claim(std::int32_t level, std::int32_t mark) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    // Locked against a second claim while this one is out. Each way back has to unlock it:
    // callback does so after an answer, the error handler below after a failed request.
    if (Button* button = btn_get.Get())
        button->SetInteractable(false);
    UITool::WaitHTTP(false);
    // The busy panel goes with every answer, also when the row is gone by then.
    hub->UpdateCareerData(
        level, std::to_string(mark),
        [row = Ref<CareerItem>(this), level, mark](bool success, const std::string& message) {
            UITool::OnReceiveHTTP();
            if (CareerItem* live = row.Get())
                live->callback(level, mark, success, message);
        },
        [row = Ref<CareerItem>(this), level, mark](const std::string&) {
            UITool::OnReceiveHTTP();
            CareerItem* live = row.Get();
            if (!live)
                return;
            if (Button* button = live->btn_get.Get())
                button->SetInteractable(true);
            UITool::RetryHttp(Guarded(live, &CareerItem::claim, level, mark), {});
        });
}

void CareerItem::callback(std::int32_t level, std::int32_t mark, bool success, const std::string& message) {
    if (Button* button = btn_get.Get())
        button->SetInteractable(true);
    // A refused claim shows the server's message and leaves data as it was, so the node keeps its
    // state and can be tapped again.
    if (!success) {
        if (UIViewRoot* root = UIViewRoot::Instance())
            root->PromptWithIcon(message, TOAST_SECONDS, nullptr);
        return;
    }
    // The row may show another rung since the claim went out: it is drawn afresh from the hub.
    if (config.rewardlevel == level && config.mark == mark)
        data = entryOf(config);
    showState();
    // The popup gets the mark of the claim, not config.mark, so it presents the claimed item even
    // when the row now shows another rung.
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->LoadView<RewardUI>(
            UIPath::RewardUI.branch, UIPath::RewardUI.name,
            [mark](RewardUI* popup) {
                if (popup)
                    popup->Init(std::vector<RewardUI::Reward>{{RewardUI::Equipment, mark}});
            },
            -1);
}
