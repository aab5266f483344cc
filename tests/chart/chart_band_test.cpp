// Bands: a series of lower and upper limits, filled translucently between
// them under the other series in the flat chart, named in its legend, and
// left out of the 3D box and its legend.

#include "chart/chart_layout.h"
#include "chart/chart_model.h"
#include "chart/chart_renderer.h"
#include "chart/clipping.h"

#include "qt_app.h"
#include "window_chart.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zorvell::chart {
namespace {

constexpr int kWidth = 503;
constexpr int kHeight = 327;

TEST(BandSeriesTest, KeepsItsSamplesInXOrder) {
    ChartModel model;
    int changes = 0;
    QObject::connect(&model, &ChartModel::changed, [&] { ++changes; });
    Series& band = model.addSeries(Series::Kind::Band, "95% 信頼帯", clRed);
    band.addBandPoint(2, 1, 3);
    band.addBandPoint(0, -1, 1);
    band.addBandPoint(1, 0, 2);
    EXPECT_EQ(band.count(), 3);
    EXPECT_TRUE(band.points().empty());
    const std::vector<BandPoint>& samples = band.bandPoints();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0].x, 0);
    EXPECT_EQ(samples[0].low, -1);
    EXPECT_EQ(samples[1].high, 2);
    EXPECT_EQ(samples[2].x, 2);
    const int before = changes;
    band.setLineStyle(Series::LineStyle::Dashed);
    band.setLineStyle(Series::LineStyle::Dashed);
    EXPECT_EQ(changes, before + 1);
    band.clear();
    EXPECT_EQ(band.count(), 0);
}

TEST(BandSeriesTest, RemovingASeriesKeepsTheOthersInOrder) {
    ChartModel model;
    Series& curve = model.addSeries(Series::Kind::Line, "計算値", clRed);
    Series& band = model.addSeries(Series::Kind::Band, "95% 予測帯", clRed);
    Series& points = model.addSeries(Series::Kind::Points, "実測値", clBlue);
    int changes = 0;
    QObject::connect(&model, &ChartModel::changed, [&] { ++changes; });
    model.removeSeries(band);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(model.seriesCount(), 2);
    EXPECT_EQ(&model.series(0), &curve);
    EXPECT_EQ(&model.series(1), &points);
}

TEST(ClipPolygonTest, CutsAFillToTheRectangle) {
    const QRectF r(0, 0, 10, 10);
    // Wholly inside: unchanged.
    const QPolygonF inside({{1, 1}, {9, 1}, {9, 9}, {1, 9}});
    EXPECT_EQ(ClipPolygon(inside, r), inside);
    // Wholly outside: nothing.
    EXPECT_TRUE(ClipPolygon(QPolygonF({{20, 20}, {30, 20}, {30, 30}}), r).isEmpty());
    // Far beyond on both sides: only coordinates on the rectangle remain.
    const QPolygonF huge({{-1e12, -1e12}, {1e12, -1e12}, {1e12, 1e12}, {-1e12, 1e12}});
    const QPolygonF cut = ClipPolygon(huge, r);
    ASSERT_GE(cut.size(), 4);
    for (const QPointF& p : cut) {
        EXPECT_GE(p.x(), 0);
        EXPECT_LE(p.x(), 10);
        EXPECT_GE(p.y(), 0);
        EXPECT_LE(p.y(), 10);
    }
    EXPECT_EQ(cut.boundingRect(), r);
    // A triangle across one side keeps its part inside.
    const QPolygonF across = ClipPolygon(QPolygonF({{5, 5}, {15, 5}, {5, 8}}), r);
    EXPECT_EQ(across.boundingRect().right(), 10);
    EXPECT_EQ(across.boundingRect().left(), 5);
}

class ChartBandTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }

    void SetUp() override {
        model.setBackWallColour(clWhite);
        test::AddWindowChart(model, &curve, &measured);
        model.bottomAxis().setRange(0, 100);
        model.leftAxis().setRange(0, 100);
        for (int x = 0; x <= 100; x += 10) curve->addPoint(x, 50);
        measured->addPoint(30, 50);
        measured->addPoint(70, 50);
    }

    // A band 50 -+ 20 along the curve.
    Series& AddBand(const char* title, double half) {
        Series& band = model.addSeries(Series::Kind::Band, QString::fromUtf8(title), clRed);
        for (int x = 0; x <= 100; x += 10) band.addBandPoint(x, 50 - half, 50 + half);
        return band;
    }

    QImage Render() const {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderChart(model, painter, QRectF(0, 0, kWidth, kHeight));
        return image;
    }

    ChartPaintLayout Layout() const { return ComputeLayout(model, QRectF(0, 0, kWidth, kHeight)); }

    QPoint At(double x, double y) const { return Layout().geometry.projection.map(x, y).toPoint(); }

    ChartModel model;
    Series* curve = nullptr;
    Series* measured = nullptr;
};

// Light red: the band's fill over the white wall.
bool IsTinted(QRgb c) {
    return qRed(c) == 255 && qGreen(c) < 250 && qGreen(c) > 150 && qGreen(c) == qBlue(c);
}

TEST_F(ChartBandTest, FillsBetweenItsLimitsUnderTheCurve) {
    AddBand("95% 信頼帯", 20);
    const QImage image = Render();
    // Inside the band, away from the curve and its limits: tinted.
    for (double x : {5.0, 47.0, 93.0}) {
        for (double y : {33.0, 63.0}) {
            const QPoint p = At(x, y);
            EXPECT_TRUE(IsTinted(image.pixel(p))) << x << ", " << y << ": " << std::hex << image.pixel(p);
        }
        // Outside: the wall.
        for (double y : {23.0, 77.0})
            EXPECT_EQ(image.pixel(At(x, y)) & 0xFFFFFF, 0xFFFFFFu) << x << ", " << y;
    }
    // The curve and the markers are drawn over the fill, in their own colours.
    const QPoint onCurve = At(50, 50);
    bool red = false;
    for (int dy = -1; dy <= 1; ++dy) {
        const QRgb c = image.pixel(onCurve + QPoint(0, dy));
        red = red || (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60);
    }
    EXPECT_TRUE(red);
    const QRgb marker = image.pixel(At(30, 50));
    EXPECT_GT(qBlue(marker), 200);
    EXPECT_LT(qRed(marker), 60);
}

// Two bands overlap: the narrower one lies darker inside the wider one.
TEST_F(ChartBandTest, TheNarrowerBandShowsInsideTheWider) {
    AddBand("95% 予測帯", 30).setLineStyle(Series::LineStyle::Dashed);
    AddBand("95% 信頼帯", 10);
    const QImage image = Render();
    const QRgb wide = image.pixel(At(45, 72));
    const QRgb narrow = image.pixel(At(45, 55));
    EXPECT_TRUE(IsTinted(wide)) << std::hex << wide;
    EXPECT_LT(qGreen(narrow), qGreen(wide));
}

// Each band adds its entry to the flat chart's legend, after the others;
// the 3D box has neither the bands nor their entries, and draws as if they
// were not there.
TEST_F(ChartBandTest, LegendNamesBandsInTheFlatChartOnly) {
    const QImage without = Render();
    ASSERT_EQ(Layout().legend.size(), 2u);
    AddBand("95% 信頼帯", 20);
    AddBand("95% 予測帯", 30);
    const ChartPaintLayout flat = Layout();
    ASSERT_EQ(flat.legend.size(), 4u);
    EXPECT_EQ(flat.legend[2].text, QStringLiteral("95% 信頼帯"));
    EXPECT_EQ(flat.legend[3].text, QStringLiteral("95% 予測帯"));
    EXPECT_NE(Render(), without);

    model.setView3D(true);
    const QImage box = Render();
    EXPECT_EQ(Layout().legend.size(), 2u);
    ChartModel::UpdateBatch batch(model);
    while (model.seriesCount() > 2) model.removeSeries(model.series(2));
    EXPECT_EQ(Render(), box);
}

// Removing the bands again gives exactly the picture without them.
TEST_F(ChartBandTest, WithoutBandsThePictureIsUnchanged) {
    const QImage before = Render();
    Series& band = AddBand("95% 信頼帯", 20);
    EXPECT_NE(Render(), before);
    model.removeSeries(band);
    EXPECT_EQ(Render(), before);
}

// A sample whose limits are not numbers breaks the band; limits far beyond
// the plot still fill its visible part.
TEST_F(ChartBandTest, NonFiniteLimitsBreakTheBandAndFarOnesAreCut) {
    Series& band = model.addSeries(Series::Kind::Band, "95% 予測帯", clRed);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    band.addBandPoint(0, -1e300, 1e300);
    band.addBandPoint(40, -1e300, 1e300);
    band.addBandPoint(50, nan, nan);
    band.addBandPoint(60, 30, 70);
    band.addBandPoint(100, 30, 70);
    const QImage image = Render();
    // Away from the grid lines at the ticks.
    EXPECT_TRUE(IsTinted(image.pixel(At(23, 13))));
    EXPECT_TRUE(IsTinted(image.pixel(At(23, 87))));
    // Between 40 and 60 nothing joins across the gap.
    EXPECT_EQ(image.pixel(At(47, 43)) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(IsTinted(image.pixel(At(83, 43))));
    EXPECT_EQ(image.pixel(At(83, 23)) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace zorvell::chart
