#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "loading/ILoadTask.h"
#include "platform/core/Ref.h"

class Component;
class RectTransform;
class ScrollView;

// What a panel of the friends screen hooks on its list: the row width before the rows are made,
// the pull-down refresh and the row template. The panel holds it and detaches it when destroyed.
class FriendListHooks {
public:
    // Shared: the rectangle's width split over the list's columns, less the right margin.
    // Whole: the rectangle's width.
    enum class RowWidth { Shared, Whole };

    // onPull may be empty: the list has no pull-down refresh.
    void Attach(Component& owner, ScrollView* list, const std::string& rowTemplate, RectTransform* area, RowWidth width,
                std::function<void()> onPull);
    void Detach();

private:
    Ref<ScrollView> target;
    Ref<RectTransform> widthArea;
    std::uint64_t beforeCreateHook = 0;
    std::uint64_t overPullHook = 0;
    LoadTaskHandle rowTask;
};
