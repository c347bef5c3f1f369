#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/media/Sprite.h"
#include "ui/IRewardView.h"
#include "ui/InnerUITemplate.h"

class GameObject;
class Image;
class Text;
class ViewBinder;

// The reward pop-up ("LobbyUI" "RewardUI"): announces a new level, new titles or new equipment,
// one reward at a time for at least 3 s of real time each, and closes itself after the last. The
// ride modes' reward step and the career ladder open it on top and hand their list to Init.
class RewardUI final : public InnerUITemplate, public IRewardView {
public:
    static constexpr int Level = 1;
    static constexpr int Title = 2;
    static constexpr int Equipment = 3;
    static constexpr float SHOW_SECONDS = 3;

    struct Reward {
        int kind = 0;
        std::int64_t value = 0; // the new level, a title id or an equipment id
    };

    Ref<Image> img_Equicon;
    Ref<Image> img_EquStar;
    Ref<Image> img_Titleicon;
    std::vector<std::shared_ptr<const Sprite>> spr_Star; // element star - 1 for that star count
    Ref<Text> txt_Tip;
    Ref<Text> txt_Equipment;
    Ref<Text> txt_oldLevel;
    Ref<Text> txt_Level;
    Ref<GameObject> obj_Equipment;
    Ref<GameObject> obj_Level;
    Ref<GameObject> obj_Title;

    // Takes the list over, sorts it (kind, then value) and starts showing.
    void Init(std::vector<Reward> list);
    // The ride's reward step reaches the pop-up through IRewardView.
    void Init(std::vector<IRewardView::Reward> list) override;
    void onBack() override;
    UIViewPath defaultPreUI() const override { return UIPath::Default; }
    bool beforePopInvite() override { return false; }
    void BindFields(ViewBinder& binder) override;

    const std::vector<Reward>& Rewards() const { return rewards; }

private:
    bool Show();
    void showLevel(std::int64_t level);
    void showTitle(std::int64_t titleId);
    void showEquipment(std::int64_t equipmentId);
    void showEmpty();
    void showPanels(bool isEquipment, bool isLevel, bool isTitle);
    Task showing();

    std::vector<Reward> rewards;
    float lastTime = 0; // unscaled seconds since the engine started, when the current reward was shown
};
