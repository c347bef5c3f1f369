#pragma once

#include "platform/core/Component.h"

// Overrides the sizes a layout group reads from an object; a negative value leaves that size
// to the object's own content. ignoreLayout takes the object out of its parent's layout.
class LayoutElement final : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
};
