/*
 * Marks a window as keyboard-driven now and at each later show, and turns Shift+F10 into a context
 * menu request for its focused control.
 */
#include "ui/keyboard_focus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace zorvell::ui {

namespace {

class FocusFramesAlwaysShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sits on the window alone, so `watched` is a QWidget.
        if (event->type() == QEvent::Show)
            static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};

}  // namespace

void ShowFocusFramesFromTheStart(QWidget* window) {
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    // The window owns the filter.
    window->installEventFilter(new FocusFramesAlwaysShown(window));
}

void OpenContextMenusFromTheKeyboard(QWidget* window) {
    auto* key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), window);
    QObject::connect(key, &QShortcut::activated, window, [window] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window) return;
        // In the control's own coordinates: a cursor at (10, 4), 1 wide and 16 high, gives (10,
        // 11).
        const QPoint pos = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, focus->mapToGlobal(pos));
        // Delivered before the call returns, so the event can live on the stack.
        QCoreApplication::sendEvent(focus, &event);
    });
}

}  // namespace zorvell::ui
