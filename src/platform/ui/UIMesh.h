#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Color.h"

// The triangles a graphic would draw, in its rectangle's local space.
struct UIVertex {
    Vector3 position;
    Color color;
    Vector2 uv;
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices; // Three per triangle.

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    void AddVert(Vector3 position, Color color, Vector2 uv = {}) { vertices.push_back({position, color, uv}); }
    void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};
