#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class RectTransform;
class ViewBinder;

namespace UIMatch {

// Base of the screen-fit components: it takes its own rectangle when created.
class UIMatch : public Component {
public:
    virtual void BindFields(ViewBinder&) {}

protected:
    void Awake() override;

    Ref<RectTransform> rect;
};

} // namespace UIMatch
