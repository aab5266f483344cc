// The printed page: where the chart goes, when a printer leads anywhere, and
// that printing leaves the printer's orientation as it found it.

#include "chart/chart_printer.h"

#include "qt_app.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zorvell::chart {
namespace {

class ChartPrinterTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        model.setGradientStartColour(clLime);
        model.setGradientEndColour(clYellow);
        model.setTitleLines({"最小二乗法による近似式解析プログラム"});
        model.bottomAxis().setRange(-5, 10);
        model.leftAxis().setRange(-20, 200);
        Series& s = model.addSeries(Series::Kind::Points, "実測値", clBlue);
        s.addPoint(0, 0);
        s.addPoint(5, 100);
    }
    ChartModel model;
};

TEST(PrintArea, LeavesFifteenPercentOnEverySide) {
    EXPECT_EQ(PrintArea(QRectF(0, 0, 1000, 700)), QRectF(150, 105, 700, 490));
    EXPECT_EQ(PrintArea(QRectF(20, 10, 400, 200)), QRectF(80, 40, 280, 140));
}

TEST_F(ChartPrinterTest, ThePageHoldsTheChartInsideTheMarginsOnly) {
    // A landscape page at a low resolution, white where nothing is drawn.
    QImage page(1100, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        DrawChartOnPage(model, painter, QRectF(0, 0, page.width(), page.height()), QSizeF(503, 327));
    }
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The gradient fills the whole chart: it reaches each margin and no further.
    EXPECT_NEAR(left, 165, 1);
    EXPECT_NEAR(right, 934, 1);
    EXPECT_NEAR(top, 120, 1);
    EXPECT_NEAR(bottom, 679, 1);
    // Stretched, not cut: the gradient's ends show at the top and the bottom.
    const QColor topColour = page.pixelColor(550, 121);
    const QColor bottomColour = page.pixelColor(170, 678);
    EXPECT_GT(topColour.red(), 200);  // yellow
    EXPECT_LT(bottomColour.red(), 60);  // lime
}

TEST(HasPrintDevice, APrinterLeadsToASystemPrinterOrAFile) {
    test::EnsureApplication();
    QTemporaryDir dir;
    QPrinter toFile;
    toFile.setOutputFormat(QPrinter::PdfFormat);
    toFile.setOutputFileName(dir.filePath("out.pdf"));
    EXPECT_TRUE(HasPrintDevice(toFile));

    // What the toolkit hands out when the system has no printer at all.
    QPrinter nowhere;
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    nowhere.setOutputFileName(QString());
    EXPECT_FALSE(HasPrintDevice(nowhere));
}

TEST_F(ChartPrinterTest, OrientationIsRestoredAfterPrintingAndAfterAFailure) {
    QTemporaryDir dir;
    for (auto before : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("chart.pdf"));
        printer.setPageOrientation(before);
        PrintChart(model, printer, QSizeF(503, 327), "Chart1");
        EXPECT_EQ(printer.pageLayout().orientation(), before);

        QPrinter nowhere(QPrinter::HighResolution);
        nowhere.setOutputFormat(QPrinter::PdfFormat);
        nowhere.setOutputFileName(QString());
        nowhere.setPageOrientation(before);
        EXPECT_THROW(PrintChart(model, nowhere, QSizeF(503, 327), "Chart1"), PrintError);
        EXPECT_EQ(nowhere.pageLayout().orientation(), before);

        // A file that cannot be written fails after the switch to landscape.
        QPrinter unwritable(QPrinter::HighResolution);
        unwritable.setOutputFormat(QPrinter::PdfFormat);
        unwritable.setOutputFileName(dir.filePath("no-such-folder/chart.pdf"));
        unwritable.setPageOrientation(before);
        EXPECT_THROW(PrintChart(model, unwritable, QSizeF(503, 327), "Chart1"), PrintError);
        EXPECT_EQ(unwritable.pageLayout().orientation(), before);
    }
}

}  // namespace
}  // namespace zorvell::chart
