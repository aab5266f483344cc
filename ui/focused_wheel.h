#pragma once
// A control that takes the mouse wheel only while it has the keyboard focus.

class QWidget;

namespace zorvell::ui {

// The wheel no longer gives `control` the focus, and while it lacks the focus a
// wheel turn over it goes on to its parents (scrolling whatever holds it)
// instead of changing its value.
void TakeWheelOnlyWhenFocused(QWidget* control);

}  // namespace zorvell::ui
