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
// Forgets a quit and the switches (a new run in the same process, as tests do).
void Reset();

int TargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

// Display and input switches a device honours; kept here for the run (a desktop run only records them).
// The screen never dims while the application runs.
bool IsScreenKeptAwake();
void SetScreenKeptAwake(bool isKeptAwake);
// Frames between buffer swaps synchronised with the display; 0 is off.
int VSyncCount();
void SetVSyncCount(int frames);
// Whether more than one finger is read at a time.
bool IsMultiTouchEnabled();
void SetMultiTouchEnabled(bool isEnabled);

// The Android side's pause and focus changes (true: paused / focused), raised on the main thread.
Event<bool>& OnPause();
Event<bool>& OnFocus();

} // namespace Application
