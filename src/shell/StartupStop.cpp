#include "shell/StartupStop.h"

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "shell/LaunchOptions.h"
#include "ui/ConfirmUI.h"

namespace {

// Added to a stopping dialog when nobody can tap it: it starts after the dialog, which traces
// itself when it starts, and ends the run there.
class QuitWhenShown final : public Component {
public:
    explicit QuitWhenShown(int code) : exitCode(code) {}

protected:
    void Start() override { Application::Quit(exitCode); }

private:
    int exitCode;
};

void onStopDialog(int exitCode, ConfirmUI* dialog) {
    if (!LaunchOptions::Current().quitWhenStartupStops)
        return;
    if (!dialog) {
        Log::Error("start-up stopped and its dialog could not be shown");
        Application::Quit(exitCode);
        return;
    }
    dialog->gameObject().AddComponent<QuitWhenShown>(exitCode);
}

} // namespace

void StartupStop::Show(const std::string& reason, const std::string& message, const std::string& leftText,
                       std::function<void()> onLeft, const std::string& rightText, std::function<void()> onRight,
                       int exitCode) {
    Trace::Line("start-up stopped: " + reason);
    ConfirmUI::Show(message, leftText, std::move(onLeft), rightText, std::move(onRight),
                    [exitCode](ConfirmUI* dialog) { onStopDialog(exitCode, dialog); });
}
