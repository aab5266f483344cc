// The bands around the curve against an independent implementation: the
// confidence and prediction intervals statsmodels gives for the same points
// and degree (fitted in Legendre polynomials of x mapped onto [-1, 1]), in
// the fixtures scripts/make_degree_comparison_fixtures.py writes.

#include "core/accurate_fit.h"
#include "core/curve_bands.h"
#include "core/fit_quality.h"
#include "core/fp_environment.h"
#include "core/number_text.h"
#include "tests/core/degree_comparison_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zorvell {
namespace {

using test::BandReference;
using test::FixtureNumber;

// Each test's parameter is the name of a fixture set. SetUp runs before each of them, so the
// floating-point environment is in place before any fixture number is read or any fit is made.
class BandsAgainstReference : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { SetupFloatingPointEnvironment(); }
};

// For each degree in the set, the test fits the points afresh, measures the residual sum of that
// fit and hands both to MeasureCurveBands. The order matters, as the band widths are computed from
// the residual sum.
TEST_P(BandsAgainstReference, AgreeToNineDigitsOfTheirScale) {
    const test::ComparisonFixture set = test::ReadComparisonFixture(GetParam());
    ASSERT_FALSE(set.bands.empty());
    auto t = std::make_unique<PointTable>();
    t->ParamCount = static_cast<int>(set.x.size());
    // The table counts points from 1 and the fixture's vectors from 0, hence the i - 1 on the
    // reading side.
    for (int i = 1; i <= t->ParamCount; ++i) {
        t->SetX(i, FixtureNumber(set.x[static_cast<std::size_t>(i - 1)]));
        t->SetY(i, FixtureNumber(set.y[static_cast<std::size_t>(i - 1)]));
    }
    // Differences are measured against the size of the data's y, which is
    // what the limits are made of.
    long double scale = 0;
    for (const std::string& y : set.y) scale = std::max(scale, fabsl(FixtureNumber(y)));
    for (const auto& [degree, references] : set.bands) {
        SCOPED_TRACE("degree " + std::to_string(degree));
        // A polynomial has one coefficient more than its degree, so degree 3 needs 4. The count
        // must be set before the fit, which takes the table as its input.
        t->CoefCount = degree + 1;
        auto fit = std::make_unique<AccurateFit>();
        FitAccurately(*t, *fit);
        FitQuality quality;
        ASSERT_TRUE(MeasureFitQuality(*t, fit->basis, quality));
        std::vector<long double> x;
        // The positions go in as one contiguous array, and bands gets the same length, so index i
        // means the same x in references, x and bands.
        for (const BandReference& r : references) x.push_back(r.x);
        std::vector<CurveBand> bands(x.size());
        ASSERT_TRUE(MeasureCurveBands(*fit, *t, quality.residualSumOfSquares, x.data(),
                                      static_cast<int>(x.size()), bands.data()));
        for (std::size_t i = 0; i < x.size(); ++i) {
            SCOPED_TRACE("x " + FormatNumber(x[i]));
            const BandReference& r = references[i];
            const CurveBand& b = bands[i];
            // The width of the prediction interval takes over where it exceeds the data's own
            // size. With a largest |y| of 100 and limits 400 apart, the tolerance is 1e-9 * 400 =
            // 4e-7 instead of 1e-7.
            const long double tolerance = 1e-9L * std::max(scale, fabsl(r.predictionHigh - r.predictionLow));
            // CurveBand holds a centre and two half-widths, while the reference gives finished
            // limits, so the limits are formed here by subtracting and adding.
            EXPECT_NEAR(static_cast<double>(b.centre), static_cast<double>(r.mean),
                        static_cast<double>(tolerance));
            EXPECT_NEAR(static_cast<double>(b.centre - b.confidence), static_cast<double>(r.confidenceLow),
                        static_cast<double>(tolerance));
            EXPECT_NEAR(static_cast<double>(b.centre + b.confidence), static_cast<double>(r.confidenceHigh),
                        static_cast<double>(tolerance));
            EXPECT_NEAR(static_cast<double>(b.centre - b.prediction), static_cast<double>(r.predictionLow),
                        static_cast<double>(tolerance));
            EXPECT_NEAR(static_cast<double>(b.centre + b.prediction), static_cast<double>(r.predictionHigh),
                        static_cast<double>(tolerance));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DataSets, BandsAgainstReference,
                         ::testing::Values("sample", "noisy_cubic", "filip", "far"));

}  // namespace
}  // namespace zorvell
