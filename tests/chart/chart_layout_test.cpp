// Where the chart's parts go, and how segments are cut to the plot.

#include "chart/chart_layout.h"
#include "chart/clipping.h"

#include "qt_app.h"
#include "window_chart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorvell::chart {
namespace {

// ---------------------------------------------------------------- clipping

TEST(ClipSegmentTest, CutsToTheRectangle) {
    const QRectF r(0, 0, 10, 10);
    // a2 and b2 are the ends expected after the cut; they count only where kept is true.
    struct Case {
        const char* what;
        QPointF a, b;
        bool kept;
        QPointF a2, b2;
    };
    // The segment passing by a corner lies on x + y = -1. Its bounding box overlaps the rectangle
    // although the line misses it, so comparing boxes would not be enough. The one-point cases
    // have no direction and must be decided by position alone.
    const Case cases[] = {
        {"inside", {1, 1}, {9, 9}, true, {1, 1}, {9, 9}},
        {"across the left edge", {-10, 5}, {5, 5}, true, {0, 5}, {5, 5}},
        {"across both sides", {-10, 5}, {20, 5}, true, {0, 5}, {10, 5}},
        {"into the top", {5, 5}, {5, -5}, true, {5, 5}, {5, 0}},
        {"diagonal through the corners", {-5, -5}, {15, 15}, true, {0, 0}, {10, 10}},
        {"vertical, outside", {-1, -5}, {-1, 15}, false, {}, {}},
        {"wholly above", {0, -5}, {10, -1}, false, {}, {}},
        {"passing by a corner", {-5, 4}, {4, -5}, false, {}, {}},
        {"one point inside", {3, 3}, {3, 3}, true, {3, 3}, {3, 3}},
        {"one point outside", {30, 3}, {30, 3}, false, {}, {}},
        {"on the edge", {0, 0}, {0, 10}, true, {0, 0}, {0, 10}},
    };
    for (const Case& c : cases) {
        // ClipSegment moves the ends it is given, so it works on copies.
        QPointF a = c.a, b = c.b;
        ASSERT_EQ(ClipSegment(a, b, r), c.kept) << c.what;
        // Nothing is asked of the ends of a rejected segment.
        if (!c.kept) continue;
        EXPECT_NEAR(a.x(), c.a2.x(), 1e-12) << c.what;
        EXPECT_NEAR(a.y(), c.a2.y(), 1e-12) << c.what;
        EXPECT_NEAR(b.x(), c.b2.x(), 1e-12) << c.what;
        EXPECT_NEAR(b.y(), c.b2.y(), 1e-12) << c.what;
    }
}

// ---------------------------------------------------------------- layout

TEST(HasVisibleTextTest, BlankLinesTakeNoRoom) {
    // An empty list and lines of only spaces or tabs count as no text; one line with a visible
    // character is enough.
    EXPECT_FALSE(HasVisibleText({}));
    EXPECT_FALSE(HasVisibleText({"", "  ", "\t"}));
    EXPECT_TRUE(HasVisibleText({"", "a"}));
}

class ChartLayoutTest : public testing::Test {
protected:
    // Layout measures text, and Qt's font metrics need an application object.
    static void SetUpTestSuite() { test::EnsureApplication(); }

    void SetUp() override {
        test::AddWindowChart(model);
        // The tests below rely on these limits: x spans 20 units and y spans 344.
        model.bottomAxis().setRange(-7, 13);
        model.leftAxis().setRange(-96, 248);
    }

    // Computed anew on each call, so a test can change the model and compare the layouts before
    // and after.
    ChartPaintLayout Layout() const { return ComputeLayout(model, target); }

    ChartModel model;
    const QRectF target{0, 0, 503, 327};
};

TEST_F(ChartLayoutTest, PartsStackFromTitleToLegendInsideTheTarget) {
    const ChartPaintLayout l = Layout();
    const QRectF& plot = l.geometry.plot;
    EXPECT_EQ(l.geometry.chart, target);
    EXPECT_TRUE(target.contains(plot));
    EXPECT_TRUE(target.contains(l.legendBox));
    // Title, plot, bottom labels, bottom title and legend from top to bottom.
    EXPECT_LT(l.titleTop + l.titleLineHeight, plot.top());
    EXPECT_GT(l.xLabelTop, plot.bottom());
    // This and the next check let parts touch but not overlap.
    EXPECT_GE(l.bottomTitleTop, l.xLabelTop + l.xLabelHeight);
    EXPECT_GE(l.legendBox.top(), l.bottomTitleTop + l.bottomTitleHeight);
    // Left title, left labels, plot from left to right.
    EXPECT_LT(l.leftTitleCentreX + l.leftTitleWidth / 2, l.yLabelRight - l.yTicks.widest);
    EXPECT_LT(l.yLabelRight, plot.left());
    // The legend is centred under the chart, one entry per series.
    EXPECT_NEAR(l.legendBox.center().x(), target.center().x(), 1);
    ASSERT_EQ(l.legend.size(), 2u);
    EXPECT_LT(l.legend[0].rect.right(), l.legend[1].rect.left());
}

TEST_F(ChartLayoutTest, TheProjectionSpansThePlotWithTheAxisRange) {
    const ChartLayout l = LayoutChart(model, target);
    // Pixel y grows downwards, so the lowest value, -96, belongs at plot.bottom() and 248 at
    // plot.top().
    const QPointF lowerLeft = l.projection.map(-7, -96);
    const QPointF upperRight = l.projection.map(13, 248);
    EXPECT_DOUBLE_EQ(lowerLeft.x(), l.plot.left());
    EXPECT_DOUBLE_EQ(lowerLeft.y(), l.plot.bottom());
    EXPECT_DOUBLE_EQ(upperRight.x(), l.plot.right());
    EXPECT_DOUBLE_EQ(upperRight.y(), l.plot.top());
    long double x = 0, y = 0;
    // The plot's centre must give the middle of both ranges: (-7 + 13) / 2 = 3 and (-96 + 248) / 2
    // = 76.
    l.projection.unmap(l.plot.center(), x, y);
    EXPECT_NEAR(static_cast<double>(x), 3, 0.1);
    EXPECT_NEAR(static_cast<double>(y), 76, 1);
}

TEST_F(ChartLayoutTest, EmptyTitlesAndLegendGiveThePlotTheirRoom) {
    // Taken before the titles are blanked, as the measure for the bare layout.
    const QRectF full = Layout().geometry.plot;
    // Some of the titles are empty and some a single space, because both must give up their room.
    model.setTitleLines({"", " "});
    model.bottomAxis().setTitle("");
    model.leftAxis().setTitle(" ");
    const ChartPaintLayout bare = Layout();
    // The plot grows upwards, downwards and to the left, so its top and left get smaller and its
    // bottom larger.
    EXPECT_LT(bare.geometry.plot.top(), full.top());
    EXPECT_GT(bare.geometry.plot.bottom(), full.bottom());
    EXPECT_LT(bare.geometry.plot.left(), full.left());
    EXPECT_EQ(bare.bottomTitleHeight, 0);
    EXPECT_EQ(bare.leftTitleWidth, 0);
}

TEST_F(ChartLayoutTest, BottomLabelsKeepApartOnANarrowAxis) {
    const QFontMetricsF fm(model.bottomAxis().labelsStyle().font);
    // Limits of seven digits make wide labels, which crowd a short axis.
    const ScaleRange range{-1234567.5L, 9876543.25L, 0};
    for (double length : {200.0, 300.0, 420.0, 500.0}) {
        const AxisTicks t = MakeXTicks(range, length, fm);
        ASSERT_FALSE(t.div.ticks.empty()) << length;
        // Each tick needs its own label, so labels may not be dropped to make room; the ticks
        // themselves must be fewer.
        ASSERT_EQ(static_cast<std::size_t>(t.labels.size()), t.div.ticks.size());
        // A single tick has no neighbour to keep apart from.
        if (t.div.ticks.size() < 2) continue;
        // The step's share of the range, in pixels. A step of 2000000 in this range of 11111110.75
        // is about 0.18 of it, or 36 pixels on an axis of 200.
        const double spacing = length * static_cast<double>(t.div.step / (range.upper - range.lower));
        // Neighbouring labels centred on their ticks reach at most half the widest width towards
        // each other, so this spacing keeps them from overlapping.
        EXPECT_GE(spacing, t.widest) << length;
    }
}

}  // namespace
}  // namespace zorvell::chart
