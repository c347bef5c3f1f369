/*
 * Shows both teams' results and lets the user go on to watch a rider who is still riding.
 * ShowResult reads the room's data afresh for rows, times, winner and button, so it can run again
 * as the race moves on. A click on the button picks a target, asks the server to watch it and
 * closes the screen. The outcome leaves through the static onObserve event, with the target's id
 * or 0, because the answer may outlive the screen.
 */
#include "screens/ride/TeamPKResultUI.h"

#include <cstdint>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "rooms/DataExtension.h"
#include "screens/ride/TeamPkResultItem.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

bool isRoomOver() {
    DataHandler* hub = DataHandler::Instance();
    // No data handler counts as over. onObserveClick relies on this: once this has answered false
    // there, it uses the handler without a test of its own.
    return !hub || hub->ChampionData().IsGameOver();
}

// Still in the race: not finished and started.
bool isRiding(const Messages::SimpleRoomRoleInfo& member) { return member.isover() == 0 && member.isstart() != -1; }

// Members less than one second apart count as equal; insertion keeps their order, which a
// library sort need not under such a comparison.
void sortByWholeSeconds(std::vector<Messages::SimpleRoomRoleInfo>& members) {
    // The cast drops the fraction of the difference: 60.5 after 61.2 gives -0.7, so 0, and stays;
    // 60.1 after 61.2 gives -1.1, so -1, and moves up. The relation is not transitive: 60.0 equals
    // 60.6 and 60.6 equals 61.2, but 60.0 does not equal 61.2.
    for (std::size_t i = 1; i < members.size(); ++i)
        for (std::size_t j = i;
             j > 0 && static_cast<std::int64_t>(members[j].costtime() - members[j - 1].costtime()) < 0; --j)
            std::swap(members[j], members[j - 1]);
}

} // namespace

void TeamPKResultUI::BindFields(ViewBinder& binder) {
    RoomResultUI::BindFields(binder);
    binder.Bind("btn_observe", btn_observe);
    binder.Bind("go_blueWin", go_blueWin);
    binder.Bind("go_redWin", go_redWin);
    binder.Bind("go_draw", go_draw);
    binder.Bind("go_blueTimeBar", go_blueTimeBar);
    binder.Bind("go_redTimeBar", go_redTimeBar);
    binder.Bind("go_blueStatus", go_blueStatus);
    binder.Bind("go_redStatus", go_redStatus);
    binder.Bind("txt_blueTime", txt_blueTime);
    binder.Bind("txt_redTime", txt_redTime);
    // Each entry of the two lists holds its row under the same key, so one binder function serves
    // both.
    const auto row = [](ViewBinder& each, Ref<TeamPkResultItem>& item) { each.Bind("row", item); };
    binder.List<Ref<TeamPkResultItem>>("blue", blue, row);
    binder.List<Ref<TeamPkResultItem>>("red", red, row);
}

std::string TeamPKResultUI::FormatTime(int seconds) { return UITool::FormatTime(seconds); }

void TeamPKResultUI::Start() {
    RoomResultUI::Start();
    UITool::AddButtonClickLisitener(btn_observe.Get(), [this] { onObserveClick(); });
    showObserve();
}

void TeamPKResultUI::ShowResult() {
    RoomResultUI::ShowResult();
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    const ChampionData& room = hub->ChampionData();
    showTeam(room.RedTeam(), room.AvgRedTime(), {red, go_redStatus, go_redTimeBar, txt_redTime});
    showTeam(room.BlueTeam(), room.AvgBlueTime(), {blue, go_blueStatus, go_blueTimeBar, txt_blueTime});
    showWinner();
    showObserve();
}

void TeamPKResultUI::showTeam(std::vector<Messages::SimpleRoomRoleInfo> members, double averageSeconds,
                              const TeamView& view) {
    // The list came by value, so sorting it leaves the room's own order alone.
    sortByWholeSeconds(members);
    for (std::size_t i = 0; i < view.rows.size(); ++i)
        if (TeamPkResultItem* row = view.rows[i].Get())
            row->SetData(i < members.size() ? std::optional(members[i]) : std::nullopt);
    bool isRidingTeam = false;
    for (const Messages::SimpleRoomRoleInfo& member : members)
        isRidingTeam = isRidingTeam || isRiding(member);
    // A room that is over outweighs the members' flags, since a member who never finished would
    // still count as riding.
    isRidingTeam = isRidingTeam && !isRoomOver();
    ComponentExtension::SetActive(view.status.Get(), isRidingTeam);
    // The status and the time bar exclude each other: one is shown exactly when the other is not.
    ComponentExtension::SetActive(view.timeBar.Get(), !isRidingTeam);
    if (Text* label = view.time.Get())
        label->SetText("最终完赛时间：<b><size=50>" + FormatTime(static_cast<int>(averageSeconds)) + "</size></b>");
}

void TeamPKResultUI::showWinner() {
    DataHandler* hub = DataHandler::Instance();
    const ChampionData* room = hub ? &hub->ChampionData() : nullptr;
    bool isBlue = false;
    bool isRed = false;
    // No winner is named before the room's status reaches Finish, as the averages can still
    // change.
    if (room && room->Status() >= GameStatus::Finish) {
        // The lower average wins, by the unrounded values: 300.5 beats 301.2, although such a gap
        // would count as equal in the row order. Equal averages set neither flag.
        isBlue = room->AvgBlueTime() < room->AvgRedTime();
        isRed = room->AvgRedTime() < room->AvgBlueTime();
    }
    ComponentExtension::SetActive(go_blueWin.Get(), isBlue);
    ComponentExtension::SetActive(go_redWin.Get(), isRed);
    ComponentExtension::SetActive(go_draw.Get(), !isBlue && !isRed);
}

void TeamPKResultUI::showObserve() { ComponentExtension::SetActive(btn_observe.Get(), !isRoomOver()); }

void TeamPKResultUI::onObserveClick() {
    if (isRoomOver()) {
        observeFailed();
        return;
    }
    DataHandler* hub = DataHandler::Instance();
    GameController* controller = GameController::Instance();
    const GameRole* rider = controller ? controller->User() : nullptr;
    const std::int64_t userId = rider ? rider->roleId : 0;
    // A local copy that must live as long as the pointers into it below: ownBest, otherBest and
    // target.
    const std::vector<Messages::SimpleRoomRoleInfo> members = hub->ChampionData().Roles();
    const Messages::SimpleRoomRoleInfo* user = hub->ChampionData().FindRole(userId);
    const std::int32_t ownGroup = user ? user->group() : 0;
    const Messages::SimpleRoomRoleInfo* ownBest = nullptr;
    const Messages::SimpleRoomRoleInfo* otherBest = nullptr;
    for (const Messages::SimpleRoomRoleInfo& member : members) {
        if (!isRiding(member) || member.roleid() == userId)
            continue;
        // A reference to the pointer, so the assignment below updates ownBest or otherBest itself.
        // The strict comparison keeps the earlier member at equal distance.
        const Messages::SimpleRoomRoleInfo*& best = member.group() == ownGroup ? ownBest : otherBest;
        if (!best || member.distance() > best->distance())
            best = &member;
    }
    // A teammate is preferred even when further back: one at 1200 is chosen over an opponent at
    // 3000.
    const Messages::SimpleRoomRoleInfo* target = ownBest ? ownBest : otherBest;
    if (!target) {
        if (Button* button = btn_observe.Get())
            button->SetInteractable(false);
        ComponentExtension::SetActive(btn_observe.Get(), false);
        observeFailed();
        return;
    }
    // Copied out because target points into the local list, which is gone when the answer comes.
    const std::int64_t targetId = target->roleid();
    // The answer may come after the screen has closed: it needs nothing of the screen.
    hub->WatchGame4v4(userId, hub->ChampionData().RoomID(),
                      [targetId](bool success) { onWatchAnswer(targetId, success); });
    Close();
}

void TeamPKResultUI::onWatchAnswer(std::int64_t target, bool success) {
    if (success) {
        onObserve.Raise(target);
        return;
    }
    // The prompt goes through the view root, as this static handler has no screen to show it on.
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->PromptWithIcon(OBSERVE_FAILED, OBSERVE_FAILED_SECONDS, nullptr);
    onObserve.Raise(0);
}

void TeamPKResultUI::observeFailed() {
    PromptWithIcon(OBSERVE_FAILED, OBSERVE_FAILED_SECONDS);
    onObserve.Raise(0);
    Close();
}
