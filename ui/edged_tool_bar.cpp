/*
 * Replaces a few style metrics of a tool bar and draws two nested one-pixel outlines over what
 * QToolBar paints.
 */
#include "ui/edged_tool_bar.h"

#include <QPainter>

namespace zorvell::ui {

int ToolBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ToolBarFrameWidth: return 2;
    case PM_ToolBarItemMargin: return 0;
    case PM_ToolBarItemSpacing: return 0;
    case PM_ToolBarSeparatorExtent: return 8;
    case PM_ToolBarHandleExtent: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void EdgedToolBar::paintEvent(QPaintEvent* event) {
    QToolBar::paintEvent(event);
    QPainter painter(this);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, so a bar
    // 100 wide needs 99 here to keep its right edge in view.
    QRect r = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(r);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(r.adjusted(1, 1, -1, -1));
}

}  // namespace zorvell::ui
