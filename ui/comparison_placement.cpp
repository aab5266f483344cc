#include "ui/comparison_placement.h"

#include <algorithm>

namespace zorvell::ui {

namespace {

// The frame moved into the room as far as it fits, its top left corner kept
// on the screen when it is larger than the room.
QRect IntoRoom(QRect frame, const QRect& room) {
    frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width())));
    frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height())));
    return frame;
}

}  // namespace

QRect PlaceComparisonWindow(const QRect& room, const QRect& main, const QRect& pointTable, QSize size,
                            const std::optional<QPoint>& last) {
    const QRect beside(QPoint(main.right() + 1 + kComparisonGap, main.top()), size);
    if (beside.right() <= room.right()) return IntoRoom(beside, room);

    if (last) {
        const QRect before = IntoRoom(QRect(*last, size), room);
        if (!before.intersects(pointTable)) return before;
    }

    // Over the lower right corner, no further left than the point table's
    // right edge and no wider than what is left of the screen there.
    const int leftmost = pointTable.right() + 1 + kComparisonGap;
    const int width = std::max(1, std::min(size.width(), room.right() + 1 - leftmost));
    QRect corner(QPoint(std::min(main.right(), room.right()) + 1 - width,
                        std::min(main.bottom(), room.bottom()) + 1 - size.height()),
                 QSize(width, size.height()));
    corner = IntoRoom(corner, room);
    if (corner.left() < leftmost) corner.moveLeft(leftmost);
    return corner;
}

}  // namespace zorvell::ui
