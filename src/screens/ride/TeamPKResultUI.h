#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "rooms/Messages.h"
#include "screens/ride/RoomResultUI.h"

class Button;
class GameObject;
class TeamPkResultItem;
class Text;
class ViewBinder;

// The team race's result ("GameUI" "TeamPKResultUI"): both teams' rows with their average
// finishing times and the winner. Opened when the user finishes, it shows the race still running
// and offers to watch a rider still riding; the HUD fills it again when the race is over.
class TeamPKResultUI final : public RoomResultUI {
public:
    static constexpr const char* OBSERVE_FAILED = "观赛失败，正在返回主界面";
    static constexpr float OBSERVE_FAILED_SECONDS = 1;

    // The role id of the rider to watch, or 0: watching failed and the ride is to be left.
    static inline Event<std::int64_t> onObserve;

    Ref<Button> btn_observe;
    Ref<GameObject> go_blueWin;
    Ref<GameObject> go_redWin;
    Ref<GameObject> go_draw;
    Ref<GameObject> go_blueTimeBar;
    Ref<GameObject> go_redTimeBar;
    Ref<GameObject> go_blueStatus;
    Ref<GameObject> go_redStatus;
    Ref<Text> txt_blueTime;
    Ref<Text> txt_redTime;
    std::vector<Ref<TeamPkResultItem>> blue;
    std::vector<Ref<TeamPkResultItem>> red;

    // "hh:mm:ss" of whole seconds.
    static std::string FormatTime(int seconds);

    void ShowResult() override;
    void onObserveClick();
    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;

private:
    struct TeamView {
        std::vector<Ref<TeamPkResultItem>>& rows;
        Ref<GameObject>& status;
        Ref<GameObject>& timeBar;
        Ref<Text>& time;
    };

    void showTeam(std::vector<Messages::SimpleRoomRoleInfo> members, double averageSeconds, const TeamView& view);
    void showWinner();
    void showObserve();
    void observeFailed();
    static void onWatchAnswer(std::int64_t target, bool success);
};
