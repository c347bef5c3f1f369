#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/Text.h"

// Where the texts of a screen are drawn on the display, for the tests that check that no two of
// them overlap and none is cut by the display's edge.
struct DisplaySize {
    int width;
    int height;
};

// The two display sizes the screens are laid out for.
inline const DisplaySize DISPLAYS[] = {{1920, 1080}, {1024, 768}};

struct Drawn {
    std::string what;               // path and text
    float left, bottom, right, top; // display pixels
};

// Where the label's text is drawn: its rectangle on the display, narrowed to the text's own
// width and height at its alignment.
inline Drawn DrawnText(const Text& label) {
    const RectTransform& rect = RectTransform::Of(label.gameObject());
    Canvas* canvas = Canvas::RootCanvasOf(label.gameObject());
    const Camera* camera = canvas ? canvas->EventCamera() : nullptr;
    float left = 0, right = 0, bottom = 0, top = 0;
    bool isFirst = true;
    for (const Vector3& corner : rect.GetWorldCorners()) {
        const Vector2 at = ScreenSpace::WorldToScreenPoint(camera, corner);
        left = isFirst ? at.x : std::min(left, at.x);
        right = isFirst ? at.x : std::max(right, at.x);
        bottom = isFirst ? at.y : std::min(bottom, at.y);
        top = isFirst ? at.y : std::max(top, at.y);
        isFirst = false;
    }
    const float scale = rect.rect().width > 0 ? (right - left) / rect.rect().width : 1;
    const float width = std::min(right - left, label.preferredWidth() * scale);
    const float height = std::min(top - bottom, label.preferredHeight() * scale);
    const int column = static_cast<int>(label.alignment) % 3; // left, centre, right
    const int row = static_cast<int>(label.alignment) / 3;    // upper, middle, lower
    const float x = column == 0 ? left : column == 1 ? (left + right - width) / 2 : right - width;
    const float y = row == 0 ? top - height : row == 1 ? (bottom + top - height) / 2 : bottom;
    return {label.gameObject().Path() + " \"" + label.PlainText() + "\"", x, y, x + width, y + height};
}

// What is wrong with the texts on show under the screen at that display size: two that overlap,
// or one cut by the display's edge; empty when nothing is.
inline std::vector<std::string> TextLayoutFaults(const GameObject& screen, DisplaySize display) {
    std::vector<Drawn> texts;
    for (Text* label : screen.GetComponentsInChildren<Text>()) {
        if (!label->IsActiveAndEnabled() || label->PlainText().empty() ||
            CanvasGroup::EffectiveAlpha(label->gameObject()) <= 0 || label->color().a <= 0)
            continue;
        texts.push_back(DrawnText(*label));
    }
    std::vector<std::string> faults;
    constexpr float SLACK = 2; // pixels of rounding
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Drawn& a = texts[i];
        // A text wholly off the display is parked there (a banner before it slides in); one that
        // is partly off is cut.
        const bool isParked = a.right <= 0 || a.left >= display.width || a.top <= 0 || a.bottom >= display.height;
        if (!isParked &&
            (a.left < -SLACK || a.bottom < -SLACK || a.right > display.width + SLACK || a.top > display.height + SLACK))
            faults.push_back(a.what + " is cut by the display's edge");
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Drawn& b = texts[j];
            if (std::min(a.right, b.right) - std::max(a.left, b.left) > SLACK &&
                std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > SLACK)
                faults.push_back(a.what + " overlaps " + b.what);
        }
    }
    return faults;
}
