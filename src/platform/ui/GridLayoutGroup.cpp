/*
 * Reports the size of a grid of equal cells and places the children in it. Columns and Rows give
 * the counts for the size queries, while SetLayoutAlongAxis derives its own counts from the real
 * rectangle and passes each child a position and the cell size. Under the Flexible constraint the
 * reported height depends on the group's current width, so the horizontal axis has to be settled
 * before the vertical sizes are read.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace {

// Division rounded up: 7 children in rows of 3 give (7 + 2) / 3 = 3 rows. A divisor of zero or
// less returns the dividend instead of dividing.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }

} // namespace

int GridLayoutGroup::Columns(bool isPreferred) const {
    int count = static_cast<int>(RectChildren().size());
    switch (constraint) {
    case Constraint::FixedColumnCount: return std::max(1, constraintCount);
    case Constraint::FixedRowCount: return std::max(1, CeilDiv(count, std::max(1, constraintCount)));
    case Constraint::Flexible:
        // A flexible grid can shrink to one column and prefers a roughly square shape: 10 children
        // give ceil(3.16) = 4 columns.
        return isPreferred ? std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))))) : 1;
    }
    return 1;
}

int GridLayoutGroup::Rows() const {
    int count = static_cast<int>(RectChildren().size());
    switch (constraint) {
    case Constraint::FixedColumnCount: return CeilDiv(count, std::max(1, constraintCount));
    case Constraint::FixedRowCount: return std::max(1, constraintCount);
    case Constraint::Flexible: {
        float width = RectTransform::Of(gameObject()).rect().width;
        // A row of n cells has n - 1 gaps, so one spacing is added before dividing: an inner width
        // of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps float error
        // from losing a column on an exact fit.
        int across = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                             (cellSize.x + spacing.x))));
        return CeilDiv(count, across);
    }
    }
    return 1;
}

float GridLayoutGroup::MinSize(int axis) const {
    if (axis == 0)
        return padding.horizontal() + (cellSize.x + spacing.x) * static_cast<float>(Columns(false)) - spacing.x;
    return padding.vertical() + (cellSize.y + spacing.y) * static_cast<float>(Rows()) - spacing.y;
}

float GridLayoutGroup::PreferredSize(int axis) const {
    if (axis == 0)
        return padding.horizontal() + (cellSize.x + spacing.x) * static_cast<float>(Columns(true)) - spacing.x;
    // The row count has no preferred variant, so both heights are the same.
    return MinSize(1);
}

void GridLayoutGroup::SetLayoutAlongAxis(int axis) {
    std::vector<RectTransform*> children = RectChildren();
    int count = static_cast<int>(children.size());
    if (count == 0)
        return;
    Rect area = RectTransform::Of(gameObject()).rect();
    int across = 1;
    int down = 1;
    if (constraint == Constraint::FixedColumnCount) {
        across = std::max(1, constraintCount);
        down = CeilDiv(count, across);
    } else if (constraint == Constraint::FixedRowCount) {
        down = std::max(1, constraintCount);
        across = CeilDiv(count, down);
    } else {
        across = std::max(1, static_cast<int>(std::floor((area.width - padding.horizontal() + spacing.x + 0.001f) /
                                                         (cellSize.x + spacing.x))));
        down = std::max(1, static_cast<int>(std::floor((area.height - padding.vertical() + spacing.y + 0.001f) /
                                                       (cellSize.y + spacing.y))));
    }
    // Relies on the order of the Corner values: odd ones are on the right, the last two at the
    // bottom. LowerLeft is 2, which gives cornerX 0 and cornerY 1.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis = startAxis == StartAxis::Horizontal ? across : down;
    // Counts only the cells in use, so that alignment moves the filled block: 2 children with room
    // for 5 across make a block 2 wide.
    int actualAcross = startAxis == StartAxis::Horizontal ? std::clamp(across, 1, count)
                                                          : std::clamp(across, 1, CeilDiv(count, perMainAxis));
    int actualDown = startAxis == StartAxis::Horizontal ? std::clamp(down, 1, CeilDiv(count, perMainAxis))
                                                        : std::clamp(down, 1, count);
    Vector2 required{static_cast<float>(actualAcross) * cellSize.x + static_cast<float>(actualAcross - 1) * spacing.x,
                     static_cast<float>(actualDown) * cellSize.y + static_cast<float>(actualDown - 1) * spacing.y};
    float start = StartOffset(axis, axis == 0 ? required.x : required.y);
    for (int i = 0; i < count; ++i) {
        int column = startAxis == StartAxis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int row = startAxis == StartAxis::Horizontal ? i / perMainAxis : i % perMainAxis;
        // Starting from the right or the bottom mirrors the index inside the block: of 3 columns,
        // column 0 becomes 2.
        if (cornerX == 1)
            column = actualAcross - 1 - column;
        if (cornerY == 1)
            row = actualDown - 1 - row;
        if (axis == 0)
            SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 0,
                              start + (cellSize.x + spacing.x) * static_cast<float>(column), cellSize.x);
        else
            SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 1,
                              start + (cellSize.y + spacing.y) * static_cast<float>(row), cellSize.y);
    }
}
