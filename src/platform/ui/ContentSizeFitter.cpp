/*
 * Along a constrained axis, asks LayoutUtility for the minimum or preferred size and applies it to
 * the object's own rectangle; enabling and disabling register and unregister the fitter with
 * LayoutPass.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

void ContentSizeFitter::OnEnable() { LayoutPass::Register(*this); }

void ContentSizeFitter::OnDisable() { LayoutPass::Unregister(*this); }

void ContentSizeFitter::SetLayoutAlongAxis(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained)
        return;
    RectTransform& rect = RectTransform::Of(gameObject());
    float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
    RectTransform::Axis which = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    float now = axis == 0 ? rect.rect().width : rect.rect().height;
    // An unchanged size is not written again, so a rectangle that already fits is left alone.
    if (now != size)
        rect.SetSizeWithCurrentAnchors(which, size);
}
