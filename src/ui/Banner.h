#pragma once

#include <any>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class BannerDot;
class GridLayoutGroup;
class RectTransform;
class ViewBinder;
class ViewTemplate;

// The advert carousel: two pages side by side on a strip that slides one page at a time, every
// 3 s of real time on its own or to the dot a finger taps. Made from a screen template; the
// screen fills it once with InitBanner.
class Banner final : public Component {
public:
    // Raised by a banner as a slide begins (offset 0 forward, -1 backward) and as it ends. The
    // events are shared by every banner, so each names its banner and pages and dots listen only
    // to their own.
    static inline Event<const Banner&, int, const std::vector<std::any>&, int> onCursorChangeBegin;
    static inline Event<const Banner&, int, const std::vector<std::any>&> onCursorChangeEnd;

    static constexpr float AUTO_PLAY_GAP = 3; // Real seconds between slides.
    static constexpr float SLIDE_SECONDS = 1;

    std::shared_ptr<const ViewTemplate> itemTemplate; // Its root carries a BannerItem.
    std::shared_ptr<const ViewTemplate> dotTemplate;  // Its root carries a BannerDot.
    Ref<RectTransform> content;
    Ref<GameObject> dotBar;
    Ref<GridLayoutGroup> group;

    int cursor() const { return cursorIndex; }
    const std::vector<std::any>& items() const { return shown; }
    Vector2 step() const { return pageStep; }

    template<typename T> void InitBanner(const std::vector<T>& list) {
        std::vector<std::any> copied(list.begin(), list.end());
        InitItems(std::move(copied));
    }
    void InitItems(std::vector<std::any> list);
    // Whether the object is one of this banner's pages or dots.
    bool Owns(const GameObject& object) const;

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Task AutoPlay();
    Task Forward();
    Task Backward();
    Task Move(Vector2 from, Vector2 to, float duration);
    Task MoveTo(int index);
    void onDotClick(const BannerDot& dot);
    void Make(const std::shared_ptr<const ViewTemplate>& view, GameObject& parent, const char* what);

    float timeElapsed = 0; // Unscaled seconds at the last slide's start.
    Vector2 pageStep{0, 0};
    std::vector<std::any> shown;
    int cursorIndex = 0;
    SubscriptionSet subscriptions;
};
