// The work of one keystroke in the parameter table, piece by piece:
// re-reading 2000 cell texts, the fit at 1000 points and degree 20, and the
// recalculation that feeds the result table and the chart.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/accurate_fit.h"
#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/number_text.h"
#include "view/recalculation.h"

using namespace zorvell;

namespace {

// Spreads kMaxPoints points evenly over [-1, 1], with indices from 1: i = 1 gives x = -1 and i =
// kMaxPoints gives x = 1. The y values follow a parabola plus a sawtooth of 0 to 0.06, so the
// residuals do not vanish even at degree 2.
void FillThousand(PointTable& t, int coefCount) {
    t.ParamCount = kMaxPoints;
    t.CoefCount = coefCount;
    for (int i = 1; i <= kMaxPoints; ++i) {
        const long double x = -1 + 2.0L * (i - 1) / (kMaxPoints - 1);
        t.SetX(i, x);
        t.SetY(i, 3 * x * x - x + 2 + (i % 7) * 0.01L);
    }
}

// The argument is the number of coefficients, one more than the degree: 6 fits degree 5 and 21
// fits degree 20. The same table is refitted on every pass.
void BM_Fit(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = std::make_unique<PointTable>();
    FillThousand(*t, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FitPolynomial(*t);
        benchmark::DoNotOptimize(t->Coef[0]);
    }
}
BENCHMARK(BM_Fit)->Arg(6)->Arg(21)->Unit(benchmark::kMicrosecond);

void BM_OrthonormalizeByColumns(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = std::make_unique<PointTable>();
    FillThousand(*t, kMaxCoefs);
    // Built once from the points and CoefCount set above, so its cost stays out of the measured
    // time.
    BuildDesignMatrix(*t);
    for (auto _ : state) {
        OrthonormalizeByColumns(*t);
        benchmark::DoNotOptimize(t->UpperFactor[0][0]);
    }
}
BENCHMARK(BM_OrthonormalizeByColumns)->Unit(benchmark::kMicrosecond);

// Both objects live outside the loop, so their allocation is not timed. Only the points are filled
// in, not the cell texts.
void BM_Recalculate(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto s = std::make_unique<WorkingState>();
    auto r = std::make_unique<Recalculation>();
    FillThousand(s->Points, kMaxCoefs);
    for (auto _ : state) {
        Recalculate(*s, *r);
        benchmark::DoNotOptimize(r->curveCount);
    }
}
BENCHMARK(BM_Recalculate)->Unit(benchmark::kMicrosecond);

void BM_ReReadTable(benchmark::State& state) {
    std::vector<std::string> texts;
    // One text for each x and y cell, formatted ahead so that only parsing is timed. The values
    // run from -77 up to about 169.8, so both signs occur.
    for (int i = 0; i < 2 * kMaxPoints; ++i) texts.push_back(FormatNumber(i * 0.123456789012345L - 77));
    for (auto _ : state) {
        long double sum = 0;
        // Summing and keeping the total uses every parsed value, so the compiler cannot drop the
        // calls.
        for (const std::string& s : texts) sum += ParseNumber(s);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReReadTable)->Unit(benchmark::kMicrosecond);

// One pass formats kMaxCoefs numbers into the same caller-owned buffer, each overwriting the last.
void BM_FormatCoefficients(benchmark::State& state) {
    char buffer[kNumberTextCapacity];
    for (auto _ : state) {
        for (int i = 0; i < kMaxCoefs; ++i) benchmark::DoNotOptimize(FormatNumber(i * -0.358927106089294L, buffer));
    }
}
BENCHMARK(BM_FormatCoefficients)->Unit(benchmark::kMicrosecond);

}  // namespace

// The accurate fit (Householder QR in extended precision), on its own points
// so that it stays apart from the benchmarks above: points, coefficients.
namespace accurate {

// Needs at least two points, since the step divides by points - 1.
void FillPoints(PointTable& t, int points, int coefCount) {
    t.ParamCount = points;
    t.CoefCount = coefCount;
    for (int i = 1; i <= points; ++i) {
        const long double x = -1 + 2.0L * (i - 1) / (points - 1);
        t.SetX(i, x);
        t.SetY(i, 3 * x * x - x + 2 + (i % 7) * 0.01L);
    }
}

// Takes points first and coefficients second, unlike BM_Fit above, whose only argument is the
// coefficient count.
void BM_AccurateFit(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = std::make_unique<PointTable>();
    FillPoints(*t, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        FitPolynomialAccurately(*t);
        benchmark::DoNotOptimize(t->Coef[0]);
    }
}
BENCHMARK(BM_AccurateFit)->Args({1000, 21})->Args({1000, 6})->Unit(benchmark::kMicrosecond);

}  // namespace accurate
