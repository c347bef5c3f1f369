/*
 * Keeps a root canvas fitted to the display. Awake, enabling, a new scale factor and a change of
 * display size all lead to UpdateRect, which lays the canvas out in pixels or in front of its
 * camera. Enabled canvases are kept in one shared list, from which All draws. Setting renderMode,
 * worldCamera or planeDistance, or moving the camera, triggers nothing in this class: UpdateRect
 * has to be called afterwards.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace {

std::vector<Ref<Canvas>>& Enabled() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

} // namespace

void Canvas::Awake() {
    RectTransform::Of(gameObject());
    UpdateRect();
}

void Canvas::OnEnable() {
    auto& list = Enabled();
    std::erase_if(list, [](const Ref<Canvas>& item) { return !item; });
    list.emplace_back(this);
    screenWatch = Screen::OnSizeChanged().Subscribe([this] { UpdateRect(); });
    UpdateRect();
}

void Canvas::OnDisable() {
    screenWatch.Release();
    std::erase_if(Enabled(), [this](const Ref<Canvas>& item) { return !item || item.Get() == this; });
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> result;
    for (const Ref<Canvas>& item : Enabled())
        if (Canvas* canvas = item.Get(); canvas && canvas->IsActiveAndEnabled())
            result.push_back(canvas);
    return result;
}

// Zero and negative factors are ignored, since UpdateRect divides by the scale.
void Canvas::SetScaleFactor(float value) {
    if (value <= 0)
        return;
    scale = value;
    UpdateRect();
}

bool Canvas::isRootCanvas() const {
    for (GameObject* node = gameObject().parent(); node; node = node->parent())
        if (node->GetComponent<Canvas>())
            return false;
    return true;
}

// Each canvas found higher up replaces the one before, so the walk has to go on to the top.
Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (GameObject* node = gameObject().parent(); node; node = node->parent())
        if (Canvas* above = node->GetComponent<Canvas>())
            root = above;
    return *root;
}

Canvas* Canvas::RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* node = &object; node; node = node->parent())
        if (Canvas* found = node->GetComponent<Canvas>())
            root = found;
    return root;
}

// The root decides, so a nested canvas's own renderMode and worldCamera have no effect here. The
// result is also null when the root is in camera or world mode but has no camera set.
Camera* Canvas::EventCamera() {
    Canvas& root = rootCanvas();
    if (root.renderMode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    return root.worldCamera.Get();
}

void Canvas::UpdateRect() {
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace)
        return;
    // Without its camera a camera canvas is placed as an overlay.
    Camera* camera = worldCamera.Get();
    RectTransform& area = RectTransform::Of(gameObject());
    float width = static_cast<float>(Screen::width()) / scale;
    float height = static_cast<float>(Screen::height()) / scale;
    Transform& transform = gameObject().transform;
    if (renderMode == RenderMode::ScreenSpaceCamera && camera) {
        const Transform& eye = camera->gameObject().transform;
        // Makes the canvas height fill the view: with a height of 1080, a distance of 100 and a 60
        // degree field of view, about 115.5 / 1080 = 0.107 world units per canvas unit.
        float unitsPerCanvasUnit = camera->ViewHeightAt(planeDistance) / height;
        transform.localRotation = eye.Rotation();
        transform.localScale = {unitsPerCanvasUnit, unitsPerCanvasUnit, unitsPerCanvasUnit};
        Vector3 centre = eye.Position() + eye.Rotation() * Vector3::Forward() * planeDistance;
        area.Init({0, 0}, {0, 0}, {0.5f, 0.5f}, {width, height}, {centre.x, centre.y});
        // Init is given only the x and y of the centre, so the depth is set separately.
        transform.localPosition.z = centre.z;
        area.Sync();
        return;
    }
    transform.localRotation = Quaternion::Identity();
    // Undoes the division above: at scale 2 a display 1920 pixels wide gives a rectangle 960 wide,
    // which again spans 1920 world units.
    transform.localScale = {scale, scale, scale};
    float x = static_cast<float>(Screen::width()) / 2;
    float y = static_cast<float>(Screen::height()) / 2;
    area.Init({0, 0}, {0, 0}, {0.5f, 0.5f}, {width, height}, {x, y});
    area.Sync();
}
