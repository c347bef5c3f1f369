#pragma once

#include <any>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class Banner;
class Button;
class ViewBinder;

// One dot under a Banner: marked while its page is in view; a tap slides the carousel to it.
class BannerDot final : public Component {
public:
    // Shared by every dot; a banner goes only to its own dots' taps.
    static inline Event<const BannerDot&> onDotClick;

    int Index = 0;
    Ref<GameObject> mask;
    Ref<Button> button;

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;

private:
    void onClick();
    void onCursorChangeBegin(const Banner& banner);
    void onCursorChangeEnd(const Banner& banner, int cursor);

    SubscriptionSet subscriptions;
};
