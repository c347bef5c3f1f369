#pragma once

#include <any>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class Banner;
class Button;
class ViewBinder;

// A page of a Banner: it shows the item the carousel puts at its place and is tappable only
// while the carousel rests.
class BannerItem : public Component {
public:
    Ref<Button> button;

    virtual void onClick() = 0;
    virtual void UpdateView(const std::any& data) = 0;

    virtual void BindFields(ViewBinder& binder);

protected:
    void Awake() override;

private:
    void onCursorChangeBegin(const Banner& banner, int cursor, const std::vector<std::any>& items, int offset);
    void onCursorChangeEnd(const Banner& banner, int cursor, const std::vector<std::any>& items);
    bool IsMine(const Banner& banner) const;

    SubscriptionSet subscriptions;
};
