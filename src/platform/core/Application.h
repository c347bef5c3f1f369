#pragma once

#include "platform/core/Event.h"

#include <string>

// Run-wide switches of the application: the frame rate asked for and whether it should end.
namespace Application {

void Quit(int exitCode = 0);
bool IsQuitting();
int ExitCode();
// Forgets a quit (a new run in the same process, as tests do).
void Reset();

int TargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

// The Android side's pause and focus changes (true: paused / focused), raised on the main thread.
Event<bool>& OnPause();
Event<bool>& OnFocus();

} // namespace Application
