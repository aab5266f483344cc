// The window at work, offscreen: one keystroke in the parameter table at 1000
// points and degree 20 (without and with the repaint it causes; together well
// inside one 16 ms frame), the chart drawn into an image, and start-up through
// the first paint. The toolkit-free pieces of a keystroke follow, to show
// where its time goes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_points.h"
#include "bench/bench_window.h"
#include "chart/chart_model.h"
#include "chart/chart_renderer.h"
#include "chart/chart_widget.h"
#include "core/fp_environment.h"
#include "core/number_text.h"
#include "core/working_state.h"
#include "ui/main_form.h"
#include "ui/string_grid.h"
#include "view/recalculation.h"

using namespace zorvell;

namespace {

constexpr int kPoints = 1000;
constexpr int kDegree = 20;

ui::TMainForm* form = nullptr;  // the window holding kPoints points at kDegree

// A new y text in the middle of the table, then the set-edit-text event, as
// the in-place editor raises it: every keystroke after the first is part of
// the same cell edit.
void TypeIntoTable(ui::StringGrid& grid, int& keystroke) {
    const QString text = QString::number(3 + (++keystroke % 10));
    grid.setCell(2, kPoints / 2, text);
    form->stgActualSetEditText(2, kPoints / 2, text);
}

void BM_Keystroke(benchmark::State& state) {
    auto* grid = form->findChild<ui::StringGrid*>("stgActual");
    int keystroke = 0;
    for (auto _ : state) TypeIntoTable(*grid, keystroke);
    QApplication::processEvents();  // the repaints asked for are not part of it
}
BENCHMARK(BM_Keystroke)->Args({kPoints, kDegree + 1})->Unit(benchmark::kMillisecond);

// The keystroke and the repaint it causes, up to the first paint: what is
// computed after the repaint (the fit-quality line, the degree comparison)
// waits, and each keystroke replaces the computation still waiting. The
// window paints what the keystroke changed, as it does for the user;
// BM_Repaint gives the whole window's repaint.
void KeystrokeAndPaint(benchmark::State& state, bool view3D) {
    auto* grid = form->findChild<ui::StringGrid*>("stgActual");
    auto* chk3D = form->findChild<QCheckBox*>("chk3D");
    chk3D->setChecked(view3D);
    QApplication::processEvents();
    int keystroke = 0;
    for (auto _ : state) {
        TypeIntoTable(*grid, keystroke);
        // The paint the keystroke asked for (the cell, the result table, the
        // chart); the call waiting behind it stays queued.
        QCoreApplication::sendPostedEvents(form, QEvent::UpdateRequest);
    }
    QApplication::processEvents();
    chk3D->setChecked(false);
    QApplication::processEvents();
}

// The window's repaint alone, for where a keystroke's time goes.
void BM_Repaint(benchmark::State& state) {
    for (auto _ : state) form->repaint();
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

void BM_KeystrokeAndPaint(benchmark::State& state) { KeystrokeAndPaint(state, false); }
BENCHMARK(BM_KeystrokeAndPaint)->Args({kPoints, kDegree + 1})->Unit(benchmark::kMillisecond);

void BM_KeystrokeAndPaint3D(benchmark::State& state) { KeystrokeAndPaint(state, true); }
BENCHMARK(BM_KeystrokeAndPaint3D)->Args({kPoints, kDegree + 1})->Unit(benchmark::kMillisecond);

// The keystroke, the repaint and everything computed after it, with the
// degree comparison open beside the window and the bands on (their limits
// are computed with the curve, before the paint).
void BM_KeystrokeAndAfterwork(benchmark::State& state) {
    auto* grid = form->findChild<ui::StringGrid*>("stgActual");
    auto* bands = form->findChild<QAction*>(QStringLiteral("mnuBands"));
    if (!bands->isChecked()) bands->trigger();
    form->findChild<QAction*>(QStringLiteral("mnuCompareDegrees"))->trigger();
    auto* comparison = form->findChild<QDialog*>(QStringLiteral("DegreeComparisonForm"));
    QApplication::processEvents();
    int keystroke = 0;
    for (auto _ : state) {
        TypeIntoTable(*grid, keystroke);
        QApplication::processEvents();  // the paint, then the work after it
    }
    comparison->close();
    bands->trigger();
    QApplication::processEvents();
}
BENCHMARK(BM_KeystrokeAndAfterwork)->Args({kPoints, kDegree + 1})->Unit(benchmark::kMillisecond);

// Twenty keystrokes typed without a pause into the cell editor, the key
// events posted at once: each refits, the window paints and the work after
// the repaint runs once they are all through.
void BM_TypingBurst(benchmark::State& state) {
    auto* grid = form->findChild<ui::StringGrid*>("stgActual");
    grid->setFocus();
    grid->setCurrentCell(2, kPoints / 2);
    for (auto _ : state) {
        grid->edit(grid->currentIndex());
        QLineEdit* editor = grid->inplaceEditor();
        if (!editor) {
            state.SkipWithError("no cell editor");
            break;
        }
        editor->selectAll();
        for (int k = 0; k < 20; ++k) {
            const QString digit = QString::number(1 + k % 9);
            QCoreApplication::postEvent(
                editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + 1 + k % 9, Qt::NoModifier, digit));
        }
        QApplication::processEvents();
        form->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        grid->closeInplaceEditor();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypingBurst)->Args({kPoints, kDegree + 1})->Unit(benchmark::kMillisecond);

// A view of the chart: how to switch the window's chart to it and back.
struct ChartView {
    std::string name;
    std::function<void(chart::ChartModel&)> enter;
    std::function<void(chart::ChartModel&)> leave;
};

// Each view gets one BM_RenderChart/<name>: the flat chart, and the box at
// the start-up angle of 345 degrees.
const std::vector<ChartView> kChartViews = {
    {"2D", [](chart::ChartModel&) {}, [](chart::ChartModel&) {}},
    {"3D",
     [](chart::ChartModel& m) {
         m.setView3D(true);
         m.setElevation(345);
         m.setRotation(345);
     },
     [](chart::ChartModel& m) { m.setView3D(false); }},
};

// The window's chart (1000 points, 101 curve samples) drawn at 505 x 329
// into an image.
void RenderChartInto(benchmark::State& state, const ChartView& view) {
    chart::ChartModel& model = *form->findChild<chart::ChartWidget*>("Chart1")->model();
    view.enter(model);
    QImage image(505, 329, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        chart::RenderChart(model, painter, QRectF(0, 0, image.width(), image.height()));
    }
    view.leave(model);
}

// The window's Save As and Open without their dialogs, on the window's 1000
// points at degree 20: Save As over the file it wrote before, and Open of it
// with the table refilled, the degree list rebuilt and the fit redone.
void BM_SaveDataFile(benchmark::State& state) {
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("points.csv"));
    form->SaveDataFile(fileName);
    for (auto _ : state) form->SaveDataFile(fileName);
}
BENCHMARK(BM_SaveDataFile)->Arg(kPoints)->Unit(benchmark::kMillisecond);

void BM_OpenDataFile(benchmark::State& state) {
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("points.csv"));
    form->SaveDataFile(fileName);
    for (auto _ : state) form->OpenDataFile(fileName);
}
BENCHMARK(BM_OpenDataFile)->Arg(kPoints)->Unit(benchmark::kMillisecond);

void BM_StartUp(benchmark::State& state) {
    ui::TMainForm* kept = ui::MainForm;
    for (auto _ : state) {
        auto mainForm = bench::CreateForms();
        bench::ShowAndWaitForPaint(*mainForm);
        state.PauseTiming();
        mainForm.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    ui::MainForm = kept;
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// Pieces of a keystroke without the toolkit: reading back 2000 cell texts, and
// the recalculation from the working state to the texts, points and curve.
void BM_ReReadTable(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < state.range(0); ++i) texts.push_back(FormatNumber(i * 0.123456789012345L - 77));
    for (auto _ : state) {
        long double sum = 0;
        for (const std::string& s : texts) sum += ParseNumber(s);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReReadTable)->Arg(2 * kPoints)->Unit(benchmark::kMicrosecond);

void BM_Recalculate(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto s = std::make_unique<WorkingState>();
    auto r = std::make_unique<Recalculation>();
    s->Points.CoefCount = static_cast<int>(state.range(1));
    bench::LoadBenchPoints(s->Points, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Recalculate(*s, *r);
        benchmark::DoNotOptimize(r->curveCount);
    }
}
BENCHMARK(BM_Recalculate)->Args({kPoints, kDegree + 1})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    SetupFloatingPointEnvironment();
    bench::UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    auto mainForm = bench::CreateForms();
    form = mainForm.get();
    bench::ShowAndWaitForPaint(*form);
    bench::LoadPointsIntoWindow(*form, kPoints, kDegree);
    // The file dialogs read their folder in the background after start-up;
    // their answers are no part of a keystroke.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 50);

    for (const ChartView& view : kChartViews) {
        benchmark::RegisterBenchmark(("BM_RenderChart/" + view.name).c_str(),
                                     [&view](benchmark::State& state) { RenderChartInto(state, view); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
