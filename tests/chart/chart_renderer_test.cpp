// Rendering into images, SVG and PDF: what lands where in the picture.

#include "chart/chart_renderer.h"

#include "qt_app.h"
#include "window_chart.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QSvgGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>

namespace zorvell::chart {
namespace {

// The chart's client area on the main window: 505 × 329 less a 1-pixel border.
constexpr int kWidth = 503;
// Image size, target rectangle and reference size for scaled drawing are all taken from this pair,
// so a position from the layout can be used directly as a pixel of the rendered image.
constexpr int kHeight = 327;

// Tests set up the model, draw it with Render and ask Layout where an axis value landed in that
// picture. The two agree only while the model stays unchanged between the calls, apart from
// changes such as a wall colour that move nothing.
class ChartRendererTest : public testing::Test {
protected:
    // Qt needs an application object before it can draw text, so it has to exist before the first
    // picture is made.
    static void SetUpTestSuite() { test::EnsureApplication(); }

    // The main window's start-up appearance.
    void SetUp() override {
        model.setGradientStartColour(clLime);
        model.setGradientEndColour(clYellow);
        model.setBackWallColour(clWall);
        model.setBottomWallColour(clWall);
        model.setLeftWallColour(clWall);
        // Sets both pointers; the tests use them without a null check, so this must run before any
        // of them.
        test::AddWindowChart(model, &curve, &measured);
    }

    // All eight points lie inside the ranges set below (x from -2 to 8, y from -10 to 162), so no
    // marker is clipped. The curve stays empty.
    void AddSample() {
        const double xs[] = {-2, 0, 1, 2, 4, 5, 6, 8};
        const double ys[] = {80, 3, 62, 93, -10, 28, 122, 162};
        for (int i = 0; i < 8; ++i) measured->addPoint(xs[i], ys[i]);
        model.bottomAxis().setRange(-7, 13);
        model.leftAxis().setRange(-96, 248);
    }

    QImage Render() const {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderChart(model, painter, QRectF(0, 0, kWidth, kHeight));
        return image;
    }

    ChartLayout Layout(const QImage& image) const {
        // The image goes along as the paint device, so the layout is worked out for the same kind
        // of device and the same rectangle that Render used.
        return LayoutChart(model, QRectF(0, 0, kWidth, kHeight), &image);
    }

    ChartModel model;
    Series* curve = nullptr;
    Series* measured = nullptr;
};

// Grid lines and markers cover less of a wall than the wall itself, so the most frequent colour is
// the background. The mask drops the alpha byte, which lets the result be compared with plain
// 0xRRGGBB numbers. The area must hold at least one pixel, since the result of max_element is
// dereferenced.
QRgb MostCommonColour(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
    return std::max_element(counts.begin(), counts.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

// The limits leave room for edges blended with the background. The wall (255, 255, 180) and yellow
// fail on green, so only the curve's colour passes.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// The low limit for blue lets darker shades through, such as navy (0, 0, 128), while black still
// fails.
bool IsBlueish(QRgb c) { return qBlue(c) > 90 && qRed(c) < 60 && qGreen(c) < 60; }

// Text, ticks and frames are the only dark things on the bright background.
bool IsDark(QRgb c) { return qGray(c) < 90; }

TEST_F(ChartRendererTest, PlotAreaShowsTheBackWall) {
    AddSample();
    const QImage image = Render();
    // toAlignedRect rounds outwards to whole pixels; two pixels less on each side keep the plot's
    // edges out of the count.
    const QRect plot = Layout(image).plot.toAlignedRect().adjusted(2, 2, -2, -2);
    ASSERT_GT(plot.width(), kWidth / 2);
    ASSERT_GT(plot.height(), kHeight / 2);
    EXPECT_EQ(MostCommonColour(image, plot), ToQColor(clWall).rgb() & 0xFFFFFF);

    model.setBackWallColour(0x808080);
    // The earlier plot rectangle still holds, as a new wall colour moves nothing. 0x808080 reads
    // the same in either byte order and needs no conversion.
    EXPECT_EQ(MostCommonColour(Render(), plot), 0x808080u);
}

TEST_F(ChartRendererTest, GradientRunsFromLimeAtTheBottomToYellowAtTheTop) {
    AddSample();
    const QImage image = Render();
    // Column 1 lies outside the plot, so only the background shows there. Lime (0, 255, 0) and
    // yellow (255, 255, 0) differ in red alone, which makes red the channel that tells the
    // direction.
    const QRgb top = image.pixel(1, 1);
    const QRgb bottom = image.pixel(1, kHeight - 2);
    EXPECT_GT(qRed(top), 230);
    EXPECT_GT(qGreen(top), 230);
    EXPECT_LT(qBlue(top), 30);
    EXPECT_LT(qRed(bottom), 30);
    EXPECT_GT(qGreen(bottom), 230);
    EXPECT_LT(qBlue(bottom), 30);
    // Red fades continuously with height.
    EXPECT_GT(qRed(image.pixel(1, kHeight / 4)), qRed(image.pixel(1, kHeight * 3 / 4)));

    model.setGradientVisible(false);
    model.setBackgroundColour(0x102030);
    // The low byte is red, so 0x102030 must appear with red 0x30 and blue 0x10.
    EXPECT_EQ(Render().pixel(1, 1) & 0xFFFFFF, ToQColor(0x102030).rgb() & 0xFFFFFF);
}

TEST_F(ChartRendererTest, HorizontalLineSeriesCrossesThePlot) {
    model.bottomAxis().setRange(0, 100);
    model.leftAxis().setRange(0, 100);
    // The points run from -10 to 110 on an axis of 0 to 100, so the line overshoots both sides and
    // has to be cut at the plot.
    for (int x = -10; x <= 110; x += 10) curve->addPoint(x, 37);
    const QImage image = Render();
    const ChartLayout layout = Layout(image);
    // The curve is level, so the row found for x = 50 serves for every x below.
    const int y = static_cast<int>(std::lround(layout.projection.map(50, 37).y()));
    for (double xv : {1.0, 25.0, 50.0, 99.0}) {
        const int x = static_cast<int>(std::lround(layout.projection.map(xv, 37).x()));
        bool found = false;
        // One row either way allows for rounding of the line's position. Five rows up must be free
        // of red, which also bounds the thickness of the line.
        for (int dy = -1; dy <= 1; ++dy) found = found || IsRed(image.pixel(x, y + dy));
        EXPECT_TRUE(found) << "no curve at x = " << xv;
        EXPECT_FALSE(IsRed(image.pixel(x, y - 5)));
    }
    // Clipped to the plot: nothing red left or right of it.
    for (int x = 0; x < layout.plot.left() - 1; ++x) EXPECT_FALSE(IsRed(image.pixel(x, y))) << x;
    // The cast cuts off the fraction, so + 2 starts beyond the edge pixel: a right edge of 480.6
    // gives 482.
    for (int x = static_cast<int>(layout.plot.right()) + 2; x < kWidth; ++x)
        EXPECT_FALSE(IsRed(image.pixel(x, y))) << x;
}

TEST_F(ChartRendererTest, PointsAreFilledMarkers) {
    AddSample();
    const QImage image = Render();
    const ChartLayout layout = Layout(image);
    for (const QPointF& v : measured->points()) {
        // The axis spans 20 units, so on a plot wider than half of 503 pixels one unit takes more
        // than 12. The probe 6 pixels to the right therefore stays short of the next marker's
        // centre.
        const QPointF c = layout.projection.map(v.x(), v.y());
        EXPECT_TRUE(IsBlueish(image.pixel(c.toPoint()))) << v.x() << ", " << v.y();
        // A few pixels away the wall shows again.
        EXPECT_FALSE(IsBlueish(image.pixel(c.toPoint() + QPoint(6, 0)))) << v.x();
    }
}

TEST_F(ChartRendererTest, SameStateDrawsTheSamePicture) {
    AddSample();
    for (int i = 0; i <= 100; ++i) curve->addPoint(-7 + i * 0.2, 100 * std::sin(i * 0.1));
    // Compares two pictures of one unchanged model pixel by pixel, so anything carried over from
    // the first rendering into the second would show.
    EXPECT_EQ(Render(), Render());
}

// Wide labels at the window's size still fit: nothing dark on the chart's
// outermost pixels (a clipped label would leave its strokes there), and the
// plot keeps most of the room.
TEST_F(ChartRendererTest, LabelsFitInsideTheWindowSize) {
    struct Case {
        double xMin, xMax, yMin, yMax;
    };
    // The rows strain the labels in different ways: long numbers, tiny ones, a span that overflows
    // to infinity, y ends that differ only in their last digit, and axes of zero width.
    const Case cases[] = {
        {-7, 13, -96, 248},
        {-497, 503, -8524, 8676},
        {1e-6, 0.000123, -0.000123, 1e-7},
        {-1.7e308, 1.7e308, -1.7e308, 1.7e308},
        {-1.23456789012345e-300, 9.87654321098765e-300, 1.11111111111111e-10, 1.11111111111112e-10},
        {3, 3, -8524, -8524},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xMin << " … " << c.xMax << ", " << c.yMin << " … " << c.yMax);
        model.bottomAxis().setRange(c.xMin, c.xMax);
        model.leftAxis().setRange(c.yMin, c.yMax);
        const QImage image = Render();
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_FALSE(IsDark(image.pixel(x, 0)) || IsDark(image.pixel(x, kHeight - 1))) << x;
        }
        for (int y = 0; y < kHeight; ++y) {
            ASSERT_FALSE(IsDark(image.pixel(0, y)) || IsDark(image.pixel(kWidth - 1, y))) << y;
        }
        const QRectF plot = Layout(image).plot;
        EXPECT_GT(plot.width(), kWidth * 0.55);
        EXPECT_GT(plot.height(), kHeight * 0.55);
    }
}

TEST_F(ChartRendererTest, NonFiniteValuesAreSkipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    model.bottomAxis().setRange(0, 100);
    model.leftAxis().setRange(0, 100);
    // x = 45, probed below, lies between the finite points 40 and 50, so red there shows that the
    // line is drawn although the series also holds NaN and infinity.
    for (double x : {10.0, 20.0, nan, 30.0, inf, 40.0, 50.0}) curve->addPoint(x, 50);
    // All six share x = 60, and only y = 50 is on the axis. The values ±1e308 are finite, so a
    // test for finite numbers alone does not remove them; they must still not disturb the drawing.
    for (double y : {nan, inf, -inf, 1e308, -1e308, 50.0}) measured->addPoint(60, y);
    const QImage image = Render();
    const ChartLayout layout = Layout(image);
    const QPoint mid = layout.projection.map(45, 50).toPoint();
    EXPECT_TRUE(IsRed(image.pixel(mid)) || IsRed(image.pixel(mid + QPoint(0, 1))) ||
                IsRed(image.pixel(mid - QPoint(0, 1))));
    EXPECT_TRUE(IsBlueish(image.pixel(layout.projection.map(60, 50).toPoint())));

    // Axes that are not numbers still draw a chart.
    model.bottomAxis().setRange(-inf, inf);
    model.leftAxis().setMaximum(nan);
    model.leftAxis().setMinimum(nan);
    const QImage odd = Render();
    const QRect plot = Layout(odd).plot.toAlignedRect().adjusted(2, 2, -2, -2);
    // With an infinite x span and NaN for both y ends no value has a meaningful position, so only
    // the wall is checked.
    EXPECT_EQ(MostCommonColour(odd, plot), ToQColor(clWall).rgb() & 0xFFFFFF);
}

TEST_F(ChartRendererTest, FarPointsStillDrawTheVisiblePartOfTheLine) {
    model.bottomAxis().setRange(0, 100);
    model.leftAxis().setRange(0, 100);
    curve->addPoint(0, -1e308);
    // The difference of the two y values, 2e308, is beyond the largest double (about 1.8e308).
    // Clipping that subtracts the ends directly would get infinity and lose the line.
    curve->addPoint(100, 1e308);
    const QImage image = Render();
    const ChartLayout layout = Layout(image);
    // The line is all but vertical through x = 50.
    const QPoint centre = layout.projection.map(50, 50).toPoint();
    bool found = false;
    for (int dx = -1; dx <= 1; ++dx) found = found || IsRed(image.pixel(centre + QPoint(dx, 0)));
    EXPECT_TRUE(found);
}

TEST_F(ChartRendererTest, DrawsIntoSvgAndPdf) {
    AddSample();
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    {
        // Generator and painter sit in their own block because the SVG is complete only after
        // painting has ended; the buffer is read after that.
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setSize(QSize(kWidth, kHeight));
        generator.setViewBox(QRect(0, 0, kWidth, kHeight));
        QPainter painter(&generator);
        RenderChart(model, painter, QRectF(0, 0, kWidth, kHeight));
    }
    const QString text = QString::fromUtf8(svg.data());
    EXPECT_TRUE(text.contains("計算値"));
    EXPECT_TRUE(text.contains("入力"));
    // -50 lies within the left axis range of -96 to 248 and is found as a tick label, so the text
    // is written as text and not as outlines.
    EXPECT_TRUE(text.contains("-50"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("chart.pdf"));
    printer.setPageOrientation(QPageLayout::Landscape);
    {
        QPainter painter(&printer);
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        // A margin of 15 % on each side leaves 70 % of the width and height, counted in pixels at
        // the printer's resolution.
        const QRectF target(page.width() * 0.15, page.height() * 0.15, page.width() * 0.7,
                            page.height() * 0.7);
        RenderChartScaled(model, painter, target, QSizeF(kWidth, kHeight));
    }
    QFile pdf(dir.filePath("chart.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // PDF files begin with these five characters.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 1000);
}

// Whatever the rectangle, the chart stays inside it.
TEST_F(ChartRendererTest, DrawsOnlyInsideTheTarget) {
    AddSample();
    // The targets shrink to 3 × 2 pixels and then to nothing. The last has negative sizes:
    // normalized, it starts at (180, 110) and measures 120 × 90.
    for (const QRectF& target : {QRectF(100, 80, 200, 120), QRectF(10, 10, 40, 25), QRectF(50, 50, 3, 2),
                                 QRectF(60, 60, 0, 0), QRectF(300, 200, -120, -90)}) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            RenderChart(model, painter, target);
        }
        // Rounding outwards allows a partly covered edge pixel. The empty target contains no pixel
        // at all, so there the whole image must stay white.
        const QRect inside = target.normalized().toAlignedRect();
        int outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                outside += !inside.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(outside, 0) << target.x() << ", " << target.y() << ", " << target.width() << " × "
                              << target.height();
    }
}

// Drawn scaled, the picture is the window's picture enlarged.
TEST_F(ChartRendererTest, ScaledRenderingMatchesTheWindowLayout) {
    AddSample();
    const QImage small = Render();
    QImage big(kWidth * 2, kHeight * 2, QImage::Format_RGB32);
    big.fill(Qt::white);
    {
        QPainter painter(&big);
        // The reference size keeps the layout of the window and the target is twice as large, so
        // everything is drawn at a scale of 2.
        RenderChartScaled(model, painter, QRectF(0, 0, kWidth * 2, kHeight * 2), QSizeF(kWidth, kHeight));
    }
    const ChartLayout layout = Layout(small);
    for (const QPointF& v : measured->points()) {
        const QPointF c = layout.projection.map(v.x(), v.y());
        // The position comes from the small layout and is doubled: a marker at (100, 50) in the
        // window has to be at (200, 100) here.
        EXPECT_TRUE(IsBlueish(big.pixel((c * 2).toPoint()))) << v.x();
    }
}

}  // namespace
}  // namespace zorvell::chart
