/*
 * Works out the minimum, preferred or flexible size an object asks for on one axis. A value from
 * an enabled LayoutElement wins; otherwise the object's layout group answers, or failing that its
 * text and image. A group may in turn query its children through these functions, so one call can
 * descend the tree.
 */
#include "platform/ui/LayoutUtility.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

enum class Kind { Min, Preferred, Flexible };

LayoutElement* ElementOf(const GameObject& object) {
    LayoutElement* element = object.GetComponent<LayoutElement>();
    // A disabled element counts as absent, which suspends its ignoreLayout along with its sizes.
    return element && element->enabled() ? element : nullptr;
}

float ContentSize(const GameObject& object, int axis, Kind kind) {
    // An enabled group's answer is final, even when it is 0; text or an image on the same object
    // is then not considered.
    if (LayoutGroup* group = object.GetComponent<LayoutGroup>(); group && group->enabled()) {
        switch (kind) {
        case Kind::Min: return group->MinSize(axis);
        case Kind::Preferred: return group->PreferredSize(axis);
        case Kind::Flexible: return group->FlexibleSize(axis);
        }
    }
    // Without a group, content has only a preferred size: it can shrink to 0 and claims no spare
    // space.
    if (kind != Kind::Preferred)
        return 0;
    float preferred = 0;
    if (Text* text = object.GetComponent<Text>(); text && text->enabled())
        preferred = std::max(preferred, axis == 0 ? text->preferredWidth() : text->preferredHeight());
    if (Image* image = object.GetComponent<Image>(); image && image->enabled())
        preferred = std::max(preferred, axis == 0 ? image->preferredWidth() : image->preferredHeight());
    return preferred;
}

float Override(const GameObject& object, int axis, Kind kind) {
    LayoutElement* element = ElementOf(object);
    if (!element)
        return -1;
    switch (kind) {
    case Kind::Min: return axis == 0 ? element->minWidth : element->minHeight;
    case Kind::Preferred: return axis == 0 ? element->preferredWidth : element->preferredHeight;
    case Kind::Flexible: return axis == 0 ? element->flexibleWidth : element->flexibleHeight;
    }
    return -1;
}

float SizeOf(const RectTransform& rect, int axis, Kind kind) {
    const GameObject& object = rect.gameObject();
    float given = Override(object, axis, kind);
    // Zero is a real override: a preferredWidth of 0 hides a sprite's width of 64, while -1 lets
    // it through.
    return given >= 0 ? given : ContentSize(object, axis, kind);
}

} // namespace

namespace LayoutUtility {

float GetMinSize(const RectTransform& rect, int axis) { return SizeOf(rect, axis, Kind::Min); }

float GetPreferredSize(const RectTransform& rect, int axis) {
    // A minimum also raises the preferred size: minWidth 120 on text that prefers 80 gives 120.
    return std::max(SizeOf(rect, axis, Kind::Min), SizeOf(rect, axis, Kind::Preferred));
}

float GetFlexibleSize(const RectTransform& rect, int axis) { return SizeOf(rect, axis, Kind::Flexible); }

bool IsLaidOut(const RectTransform& rect) {
    const GameObject& object = rect.gameObject();
    // An inactive ancestor also takes the object out of the layout.
    if (!object.activeInHierarchy())
        return false;
    LayoutElement* element = ElementOf(object);
    return !element || !element->ignoreLayout;
}

} // namespace LayoutUtility
