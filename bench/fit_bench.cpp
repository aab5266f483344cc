// The fit and its yardstick. BM_Fit/<points>/<coefficients> is what every
// recalculation does: clear, design matrix, SolveCoefficients. BM_PeerGslFit
// fits the same points with GSL's gsl_multifit_linear, its design matrix
// included, in the same run, so every run says how a well-known library does
// on this machine at this moment. BM_FitByColumns is the column-by-column
// form the fit falls back on, for comparison.

#include <benchmark/benchmark.h>

#include <cmath>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit.h>

#include <memory>

#include "bench/bench_points.h"
#include "core/accurate_fit.h"
#include "core/degree_comparison.h"
#include "core/fit_quality.h"
#include "view/fit_quality_text.h"
#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/weighted_fit.h"

using namespace zorvell;

namespace {

std::unique_ptr<PointTable> BenchTable(const benchmark::State& state) {
    auto t = std::make_unique<PointTable>();
    t->CoefCount = static_cast<int>(state.range(1));
    bench::LoadBenchPoints(*t, static_cast<int>(state.range(0)));
    return t;
}

void BM_Fit(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = BenchTable(state);
    for (auto _ : state) {
        FitPolynomial(*t);
        benchmark::DoNotOptimize(t->Coef[0]);
    }
}
BENCHMARK(BM_Fit)->Args({8, 6})->Args({1000, 6})->Args({1000, 21})->Unit(benchmark::kMicrosecond);

void BM_FitByColumns(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = BenchTable(state);
    for (auto _ : state) {
        ClearCoefficients(*t);
        BuildDesignMatrix(*t);
        SolveCoefficientsByColumns(*t);
        benchmark::DoNotOptimize(t->Coef[0]);
    }
}
BENCHMARK(BM_FitByColumns)->Args({1000, 21})->Unit(benchmark::kMicrosecond);

void BM_PeerGslFit(benchmark::State& state) {
    gsl_set_error_handler_off();
    auto t = BenchTable(state);
    const size_t n = static_cast<size_t>(t->ParamCount);
    const size_t m = static_cast<size_t>(t->CoefCount);
    gsl_matrix* design = gsl_matrix_alloc(n, m);
    gsl_vector* y = gsl_vector_alloc(n);
    gsl_vector* coef = gsl_vector_alloc(m);
    gsl_matrix* covariance = gsl_matrix_alloc(m, m);
    gsl_multifit_linear_workspace* work = gsl_multifit_linear_alloc(n, m);
    for (size_t i = 0; i < n; ++i) gsl_vector_set(y, i, static_cast<double>(t->Y(static_cast<int>(i) + 1)));
    double chiSquare = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            const double x = static_cast<double>(t->X(static_cast<int>(i) + 1));
            double power = 1;
            for (size_t c = 0; c < m; ++c) {
                gsl_matrix_set(design, i, c, power);
                power *= x;
            }
        }
        if (gsl_multifit_linear(design, y, coef, covariance, &chiSquare, work) != GSL_SUCCESS) {
            state.SkipWithError("gsl_multifit_linear failed");
            break;
        }
        benchmark::DoNotOptimize(gsl_vector_get(coef, 0));
    }
    gsl_multifit_linear_free(work);
    gsl_matrix_free(covariance);
    gsl_vector_free(coef);
    gsl_vector_free(y);
    gsl_matrix_free(design);
}
BENCHMARK(BM_PeerGslFit)->Args({1000, 6})->Args({1000, 21})->Unit(benchmark::kMicrosecond);

// The accurate fit (Householder QR in extended precision) on the same points.
void BM_AccurateFit(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = BenchTable(state);
    for (auto _ : state) {
        FitPolynomialAccurately(*t);
        benchmark::DoNotOptimize(t->Coef[0]);
    }
}
BENCHMARK(BM_AccurateFit)->Args({1000, 6})->Args({1000, 21})->Unit(benchmark::kMicrosecond);

// The weighted fit of the same points, each with its own weight (1/sigma^2
// for sigma between 0.5 and 2): the whitened problem through the accurate
// fit's reduction and a refinement of its own.
void BM_WeightedFit(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = BenchTable(state);
    auto request = std::make_unique<WeightedFitRequest>();
    for (int i = 0; i < t->ParamCount; ++i) {
        const long double sigma = 0.5L + 1.5L * (i % 7) / 6;
        request->weight[i] = 1 / (sigma * sigma);
    }
    auto fit = std::make_unique<WeightedFit>();
    for (auto _ : state) {
        FitWeighted(*t, *request, *fit);
        benchmark::DoNotOptimize(fit->coef[0]);
    }
}
BENCHMARK(BM_WeightedFit)->Args({1000, 21})->Unit(benchmark::kMicrosecond);

// The accurate fit where the extended reduction cannot earn the digits: x
// evenly spaced in log x from 10^-3 to 10^3 at degree 20, so the wide
// reduction takes over (61 points: its refinement in pairs is enough; 41:
// the condition is near 1e29 and the refinement goes on in three words).
void BM_AccurateFitWide(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = std::make_unique<PointTable>();
    const int n = static_cast<int>(state.range(0));
    t->ParamCount = n;
    t->CoefCount = static_cast<int>(state.range(1));
    for (int i = 1; i <= n; ++i) {
        const double x = std::pow(10.0, -3 + 6.0 * (i - 1) / (n - 1));
        t->SetX(i, x);
        t->SetY(i, std::log10(x) + 0.3 * std::sin(2 * std::log10(x)));
    }
    for (auto _ : state) {
        FitPolynomialAccurately(*t);
        benchmark::DoNotOptimize(t->Coef[0]);
    }
}
BENCHMARK(BM_AccurateFitWide)->Args({41, 21})->Args({61, 21})->Unit(benchmark::kMicrosecond);

// What the fit-quality line measures after the repaint, under the program's
// own arithmetic: the figures of the fit, the accurate fit with its own
// figures, the digits the two share and the coefficients' standard errors.
void BM_FitQuality(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = BenchTable(state);
    FitPolynomial(*t);
    for (auto _ : state) {
        const FitReport report = MeasureFit(*t, FitSolver::Standard);
        benchmark::DoNotOptimize(report.uncertainty.standardError[0]);
    }
}
BENCHMARK(BM_FitQuality)->Args({1000, 21})->Unit(benchmark::kMicrosecond);

// The same under the accurate solver, given the pipeline's fit: its figures
// in its own basis, the shown coefficients' residual sum and the standard errors.
void BM_FitQualityAccurate(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = BenchTable(state);
    AccurateFit fit;
    FitAccurately(*t, fit);
    for (int k = 0; k < kMaxCoefs; ++k) t->Coef[k] = fit.coef[k];
    for (auto _ : state) {
        const FitReport report = MeasureFit(*t, FitSolver::Accurate, &fit);
        benchmark::DoNotOptimize(report.uncertainty.standardError[0]);
    }
}
BENCHMARK(BM_FitQualityAccurate)->Args({1000, 21})->Unit(benchmark::kMicrosecond);

// The comparison of degrees 1 to coefficients - 1 that the comparison table
// and zorvell-fit --compare show: the accurate solver's test of the top
// degree and one reduction for all of them.
void BM_CompareDegrees(benchmark::State& state) {
    SetupFloatingPointEnvironment();
    auto t = BenchTable(state);
    for (auto _ : state) {
        const DegreeComparison comparison = CompareDegrees(*t, t->CoefCount - 1);
        benchmark::DoNotOptimize(comparison.recommended);
    }
}
BENCHMARK(BM_CompareDegrees)->Args({1000, 21})->Unit(benchmark::kMicrosecond);

}  // namespace
