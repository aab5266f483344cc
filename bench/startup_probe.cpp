// A scripted start-up for measuring the running program from outside
// (`make bench` runs it under /usr/bin/time -v): the program's start-up
// through the first paint, then 1000 points at degree 20 typed in, fitted and
// painted, then the end of the run. Prints the times it took.

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

#include "bench/bench_window.h"
#include "core/fp_environment.h"

int main(int argc, char** argv) {
    using namespace zorvell;
    QElapsedTimer clock;
    clock.start();
    SetupFloatingPointEnvironment();
    bench::UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    auto mainForm = bench::CreateForms();
    bench::ShowAndWaitForPaint(*mainForm);
    const qint64 startUp = clock.elapsed();
    bench::LoadPointsIntoWindow(*mainForm, 1000, 20);
    mainForm->repaint();
    QApplication::processEvents();
    std::printf("start-up through the first paint: %lld ms; with 1000 points at degree 20 painted: %lld ms\n",
                static_cast<long long>(startUp), static_cast<long long>(clock.elapsed()));
    return 0;
}
