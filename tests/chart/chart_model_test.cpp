// Chart model: axis range rules, series order, change notification.

#include "chart/chart_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace zorvell::chart {
namespace {

// Drives a ChartModel through its public setters and reads the results back, covering the axes'
// range rules, the x order of the series' points, the batching of change signals and the packing
// of colours. Tests of notification attach a ChangeCounter once their setup is done, so its count
// covers just the calls under test. Each test builds its own model, which leaves no state shared
// between tests. The two messages here are matched in full against what() of AxisRangeError.
const char* const kMinimumError = "軸の最小値は最大値以下でなければなりません";
const char* const kMaximumError = "軸の最大値は最小値以上でなければなりません";

// Counts changed() signals.
struct ChangeCounter {
    // The lambda holds this counter's address and the connection names no receiver object, so the
    // counter must stay where it is while the model can still signal.
    explicit ChangeCounter(ChartModel& model) {
        QObject::connect(&model, &ChartModel::changed, [this] { ++count; });
    }
    int count = 0;
};

TEST(AxisTest, RejectsMinimumAboveMaximumAndMaximumBelowMinimum) {
    ChartModel model;
    Axis& axis = model.bottomAxis();
    axis.setRange(-7, 13);
    // EXPECT_THROW would check the type alone; catching by hand lets the message be compared,
    // which tells which of the two ends was refused.
    try {
        axis.setMinimum(13.5);
        FAIL() << "minimum above maximum accepted";
    } catch (const AxisRangeError& e) {
        EXPECT_STREQ(e.what(), kMinimumError);
    }
    try {
        axis.setMaximum(-7.5);
        FAIL() << "maximum below minimum accepted";
    } catch (const AxisRangeError& e) {
        EXPECT_STREQ(e.what(), kMaximumError);
    }
    // The refused values, half a unit beyond the opposite end, must not have been stored.
    EXPECT_EQ(axis.minimum(), -7);
    EXPECT_EQ(axis.maximum(), 13);
    // Equal ends are a valid (zero-width) axis.
    axis.setMinimum(13);
    EXPECT_EQ(axis.minimum(), 13);
    // The minimum is already 13 here, so this meets the equal-ends case from the maximum's side.
    axis.setMaximum(13);
    EXPECT_EQ(axis.maximum(), 13);
}

struct RangeChange {
    const char* name;
    double oldMin, oldMax, newMin, newMax;
};

// The rows cover where the new range can lie relative to the old one, touching and zero-width
// ranges included. In the huge rows both ends are finite, but the width, 3.4e308, overflows a
// double to infinity, so setRange must not depend on computing maximum minus minimum.
const RangeChange kChanges[] = {
    {"wholly below", -7, 13, -500, -100},
    {"wholly above", -7, 13, 100, 500},
    {"new maximum equals old minimum", -7, 13, -20, -7},
    {"overlapping lower", -7, 13, -10, 5},
    {"overlapping upper", -7, 13, 0, 20},
    {"inside", -7, 13, -1, 1},
    {"around", -7, 13, -100, 100},
    {"zero width to below", 3, 3, -5, -4},
    {"zero width to above", 3, 3, 4, 5},
    {"to zero width below", -7, 13, -50, -50},
    {"to zero width above", -7, 13, 50, 50},
    {"huge", -1, 1, -1.7e308, 1.7e308},
    {"from huge to tiny", -1.7e308, 1.7e308, 1e-300, 2e-300},
};

TEST(AxisTest, SetRangeAcceptsEveryNewRange) {
    for (const RangeChange& c : kChanges) {
        SCOPED_TRACE(c.name);
        // A fresh model for each row keeps the previous row's range from deciding the outcome.
        ChartModel model;
        for (Axis* axis : {&model.bottomAxis(), &model.leftAxis()}) {
            axis->setRange(c.oldMin, c.oldMax);
            EXPECT_NO_THROW(axis->setRange(c.newMin, c.newMax));
            EXPECT_EQ(axis->minimum(), c.newMin);
            EXPECT_EQ(axis->maximum(), c.newMax);
        }
    }
}

TEST(AxisTest, NaiveOrderIsRejectedForDisjointRanges) {
    ChartModel model;
    Axis& axis = model.leftAxis();
    axis.setRange(-7, 13);
    EXPECT_THROW(axis.setMinimum(100), AxisRangeError);  // above: minimum first fails
    EXPECT_THROW(axis.setMaximum(-100), AxisRangeError);  // below: maximum first fails
    EXPECT_EQ(axis.minimum(), -7);
    EXPECT_EQ(axis.maximum(), 13);
}

TEST(AxisTest, SetRangeRefusesReversedEndsWithoutChangingAnything) {
    ChartModel model;
    Axis& axis = model.bottomAxis();
    axis.setRange(-7, 13);
    ChangeCounter changes(model);
    // Taken alone, a maximum of 10 is valid against the old minimum of -7, and only the minimum of
    // 20 would then fail, leaving -7..10 behind. The ends therefore have to be checked against
    // each other before either is stored.
    EXPECT_THROW(axis.setRange(20, 10), AxisRangeError);
    EXPECT_EQ(axis.minimum(), -7);
    EXPECT_EQ(axis.maximum(), 13);
    EXPECT_EQ(changes.count, 0);
}

// Ordered comparisons with NaN are false, so a NaN end counts as neither above nor below the other
// and is not refused.
TEST(AxisTest, NonFiniteValuesAreStoredWithoutThrowing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ChartModel model;
    Axis& axis = model.bottomAxis();
    EXPECT_NO_THROW(axis.setRange(-inf, inf));
    EXPECT_NO_THROW(axis.setMaximum(nan));
    EXPECT_NO_THROW(axis.setMinimum(nan));
    // NaN is unequal even to itself, so isnan is needed where EXPECT_EQ would fail.
    EXPECT_TRUE(std::isnan(axis.minimum()));
    // An axis whose ends are both NaN must still accept an ordinary range.
    EXPECT_NO_THROW(axis.setRange(-1, 1));
    EXPECT_EQ(axis.minimum(), -1);
    EXPECT_EQ(axis.maximum(), 1);
}

TEST(AxisTest, ColourShortcutsEditTheStyles) {
    ChartModel model;
    Axis& axis = model.leftAxis();
    axis.setTitleColour(clNavy);
    axis.setLabelsColour(clRed);
    EXPECT_EQ(axis.titleStyle().colour, clNavy);
    EXPECT_EQ(axis.labelsStyle().colour, clRed);
    // This is a copy; the new colour reaches the axis through setTitleStyle, and the shortcut
    // getter must then see it.
    TextStyle style = axis.titleStyle();
    style.colour = clBlue;
    axis.setTitleStyle(style);
    EXPECT_EQ(axis.titleColour(), clBlue);
}

std::vector<QPointF> PointsOf(const Series& s) {
    std::vector<QPointF> out;
    for (int i = 0; i < s.count(); ++i) out.push_back(s.point(i));
    return out;
}

TEST(SeriesTest, KeepsAscendingXStableForEqualX) {
    ChartModel model;
    Series& s = model.addSeries(Series::Kind::Points, "実測値", clBlue);
    const double xs[] = {5, -2, 8, 0, 5, 1, -2, 5};
    // y records the order of adding, which makes ties visible: x = 5 arrives as 0, 4 and 7 and
    // must come out in that order, as must x = -2 with 1 and 6.
    for (int i = 0; i < 8; ++i) s.addPoint(xs[i], i);
    const std::vector<QPointF> expected = {{-2, 1}, {-2, 6}, {0, 3}, {1, 5}, {5, 0}, {5, 4}, {5, 7}, {8, 2}};
    EXPECT_EQ(PointsOf(s), expected);
    // Adding after a read keeps the order too.
    s.addPoint(0.5, 9);
    EXPECT_EQ(s.count(), 9);
    // 0.5 falls behind -2, -2 and 0, hence index 3.
    EXPECT_EQ(s.point(3), QPointF(0.5, 9));
}

TEST(SeriesTest, ManyPointsInReverseOrder) {
    ChartModel model;
    Series& s = model.addSeries(Series::Kind::Line, "計算値", clRed);
    // The worst case for keeping order: x falls from 9.99 to 0, so each point belongs before all
    // those already added.
    for (int i = 999; i >= 0; --i) s.addPoint(i * 0.01, -i);
    ASSERT_EQ(s.count(), 1000);
    for (int i = 1; i < s.count(); ++i) ASSERT_LT(s.point(i - 1).x(), s.point(i).x()) << i;
}

TEST(SeriesTest, NonFiniteXDoNotDisturbTheOrder) {
    ChartModel model;
    Series& s = model.addSeries(Series::Kind::Points, "", clBlue);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Under a plain less-than, NaN seems equal to every number, which breaks the strict weak
    // ordering that standard sorts and binary searches require. The test leaves open where the NaN
    // points go and checks the order of the rest.
    for (double x : {3.0, nan, -inf, 1.0, nan, inf, 2.0}) s.addPoint(x, 0);
    ASSERT_EQ(s.count(), 7);
    std::vector<double> comparable;
    for (const QPointF& p : s.points()) {
        if (!std::isnan(p.x())) comparable.push_back(p.x());
    }
    EXPECT_EQ(comparable, (std::vector<double>{-inf, 1, 2, 3, inf}));
}

TEST(SeriesTest, ClearEmpties) {
    ChartModel model;
    Series& s = model.addSeries(Series::Kind::Points, "", clBlue);
    s.addPoint(2, 1);
    s.addPoint(1, 2);
    // The points went in out of order and were not read before clearing; the single point added
    // next shows that nothing of them returns.
    s.clear();
    EXPECT_EQ(s.count(), 0);
    s.addPoint(7, 7);
    EXPECT_EQ(PointsOf(s), std::vector<QPointF>{QPointF(7, 7)});
}

TEST(ChartModelTest, EveryMutationNotifiesOnce) {
    ChartModel model;
    Series& s = model.addSeries(Series::Kind::Line, "計算値", clRed);
    ChangeCounter changes(model);
    // The entries run in sequence on one model, so each must really change the state its
    // predecessors left. Clearing comes after addPoint so that there is a point to remove.
    const std::vector<std::function<void()>> mutations = {
        [&] {
            model.setTitleLines({"a", "b"});
        },
        [&] { model.setTitleColour(clNavy); },
        [&] { model.bottomAxis().setMaximum(200); },
        [&] { model.leftAxis().setMinimum(-5); },
        [&] { model.bottomAxis().setRange(500, 600); },
        [&] { model.leftAxis().setTitle("出力 y"); },
        [&] { model.bottomAxis().setLabelsColour(clRed); },
        [&] { model.setGradientStartColour(clBlue); },
        [&] { model.setGradientEndColour(clBlue); },
        [&] { model.setGradientVisible(false); },
        [&] { model.setBackWallColour(clRed); },
        [&] { model.setBottomWallColour(clRed); },
        [&] { model.setLeftWallColour(clRed); },
        [&] { model.setView3D(true); },
        [&] { model.setElevation(330); },
        [&] { model.setRotation(330); },
        [&] { model.setDepthPercent(20); },
        [&] { model.setOrthogonal(true); },
        [&] { s.setColour(clLime); },
        [&] { s.addPoint(1, 2); },
        [&] { s.clear(); },
    };
    for (std::size_t i = 0; i < mutations.size(); ++i) {
        // Counting from here keeps one wrong entry from failing those after it.
        const int before = changes.count;
        mutations[i]();
        EXPECT_EQ(changes.count, before + 1) << "mutation " << i;
    }
}

TEST(ChartModelTest, BatchNotifiesOnceAtTheOutermostEnd) {
    ChartModel model;
    Series& points = model.addSeries(Series::Kind::Points, "実測値", clBlue);
    Series& curve = model.addSeries(Series::Kind::Line, "計算値", clRed);
    ChangeCounter changes(model);
    model.beginUpdate();
    points.clear();
    model.beginUpdate();
    for (int i = 0; i < 1000; ++i) points.addPoint(1000 - i, i);
    // Closes the inner batch only; the outer one is still open, so the signal must wait through
    // the curve's points and the range as well.
    model.endUpdate();
    for (int i = 0; i <= 100; ++i) curve.addPoint(i, i);
    model.bottomAxis().setRange(-1, 1001);
    EXPECT_EQ(changes.count, 0);
    model.endUpdate();
    EXPECT_EQ(changes.count, 1);

    // What triggers the signal is a change made inside the batch, not the closing call itself.
    model.beginUpdate();
    model.endUpdate();
    EXPECT_EQ(changes.count, 1) << "an empty batch changes nothing";
}

TEST(ChartModelTest, AppearanceShowsEveryTitleAndColourInOneChange) {
    ChartModel model;
    Series& points = model.addSeries(Series::Kind::Points, "実測値", clBlue);
    ChangeCounter changes(model);
    ChartAppearance a;
    a.Titles = {{"一行目", ""}, "温度 [℃]", "抵抗"};
    // The values all differ, so a mix-up between two entries shows. They map by position: the
    // first two are the gradient, the third the title, the next two the bottom and left axes, and
    // the last three the walls.
    a.Colours = {0x010101, 0x020202, 0x030303, 0x040404, 0x050505,
                 0x060606, 0x070707, 0x080808, 0x090909, 0x0A0A0A};
    model.setAppearance(a);
    EXPECT_EQ(changes.count, 1);
    // The empty second line must survive as a line of its own.
    EXPECT_EQ(model.titleLines(), (QStringList{"一行目", ""}));
    EXPECT_EQ(model.bottomAxis().title(), "温度 [℃]");
    EXPECT_EQ(model.leftAxis().title(), "抵抗");
    EXPECT_EQ(model.gradientStartColour(), 0x010101u);
    EXPECT_EQ(model.gradientEndColour(), 0x020202u);
    EXPECT_EQ(model.titleColour(), 0x030303u);
    // An axis colour is both its labels' and its title's.
    EXPECT_EQ(model.bottomAxis().labelsColour(), 0x040404u);
    EXPECT_EQ(model.bottomAxis().titleColour(), 0x040404u);
    EXPECT_EQ(model.leftAxis().labelsColour(), 0x050505u);
    EXPECT_EQ(model.leftAxis().titleColour(), 0x050505u);
    EXPECT_EQ(model.backWallColour(), 0x080808u);
    EXPECT_EQ(model.bottomWallColour(), 0x090909u);
    EXPECT_EQ(model.leftWallColour(), 0x0A0A0Au);
    // The series belong to whoever added them.
    EXPECT_EQ(points.colour(), clBlue);

    model.setAppearance(a);
    EXPECT_EQ(changes.count, 1) << "the same appearance again changes nothing";
}

TEST(ChartModelTest, SeriesKeepTheOrderAdded) {
    ChartModel model;
    model.addSeries(Series::Kind::Line, "計算値", clRed);
    model.addSeries(Series::Kind::Points, "実測値", clBlue);
    // Stops the test here if a series is missing, before series(1) is asked for.
    ASSERT_EQ(model.seriesCount(), 2);
    EXPECT_EQ(model.series(0).title(), "計算値");
    EXPECT_EQ(model.series(0).kind(), Series::Kind::Line);
    EXPECT_EQ(model.series(1).colour(), clBlue);
}

TEST(ColourTest, LowByteIsRed) {
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(clNavy), QColor(0, 0, 128));
    EXPECT_EQ(ToQColor(clWall), QColor(255, 255, 180));
    // A round trip alone would pass if both conversions swapped red and blue; the fixed colours
    // above rule that out. 0x123456 has three different bytes: red 0x56, green 0x34, blue 0x12.
    for (Colour c : {clBlack, clRed, clLime, clYellow, clBlue, clNavy, clWall, Colour{0x123456}}) {
        EXPECT_EQ(FromQColor(ToQColor(c)), c);
    }
}

}  // namespace
}  // namespace zorvell::chart
