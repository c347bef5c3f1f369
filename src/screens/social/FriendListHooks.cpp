/*
 * Puts a width handler and an optional pull handler on a list, then starts loading the row
 * template. The listener ids are kept so that Detach can remove exactly these. A second Attach
 * without a Detach between would overwrite the ids of the first.
 */
#include "screens/social/FriendListHooks.h"

#include "platform/ui/RectTransform.h"
#include "screens/social/FriendRows.h"
#include "ui/ScrollView.h"

void FriendListHooks::Attach(Component& owner, ScrollView* list, const std::string& rowTemplate, RectTransform* area,
                             RowWidth width, std::function<void()> onPull) {
    // Without a list nothing is registered and target stays empty, so Detach has nothing to
    // remove.
    if (!list)
        return;
    target = Ref<ScrollView>(list);
    widthArea = Ref<RectTransform>(area);
    beforeCreateHook =
        list->onBeforeCreatItem.AddListener([this, width](Rect, ScrollView::Margin& margin, Vector2& spacing) {
            // Both are looked up again on each call, and the width is left alone if either is
            // gone.
            ScrollView* shown = target.Get();
            RectTransform* rect = widthArea.Get();
            if (!shown || !rect)
                return;
            FriendRows::SetRowWidth(*shown, width == RowWidth::Shared
                                                ? FriendRows::SharedWidth(*shown, rect, spacing, margin.right)
                                                : rect->rect().width);
        });
    if (onPull)
        overPullHook = list->OnOverPull.AddListener([onPull](Vector2 pull) {
            if (FriendRows::IsPullRefresh(pull))
                onPull();
        });
    rowTask = FriendRows::LoadRowTemplate(owner, *list, rowTemplate);
}

void FriendListHooks::Detach() {
    if (ScrollView* list = target.Get()) {
        list->onBeforeCreatItem.RemoveListener(beforeCreateHook);
        list->OnOverPull.RemoveListener(overPullHook);
    }
    // Makes a repeated Detach do nothing.
    target = nullptr;
}
