/*
 * Holds the display size and tells listeners when it changes.
 */
#include "platform/ui/Screen.h"

namespace {

int screenWidth = Screen::DEFAULT_WIDTH;
int screenHeight = Screen::DEFAULT_HEIGHT;

} // namespace

namespace Screen {

int width() { return screenWidth; }
int height() { return screenHeight; }

void SetSize(int widthPixels, int heightPixels) {
    // A size that is not positive is ignored and the old one stays.
    if (widthPixels <= 0 || heightPixels <= 0)
        return;
    if (widthPixels == screenWidth && heightPixels == screenHeight)
        return;
    screenWidth = widthPixels;
    screenHeight = heightPixels;
    // Raised after both values are stored, so listeners read the new size.
    OnSizeChanged().Raise();
}

Event<>& OnSizeChanged() {
    static Event<> changed;
    return changed;
}

} // namespace Screen
