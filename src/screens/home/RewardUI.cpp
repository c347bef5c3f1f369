/*
 * Shows a queue of rewards one after another in a single pop-up. Init sorts the queue and starts
 * the showing coroutine, which calls Show, waits and calls it again; Show takes the front reward
 * and fills the panel for its kind. onBack calls Show early, and both paths share the queue and
 * lastTime. Once the queue is empty, the next Show or onBack closes the view.
 */
#include "screens/home/RewardUI.h"

#include <algorithm>
#include <string>

#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "server/ConfigManager.h"
#include "server/EquipConfig.h"
#include "server/SmallConfigs.h"

namespace {

// A label that no longer resolves is skipped, so a missing widget does not stop the rest of the
// reward from showing.
void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* live = label.Get())
        live->SetText(text);
}

void SetSprite(const Ref<Image>& image, std::shared_ptr<const Sprite> sprite) {
    if (Image* live = image.Get())
        live->SetSprite(std::move(sprite));
}

} // namespace

void RewardUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("img_Equicon", img_Equicon);
    binder.Bind("img_EquStar", img_EquStar);
    binder.Bind("img_Titleicon", img_Titleicon);
    std::vector<std::string> stars;
    binder.Value("spr_Star", stars);
    // Cleared first, so binding again does not append a second set. The order of the names
    // matters, as showEquipment picks by star number.
    spr_Star.clear();
    for (const std::string& name : stars)
        spr_Star.push_back(SpriteLibrary::Find(name));
    binder.Bind("txt_Tip", txt_Tip);
    binder.Bind("txt_Equipment", txt_Equipment);
    binder.Bind("txt_oldLevel", txt_oldLevel);
    binder.Bind("txt_Level", txt_Level);
    binder.Bind("obj_Equipment", obj_Equipment);
    binder.Bind("obj_Level", obj_Level);
    binder.Bind("obj_Title", obj_Title);
}

void RewardUI::Init(std::vector<Reward> list) {
    rewards = std::move(list);
    // Kinds follow their enum order, and within a kind the lower value comes first, so level 5 is
    // shown before level 6.
    std::stable_sort(rewards.begin(), rewards.end(), [](const Reward& a, const Reward& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.value < b.value;
    });
    lastTime = 0;
    StartCoroutine(showing());
}

// Only converts the entries; sorting and starting are left to the other Init.
void RewardUI::Init(std::vector<IRewardView::Reward> list) {
    std::vector<Reward> converted;
    for (const auto& [kind, value] : list)
        converted.push_back({kind, value});
    Init(std::move(converted));
}

Task RewardUI::showing() {
    // False means that Show has already closed the view, which also ends the coroutine.
    while (Show()) {
        // Real time, so a ride's time scale does not stretch the pop-up; onBack renews lastTime.
        co_await WaitUntil([this] { return Engine::Current().UnscaledTime() - lastTime >= SHOW_SECONDS; });
    }
}

bool RewardUI::Show() {
    if (rewards.empty()) {
        InnerUITemplate::onBack();
        return false;
    }
    // Restarts the wait in showing(): with a reward shown at 10 s and back pressed at 11 s, the
    // next one stays until 11 + SHOW_SECONDS.
    lastTime = Engine::Current().UnscaledTime();
    Log::Info("RewardUI: reward shown at {} s", lastTime);
    // Copied out before the erase, which would leave a reference to the front element invalid.
    const Reward next = rewards.front();
    rewards.erase(rewards.begin());
    switch (next.kind) {
    case Equipment: showEquipment(next.value); break;
    case Title: showTitle(next.value); break;
    case Level: showLevel(next.value); break;
    // An unknown kind still takes its turn and its full time, with the empty panel.
    default: showEmpty(); break;
    }
    return true;
}

void RewardUI::onBack() {
    if (rewards.empty()) {
        InnerUITemplate::onBack();
        return;
    }
    // The result can be dropped: the queue is not empty here, so Show returns true.
    static_cast<void>(Show());
}

// Sets all three panels on each call, so the one of the previous reward is hidden.
void RewardUI::showPanels(bool isEquipment, bool isLevel, bool isTitle) {
    if (GameObject* panel = obj_Equipment.Get())
        panel->SetActive(isEquipment);
    if (GameObject* panel = obj_Level.Get())
        panel->SetActive(isLevel);
    if (GameObject* panel = obj_Title.Get())
        panel->SetActive(isTitle);
}

void RewardUI::showLevel(std::int64_t level) {
    // The old level is worked out, not passed in: level 8 shows LV7 and LV8. A rise of several
    // levels needs one reward for each.
    SetText(txt_oldLevel, "LV" + std::to_string(level - 1));
    SetText(txt_Level, "LV" + std::to_string(level));
    SetText(txt_Tip, "等级提升");
    showPanels(false, true, false);
    Trace::Line("reward: LV" + std::to_string(level));
}

void RewardUI::showTitle(std::int64_t titleId) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::TitleConfig* title = configs ? configs->GetTitle(static_cast<std::int32_t>(titleId)) : nullptr;
    if (!title)
        Log::Warn("RewardUI: title {} has no configuration; its badge stays empty", titleId);
    // A null sprite also removes the badge of a title shown before.
    SetSprite(img_Titleicon, title ? title->Sprite() : nullptr);
    SetText(txt_Tip, "获得称号");
    showPanels(false, false, true);
    Trace::Line("reward: title " + std::to_string(titleId));
}

void RewardUI::showEquipment(std::int64_t equipmentId) {
    ConfigManager* configs = ConfigManager::Instance();
    // Equipment is looked up by its id as text, 1203 as "1203", while titles use a 32-bit number.
    const Configs::EquipConfig* equipment = configs ? configs->getEquipConfig(std::to_string(equipmentId)) : nullptr;
    if (!equipment) {
        Log::Warn("RewardUI: equipment {} has no configuration; its panel stays empty", equipmentId);
        // Icon, star and name are all cleared, or those of an earlier equipment would stay visible
        // under this reward.
        SetSprite(img_Equicon, nullptr);
        SetSprite(img_EquStar, nullptr);
        SetText(txt_Equipment, "");
    } else {
        SetSprite(img_Equicon, equipment->Sprite());
        const int star = equipment->Star();
        // Stars count from 1 and the sprites from 0: with five sprites, star 5 uses index 4, while
        // 0 and 6 show no badge. Testing for at least 1 first keeps a negative star out of the
        // unsigned cast.
        const bool hasBadge = star >= 1 && static_cast<std::size_t>(star) <= spr_Star.size();
        SetSprite(img_EquStar, hasBadge ? spr_Star[static_cast<std::size_t>(star - 1)] : nullptr);
        SetText(txt_Equipment, equipment->Name());
    }
    SetText(txt_Tip, "获得道具");
    showPanels(true, false, false);
    Trace::Line("reward: equipment " + std::to_string(equipmentId));
}

// Hides all three panels, so the tip is the only text set for this reward.
void RewardUI::showEmpty() {
    SetSprite(img_Titleicon, nullptr);
    SetText(txt_Tip, "没有获得奖励");
    showPanels(false, false, false);
}
