/*
 * Links one dot to its carousel. The banner's events drive the mark and the button, and a tap goes
 * out through the shared onDotClick with the dot itself as argument, from which the banner reads
 * Index. Since the events reach the dots of every banner, each handler first checks that the
 * banner owns this dot.
 */
#include "ui/BannerDot.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "ui/Banner.h"
#include "ui/UIViewRoot.h"

void BannerDot::BindFields(ViewBinder& binder) {
    binder.Bind("mask", mask);
    binder.Bind("button", button);
}

void BannerDot::Awake() {
    subscriptions.Add(Banner::onCursorChangeBegin.Subscribe(
        [this](const Banner& banner, int, const std::vector<std::any>&, int) { onCursorChangeBegin(banner); }));
    subscriptions.Add(Banner::onCursorChangeEnd.Subscribe(
        [this](const Banner& banner, int cursor, const std::vector<std::any>&) { onCursorChangeEnd(banner, cursor); }));
    if (Button* pressable = button.Get()) {
        pressable->onClick.AddListener([this] { onClick(); });
        // Taps stay off until the first onCursorChangeEnd, which InitItems raises after it has set
        // Index.
        pressable->SetInteractable(false);
    }
    if (GameObject* mark = mask.Get())
        mark->SetActive(false);
}

void BannerDot::onClick() {
    // The view root, when there is one, hears of the tap before the banner does.
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    onDotClick.Raise(*this);
}

void BannerDot::onCursorChangeBegin(const Banner& banner) {
    if (!banner.Owns(gameObject()))
        return;
    if (Button* pressable = button.Get())
        pressable->SetInteractable(false);
}

void BannerDot::onCursorChangeEnd(const Banner& banner, int cursor) {
    if (!banner.Owns(gameObject()))
        return;
    if (GameObject* mark = mask.Get())
        mark->SetActive(Index == cursor);
    if (Button* pressable = button.Get())
        pressable->SetInteractable(true);
}
