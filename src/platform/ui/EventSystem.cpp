/*
 * Keeps one PointerEventData per pointer id in a static map and feeds it from the press, move,
 * release and scroll calls. A press finds the top-most graphic, then climbs from it to pick the
 * object that is pressed and the one that may be dragged. The release and drag events go to those
 * remembered objects, even when the pointer has left them. A move past the threshold turns the
 * press into a drag, which cancels the click. Hover is tracked separately, from whatever lies
 * under the pointer. The calls for one finger are expected in the order down, moves, up, under the
 * same id.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <map>

#include "platform/core/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace {

std::map<int, PointerEventData>& Pointers() {
    static std::map<int, PointerEventData> pointers;
    return pointers;
}

bool InsideMasks(const GameObject& object, Vector2 screen, const Camera* camera) {
    // Starts at the parent, so a mask does not clip a graphic on its own object. The point has to
    // lie inside all enabled masks further up that have a rectangle.
    for (const GameObject* node = object.parent(); node; node = node->parent()) {
        RectMask* mask = node->GetComponent<RectMask>();
        if (!mask || !mask->enabled())
            continue;
        if (const RectTransform* area = node->GetComponent<RectTransform>())
            if (!ScreenSpace::RectangleContainsScreenPoint(*area, screen, camera))
                return false;
    }
    return true;
}

// Drawing order within a canvas: depth first, parents before children, earlier siblings first.
void Collect(GameObject& node, Vector2 screen, const Camera* camera, std::vector<Graphic*>& hits) {
    // What is closing this frame can no longer be touched.
    if (!node.activeInHierarchy() || node.IsDestroying())
        return;
    for (Graphic* graphic : node.GetComponents<Graphic>())
        if (graphic->Raycast(screen, camera) && InsideMasks(node, screen, camera))
            hits.push_back(graphic);
    // A nested canvas is drawn as part of its root canvas.
    for (GameObject* child : node.Children())
        Collect(*child, screen, camera, hits);
}

// Overlay canvases draw over camera and world canvases; then the higher sorting order wins.
bool DrawsBefore(Canvas* a, Canvas* b) {
    bool isOverlayA = a->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
    bool isOverlayB = b->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
    // The mode is compared first: a camera canvas with order 5 still sorts before, and so lies
    // under, an overlay canvas with order 0.
    if (isOverlayA != isOverlayB)
        return !isOverlayA;
    return a->sortingOrder < b->sortingOrder;
}

PointerEventData& PointerFor(int pointerId) {
    // Creates the entry on first use. Map entries keep their address when others are added, so
    // callers can hold the reference while another finger comes in.
    PointerEventData& data = Pointers()[pointerId];
    data.pointerId = pointerId;
    return data;
}

GameObject* TopObject(Vector2 screen) {
    Graphic* top = EventSystem::Raycast(screen);
    return top ? &top->gameObject() : nullptr;
}

void UpdateHover(PointerEventData& data, GameObject* now) {
    // Null stands for nothing under the pointer, or for an object that is gone; the exit call is
    // then left out.
    GameObject* before = data.pointerEnter.Get();
    if (before == now)
        return;
    if (before)
        if (auto* handler = EventSystem::FindHandler<IPointerExitHandler>(before))
            handler->OnPointerExit(data);
    data.pointerEnter = Ref<GameObject>(now);
    if (now)
        if (auto* handler = EventSystem::FindHandler<IPointerEnterHandler>(now))
            handler->OnPointerEnter(data);
}

} // namespace

namespace EventSystem {

std::vector<Graphic*> RaycastAll(Vector2 screen) {
    std::vector<Graphic*> hits;
    if (!Engine::HasCurrent())
        return hits;
    std::vector<Canvas*> roots;
    for (Canvas* canvas : Canvas::All())
        if (canvas->isRootCanvas())
            roots.push_back(canvas);
    // Sorted from back to front to match Collect's drawing order; the reverse below then puts the
    // top-most graphic first. Equal canvases keep their order from Canvas::All, so the later one
    // ends up on top.
    std::stable_sort(roots.begin(), roots.end(), DrawsBefore);
    for (Canvas* canvas : roots)
        Collect(canvas->gameObject(), screen, canvas->EventCamera(), hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Graphic* Raycast(Vector2 screen) {
    std::vector<Graphic*> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

void PointerDown(Vector2 screen, int pointerId) {
    PointerEventData& data = PointerFor(pointerId);
    data.position = screen;
    data.pressPosition = screen;
    data.delta = {0, 0};
    data.isDragging = false;
    GameObject* hit = TopObject(screen);
    UpdateHover(data, hit);
    GameObject* pressed = nullptr;
    // The object answering the press is remembered even if it is an ancestor of the one hit.
    // Without a press handler, the nearest click handler takes its place, so an object that only
    // handles clicks can still be clicked.
    if (auto* handler = FindHandler<IPointerDownHandler>(hit, &pressed))
        handler->OnPointerDown(data);
    if (!pressed)
        FindHandler<IPointerClickHandler>(hit, &pressed);
    data.pointerPress = Ref<GameObject>(pressed);
    data.isEligibleForClick = pressed != nullptr;
    GameObject* dragged = nullptr;
    // Looked up separately from the press, so a button inside a draggable area can be pressed
    // while the area stays ready to be dragged.
    FindHandler<IDragHandler>(hit, &dragged);
    data.pointerDrag = Ref<GameObject>(dragged);
}

void PointerMove(Vector2 screen, int pointerId) {
    PointerEventData& data = PointerFor(pointerId);
    // Taken before the position is overwritten, as it is the step since the last event and not
    // since the press.
    data.delta = screen - data.position;
    data.position = screen;
    UpdateHover(data, TopObject(screen));
    GameObject* dragged = data.pointerDrag.Get();
    if (!dragged)
        return;
    Vector2 moved = screen - data.pressPosition;
    // Squared lengths save a root: a move of (6, 8) gives 100, which just reaches the threshold of
    // 10. Once begun, the drag goes on even if the pointer comes back to where it started.
    if (!data.isDragging && moved.x * moved.x + moved.y * moved.y >= DRAG_THRESHOLD * DRAG_THRESHOLD) {
        data.isDragging = true;
        // A press that turns into a drag is no click any more.
        if (GameObject* pressed = data.pointerPress.Get()) {
            // The pressed object gets its release now, and dropping the reference keeps PointerUp
            // from sending it a second one.
            if (auto* handler = FindHandler<IPointerUpHandler>(pressed))
                handler->OnPointerUp(data);
            data.isEligibleForClick = false;
            data.pointerPress.Reset();
        }
        if (auto* handler = FindHandler<IBeginDragHandler>(dragged))
            handler->OnBeginDrag(data);
    }
    if (data.isDragging)
        if (auto* handler = FindHandler<IDragHandler>(dragged))
            handler->OnDrag(data);
}

void PointerUp(Vector2 screen, int pointerId) {
    PointerEventData& data = PointerFor(pointerId);
    // A release at a new place counts as a last move first, so it can still start a drag or cancel
    // the click.
    if (!(screen == data.position))
        PointerMove(screen, pointerId);
    GameObject* hit = TopObject(screen);
    if (GameObject* pressed = data.pointerPress.Get()) {
        if (auto* handler = FindHandler<IPointerUpHandler>(pressed))
            handler->OnPointerUp(data);
        GameObject* clickedOwner = nullptr;
        GameObject* pressedOwner = nullptr;
        // Click owners are compared rather than the graphics hit: pressing a button's label and
        // releasing over its background is still a click on the button.
        auto* clicked = FindHandler<IPointerClickHandler>(hit, &clickedOwner);
        FindHandler<IPointerClickHandler>(pressed, &pressedOwner);
        if (data.isEligibleForClick && clicked && clickedOwner == pressedOwner)
            clicked->OnPointerClick(data);
    }
    if (data.isDragging)
        if (GameObject* dragged = data.pointerDrag.Get())
            if (auto* handler = FindHandler<IEndDragHandler>(dragged))
                handler->OnEndDrag(data);
    // The press and drag end here, but the hovered object is kept for the next event.
    data.isDragging = false;
    data.isEligibleForClick = false;
    data.pointerPress.Reset();
    data.pointerDrag.Reset();
}

void Scroll(Vector2 screen, Vector2 delta, int pointerId) {
    PointerEventData& data = PointerFor(pointerId);
    data.position = screen;
    data.scrollDelta = delta;
    GameObject* hit = TopObject(screen);
    UpdateHover(data, hit);
    if (auto* handler = FindHandler<IScrollHandler>(hit))
        handler->OnScroll(data);
    // Cleared so that later events of this pointer do not carry an old wheel movement.
    data.scrollDelta = {0, 0};
}

void Click(Vector2 screen, int pointerId) {
    PointerDown(screen, pointerId);
    PointerUp(screen, pointerId);
}

void Reset() { Pointers().clear(); }

} // namespace EventSystem
