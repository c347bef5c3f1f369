/*
 * Shows the ride's clock and, in FTP rides, warns of the last five seconds by colour and pulses.
 * Ready sets the caption and starts both the refresh and the warning coroutine; quit and finish
 * stop both. ShowGameTime writes the digits, while ShowGameTimeHigh runs beside it and only
 * changes how they look, apart from one repaint at the end of each round.
 */
#include "screens/ride/TimeLabel.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "ride/FTPGame.h"
#include "ride/GameController.h"

namespace {

bool CountsDown(GameType type) {
    return type == GameType::FTP || type == GameType::Course || type == GameType::DiyCourse;
}

} // namespace

std::string TimeLabel::Clock(int seconds) {
    // Takes seconds of zero or more: 3725 gives "01:02:05". Hours do not wrap, so 360000 gives
    // "100:00:00".
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

void TimeLabel::BindFields(ViewBinder& binder) {
    binder.Bind("label", label);
    binder.Bind("time", time);
}

void TimeLabel::Awake() {
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    subscriptions.Add(GameController::onQuit.Subscribe([this] { onEnd(); }));
    subscriptions.Add(GameController::onFinish.Subscribe([this] { onEnd(); }));
}

void TimeLabel::onReady() {
    if (Text* caption = label.Get()) {
        AbstractGame* mode = Mode();
        caption->SetText(mode ? mode->TimeLabel() : std::string());
    }
    StartRefresh();
    // Ends the coroutine of an earlier ready, so that two never colour the same text.
    StopAllCoroutines();
    StartCoroutine(ShowGameTimeHigh());
}

void TimeLabel::onEnd() {
    StopRefresh();
    StopAllCoroutines();
}

void TimeLabel::ShowGameTime() {
    GameController* controller = Controller();
    AbstractGame* mode = Mode();
    if (!controller)
        return;
    const GameType type = controller->gameType();
    int seconds = static_cast<int>(std::trunc(controller->GameTime()));
    if (CountsDown(type))
        seconds = mode ? std::max(0, mode->TotalTime()) : 0;
    // The FTP caption is read again each time, as the mode may change it during the ride.
    if (type == GameType::FTP && mode)
        if (Text* caption = label.Get())
            caption->SetText(mode->TimeLabel());
    if (Text* shown = time.Get())
        shown->SetText(Clock(seconds));
}

void TimeLabel::pulse() {
    Text* shown = time.Get();
    if (!shown)
        return;
    // Jumps to 1.2 and shrinks back in a quarter of a second, well before the next whole-second
    // mark.
    shown->gameObject().transform.localScale = {1.2f, 1.2f, 1.2f};
    Tweens::Scale(shown->gameObject(), {1, 1, 1}, 0.25f);
}

Task TimeLabel::ShowGameTimeHigh() {
    if (RideType() != GameType::FTP)
        co_return;
    // Looked up at each poll, so no mode pointer is kept across a wait. Any other mode gives null.
    auto ftp = [] {
        GameController* controller = GameController::Instance();
        return controller ? dynamic_cast<FTPGame*>(controller->game()) : nullptr;
    };
    auto left = [ftp] {
        FTPGame* mode = ftp();
        GameController* controller = GameController::Instance();
        // FTPTime is compared with the ride time: 300 against 296.5 leaves 3.5. Without a mode
        // nothing is left.
        return mode && controller ? mode->FTPTime() - controller->GameTime() : 0.0f;
    };
    auto paint = [this](Color colour) {
        if (Text* shown = time.Get())
            shown->SetColor(colour);
    };
    paint(Color::White());
    // Until an end time is set, the time left would be zero or less and the text would turn red at
    // once.
    co_await WaitUntil([ftp] { return ftp() && ftp()->FTPTime() > 0; });
    while (ftp()) {
        paint(Color::White());
        co_await WaitUntil([left] { return left() <= 5; });
        paint(Color{1, 0, 0, 1});
        // Each pass pulses first and then waits for the next mark, so the pulses fall at 5, 4, 3
        // and 2; the one after the loop falls at 1.
        for (float mark : {4.0f, 3.0f, 2.0f, 1.0f}) {
            pulse();
            co_await WaitUntil([left, mark] { return left() <= mark; });
        }
        pulse();
        // More than a second left means the end time has moved on, so the text turns white and the
        // next round begins.
        co_await WaitUntil([left] { return left() > 1; });
        paint(Color::White());
        ShowGameTime();
    }
}
