/*
 * Looks up the object's rectangle once, in Awake, for derived classes to use.
 */
#include "ui/UIMatch.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace UIMatch {

void UIMatch::Awake() { rect = Ref<RectTransform>(&RectTransform::Of(gameObject())); }

} // namespace UIMatch
