#include "platform/ui/SvgSnapshot.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/Text.h"

namespace {

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Rgb(const Color& color) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return fmt::format("rgb({},{},{})", channel(color.r), channel(color.g), channel(color.b));
}

struct Painter {
    std::string out;
    float height = static_cast<float>(Screen::height());

    // Display points (origin lower left) as SVG points (origin upper left).
    std::string Points(const Graphic& graphic, const Camera* camera) const {
        std::string points;
        for (const Vector3& corner : graphic.rectTransform().GetWorldCorners()) {
            Vector2 screen = ScreenSpace::WorldToScreenPoint(camera, corner);
            points += fmt::format("{:.1f},{:.1f} ", screen.x, height - screen.y);
        }
        return points;
    }

    void Draw(Graphic& graphic, const Camera* camera, float scale) {
        Color color = graphic.EffectiveColor();
        if (auto* text = dynamic_cast<Text*>(&graphic)) {
            Vector2 centre = ScreenSpace::RectCenterOnScreen(graphic.rectTransform(), camera);
            out += fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="{:.1f}" fill="{}" fill-opacity="{:.2f}" )"
                               R"(text-anchor="middle" dominant-baseline="middle">{}</text>)",
                               centre.x, height - centre.y, static_cast<float>(text->fontSize) * scale, Rgb(color),
                               color.a, Escape(text->PlainText()));
            out += "\n";
            return;
        }
        std::string label;
        if (auto* image = dynamic_cast<Image*>(&graphic); image && image->sprite())
            label = image->sprite()->name;
        else if (auto* raw = dynamic_cast<RawImage*>(&graphic); raw && raw->texture())
            label = raw->texture()->name;
        out += fmt::format(R"(<polygon points="{}" fill="{}" fill-opacity="{:.2f}" stroke="#888" stroke-width="0.5">)",
                           Points(graphic, camera), Rgb(color), color.a);
        out += fmt::format("<title>{}{}</title></polygon>\n", Escape(graphic.gameObject().Path()),
                           label.empty() ? "" : " (" + Escape(label) + ")");
        if (!label.empty()) {
            Vector2 centre = ScreenSpace::RectCenterOnScreen(graphic.rectTransform(), camera);
            out +=
                fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="10" fill="#555" text-anchor="middle">{}</text>)",
                            centre.x, height - centre.y, Escape(label));
            out += "\n";
        }
    }

    void Walk(GameObject& node, const Camera* camera, float scale) {
        if (!node.activeInHierarchy() || node.IsDestroying())
            return;
        for (Graphic* graphic : node.GetComponents<Graphic>())
            if (graphic->IsDrawn())
                Draw(*graphic, camera, scale);
        for (GameObject* child : node.Children())
            Walk(*child, camera, scale);
    }
};

} // namespace

namespace SvgSnapshot {

std::string Render(const std::string& title) {
    Painter painter;
    int width = Screen::width();
    int height = Screen::height();
    painter.out =
        fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}">)"
                    "\n<title>{2}</title>\n"
                    R"(<rect width="{0}" height="{1}" fill="#202020"/>)"
                    "\n",
                    width, height, Escape(title));
    std::vector<Canvas*> roots;
    for (Canvas* canvas : Canvas::All())
        if (canvas->isRootCanvas())
            roots.push_back(canvas);
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        bool overlayA = a->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        bool overlayB = b->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        return overlayA != overlayB ? !overlayA : a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* canvas : roots)
        painter.Walk(canvas->gameObject(), canvas->EventCamera(), canvas->scaleFactor());
    for (const GuiLabel& label : ImmediateGui::Labels())
        painter.out += fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="{}" fill="{}">{}</text>)"
                                   "\n",
                                   label.rect.x, label.rect.y + label.rect.height, label.style.fontSize,
                                   Rgb(label.style.textColor), Escape(label.text));
    painter.out += "</svg>\n";
    return painter.out;
}

} // namespace SvgSnapshot
