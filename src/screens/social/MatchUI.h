#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ui/GradeBadge.h"
#include "ui/InnerUITemplate.h"

class Button;
class Image;
class Text;

// The match hub ("LobbyUI" "MatchUI"), opened by the home screen's competition entry and after a
// match ride: three tiles into the promotion race, the champion race and the friend race. The
// tiles read the data hub's match records; the champion and friend tiles count down each second.
class MatchUI final : public InnerUITemplate {
public:
    static constexpr const char* COMING_SOON = "敬请期待";
    static constexpr const char* NOT_OPEN = "暂未开放，敬请期待。";

    Ref<Button> btn_grade;
    Ref<Button> btn_champion;
    Ref<Button> btn_friendPk;
    Ref<Image> img_grade;
    Ref<Text> txt_gradeName;
    Ref<Text> txt_champion_time;
    Ref<Text> txt_friend_time; // its parent is the cover over the friend tile
    GradeBadge::Sprites gradeSprites;

    UIViewPath defaultPreUI() const override { return UIPath::HomeUI; }
    void BindFields(ViewBinder& binder) override;

    void UpdateView();
    void UpdateGradeView();
    void UpdateChampionView();
    void UpdateFriendPKView();
    void onGradeClick();
    void onChampionClick();
    void onFriendPkClick();

    // "剩余时间:  <size=62>hh:mm:ss</size>" for time left, "敬请期待" otherwise.
    static std::string ChampionTimeText(std::int64_t secondsLeft);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void openTile(const Ref<Button>& tile, const UIViewPath& path);
    void onTileOpened(Ref<Button> tile, std::string name, GameObject* opened);

    TimerId tick; // the champion and friend tiles, every second while the hub is open
};
