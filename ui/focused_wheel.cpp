#include "ui/focused_wheel.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace zorvell::ui {

namespace {

class UnfocusedWheelFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* control = static_cast<QWidget*>(watched);
        if (control->hasFocus()) return false;
        // Ignored, not eaten: the toolkit passes the turn on to the parent.
        event->ignore();
        return true;
    }
};

}  // namespace

void TakeWheelOnlyWhenFocused(QWidget* control) {
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new UnfocusedWheelFilter(control));
}

}  // namespace zorvell::ui
