// The chart drawn as a box: walls in their colours at every angle, series
// with depth, axes on the box, and nothing cut off at the chart's edges.

#include "chart/box_renderer.h"
#include "chart/chart_renderer.h"

#include "qt_app.h"
#include "window_chart.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace zorvell::chart {
namespace {

constexpr int kWidth = 503;
constexpr int kHeight = 327;
// Wall colours found nowhere else in the picture.
constexpr Colour kBack = 0x30C0E0, kLeft = 0xA06020, kFloor = 0x6080C0;

class BoxRendererTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }

    void SetUp() override {
        model.setGradientVisible(false);
        model.setBackgroundColour(clWhite);
        model.setBackWallColour(kBack);
        model.setLeftWallColour(kLeft);
        model.setBottomWallColour(kFloor);
        test::AddWindowChart(model, &curve, &measured);
        model.bottomAxis().setRange(-7, 13);
        model.leftAxis().setRange(-96, 248);
        model.setView3D(true);
    }

    void SetAngle(int angle) {
        model.setElevation(angle);
        model.setRotation(angle);
    }

    QImage Render() const {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderChart(model, painter, QRectF(0, 0, kWidth, kHeight));
        return image;
    }

    ChartPaintLayout Layout() const {
        QImage device(1, 1, QImage::Format_RGB32);
        return ComputeLayout(model, QRectF(0, 0, kWidth, kHeight), &device);
    }

    ChartModel model;
    Series* curve = nullptr;
    Series* measured = nullptr;
};

int CountColour(const QImage& image, Colour c) {
    const QRgb wanted = ToQColor(c).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == wanted;
    return n;
}

bool IsRedShade(QRgb c) { return qRed(c) > 90 && qGreen(c) < 60 && qBlue(c) < 60; }
bool IsBlueShade(QRgb c) { return qBlue(c) > 90 && qRed(c) < 90 && qGreen(c) < 90; }

// The back wall, the left wall and the floor show in their own colours at
// every angle; perspective shows the side walls even straight on. The flat
// chart shows only the back wall.
TEST_F(BoxRendererTest, WallsShowInTheirColoursAtEveryAngle) {
    for (int angle : {320, 330, 345, 355, 360}) {
        SetAngle(angle);
        const QImage image = Render();
        EXPECT_GT(CountColour(image, kBack), 10000) << angle;
        EXPECT_GT(CountColour(image, kLeft), 300) << angle;
        EXPECT_GT(CountColour(image, kFloor), 300) << angle;
    }
    // The steeper the view, the more of the floor shows.
    SetAngle(320);
    const int steepFloor = CountColour(Render(), kFloor);
    SetAngle(360);
    EXPECT_GT(steepFloor, 4 * CountColour(Render(), kFloor));

    model.setView3D(false);
    const QImage flat = Render();
    EXPECT_GT(CountColour(flat, kBack), 20000);
    EXPECT_EQ(CountColour(flat, kLeft), 0);
    EXPECT_EQ(CountColour(flat, kFloor), 0);
}

// With the sample data and at every angle of the track bar, everything drawn
// keeps off the chart's edges: nothing is cut off there.
TEST_F(BoxRendererTest, NothingReachesTheChartsEdgesAtAnyAngle) {
    const double xs[] = {-2, 0, 1, 2, 4, 5, 6, 8};
    const double ys[] = {80, 3, 62, 93, -10, 28, 122, 162};
    for (int i = 0; i < 8; ++i) measured->addPoint(xs[i], ys[i]);
    for (int i = 0; i <= 100; ++i) curve->addPoint(-7 + 0.2 * i, 40 * std::sin(i * 0.2) + 80);
    for (int angle = 320; angle <= 360; ++angle) {
        SetAngle(angle);
        const QImage image = Render();
        int left = kWidth, right = -1, top = kHeight, bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(left, 2) << angle;
        EXPECT_LE(right, kWidth - 3) << angle;
        EXPECT_GE(top, 2) << angle;
        EXPECT_LE(bottom, kHeight - 3) << angle;

        // The box itself stays inside the room the flat plot takes.
        const ChartPaintLayout l = Layout();
        ASSERT_TRUE(l.view3D);
        for (const BoxPoint& corner : l.box.corners()) {
            const QPointF c = l.box.map(corner);
            EXPECT_TRUE(l.geometry.plot.adjusted(-0.01, -0.01, 0.01, 0.01).contains(c)) << angle;
        }
    }
}

// A flat line is a ribbon as deep as its slab; a point a small solid larger
// than the flat marker.
TEST_F(BoxRendererTest, SeriesAreDrawnWithDepth) {
    for (int x = -10; x <= 20; x += 5) curve->addPoint(x, 80);
    measured->addPoint(3, 200);
    SetAngle(345);
    const QImage image = Render();
    const ChartPaintLayout l = Layout();
    const double bx = l.boxX.transform(3.0L);

    // Down the column through x = 3, the ribbon's red spans its slab's depth.
    const DepthSlab slab = SlabOf(0, 2, l.box.box().depth);
    const QPointF front = l.box.map({bx, l.boxY.transform(80.0L), slab.front});
    const QPointF back = l.box.map({bx, l.boxY.transform(80.0L), slab.back});
    int red = 0;
    const int column = static_cast<int>(std::lround(front.x()));
    for (int y = 0; y < kHeight; ++y) red += IsRedShade(image.pixel(column, y));
    EXPECT_GE(red, std::floor(std::abs(front.y() - back.y())) - 1);
    EXPECT_GE(red, 4);

    int blue = 0;
    const QPointF marker = l.box.map({bx, l.boxY.transform(200.0L), SlabOf(1, 2, l.box.box().depth).front});
    for (int y = -12; y <= 12; ++y)
        for (int x = -12; x <= 12; ++x) blue += IsBlueShade(image.pixel(marker.toPoint() + QPoint(x, y)));
    EXPECT_GT(blue, 7 * 7);

    model.setView3D(false);
    const QImage flat = Render();
    const ChartPaintLayout fl = Layout();
    const int flatColumn = static_cast<int>(std::lround(fl.geometry.projection.map(3, 80).x()));
    int flatRed = 0;
    for (int y = 0; y < kHeight; ++y) flatRed += IsRedShade(flat.pixel(flatColumn, y));
    EXPECT_EQ(flatRed, 1);
}

// The series added later stands in front: the points before the curve.
TEST(DepthSlabTest, LaterSeriesStandInFront) {
    struct Case {
        int series, count;
        DepthSlab slab;
    };
    const Case cases[] = {
        {0, 2, {25, 50}}, {1, 2, {0, 25}}, {0, 1, {0, 50}}, {2, 4, {12.5, 25}}, {0, 0, {0, 50}},
    };
    for (const Case& c : cases) {
        const DepthSlab s = SlabOf(c.series, c.count, 50);
        EXPECT_DOUBLE_EQ(s.front, c.slab.front) << c.series << "/" << c.count;
        EXPECT_DOUBLE_EQ(s.back, c.slab.back) << c.series << "/" << c.count;
    }
}

// The axes run along the box's front edges: the bottom axis's ticks lie on
// the front edge of the floor and the left axis's on the front edge of the
// left wall, and the depth is a tenth of the chart's width.
TEST_F(BoxRendererTest, AxesLieOnTheFrontEdges) {
    for (int angle : {320, 345, 360}) {
        SetAngle(angle);
        const ChartPaintLayout l = Layout();
        EXPECT_NEAR(l.box.box().depth * l.box.scale(), kWidth * 0.1, 0.5);
        EXPECT_GE(l.xTicks.div.ticks.size(), 3u) << angle;
        EXPECT_GE(l.yTicks.div.ticks.size(), 3u) << angle;
        const QImage image = Render();
        // The tick mark below the front edge is dark.
        for (long double v : l.xTicks.div.ticks) {
            const QPoint at = l.box.map({static_cast<double>(l.boxX.transform(v)), 0, 0}).toPoint();
            EXPECT_LT(qGray(image.pixel(at + QPoint(0, 2))), 100) << angle << " x " << double(v);
        }
        for (long double v : l.yTicks.div.ticks) {
            const QPoint at = l.box.map({0, static_cast<double>(l.boxY.transform(v)), 0}).toPoint();
            EXPECT_LT(qGray(image.pixel(at - QPoint(2, 0))), 100) << angle << " y " << double(v);
        }
    }
}

}  // namespace
}  // namespace zorvell::chart
