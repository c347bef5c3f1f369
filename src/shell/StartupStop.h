#pragma once

#include <functional>
#include <string>

// The dialogs at which start-up stops until the rider answers: the server, bundle, table and
// sign-in dialogs. Each is traced as "start-up stopped: " with its reason. When nobody can tap
// (LaunchOptions::quitWhenStartupStops) the run ends with the exit code once the dialog is up,
// so that the dialog's own trace line is the last one.
class StartupStop {
public:
    static constexpr int EXIT_CODE = 2;

    // An empty left text hides that button.
    static void Show(const std::string& reason, const std::string& message, const std::string& leftText,
                     std::function<void()> onLeft, const std::string& rightText, std::function<void()> onRight,
                     int exitCode = EXIT_CODE);
};
