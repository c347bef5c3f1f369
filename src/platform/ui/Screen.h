#pragma once

#include "platform/core/Event.h"

// The display in pixels. On a device it is the panel; here a size the application or a test sets.
namespace Screen {

constexpr int DEFAULT_WIDTH = 1920;
constexpr int DEFAULT_HEIGHT = 1080;

int width();
int height();
// Raises OnSizeChanged when the size differs.
void SetSize(int widthPixels, int heightPixels);
Event<>& OnSizeChanged();

} // namespace Screen
