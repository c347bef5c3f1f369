/*
 * Turns the carousel's shared events into UpdateView calls on one page. As a slide begins, the
 * page works out its item from the cursor, the slide's direction and its own place on the strip;
 * as it ends, the page takes the cursor's item. The button is off in between, so onClick cannot
 * come from a moving page.
 */
#include "ui/BannerItem.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "ui/Banner.h"

void BannerItem::BindFields(ViewBinder& binder) { binder.Bind("button", button); }

void BannerItem::Awake() {
    subscriptions.Add(Banner::onCursorChangeBegin.Subscribe(
        [this](const Banner& banner, int cursor, const std::vector<std::any>& items, int offset) {
            onCursorChangeBegin(banner, cursor, items, offset);
        }));
    subscriptions.Add(Banner::onCursorChangeEnd.Subscribe(
        [this](const Banner& banner, int cursor, const std::vector<std::any>& items) {
            onCursorChangeEnd(banner, cursor, items);
        }));
    if (Button* pressable = button.Get()) {
        pressable->onClick.AddListener([this] { onClick(); });
        pressable->SetInteractable(false);
    }
}

bool BannerItem::IsMine(const Banner& banner) const { return banner.Owns(gameObject()); }

void BannerItem::onCursorChangeBegin(const Banner& banner, int cursor, const std::vector<std::any>& items, int offset) {
    // An empty list would mean a modulo by zero below.
    if (!IsMine(banner) || items.empty())
        return;
    if (Button* pressable = button.Get())
        pressable->SetInteractable(false);
    int count = static_cast<int>(items.size());
    // The place is 0 for the left page and 1 for the right. With three items, cursor 0 and offset
    // -1, the left page gets ((0 - 1 + 0) % 3 + 3) % 3 = 2 and the right page item 0; adding count
    // mends the negative remainder.
    int place = static_cast<int>(gameObject().GetSiblingIndex());
    // A page left of the strip shows the item a slide starts from, the right one where it goes.
    int index = ((cursor + offset + place) % count + count) % count;
    UpdateView(items[static_cast<std::size_t>(index)]);
}

void BannerItem::onCursorChangeEnd(const Banner& banner, int cursor, const std::vector<std::any>& items) {
    if (!IsMine(banner) || items.empty())
        return;
    if (Button* pressable = button.Get())
        pressable->SetInteractable(true);
    // Both pages now show the same item, so the next slide can put the strip at either end without
    // a visible jump.
    UpdateView(items[static_cast<std::size_t>(cursor)]);
}
