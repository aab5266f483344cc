// One keystroke in the parameter table at 1000 points and degree 20: the
// re-read of every cell, the refit, the result table and chart refresh, and
// the repaint of the window. It must stay well inside one frame (16 ms).

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include "chart/chart_renderer.h"
#include "chart/chart_widget.h"
#include "core/fp_environment.h"
#include "ui/main_form.h"
#include "ui/string_grid.h"

using namespace zorvell;

namespace {

// Null until main points it at its own local window, which must happen before any benchmark runs.
ui::TMainForm* form = nullptr;

void LoadThousandPoints(ui::TMainForm& f) {
    PointTable& t = f.points();
    t.ParamCount = kMaxPoints;
    for (int i = 1; i <= kMaxPoints; ++i) {
        const long double x = -1 + 2.0L * (i - 1) / (kMaxPoints - 1);
        t.SetX(i, x);
        t.SetY(i, 3 * x * x - x + 2 + (i % 7) * 0.01L);
    }
    // The grid is filled from the points just stored, because a keystroke reads the cells back;
    // the degree is chosen last, once the data is in place.
    f.FillParamGrid();
    f.RebuildDegreeList();
    f.findChild<QAction*>("mnuDim20")->trigger();
}

void BM_KeystrokeRefit(benchmark::State& state) {
    auto* grid = form->findChild<ui::StringGrid*>("stgActual");
    int n = 0;
    for (auto _ : state) {
        // The text cycles through 4 to 12 and then 3, so each pass differs from the one before.
        grid->setCell(2, 500, QString::number(3 + (++n % 10)));
        form->stgActualSetEditText();
    }
}
BENCHMARK(BM_KeystrokeRefit)->Unit(benchmark::kMillisecond);

void BM_KeystrokeRefitAndRepaint(benchmark::State& state) {
    auto* grid = form->findChild<ui::StringGrid*>("stgActual");
    int n = 0;
    for (auto _ : state) {
        grid->setCell(2, 500, QString::number(3 + (++n % 10)));
        form->stgActualSetEditText();
        // repaint() paints at once instead of queuing; processEvents() then clears what the
        // keystroke left waiting, so it does not pile up across passes.
        form->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_KeystrokeRefitAndRepaint)->Unit(benchmark::kMillisecond);

void BM_RenderChart(benchmark::State& state) {
    auto* chart = form->findChild<chart::ChartWidget*>("Chart1");
    QImage image(chart->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        // The painter is created and destroyed on every pass, so its setup counts in the time,
        // while the image is reused.
        QPainter painter(&image);
        chart::RenderChart(*chart->model(), painter, QRectF(QPointF(0, 0), chart->size()));
    }
}
BENCHMARK(BM_RenderChart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    SetupFloatingPointEnvironment();
    // Must precede the QApplication, which picks its platform when constructed; a platform the
    // user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared after app so that it is destroyed first, as widgets must not outlive the
    // QApplication.
    ui::TMainForm mainForm;
    form = &mainForm;
    mainForm.show();
    LoadThousandPoints(mainForm);
    // Handles the events left from showing and loading, so the first benchmark does not pay for
    // them.
    QApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
