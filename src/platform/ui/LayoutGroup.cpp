/*
 * Enters enabled groups into the layout pass and gives subclasses the shared steps: collecting
 * children, finding where the content starts and pinning each child. Subclasses measure positions
 * from the left or top edge, growing right or down; SetChildAlongAxis converts them to anchored
 * positions, whose y grows upwards.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

void LayoutGroup::OnEnable() { LayoutPass::Register(*this); }

void LayoutGroup::OnDisable() { LayoutPass::Unregister(*this); }

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
    std::vector<RectTransform*> children;
    for (GameObject* child : gameObject().Children()) {
        if (child->IsDestroying())
            continue;
        if (RectTransform* rect = child->GetComponent<RectTransform>(); rect && LayoutUtility::IsLaidOut(*rect))
            children.push_back(rect);
    }
    return children;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // 0 is the left or the top edge.
    return axis == 0 ? HorizontalFraction(childAlignment) : 1 - VerticalFraction(childAlignment);
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    Rect area = RectTransform::Of(gameObject()).rect();
    float available = axis == 0 ? area.width : area.height;
    // With 300 available, 200 required and centred alignment, the content starts 50 past the
    // padding. Content that is too large gives a negative surplus and overflows according to the
    // alignment.
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    Vector2 min = child.anchorMin();
    Vector2 max = child.anchorMax();
    Vector2 delta = child.sizeDelta();
    Vector2 anchored = child.anchoredPosition();
    Vector2 pivot = child.pivot();
    if (axis == 0) {
        min.x = max.x = 0;
        if (size >= 0)
            delta.x = size;
        // The anchored position refers to the pivot, not the edge: position 10, width 100 and
        // pivot 0.5 give 60.
        anchored.x = position + delta.x * pivot.x;
    } else {
        min.y = max.y = 1;
        if (size >= 0)
            delta.y = size;
        // Down is negative from the top anchor: position 10, height 40 and pivot 0.5 give -30.
        anchored.y = -position - delta.y * (1 - pivot.y);
    }
    child.Init(min, max, pivot, delta, anchored);
    child.Sync();
}
