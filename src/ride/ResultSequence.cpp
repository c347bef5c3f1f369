/*
 * Turns the end of a ride into one result screen. Finish and quit events both go through begin(),
 * which lets the first one start the show() coroutine. That waits, resets the friend status and
 * loads the view, whose callback fills the screen. Confirming ends the game through the screen
 * root. The isLeaving flag, set before the game ends, is checked after each wait because the ride
 * can be left in between.
 */
#include "ride/ResultSequence.h"

#include "platform/core/Awaitables.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "ride/GameController.h"
#include "server/DataHandler.h"
#include "ui/GameResultUI.h"
#include "ui/UIViewRoot.h"

namespace {

constexpr const char* RESULT_BRANCH = "GameUI";
constexpr std::int32_t FRIEND_IDLE = 0;

// Without a controller the type is Unknown, for which ViewName() is empty, so begin() does
// nothing.
GameType RideType() {
    GameController* controller = GameController::Instance();
    return controller ? controller->gameType() : GameType::Unknown;
}

} // namespace

std::string ResultSequence::ViewName(GameType type) {
    switch (type) {
    case GameType::FTP: return "FTPResultUI";
    case GameType::Course:
    case GameType::DiyCourse: return "CourseResultUI";
    case GameType::Training: return "TrainingResultUI";
    case GameType::Grade: return "GradeResultUI";
    default: return {};
    }
}

void ResultSequence::Awake() {
    subscriptions.Add(GameController::onFinish.Subscribe([this] { onFinish(); }));
    subscriptions.Add(GameController::onQuit.Subscribe([this] { onQuit(); }));
    subscriptions.Add(GameResultUI::onConfirm.Subscribe([this] { onResultConfirm(); }));
    subscriptions.Add(UIViewRoot::beforeEndGame.Subscribe([this] { isLeaving = true; }));
}

void ResultSequence::OnDestroy() { subscriptions.Clear(); }

void ResultSequence::onFinish() { begin(RideType() == GameType::FTP ? 0 : FINISH_DELAY); }

void ResultSequence::onQuit() { begin(0); }

void ResultSequence::begin(float delay) {
    // A quit during the finish delay finds started set and opens no second screen; the first delay
    // runs on.
    if (started || isLeaving || ViewName(RideType()).empty())
        return;
    // Set before the coroutine starts and never reset, so a component shows at most one result.
    started = true;
    StartCoroutine(show(delay));
}

Task ResultSequence::show(float delay) {
    co_await WaitForSeconds(delay);
    // The type and the root are read after the wait, since either may have changed while it ran.
    const GameType type = RideType();
    UIViewRoot* root = UIViewRoot::Instance();
    if (isLeaving || !root)
        co_return;
    if (type != GameType::FTP)
        if (DataHandler* hub = DataHandler::Instance())
            hub->UpdateFriendState(static_cast<std::int32_t>(type), FRIEND_IDLE, {});
    const std::string name = ViewName(type);
    Trace::Line("ride result: " + name);
    // The ride may be left while the template loads; a screen that comes after that goes again.
    Ref<ResultSequence> self(this);
    root->LoadView(
        RESULT_BRANCH, name,
        [self, name](GameObject* opened) {
            // Null covers both a view that did not open and one that lacks the result component.
            GameResultUI* screen = opened ? opened->GetComponent<GameResultUI>() : nullptr;
            if (!screen) {
                Log::Error("the result screen {} could not be opened", name);
                return;
            }
            // The captured Ref is tested first, as the component may be destroyed before the load
            // answers.
            if (!self || self->isLeaving) {
                screen->Close();
                return;
            }
            screen->ShowResult();
        },
        0);
}

void ResultSequence::onResultConfirm() {
    if (isLeaving)
        return;
    GameController* controller = GameController::Instance();
    // Puts time back to normal speed before leaving, in case the ride was slowed or paused.
    if (controller)
        controller->SetTimeScale(1);
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->EndGame(HomeTask::Task::None);
}
