#pragma once
// Where the window "次数の比較" opens: right of the main window where the
// screen has room for it whole; otherwise where it stood when it was last
// open; otherwise over the main window's lower right corner. The point table
// stays in view in every case: the user types on while comparing.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace zorvell::ui {

// The gap between the main window and the comparison window.
inline constexpr int kComparisonGap = 8;

// The frame of the comparison window, of `size` where there is room (it is
// made narrower only where the point table would be hidden otherwise):
// `room` the screen's available area, `main` the main window's frame,
// `pointTable` where the point table is on the screen, `last` the frame's
// top left corner when it was last open.
QRect PlaceComparisonWindow(const QRect& room, const QRect& main, const QRect& pointTable, QSize size,
                            const std::optional<QPoint>& last);

}  // namespace zorvell::ui
