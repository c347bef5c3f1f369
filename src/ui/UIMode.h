#pragma once

// How a screen takes part in the screen stack: as a child of the root placed by its index, or
// on the perspective canvas outside the stack (only the home screen).
enum class UIMode { Orthographic = 0, Perspective = 1 };
