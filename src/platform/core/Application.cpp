#include "platform/core/Application.h"

namespace {

bool isQuitting = false;
int exitCode = 0;
int targetFrameRate = 30;

} // namespace

namespace Application {

void Quit() { isQuitting = true; }
void Quit(int code) {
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
}

int TargetFrameRate() { return targetFrameRate; }
void SetTargetFrameRate(int framesPerSecond) { targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 1; }

Event<bool>& OnPause() {
    static Event<bool> event;
    return event;
}

Event<bool>& OnFocus() {
    static Event<bool> event;
    return event;
}

} // namespace Application
