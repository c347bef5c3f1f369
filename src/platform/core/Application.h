#pragma once

#include <string>

#include "platform/core/Event.h"

// Run-wide switches of the application: the frame rate asked for and whether it should end.
namespace Application {

// Ends the run with the exit code set before (0 unless SetExitCode said otherwise), or the given one.
void Quit();
void Quit(int exitCode);
void SetExitCode(int exitCode);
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
