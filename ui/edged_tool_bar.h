#pragma once
// The flat tool bar of the forms: buttons side by side without gaps,
// separators 8 pixels wide and an etched edge on all four sides.

#include <QProxyStyle>
#include <QToolBar>

namespace zorvell::ui {

// The tool bar's metrics. Set it on the bar and on every button and separator
// in it: each measures itself with its own style.
class ToolBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

class EdgedToolBar : public QToolBar {
    Q_OBJECT
public:
    using QToolBar::QToolBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zorvell::ui
