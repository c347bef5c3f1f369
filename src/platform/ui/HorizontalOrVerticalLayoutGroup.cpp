/*
 * Lines children up along one axis and aligns each separately across the other. SizesOf reads what
 * one child wants, CalcAlongAxis combines those wishes into the totals a parent sees, and
 * SetLayoutAlongAxis uses both to divide the real rectangle. Children get their minimum first,
 * then grow towards their preferred size, and space beyond that goes to the flexible ones.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(const RectTransform& child,
                                                                                     int axis) const {
    bool isControlled = axis == 0 ? childControlWidth : childControlHeight;
    bool isExpanded = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    ChildSizes sizes;
    if (isControlled) {
        sizes.min = LayoutUtility::GetMinSize(child, axis);
        sizes.preferred = LayoutUtility::GetPreferredSize(child, axis);
        sizes.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // A child the group does not control keeps its own size. With equal minimum and preferred
        // sizes, its slot does not shrink when space is short.
        sizes.min = axis == 0 ? child.sizeDelta().x : child.sizeDelta().y;
        sizes.preferred = sizes.min;
    }
    // Force expand guarantees a share of at least 1; a child that asks for 3 keeps 3.
    if (isExpanded)
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) const {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    // True for a column's horizontal axis and a row's vertical axis, where children do not share
    // the space.
    bool isAcross = isVertical != (axis == 1);
    Totals totals{combinedPadding, combinedPadding, 0};
    std::vector<RectTransform*> children = RectChildren();
    for (RectTransform* child : children) {
        ChildSizes sizes = SizesOf(*child, axis);
        if (isAcross) {
            totals.min = std::max(sizes.min + combinedPadding, totals.min);
            totals.preferred = std::max(sizes.preferred + combinedPadding, totals.preferred);
            totals.flexible = std::max(sizes.flexible, totals.flexible);
        } else {
            totals.min += sizes.min + spacing;
            totals.preferred += sizes.preferred + spacing;
            totals.flexible += sizes.flexible;
        }
    }
    // The loop adds a spacing after each child, so the last one is taken back: 50 and 70 with
    // spacing 10 and no padding give 60 + 80 - 10 = 130.
    if (!isAcross && !children.empty()) {
        totals.min -= spacing;
        totals.preferred -= spacing;
    }
    // With preferred at least as large as min, the squeeze division in SetLayoutAlongAxis has a
    // positive divisor whenever the two differ.
    totals.preferred = std::max(totals.min, totals.preferred);
    return totals;
}

float HorizontalOrVerticalLayoutGroup::MinSize(int axis) const { return CalcAlongAxis(axis).min; }
float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) const { return CalcAlongAxis(axis).preferred; }
float HorizontalOrVerticalLayoutGroup::FlexibleSize(int axis) const { return CalcAlongAxis(axis).flexible; }

void HorizontalOrVerticalLayoutGroup::SetLayoutAlongAxis(int axis) {
    Rect area = RectTransform::Of(gameObject()).rect();
    float size = axis == 0 ? area.width : area.height;
    bool isControlled = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = AlignmentOnAxis(axis);
    bool isAcross = isVertical != (axis == 1);
    std::vector<RectTransform*> children = RectChildren();
    if (isAcross) {
        float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : children) {
            ChildSizes sizes = SizesOf(*child, axis);
            // A flexible child fills the inner space, another stops at its preferred size, and
            // neither goes below its minimum: with 200 inside, min 50 and preferred 120, the
            // result is 200 or 120. The inner max keeps the bounds of clamp in order.
            float required =
                std::clamp(inner, sizes.min, std::max(sizes.min, sizes.flexible > 0 ? size : sizes.preferred));
            float start = StartOffset(axis, required);
            if (isControlled) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                float own = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
                SetChildAlongAxis(*child, axis, start + (required - own) * alignment);
            }
        }
        return;
    }
    Totals totals = CalcAlongAxis(axis);
    float position = axis == 0 ? padding.left : padding.top;
    float flexibleShare = 0;
    float surplus = size - totals.preferred;
    if (surplus > 0) {
        // With no flexible child the surplus moves the whole line by the alignment. StartOffset
        // adds the padding itself, so it is subtracted here. Otherwise a surplus of 60 over a
        // flexible total of 3 gives 20 per unit.
        if (totals.flexible == 0)
            position = StartOffset(axis, totals.preferred - (axis == 0 ? padding.horizontal() : padding.vertical()));
        else
            flexibleShare = surplus / totals.flexible;
    }
    float squeeze = 0;
    // 0 leaves children at their minimum, 1 at their preferred size: min 100, preferred 200 and
    // size 150 give 0.5. Below the minimum it stays 0 and the line overflows.
    if (totals.min != totals.preferred)
        squeeze = std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        ChildSizes sizes = SizesOf(*child, axis);
        float childSize = sizes.min + (sizes.preferred - sizes.min) * squeeze + sizes.flexible * flexibleShare;
        if (isControlled) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            float own = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
            // The child keeps its own size and is aligned within its slot; the next position
            // follows from the slot, not from the child.
            SetChildAlongAxis(*child, axis, position + (childSize - own) * alignment);
        }
        position += childSize + spacing;
    }
}
