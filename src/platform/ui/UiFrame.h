#pragma once

// The UI pass of the current engine's frame, in its tween phase: tweens, canvases that follow
// a camera, layout, mesh rebuilds, then the immediate-mode GUI. The UI parts hook it up on
// first use; a new engine gets a fresh pass and the old one's tweens are dropped.
namespace UiFrame {

void Ensure();
void RunNow();

} // namespace UiFrame
