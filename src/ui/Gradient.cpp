/*
 * Recolours a mesh along one axis. ModifyMesh finds the lowest and highest vertex, turns each
 * position into a share from 0 to 1 and blends the end colour into the begin colour by that share.
 * SetColor marks the graphic beside it dirty so that the new colours reach the mesh.
 */
#include "ui/Gradient.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ViewBinder.h"

namespace {

std::uint8_t Byte(float channel) {
    // Clamping first keeps the product within 0 to 255, so the cast cannot wrap; 0.5 gives 127.5
    // and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

// Interpolates byte by byte and truncates, as 8-bit colours do.
float Mix(float from, float to, float t) {
    int a = Byte(from);
    int b = Byte(to);
    // From 1 to 0 at t 0.5: 255 - 127.5 = 127.5, cut to 127, returned as 127 / 255.
    return static_cast<float>(static_cast<std::uint8_t>(static_cast<float>(a) + static_cast<float>(b - a) * t)) / 255;
}

} // namespace

void Gradient::BindFields(ViewBinder& binder) {
    binder.Enum("axis", axis, {{"Horizontal", Axis::Horizontal}, {"Vertical", Axis::Vertical}});
    binder.Value("beginColor", begin);
    binder.Value("endColor", end);
}

void Gradient::SetColor(Color beginValue, Color endValue) {
    begin = beginValue;
    end = endValue;
    if (auto* graphic = gameObject().GetComponent<Graphic>())
        graphic->SetVerticesDirty();
}

void Gradient::ModifyMesh(UIMesh& mesh) {
    // Without vertices minmax_element returns the end iterator, which must not be dereferenced
    // below.
    if (mesh.vertices.empty())
        return;
    auto along = [this](const UIVertex& vertex) {
        return axis == Axis::Vertical ? vertex.position.y : vertex.position.x;
    };
    auto [lowest, highest] =
        std::minmax_element(mesh.vertices.begin(), mesh.vertices.end(),
                            [&](const UIVertex& a, const UIVertex& b) { return along(a) < along(b); });
    // Vertices at -50, 0 and 50 give min -50, span 100 and shares 0, 0.5 and 1.
    float min = along(*lowest);
    float span = along(*highest) - min;
    for (UIVertex& vertex : mesh.vertices) {
        // A mesh without extent on the axis takes the begin colour throughout.
        float t = span > 0 ? (along(vertex) - min) / span : 1.0f;
        // Replaces the vertex's former colour, alpha included, rather than tinting it.
        vertex.color = {Mix(end.r, begin.r, t), Mix(end.g, begin.g, t), Mix(end.b, begin.b, t), Mix(end.a, begin.a, t)};
    }
}
