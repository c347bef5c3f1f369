/*
 * Sets up the canvas and its camera once, in Awake(), from the screen size at that moment, and
 * keeps that size for width() and height().
 */
#include "ui/PerspectiveCanvasScaler.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

void PerspectiveCanvasScaler::Awake() {
    appliedWidth = Screen::width();
    appliedHeight = Screen::height();
    // The height is a divisor below; without one, canvas and camera keep their settings.
    if (appliedHeight <= 0)
        return;
    float w = static_cast<float>(appliedWidth);
    float h = static_cast<float>(appliedHeight);
    RectTransform& rect = RectTransform::Of(gameObject());
    // The width follows the screen's shape: on 1920 x 1080 the canvas becomes 2560 x 1440, and the
    // scale of 0.75 brings it back to 1920 x 1080.
    rect.SetSizeDelta({w * CANVAS_HEIGHT / h, static_cast<float>(CANVAS_HEIGHT)});
    Vector3 centre{static_cast<float>(appliedWidth / 2), static_cast<float>(appliedHeight / 2), 0};
    rect.SetLocalPosition(centre);
    float scale = h / CANVAS_HEIGHT;
    gameObject().transform.localScale = {scale, scale, scale};
    Canvas* canvas = gameObject().GetComponent<Canvas>();
    Camera* camera = canvas ? canvas->worldCamera.Get() : nullptr;
    if (!camera)
        return;
    // Half the height over the tangent of half the view angle: for 1080 it is 540 / 0.364, about
    // 1484 units in front of the canvas.
    float distance = static_cast<float>(appliedHeight / 2) / TAN_HALF_VIEW;
    camera->nearClipPlane = 0.01f;
    camera->farClipPlane = distance + 1000;
    Transform& place = camera->gameObject().transform;
    place.localPosition = {centre.x, centre.y, centre.z - distance};
}
