#pragma once
// Focus frames shown from the start, not only after the first Tab: Space on
// a check box must not tick it unseen.

class QWidget;

namespace zorvell::ui {

// For `window` and every control in it, also after each time it is shown
// again (the toolkit forgets this on every show).
void ShowFocusFramesFromTheStart(QWidget* window);

}  // namespace zorvell::ui
