/*
 * Asks whether the rider really wants to leave, in words that fit the game type. Start looks up
 * the type, sets the question and wires the two buttons, each of which passes its own event to
 * choose. A team race is the one case that also looks at the room's data, because a user who has
 * finished there is only watching.
 */
#include "screens/ride/GameExitUI.h"

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "server/DataHandler.h"
#include "ui/UITool.h"

namespace {

// The user's own room entry has finished (a team race watched after the user's finish).
bool IsUserOverInRoom() {
    GameController* controller = GameController::Instance();
    DataHandler* hub = DataHandler::Instance();
    GameRole* user = controller ? controller->User() : nullptr;
    if (!user || !hub)
        return false;
    // The room may hold no entry for the user, which counts as not finished.
    const Messages::SimpleRoomRoleInfo* own = hub->ChampionData().FindRole(user->roleId);
    return own && own->isover() == 1;
}

} // namespace

std::string GameExitUI::Question(GameType type, bool isUserOver) {
    // There is no default case, so a compiler with switch warnings on can point out a new game
    // type that has no question.
    switch (type) {
    case GameType::Course:
    case GameType::DiyCourse: return "退出课程将无法获得完整评价，\n确定现在退出吗？";
    case GameType::Training: return "退出训练将无法获得完整评价，\n确定现在退出吗？";
    case GameType::Grade: return "退出定级赛将无法获得晋级，\n确定现在退出吗？";
    case GameType::Champion: return "退出大奖赛将无法获得排名与成绩，\n确定现在退出吗？";
    case GameType::FriendPK: return "退出好友PK比赛将无法获得排名与成绩，\n确定现在退出吗？";
    case GameType::TeamPK:
        // Only a rider still racing is warned about losing the rank; one who has finished is just
        // asked whether to stop watching.
        return isUserOver ? "正在观赛中，确定现在退出吗？" : "退出好友组队比赛将无法获得排名\n与成绩，确定现在退出吗？";
    case GameType::FTP: return "中途退出，测试结果可能不准确。\n确定退出测试吗?";
    case GameType::Unknown: break;
    }
    return {};
}

void GameExitUI::BindFields(ViewBinder& binder) {
    RideDialog::BindFields(binder);
    binder.Bind("content", content);
    binder.Bind("cancel", cancel);
    binder.Bind("confirm", confirm);
}

void GameExitUI::Start() {
    GameController* controller = GameController::Instance();
    const GameType type = controller ? controller->gameType() : GameType::Unknown;
    // The room is searched only for a team race, since && stops at the type check.
    if (const std::string question = Question(type, type == GameType::TeamPK && IsUserOverInRoom()); !question.empty())
        if (Text* label = content.Get())
            label->SetText(question);
    UITool::AddButtonClickLisitener(cancel.Get(), [this] { choose(cancel.Get(), onCancel); });
    UITool::AddButtonClickLisitener(confirm.Get(), [this] { choose(confirm.Get(), onConfirm); });
}
