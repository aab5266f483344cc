// The chart widget's mouse: rubber-band zoom, undo by a reverse drag,
// scrolling with the right button, pop-up menu on a plain right click.

#include "chart/chart_widget.h"

#include "chart/chart_renderer.h"
#include "qt_app.h"
#include "window_chart.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

namespace zorvell::chart {
namespace {

// Plays mouse gestures on a ChartWidget by sending it Qt events, then checks what became of the
// model's axis ranges. At turns axis values into a widget position, Drag turns two positions into
// a press, two moves and a release, and Range reads the four ends back as one comparable value.
// Positions depend on the current ranges and the widget's size, so At normally has to be called
// after the last range change. The last two tests need no mouse: one sends a tooltip event, the
// other examines the painted widget.
struct AxisRange {
    double xMin, xMax, yMin, yMax;
    // Compares the four ends exactly, so a restored range must hold the very numbers it had
    // before, not recalculated ones.
    bool operator==(const AxisRange&) const = default;
};

class ChartWidgetTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }

    ChartWidgetTest() : widget(&model) {
        // The widget is not shown in most tests, so it gets its size here; every pixel position
        // below depends on it.
        widget.resize(505, 329);
        test::AddWindowChart(model);
        SetRange({-7, 13, -96, 248});
    }

    void SetRange(const AxisRange& r) {
        model.bottomAxis().setRange(r.xMin, r.xMax);
        model.leftAxis().setRange(r.yMin, r.yMax);
    }

    AxisRange Range() const {
        return {model.bottomAxis().minimum(), model.bottomAxis().maximum(), model.leftAxis().minimum(),
                model.leftAxis().maximum()};
    }

    // Widget position of a pair of axis values.
    QPoint At(double x, double y) const {
        // Works on the area inside the border with the widget as the device. toPoint then rounds
        // to whole pixels, so reading a position back can give a slightly different value.
        const ChartLayout layout = LayoutChart(model, widget.contentsRect(), &widget);
        return layout.projection.map(x, y).toPoint();
    }

    void Send(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, buttons,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the effect on the model can be checked as soon as it
        // returns.
        QApplication::sendEvent(&widget, &event);
    }

    void Drag(Qt::MouseButton button, const QPoint& from, const QPoint& to) {
        Send(QEvent::MouseButtonPress, from, button, button);
        const QPoint mid = (from + to) / 2;
        // A move changes no button, so the held one appears only in the last argument; on release
        // it is the other way round. With equal start and end the moves go nowhere and the gesture
        // is a plain click.
        Send(QEvent::MouseMove, mid, Qt::NoButton, button);
        Send(QEvent::MouseMove, to, Qt::NoButton, button);
        Send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }

    // Half a pixel's worth of value on each axis.
    AxisRange Tolerance() const {
        const QRectF plot = widget.plotRect();
        const AxisRange r = Range();
        const double dx = (r.xMax - r.xMin) / plot.width();
        const double dy = (r.yMax - r.yMin) / plot.height();
        return {dx, dx, dy, dy};
    }

    // Declared before the widget, which is built with its address: members are destroyed in
    // reverse order, so the model outlives the widget.
    ChartModel model;
    ChartWidget widget;
};

TEST_F(ChartWidgetTest, DragTowardsLowerRightZoomsToTheBand) {
    const AxisRange before = Range();
    // Screen y grows downwards, so (0, 200) is the upper left corner of the band and (8, 0) the
    // lower right.
    Drag(Qt::LeftButton, At(0, 200), At(8, 0));
    const AxisRange after = Range();
    const AxisRange tol = Tolerance();
    // The band's corners were rounded to whole pixels of the old scale.
    const double oldPixelX = (before.xMax - before.xMin) / widget.plotRect().width();
    const double oldPixelY = (before.yMax - before.yMin) / widget.plotRect().height();
    EXPECT_NEAR(after.xMin, 0, oldPixelX + tol.xMin);
    EXPECT_NEAR(after.xMax, 8, oldPixelX + tol.xMax);
    EXPECT_NEAR(after.yMin, 0, oldPixelY + tol.yMin);
    EXPECT_NEAR(after.yMax, 200, oldPixelY + tol.yMax);
}

TEST_F(ChartWidgetTest, DragTowardsUpperLeftRestoresTheRangeBeforeTheFirstZoom) {
    const AxisRange original = Range();
    Drag(Qt::LeftButton, At(0, 200), At(8, 0));
    // The second band lies inside the first, and At already works on the zoomed ranges here.
    Drag(Qt::LeftButton, At(2, 100), At(4, 50));
    ASSERT_NE(Range(), original);
    Drag(Qt::LeftButton, At(4, 50), At(2, 100));
    // One reverse drag undoes both zooms at once, not just the latest.
    EXPECT_EQ(Range(), original);
    // Nothing left to restore.
    Drag(Qt::LeftButton, At(4, 50), At(2, 100));
    EXPECT_EQ(Range(), original);
}

TEST_F(ChartWidgetTest, ReverseDragKeepsARangeTheProgramSetSinceTheZoom) {
    Drag(Qt::LeftButton, At(0, 200), At(8, 0));
    const AxisRange recalculated{-497, 503, -8524, 8676};
    SetRange(recalculated);
    // This drag runs to the upper left and would bring back -7…13 if the range from before the
    // zoom were still remembered.
    Drag(Qt::LeftButton, At(100, 0), At(-100, 2000));
    EXPECT_EQ(Range(), recalculated);
}

TEST_F(ChartWidgetTest, ClicksAndSidewaysDragsLeaveTheAxes) {
    const AxisRange original = Range();
    const QPoint p = At(3, 50);
    Drag(Qt::LeftButton, p, p);
    // A single pixel of movement in each direction still counts as a click, not as a band to zoom
    // to.
    Drag(Qt::LeftButton, p, p + QPoint(1, 1));
    Drag(Qt::LeftButton, p, p + QPoint(60, -40));  // lower-left and upper-right do nothing
    Drag(Qt::LeftButton, p, p + QPoint(-60, 40));
    EXPECT_EQ(Range(), original);
}

TEST_F(ChartWidgetTest, ZoomFromAZeroWidthAxis) {
    SetRange({3, 3, -96, 248});
    // Even with both ends at 3, the projection has to put 2.9 and 3.1 on different pixels, or
    // there would be no band to drag.
    const QPoint from = At(2.9, 200);
    const QPoint to = At(3.1, 0);
    EXPECT_NO_THROW(Drag(Qt::LeftButton, from, to));
    EXPECT_LT(model.bottomAxis().minimum(), 3);
    EXPECT_GT(model.bottomAxis().maximum(), 3);
    // These positions date from before the zoom; for a reverse drag only the direction matters.
    Drag(Qt::LeftButton, to, from);
    EXPECT_EQ(Range(), (AxisRange{3, 3, -96, 248}));
}

TEST_F(ChartWidgetTest, RightDragScrollsBothAxes) {
    const AxisRange before = Range();
    const QPoint from = At(3, 50);
    Drag(Qt::RightButton, from, from + QPoint(40, -30));
    const AxisRange after = Range();
    // The values move with the pointer: dragging right and up shows smaller x and y.
    EXPECT_LT(after.xMin, before.xMin);
    EXPECT_LT(after.yMin, before.yMin);
    EXPECT_DOUBLE_EQ(after.xMax - after.xMin, before.xMax - before.xMin);
    EXPECT_NEAR(after.yMax - after.yMin, before.yMax - before.yMin, 1e-9);
    // The value under the start point is now under the end point.
    const QPoint end = At(3, 50);
    // At now uses the scrolled range. Rounding may cost one pixel on each axis, hence a limit of 2
    // for the sum.
    EXPECT_LE((end - (from + QPoint(40, -30))).manhattanLength(), 2);
}

TEST_F(ChartWidgetTest, ScrollingAcrossTheOldRangeNeverRejects) {
    // Far scrolls move both ends past each other's old values in both directions.
    SetRange({0, 1, 0, 1});
    // Computed once and used as a fixed pixel: the ranges move on from one drag to the next, and
    // each drag starts where the last one left them.
    const QPoint centre = At(0.5, 0.5);
    for (const QPoint& d : {QPoint(-400, 250), QPoint(400, -250), QPoint(400, 250), QPoint(-400, -250)}) {
        const AxisRange before = Range();
        EXPECT_NO_THROW(Drag(Qt::RightButton, centre, centre + d));
        EXPECT_NE(Range(), before);
    }
    SetRange({5, 5, -1e300, -1e300});
    EXPECT_NO_THROW(Drag(Qt::RightButton, centre, centre + QPoint(-100, 100)));
    // Scrolling shifts both ends alike, so the axis keeps its zero width. Dragging to the left
    // shows larger x, so it ends up above 5.
    EXPECT_EQ(model.bottomAxis().minimum(), model.bottomAxis().maximum());
    EXPECT_GT(model.bottomAxis().minimum(), 5);
}

TEST_F(ChartWidgetTest, PlainRightClickShowsThePopupMenu) {
    QMenu menu;
    menu.addAction("表示範囲を拡大(&L)");
    // No menu set: nothing happens.
    const AxisRange before = Range();
    Drag(Qt::RightButton, At(3, 50), At(3, 50));
    EXPECT_FALSE(menu.isVisible());

    widget.setPopupMenu(&menu);
    Drag(Qt::RightButton, At(3, 50), At(3, 50));
    // The menu is still open when Drag returns, so the widget must not wait for the user's choice
    // while it handles the click.
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    EXPECT_EQ(Range(), before);

    // A scroll is no click.
    Drag(Qt::RightButton, At(3, 50), At(3, 50) + QPoint(30, 0));
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(ChartWidgetTest, ShowsNoTooltip) {
    // With a text set, a plain QWidget would answer the event below by showing it.
    widget.setToolTip("メイン画面");
    widget.show();
    const QPoint pos = At(3, 50);
    QHelpEvent event(QEvent::ToolTip, pos, widget.mapToGlobal(pos));
    QApplication::sendEvent(&widget, &event);
    EXPECT_FALSE(QToolTip::isVisible());
    widget.hide();
}

TEST_F(ChartWidgetTest, PaintsTheModel) {
    model.setBackWallColour(0x0000FF);
    // grab() paints the widget into a pixmap without it being on screen. The low byte of the wall
    // colour is red, so 0x0000FF must come out as (255, 0, 0).
    const QImage image = widget.grab().toImage();
    const QPoint centre = widget.plotRect().center().toPoint() + QPoint(3, 3);
    EXPECT_EQ(image.pixelColor(centre), QColor(255, 0, 0));
    // The single-line border.
    EXPECT_EQ(image.pixelColor(0, 0).lightness(), 0);
}

}  // namespace
}  // namespace zorvell::chart
