#pragma once
// A window under the keyboard: focus frames shown from the start, not only
// after the first Tab (Space on a check box must not tick it unseen), and the
// pop-up menu of the focused control on Shift+F10.

class QWidget;

namespace zorvell::ui {

// For `window` and every control in it, also after each time it is shown
// again (the toolkit forgets this on every show).
void ShowFocusFramesFromTheStart(QWidget* window);
// Shift+F10 makes the request the Menu key makes: to the focused control of
// `window`, at its text cursor or current cell.
void OpenContextMenusFromTheKeyboard(QWidget* window);

}  // namespace zorvell::ui
