/*
 * Writes the current display as one SVG document. Render collects the notes, opens the document,
 * lets a single Painter walk the root canvases in drawing order, and ends with the GUI labels and
 * the notes strip. Walk goes depth first and appends to one string, so output order is paint
 * order; it narrows the shared clip for the children of a mask and restores it afterwards. Draw
 * chooses between text, embedded picture and plain shape, and pictures come from PictureUri, whose
 * cache outlives the snapshot.
 */
#include "platform/ui/SvgSnapshot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include <fmt/format.h>
#include <sodium.h>
#include <stb_image_write.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/Text.h"

namespace {

// Works character by character, so the ampersands it writes are not escaped a second time.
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

// Channels outside 0..1 are clamped before scaling, and 0.5 becomes 128. Alpha is left out because
// the elements carry it as an opacity.
std::string Rgb(const Color& color) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return fmt::format("rgb({},{},{})", channel(color.r), channel(color.g), channel(color.b));
}

// Latin text first, then the CJK faces that scripts/install-deps installs, then whatever is there.
constexpr const char* FONT_FAMILY = "DejaVu Sans, WenQuanYi Micro Hei, Noto Sans CJK SC, sans-serif";

SvgSnapshot::PictureFinder& CurrentFinder() {
    static SvgSnapshot::PictureFinder finder;
    return finder;
}

// Matches the callback type of stbi_write_png_to_func. The context is the string being filled, and
// appending keeps it right however many pieces arrive.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// The sprite's rectangle of its texture as a PNG data: URI; empty when there are no pixels.
// Kept while the texture lives, since a run writes the same pictures into many snapshots.
std::string PictureUri(const std::shared_ptr<const Texture>& texture, const Sprite& sprite) {
    // Four bytes a pixel are needed. The product is taken in size_t so that large sizes do not
    // overflow int, and a buffer that is too short counts as no picture.
    if (!texture || texture->IsEmpty() ||
        texture->pixels.size() <
            static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4)
        return {};
    int left = static_cast<int>(sprite.x);
    int top = static_cast<int>(sprite.y);
    int width = static_cast<int>(sprite.width);
    int height = static_cast<int>(sprite.height);
    // A rectangle that is empty or reaches outside the texture is replaced by the whole texture,
    // which keeps the encoder within the pixel buffer.
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > texture->width ||
        top + height > texture->height) {
        left = top = 0;
        width = texture->width;
        height = texture->height;
    }
    using Key = std::tuple<const Texture*, int, int, int, int>;
    static std::map<Key, std::pair<std::weak_ptr<const Texture>, std::string>> cache;
    // Must run before the lookup: the key holds a bare address, and a new texture placed where a
    // dead one lay would otherwise be given the old picture.
    std::erase_if(cache, [](const auto& entry) { return entry.second.first.expired(); });
    const Key key{texture.get(), left, top, width, height};
    if (auto found = cache.find(key); found != cache.end())
        return found->second.second;
    // In a texture 64 wide, left 8 and top 2 start at byte (2 * 64 + 8) * 4 = 544.
    const std::uint8_t* first = texture->pixels.data() + (static_cast<std::size_t>(top) * texture->width + left) * 4;
    std::string png;
    // The stride is the full texture's row, not the cut-out's, so each row of the rectangle starts
    // in the right place.
    if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 4, first, texture->width * 4))
        return {};
    // The length from libsodium includes the closing zero byte, which is cut off below before the
    // text goes into the URI.
    std::string base64(sodium_base64_encoded_len(png.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), reinterpret_cast<const unsigned char*>(png.data()), png.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    base64.resize(base64.find('\0'));
    std::string uri = "data:image/png;base64," + base64;
    // Only a weak reference is stored, so the cache does not keep textures alive. Failed encodings
    // are not stored and are tried again.
    cache[key] = {texture, uri};
    return uri;
}

// The picture a sprite shows: its own texture, or the one the finder knows for its name.
std::string SpritePicture(const Sprite& sprite) {
    if (std::string uri = PictureUri(sprite.texture, sprite); !uri.empty())
        return uri;
    if (const SvgSnapshot::PictureFinder& finder = CurrentFinder()) {
        Sprite whole; // The found picture is the sprite's whole file.
        return PictureUri(finder(sprite.name), whole);
    }
    return {};
}

struct Box {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// Carries the text and the clip through one walk of the canvases. A document needs a single
// Painter, since clipCount keeps mask ids unique only within it.
struct Painter {
    std::string out;
    std::optional<Box> clip; // The masks above the node being drawn, intersected.
    int clipCount = 0;
    float height = static_cast<float>(Screen::height());

    // Display points (origin lower left) as SVG points (origin upper left).
    std::string Points(const Graphic& graphic, const Camera* camera) const {
        std::string points;
        for (const Vector3& corner : graphic.rectTransform().GetWorldCorners()) {
            Vector2 screen = ScreenSpace::WorldToScreenPoint(camera, corner);
            // Flips y: on a display 600 high, 100 from the bottom is 500 from the top.
            points += fmt::format("{:.1f},{:.1f} ", screen.x, height - screen.y);
        }
        return points;
    }

    // The graphic's rectangle on the display, in SVG points.
    Box Bounds(const Graphic& graphic, const Camera* camera) const { return Bounds(graphic.rectTransform(), camera); }
    // Takes the extremes of the projected corners, so a rotated rectangle gets the upright box
    // around it. isFirst seeds them from a real corner; starting from zero would stretch the box
    // to the origin.
    Box Bounds(const RectTransform& rect, const Camera* camera) const {
        float left = 0, right = 0, top = 0, bottom = 0;
        bool isFirst = true;
        for (const Vector3& corner : rect.GetWorldCorners()) {
            Vector2 screen = ScreenSpace::WorldToScreenPoint(camera, corner);
            const float y = height - screen.y;
            left = isFirst ? screen.x : std::min(left, screen.x);
            right = isFirst ? screen.x : std::max(right, screen.x);
            top = isFirst ? y : std::min(top, y);
            bottom = isFirst ? y : std::max(bottom, y);
            isFirst = false;
        }
        return {left, top, right - left, bottom - top};
    }

    // What a filled image shows: its fraction along the fill's direction. Radial fills show whole.
    static Box Filled(Box box, const Image& image) {
        // With a width of 100 and a fraction of 0.25, 25 units stay; when filled from the right,
        // the left edge moves by 75 to keep the right edge in place.
        const float fraction = image.fillAmount();
        if (image.fillMethod == Image::FillMethod::Horizontal) {
            const float shown = box.width * fraction;
            if (image.fillOrigin == 1) // from the right
                box.left += box.width - shown;
            box.width = shown;
        } else if (image.fillMethod == Image::FillMethod::Vertical) {
            const float shown = box.height * fraction;
            if (image.fillOrigin == 0) // from the bottom
                box.top += box.height - shown;
            box.height = shown;
        }
        return box;
    }

    // Text is tested first and returns at once. Otherwise a picture is preferred, which keeps the
    // graphic's alpha but not its tint, and without one a tinted shape shows where the graphic
    // lies.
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
        std::string picture;
        bool isPreservingAspect = false;
        auto* image = dynamic_cast<Image*>(&graphic);
        if (image && image->sprite()) {
            label = image->sprite()->name;
            picture = SpritePicture(*image->sprite());
            isPreservingAspect = image->preserveAspect;
        } else if (auto* raw = dynamic_cast<RawImage*>(&graphic); raw && raw->texture()) {
            label = raw->texture()->name;
            Sprite whole;
            picture = PictureUri(raw->texture(), whole);
        }
        Box box = Bounds(graphic, camera);
        if (image && image->type == Image::Type::Filled)
            box = Filled(box, *image);
        const std::string title =
            Escape(graphic.gameObject().Path()) + (label.empty() ? "" : " (" + Escape(label) + ")");
        if (!picture.empty()) {
            out += fmt::format(R"(<image x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" opacity="{:.2f}" )"
                               R"(preserveAspectRatio="{}" href="{}"><title>{}</title></image>)"
                               "\n",
                               box.left, box.top, box.width, box.height, color.a,
                               isPreservingAspect ? "xMidYMid meet" : "none", picture, title);
            return;
        }
        // Filled has trimmed only the box, so a filled image is drawn from that; other shapes use
        // the corner points, which keep rotation.
        if (image && image->type == Image::Type::Filled)
            out += fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}" )"
                               R"(fill-opacity="{:.2f}"><title>{}</title></rect>)"
                               "\n",
                               box.left, box.top, box.width, box.height, Rgb(color), color.a, title);
        else
            out +=
                fmt::format(R"(<polygon points="{}" fill="{}" fill-opacity="{:.2f}" stroke="#888" stroke-width="0.5">)"
                            "<title>{}</title></polygon>\n",
                            Points(graphic, camera), Rgb(color), color.a, title);
        if (!label.empty()) {
            Vector2 centre = ScreenSpace::RectCenterOnScreen(graphic.rectTransform(), camera);
            out +=
                fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="10" fill="#555" text-anchor="middle">{}</text>)",
                            centre.x, height - centre.y, Escape(label));
            out += "\n";
        }
    }

    static std::optional<Box> Intersect(const Box& a, const Box& b) {
        float left = std::max(a.left, b.left);
        float top = std::max(a.top, b.top);
        float right = std::min(a.left + a.width, b.left + b.width);
        float bottom = std::min(a.top + a.height, b.top + b.height);
        // Boxes that merely touch count as disjoint, and so does a box without area.
        if (right <= left || bottom <= top)
            return std::nullopt;
        return Box{left, top, right - left, bottom - top};
    }

    // Paints a node's graphics before its children, so children lie on top. An inactive node ends
    // its whole branch.
    void Walk(GameObject& node, const Camera* camera, float scale) {
        if (!node.activeInHierarchy() || node.IsDestroying())
            return;
        for (Graphic* graphic : node.GetComponents<Graphic>())
            // What lies wholly outside a mask cannot be seen, so it is left out of the picture.
            if (graphic->IsDrawn() && (!clip || Intersect(*clip, Bounds(*graphic, camera))))
                Draw(*graphic, camera, scale);
        // Applied after the node's own graphics are drawn, so the mask clips the children and not
        // the node itself.
        RectMask* mask = node.GetComponent<RectMask>();
        bool isMasking = mask && mask->IsActiveAndEnabled();
        std::optional<Box> outer = clip;
        if (isMasking) {
            Box own = Bounds(RectTransform::Of(node), camera);
            std::optional<Box> inner = clip ? Intersect(*clip, own) : std::optional<Box>(own);
            // Nothing below can show. Returning here leaves nothing to undo, as the clip is not
            // yet narrowed and no group is open.
            if (!inner)
                return;
            clip = inner;
            // The counter is raised first, so each mask gets a new id. The svg delimiter is needed
            // because the text holds a parenthesis followed by a quote, which would end a plain
            // raw string.
            out += fmt::format(R"(<clipPath id="mask{0}"><rect x="{1:.1f}" y="{2:.1f}" width="{3:.1f}" )"
                               R"svg(height="{4:.1f}"/></clipPath><g clip-path="url(#mask{0})">)svg"
                               "\n",
                               ++clipCount, inner->left, inner->top, inner->width, inner->height);
        }
        for (GameObject* child : node.Children())
            Walk(*child, camera, scale);
        // Closes the group and restores the clip together, so that the node's siblings are drawn
        // under the outer mask again.
        if (isMasking) {
            out += "</g>\n";
            clip = outer;
        }
    }
};

} // namespace

namespace SvgSnapshot {

void SetPictureFinder(PictureFinder finder) { CurrentFinder() = std::move(finder); }

Event<std::vector<std::string>&>& OnNotes() {
    static Event<std::vector<std::string>&> notes;
    return notes;
}

std::string Render(const std::string& title) {
    Painter painter;
    int width = Screen::width();
    int height = Screen::height();
    std::vector<std::string> notes;
    // Listeners fill the vector before the header is written, since the number of notes decides
    // the document's height.
    OnNotes().Raise(notes);
    // The notes go in a strip below the display, so that they cover nothing of it.
    constexpr int LINE = 16; // pixels
    // Three notes make 3 * 16 + 8 = 56 pixels.
    const int strip = notes.empty() ? 0 : LINE * static_cast<int>(notes.size()) + 8;
    painter.out =
        fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{4}" viewBox="0 0 {0} {4}" )"
                    R"(font-family="{3}">)"
                    "\n<title>{2}</title>\n"
                    R"(<rect width="{0}" height="{1}" fill="#202020"/>)"
                    "\n",
                    width, height, Escape(title), FONT_FAMILY, height + strip);
    std::vector<Canvas*> roots;
    for (Canvas* canvas : Canvas::All())
        if (canvas->isRootCanvas())
            roots.push_back(canvas);
    // Overlay canvases go last and so on top of the others, whatever their sortingOrder; within
    // each group the lower order comes first. The stable sort leaves equals in the order
    // Canvas::All() gave.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        bool overlayA = a->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        bool overlayB = b->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        return overlayA != overlayB ? !overlayA : a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* canvas : roots)
        painter.Walk(canvas->gameObject(), canvas->EventCamera(), canvas->scaleFactor());
    // Written after the canvases, so labels lie over them. The y given is the label's lower edge
    // because SVG places text by its baseline.
    for (const GuiLabel& label : ImmediateGui::Labels())
        painter.out += fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="{}" fill="{}">{}</text>)"
                                   "\n",
                                   label.rect.x, label.rect.y + label.rect.height, label.style.fontSize,
                                   Rgb(label.style.textColor), Escape(label.text));
    if (!notes.empty()) {
        painter.out += fmt::format(R"(<g id="notes"><rect x="0" y="{}" width="{}" height="{}" fill="#000000"/>)"
                                   "\n",
                                   height, width, strip);
        // For a display 600 high the baselines are 616, 632 and so on, inside the strip.
        for (std::size_t i = 0; i < notes.size(); ++i)
            painter.out += fmt::format(R"(<text x="8" y="{}" font-size="12" fill="#ffff80">{}</text>)"
                                       "\n",
                                       height + LINE * static_cast<int>(i + 1), Escape(notes[i]));
        painter.out += "</g>\n";
    }
    painter.out += "</svg>\n";
    return painter.out;
}

} // namespace SvgSnapshot
