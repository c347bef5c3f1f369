#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class Camera;
class RectTransform;

// The surface UI objects are laid out on. A root canvas in a screen mode covers the display:
// it sizes its own rectangle to the display divided by the scale factor. Overlay canvases map
// one world unit to one pixel; camera canvases sit in front of their camera.
class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int sortingOrder = 0;

    float scaleFactor() const { return scale; }
    void SetScaleFactor(float value);

    bool isRootCanvas() const;
    // The outermost canvas at or above this one.
    Canvas& rootCanvas();
    // The camera that screen conversions of this canvas's objects go through; none for overlay.
    Camera* EventCamera();
    // The root canvas above the object, or none.
    static Canvas* RootCanvasOf(const GameObject& object);

    // Places and sizes a root canvas for the display and its camera.
    void UpdateRect();

    // Enabled canvases, in enabling order.
    static std::vector<Canvas*> All();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scale = 1;
    Subscription screenWatch;
};
