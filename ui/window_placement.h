#pragma once
// Placing windows on the screen.

#include <QPoint>
#include <QSize>

class QWidget;

namespace zorvell::ui {

// Top-left corner that centres a window of outer size `outer` on a screen of
// size `screen`: integer halves truncated toward zero, never clamped, so a
// window taller than the screen starts above it.
QPoint CentredWindowPosition(const QSize& screen, const QSize& outer);

// Moves `window` (its frame) to the centre of the whole screen it is on.
void CentreOnScreen(QWidget* window);

}  // namespace zorvell::ui
