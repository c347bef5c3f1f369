/*
 * Builds the label's mesh in two passes over the same vertices. The first sets the text in
 * ordinary rows from the top-left corner of the rectangle, and the second swaps the centres over
 * so that rows become columns. Both rely on the fixed corner order of AddCharacter, and the second
 * starts at vertex 0, so the mesh has to arrive empty.
 */
#include "ui/VirticalText.h"

#include <cmath>
#include <string_view>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Utf8.h"

namespace {

// Top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
void AddCharacter(UIMesh& mesh, Vector2 centre, float halfWidth, float halfHeight, Color color) {
    int first = static_cast<int>(mesh.vertices.size());
    float left = centre.x - halfWidth;
    float right = centre.x + halfWidth;
    float top = centre.y + halfHeight;
    float bottom = centre.y - halfHeight;
    mesh.AddVert({left, top, 0}, color, {0, 1});
    mesh.AddVert({right, top, 0}, color, {1, 1});
    mesh.AddVert({right, bottom, 0}, color, {1, 0});
    mesh.AddVert({right, bottom, 0}, color, {1, 0});
    mesh.AddVert({left, bottom, 0}, color, {0, 0});
    mesh.AddVert({left, top, 0}, color, {0, 1});
    mesh.AddTriangle(first, first + 1, first + 2);
    mesh.AddTriangle(first + 3, first + 4, first + 5);
}

} // namespace

void VirticalText::OnPopulateMesh(UIMesh& target) {
    // The text set in rows first, six vertices a character, as a plain label would be.
    Rect area = rectTransform().rect();
    float size = static_cast<float>(fontSize);
    float lineHeight = size * lineSpacing;
    Color shade = color();
    std::string plain = PlainText();
    std::string_view rest = plain;
    float x = area.xMin();
    float y = area.yMax();
    while (!rest.empty()) {
        Utf8::Sequence next = Utf8::Next(rest);
        if (rest.front() == '\n') {
            x = area.xMin();
            y -= lineHeight;
        } else {
            float width = Text::CharacterWidth(rest) * size;
            AddCharacter(target, {x + width / 2, y - size / 2}, width / 2, size / 2, shade);
            x += width;
        }
        rest.remove_prefix(next.length);
    }
    // Then each character moves to its column: its centre (x, y) goes to (-y, -x), upright.
    for (std::size_t first = 0; first + 5 < target.vertices.size(); first += 6) {
        UIVertex* quad = &target.vertices[first];
        // Corners 0 and 2 are opposite, so their mean is the centre. With size 20, width 20 and an
        // area with xMin -50 and yMax 50, the first two centres (-40, 40) and (-20, 40) go to
        // (-40, 40) and (-40, 20), one below the other.
        Vector3 centre = (quad[0].position + quad[2].position) * 0.5f;
        float halfWidth = std::fabs(quad[1].position.x - quad[0].position.x) / 2;
        float halfHeight = std::fabs(quad[1].position.y - quad[2].position.y) / 2;
        Vector2 moved{-centre.y, -centre.x};
        UIMesh one;
        AddCharacter(one, moved, halfWidth, halfHeight, shade);
        // Only positions are copied; colours, texture coordinates and triangles stay as the first
        // pass set them.
        for (int i = 0; i < 6; ++i)
            quad[i].position = one.vertices[static_cast<std::size_t>(i)].position;
    }
}
