/*
 * Holds the application's run-wide switches in file-level variables behind plain functions, with
 * two events that are created on first use. The variables have no lock.
 */
#include "platform/core/Application.h"

namespace {

bool isQuitting = false;
int exitCode = 0;
int targetFrameRate = 30;
bool isScreenKeptAwake = false;
int vSyncCount = 1;
bool isMultiTouchEnabled = true;

} // namespace

namespace Application {

// Leaves the exit code alone: SetExitCode(3) followed by this ends with 3.
void Quit() { isQuitting = true; }
void Quit(int code) {
    // The first quit wins, so a later Quit(0) cannot hide an earlier failure code.
    if (isQuitting)
        return;
    isQuitting = true;
    exitCode = code;
}
void SetExitCode(int code) { exitCode = code; }
bool IsQuitting() { return isQuitting; }
int ExitCode() { return exitCode; }
void Reset() {
    isQuitting = false;
    exitCode = 0;
    isScreenKeptAwake = false;
    vSyncCount = 1;
    isMultiTouchEnabled = true;
}

int TargetFrameRate() { return targetFrameRate; }
// Zero and negative rates become 1, so code dividing by the rate has a positive number.
void SetTargetFrameRate(int framesPerSecond) { targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 1; }

bool IsScreenKeptAwake() { return isScreenKeptAwake; }
void SetScreenKeptAwake(bool isKeptAwake) { isScreenKeptAwake = isKeptAwake; }
int VSyncCount() { return vSyncCount; }
void SetVSyncCount(int frames) { vSyncCount = frames > 0 ? frames : 0; }
bool IsMultiTouchEnabled() { return isMultiTouchEnabled; }
void SetMultiTouchEnabled(bool isEnabled) { isMultiTouchEnabled = isEnabled; }

Event<bool>& OnPause() {
    static Event<bool> event;
    return event;
}

Event<bool>& OnFocus() {
    static Event<bool> event;
    return event;
}

} // namespace Application
