/*
 * Shows the outcome of an FTP test and holds back the quit until its upload has been dealt with.
 * Awake subscribes to the settlement event and puts up the waiting panel; ShowResult fills in the
 * texts and picks the panel. Two flags carry the state between them: isSettled says the answer is
 * in, isQuitting says the end button was pressed before that. Whichever of onEnd and onSettled
 * comes second does the quitting, and quitWhenSettled only covers an answer that stays out.
 */
#include "screens/ride/FTPResultUI.h"

#include <fmt/format.h>

#include "base/HomeTask.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Guarded.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/FTPGame.h"
#include "ride/GameController.h"
#include "screens/ride/ResultFigures.h"
#include "server/AccountManager.h"
#include "ui/ComponentExtension.h"
#include "ui/ConfirmUI.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

// Null without a controller or when the running game is not an FTP test, so callers fall back to
// an FTP of 0.
FTPGame* Test() {
    GameController* controller = GameController::Instance();
    return controller ? dynamic_cast<FTPGame*>(controller->game()) : nullptr;
}

} // namespace

void FTPResultUI::BindFields(ViewBinder& binder) {
    GameResultUI::BindFields(binder);
    binder.Bind("help", help);
    binder.Bind("replay", replay);
    binder.Bind("watt", watt);
    binder.Bind("tips1", tips1);
    binder.Bind("tips2", tips2);
    binder.Bind("content", content);
    binder.Bind("wait", wait);
}

std::string FTPResultUI::WattText(float ftp) { return fmt::format("{}w", ftp); }

std::string FTPResultUI::Tips(bool isMale, float ftp, const std::string& serverTips) {
    // Both limits are inclusive: a man at 90 W is told to test again and at 91 W gets the server's
    // advice; for a woman 75 W is still too low.
    const bool isTooLow = isMale ? ftp <= MALE_RETEST_BELOW : ftp <= FEMALE_RETEST_BELOW;
    return isTooLow ? RETEST_TIPS : serverTips;
}

void FTPResultUI::Awake() {
    GameResultUI::Awake();
    // The test's upload may be answered before the template has even loaded its first frame.
    settlement = FTPGame::onSettlement.Subscribe([this] { onSettled(); });
    showWaiting(true);
}

void FTPResultUI::OnDestroy() {
    // The callback captures this, so it is released before the base class tears the screen down.
    settlement.Release();
    GameResultUI::OnDestroy();
}

void FTPResultUI::Start() {
    GameResultUI::Start();
    UITool::AddButtonClickLisitener(help.Get(), [this] { onHelp(); });
    if (Button* button = replay.Get())
        button->onClick.AddListener([this] { onReplay(); });
}

void FTPResultUI::showWaiting(bool isWaiting) {
    ComponentExtension::SetActive(content.Get(), !isWaiting);
    ComponentExtension::SetActive(wait.Get(), isWaiting);
    // The marker lives exactly as long as the wait. A repeated showWaiting(true) keeps the one
    // already held.
    if (!isWaiting)
        awaited.reset();
    else if (!awaited)
        awaited = std::make_unique<ScreenSnapshot::Unsettled>(ScreenSnapshot::Wait::Answer);
}

void FTPResultUI::ShowResult() {
    GameResultUI::ShowResult();
    FTPGame* test = Test();
    if (Text* shown = watt.Get())
        shown->SetText(WattText(test ? test->EffectiveFTP() : 0));
    // Fills in the advice but also switches to the content panel, so the waiting state has to be
    // worked out again below.
    onSettlement();
    // A test that measured nothing settled before this screen came: there is nothing to wait for.
    if (!(test && test->Measured()))
        isSettled = true;
    showWaiting(!isSettled);
}

void FTPResultUI::onSettled() {
    isSettled = true;
    // isSettled is set before this, so an end press from now on quits at once.
    onSettlement();
    if (isQuitting)
        quitGame();
}

std::string FTPResultUI::Figures() const {
    const FTPGame* test = Test();
    return ResultFigures::Line({"FTP " + WattText(test ? test->EffectiveFTP() : 0), ResultFigures::RideTime()});
}

void FTPResultUI::onSettlement() {
    showWaiting(false);
    FTPGame* test = Test();
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    const float ftp = test ? test->EffectiveFTP() : 0;
    // With no role signed in the lower limit of 75 W applies; with no test the FTP is 0 and the
    // retest advice shows.
    if (Text* shown = tips1.Get())
        shown->SetText(Tips(role && role->IsMale(), ftp, test ? test->Tips() : std::string()));
    if (Text* shown = tips2.Get())
        shown->SetText({});
}

void FTPResultUI::onEnd() {
    disableEnd();
    if (isSettled) {
        quitGame();
        return;
    }
    // Hands the quit over to onSettled. The coroutine started below only limits the wait.
    isQuitting = true;
    showWaiting(true);
    Trace::Line("ftp result: the end waits for the upload");
    StartCoroutine(quitWhenSettled());
}

Task FTPResultUI::quitWhenSettled() {
    // A failed upload has its own retry dialog, whose cancel settles the test.
    WaitUntil answered = WaitForRealTime(UPLOAD_BOUND, [this] {
        // The test is looked up at each check, so no pointer to it is kept across the wait.
        const FTPGame* test = Test();
        return isSettled || (test && test->IsUploadFailed());
    });
    co_await answered;
    const FTPGame* test = Test();
    // The wait ends on an answer or on the time limit, and this tells them apart. If settled,
    // onSettled has already quit.
    if (isSettled || (test && test->IsUploadFailed()))
        co_return;
    Log::Warn("FTPResultUI: no answer on the FTP upload within {} s; the rider decides", UPLOAD_BOUND.count());
    Trace::Line("ftp result upload unanswered");
    // isQuitting stays set while the dialog is open, so a late answer still quits through
    // onSettled.
    ConfirmUI::Show(UPLOAD_UNCONFIRMED, "", nullptr, QUIT_TEXT, Guarded(this, &FTPResultUI::quitGame));
}

void FTPResultUI::quitGame() {
    // A late answer and the dialog's quit button can both get here; only the first is passed on.
    if (isQuitSent)
        return;
    isQuitSent = true;
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->QuitGame();
}

void FTPResultUI::onHelp() {
    ConfirmUI::Show(HELP_MESSAGE, {}, nullptr, HELP_CONFIRM, nullptr, [](ConfirmUI* dialog) {
        if (!dialog)
            return;
        dialog->SetTitle(HELP_TITLE);
        dialog->SetLayout(TextAnchor::MiddleLeft, 1, 36, 50);
    });
}

void FTPResultUI::onReplay() {
    Log::Info("onReplay");
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->EndGame(HomeTask::Task::None);
    Close();
}
