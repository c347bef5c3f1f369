#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the start-up bundle check shows and asks the rider: in a run the start-up loading view
// and the confirm dialog. Owned by the check; main thread only.
class BundleCheckView {
public:
    virtual ~BundleCheckView() = default;

    // Keep the loading view open when it reaches 100 %; finished runs once when it shows 100 %.
    virtual void KeepUntilFinished(std::function<void()> finished) = 0;
    // Whether the loading view offers its quit button.
    virtual void CanQuit(bool value) = 0;
    // Progress as byte counts with its format text; equal counts are 100 %, and total is never 0.
    virtual void ShowProgress(std::uint64_t count, std::uint64_t total, const std::string& format) = 0;
    // A two-button dialog; an empty left text hides that button. Each button closes the dialog.
    virtual void Confirm(const std::string& message, const std::string& left, std::function<void()> onLeft,
                         const std::string& right, std::function<void()> onRight) = 0;
    // Ends the application.
    virtual void Quit() = 0;
};
