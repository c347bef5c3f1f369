/*
 * Runs an endless carousel with only two page objects. InitItems makes the pages and dots, raises
 * the first cursor events and starts AutoPlay, which launches a Forward slide whenever the gap has
 * passed. Forward and Backward move the strip through Move and tell the pages and dots through the
 * shared events, before the slide what to show and after it where the cursor now is. A dot tap
 * comes back through onDotClick and MoveTo, which chains slides until the cursor reaches that dot.
 */
#include "ui/Banner.h"

#include <algorithm>

#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "ui/BannerDot.h"

void Banner::BindFields(ViewBinder& binder) {
    binder.Value("itemTemplate", itemTemplate);
    binder.Value("dotTemplate", dotTemplate);
    binder.Bind("content", content);
    binder.Bind("dotBar", dotBar);
    binder.Bind("group", group);
}

void Banner::Awake() {
    RectTransform* strip = content.Get();
    // A group bound by the view wins; otherwise the grid is looked up on the strip itself.
    if (!group && strip)
        group = Ref<GridLayoutGroup>(strip->gameObject().GetComponent<GridLayoutGroup>());
    GridLayoutGroup* grid = group.Get();
    // pageStep stays zero on this path.
    if (!strip || !grid) {
        Log::Warn("banner {}: no content strip with a grid layout, so it cannot slide", gameObject().name());
        return;
    }
    grid->startAxis = GridLayoutGroup::StartAxis::Horizontal;
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    // The banner's own rect must have its size by now: the cells and pageStep are taken from it
    // only here.
    Vector2 page = RectTransform::Of(gameObject()).rect().size();
    grid->cellSize = page;
    pageStep = {page.x, 0};
    // Room for two cells, the padding and the one gap between them: pages 300 wide with no padding
    // or spacing need 600.
    float width = 2 * page.x + grid->padding.left + grid->padding.right + grid->spacing.x;
    strip->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
    strip->SetAnchoredPosition({0, 0});
}

// The click event is static and outlives this banner, while the handler holds a bare this.
void Banner::OnDestroy() { subscriptions.Clear(); }

bool Banner::Owns(const GameObject& object) const {
    RectTransform* strip = content.Get();
    GameObject* bar = dotBar.Get();
    return (strip && object.IsChildOf(strip->gameObject())) || (bar && object.IsChildOf(*bar));
}

void Banner::Make(const std::shared_ptr<const ViewTemplate>& view, GameObject& parent, const char* what) {
    if (!view) {
        Log::Warn("banner {}: no {} template", gameObject().name(), what);
        return;
    }
    static_cast<void>(ViewInstantiator::Instantiate(*view, &parent)); // A failure is logged there.
}

void Banner::InitItems(std::vector<std::any> list) {
    // Ends an earlier AutoPlay and any slide under way before the list they read is replaced.
    StopAllCoroutines();
    shown = std::move(list);
    if (RectTransform* strip = content.Get())
        for (int page = 0; page < 2; ++page)
            Make(itemTemplate, strip->gameObject(), "page");
    if (GameObject* bar = dotBar.Get()) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // A failed Make adds no child. Comparing the counts keeps the previous dot from being
            // given this dot's index.
            std::size_t before = bar->ChildCount();
            Make(dotTemplate, *bar, "dot");
            if (bar->ChildCount() > before)
                if (auto* dot = bar->GetChild(bar->ChildCount() - 1).GetComponent<BannerDot>())
                    dot->Index = static_cast<int>(i);
        }
    }
    // Dropping the old handler first keeps a repeated call from answering each tap twice.
    subscriptions.Clear();
    subscriptions.Add(BannerDot::onDotClick.Subscribe([this](const BannerDot& dot) { onDotClick(dot); }));
    cursorIndex = 0;
    // Pages and dots subscribe in their Awake, so these events come after they are made. The pair
    // fills the pages with the first items, marks dot 0 and enables the buttons.
    onCursorChangeBegin.Raise(*this, 0, shown, 0);
    onCursorChangeEnd.Raise(*this, 0, shown);
    StartCoroutine(AutoPlay());
}

Task Banner::AutoPlay() {
    timeElapsed = Time::unscaledTime();
    while (true) {
        // Forward and Backward both stamp timeElapsed as they start, so a slide asked for by a dot
        // also puts off the next automatic one.
        co_await WaitUntil([this] { return Time::unscaledTime() - timeElapsed > AUTO_PLAY_GAP; });
        StartCoroutine(Forward());
    }
}

Task Banner::Forward() {
    timeElapsed = Time::unscaledTime();
    StartCoroutine(Move({0, 0}, pageStep * -1, SLIDE_SECONDS));
    onCursorChangeBegin.Raise(*this, cursorIndex, shown, 0);
    co_await WaitForSeconds(SLIDE_SECONDS);
    int count = static_cast<int>(shown.size());
    // The test avoids a modulo by zero on an empty list. With three items the cursor goes from 2
    // back to 0.
    cursorIndex = count == 0 ? 0 : (cursorIndex + 1) % count;
    onCursorChangeEnd.Raise(*this, cursorIndex, shown);
}

Task Banner::Backward() {
    timeElapsed = Time::unscaledTime();
    // Starts with the right page in view and ends on the left one, the reverse of Forward.
    StartCoroutine(Move(pageStep * -1, {0, 0}, SLIDE_SECONDS));
    onCursorChangeBegin.Raise(*this, cursorIndex, shown, -1);
    co_await WaitForSeconds(SLIDE_SECONDS);
    int count = static_cast<int>(shown.size());
    // Adding count keeps the remainder from going negative: with three items, 0 becomes (0 - 1 +
    // 3) % 3 = 2.
    cursorIndex = count == 0 ? 0 : (cursorIndex - 1 + count) % count;
    onCursorChangeEnd.Raise(*this, cursorIndex, shown);
}

Task Banner::Move(Vector2 from, Vector2 to, float duration) {
    RectTransform* strip = content.Get();
    if (!strip)
        co_return;
    strip->SetAnchoredPosition(from);
    float elapsed = 0;
    while (elapsed < duration) {
        co_await EndOfFrame();
        elapsed += Time::unscaledDeltaTime();
        // The clamp makes the last step land exactly on the end position, however far the frame
        // overshoots: 1.02 s of a 1 s slide still gives t = 1.
        float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        if (RectTransform* live = content.Get())
            live->SetAnchoredPosition(from * (1 - t) + to * t);
    }
}

Task Banner::MoveTo(int index) {
    // Each slide is awaited whole, so the cursor has moved before the next one is chosen.
    while (index != cursorIndex && !shown.empty()) {
        // The way is chosen by comparing indices and does not wrap: from 3 to 0 takes three slides
        // back.
        if (index < cursorIndex)
            co_await Backward();
        else
            co_await Forward();
    }
}

void Banner::onDotClick(const BannerDot& dot) {
    if (!Owns(dot.gameObject()))
        return;
    int count = static_cast<int>(shown.size());
    // MoveTo would never finish for an index the cursor cannot reach.
    if (dot.Index < 0 || dot.Index >= count)
        return;
    StartCoroutine(MoveTo(dot.Index));
}
