#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Rect.h"
#include "ui/ScrollView.h"

class ViewBinder;

// Sits beside a ScrollView and, before each rebuild, spreads the spacing and the side margins
// for the list's width between two reference layouts.
class ScrollViewAdapter final : public Component {
public:
    struct Adapter {
        Vector2 rect{0, 0}; // x: the reference view width.
        Vector2 space{0, 0};
        ScrollView::Margin margin;
    };

    Ref<ScrollView> scrollView;
    bool spaceAdapt = false;
    bool marginAdapt = false;
    Adapter min;
    Adapter max;

    void BindFields(ViewBinder& binder);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void onBeforeRebuildList(Rect rect, ScrollView::Margin& margin, Vector2& space) const;

    std::uint64_t listenerId = 0;
};
