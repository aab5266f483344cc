#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zorvell::ui {

QPoint CentredWindowPosition(const QSize& screen, const QSize& outer) {
    // C++ integer division truncates toward zero.
    return {(screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2};
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The whole screen, not its work area.
    const QRect whole = screen->geometry();
    window->move(whole.topLeft() + CentredWindowPosition(whole.size(), window->frameGeometry().size()));
}

}  // namespace zorvell::ui
