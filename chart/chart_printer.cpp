#include "chart/chart_printer.h"

#include "chart/chart_renderer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace zorvell::chart {

namespace {

// Puts the printer's orientation back however printing ends.
class OrientationKeeper {
public:
    explicit OrientationKeeper(QPrinter& printer)
        : printer_(printer), saved_(printer.pageLayout().orientation()) {}
    ~OrientationKeeper() { printer_.setPageOrientation(saved_); }
    OrientationKeeper(const OrientationKeeper&) = delete;
    OrientationKeeper& operator=(const OrientationKeeper&) = delete;

private:
    QPrinter& printer_;
    QPageLayout::Orientation saved_;
};

}  // namespace

QRectF PrintArea(const QRectF& page) {
    const double dx = page.width() * kPrintMargin;
    const double dy = page.height() * kPrintMargin;
    return page.adjusted(dx, dy, -dx, -dy);
}

void DrawChartOnPage(const ChartModel& model, QPainter& painter, const QRectF& page,
                     const QSizeF& layoutSize) {
    RenderChartScaled(model, painter, PrintArea(page), layoutSize);
}

bool HasPrintDevice(const QPrinter& printer) {
    // Without any printer of the system the toolkit hands out a PDF printer
    // with no file to write to.
    if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
    return printer.isValid();
}

void PrintChart(const ChartModel& model, QPrinter& printer, const QSizeF& layoutSize,
                const QString& documentName) {
    OrientationKeeper keeper(printer);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!HasPrintDevice(printer))
        throw PrintError(
            "プリンタがインストールされていません。"
            "印刷するには、通常使うプリンタを設定してください。");

    printer.setDocName(documentName);
    printer.setFullPage(false);
    // In colour whatever the printer states of itself: a printer whose driver
    // does not say it prints colour would get lines, points and text in grey.
    printer.setColorMode(QPrinter::Color);
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString name =
            printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
        throw PrintError(QStringLiteral("印刷を開始できません（%1）。").arg(name).toStdString());
    }
    try {
        DrawChartOnPage(model, painter, QRectF(0, 0, printer.width(), printer.height()), layoutSize);
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end()) throw PrintError("印刷を完了できませんでした。");
}

}  // namespace zorvell::chart
