#pragma once

// Registers the scenes the shell builds in code: "Main" (the start-up driver) and the empty
// scene "Restart" that a restart passes through.
namespace Startup {

void RegisterScenes();

} // namespace Startup
