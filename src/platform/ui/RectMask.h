#pragma once

#include "platform/core/Component.h"

// Clips the objects below it to its rectangle: outside it nothing below can be touched
// (and nothing would be drawn). Scroll areas put one on their viewport.
class RectMask final : public Component {};
