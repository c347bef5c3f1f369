#pragma once

// Registers the scenes the shell builds in code: "Main" (the start-up driver) and the empty
// scene "Restart" that a restart passes through.
namespace Startup {

// The object of the first scene that holds the canvas of the home screen.
inline constexpr const char* PERSPECTIVE_CANVAS = "PerspectiveCanvas";

// The component classes of every folder that are made by name: screen scripts, the scene flow
// and the switch-account flow. Runs before the screen root is made.
void RegisterScripts();
// Also registers the scripts.
void RegisterScenes();

} // namespace Startup
