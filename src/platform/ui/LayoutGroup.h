#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/TextAnchor.h"

class RectTransform;

struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Base of the components that place their children. The layout pass of each frame asks every
// enabled group, parents first, to lay out its children in its rectangle; the sizes it reports
// to its own parent come from its children.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual float MinSize(int axis) const = 0;
    virtual float PreferredSize(int axis) const = 0;
    virtual float FlexibleSize(int axis) const = 0;
    // Places the children along one axis inside the group's rectangle.
    virtual void SetLayoutAlongAxis(int axis) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The active children that take part in the layout, in order.
    std::vector<RectTransform*> RectChildren() const;
    float AlignmentOnAxis(int axis) const;
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Pins the child to the group's left or top edge at the position, with the size when given.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size = -1);
};
