/*
 * Sets the attribute that makes a window draw focus frames, once at the call and again on every
 * Show event, through an event filter the window owns.
 */
#include "ui/focus_frames.h"

#include <QEvent>
#include <QWidget>

namespace zorvell::ui {

namespace {

class FocusFramesAlwaysShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        // The window still handles its Show event itself.
        return false;
    }
};

}  // namespace

void ShowFocusFramesFromTheStart(QWidget* window) {
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    window->installEventFilter(new FocusFramesAlwaysShown(window));
}

}  // namespace zorvell::ui
