#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Result.h"

// Writes an SVG picture of the screens (SvgSnapshot) into a folder, numbered in order
// ("0001-loading-10.svg", "0002-opened-HomeUI.svg"): each time the loading view's bar enters
// another tenth and at a ride's moments, at the end of that frame; after a screen opens or
// closes and after a rider's tap, once the screens have settled (no tween, count, transfer or
// awaited answer running; bounded). A picture that shows the same as the one before is not
// written. The application turns it on for --snapshot DIR.
class ScreenSnapshot {
public:
    static constexpr float SETTLE_BOUND_SECONDS = 3;  // of game time for tweens and counts, of real time for transfers
    static constexpr float ANSWER_BOUND_SECONDS = 10; // of real time for an awaited answer

    // What a holder of Unsettled waits for: something counting towards its values on show (a
    // label's count), bounded in game time; or a server's answer a screen shows it waits for, also
    // one whose request is not sent yet (an upload a game timer delays), bounded in real time as
    // transfers are.
    enum class Wait { Count, Answer };
    // Held while the screens are not settled, so that a picture waits for the end.
    class Unsettled {
    public:
        explicit Unsettled(Wait what = Wait::Count);
        ~Unsettled();
        Unsettled(const Unsettled&) = delete;
        Unsettled& operator=(const Unsettled&) = delete;

    private:
        Wait waited;
    };
    // The counts held now (not the answers).
    static int UnsettledCount();
    // A picture waits for the screens to settle (a rider's next tap waits for it, as a person
    // looks before tapping).
    static bool IsSettling();

    static Result<void> Enable(const std::filesystem::path& folder);
    static void Disable();
    static bool IsEnabled();
    // A picture at the end of this frame, named after what happened (a ride's moment).
    static void Mark(const std::string& what);
    // A picture once the screens have settled, named after what changed them (a rider's tap).
    static void MarkSettled(const std::string& what);
    // The picture still waiting for the screens to settle, written now (the run ends).
    static void Flush();
    // One picture now, whatever is open.
    static Result<void> Write(const std::filesystem::path& file, const std::string& title);
    static int WrittenCount();
};
