// The bands around the curve against an independent implementation: the
// confidence and prediction intervals statsmodels gives for the same points
// and degree (fitted in Legendre polynomials of x mapped onto [-1, 1]), in
// the fixtures scripts/make_degree_comparison_fixtures.py writes.

#include "core/accurate_fit.h"
#include "core/curve_bands.h"
#include "core/fit_quality.h"
#include "core/fp_environment.h"
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zorvell {
namespace {

struct BandReference {
    long double x, mean, confidenceLow, confidenceHigh, predictionLow, predictionHigh;
};

struct DataSet {
    std::vector<long double> x, y;
    std::map<int, std::vector<BandReference>> bands;  // by degree
};

long double Number(const std::string& text) {
    long double v = 0;
    EXPECT_TRUE(TryParseNumber(text, v)) << text;
    return v;
}

DataSet ReadDataSet(const std::string& name) {
    DataSet set;
    std::ifstream in(std::string(ZORVELL_TEST_DATA) + "/degree_comparison/" + name + ".txt");
    EXPECT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "point") {
            std::string x, y;
            words >> x >> y;
            set.x.push_back(Number(x));
            set.y.push_back(Number(y));
        } else if (kind == "band") {
            int degree = 0;
            std::string v[6];
            words >> degree;
            for (std::string& w : v) words >> w;
            set.bands[degree].push_back(
                {Number(v[0]), Number(v[1]), Number(v[2]), Number(v[3]), Number(v[4]), Number(v[5])});
        }
    }
    return set;
}

class BandsAgainstReference : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { SetupFloatingPointEnvironment(); }
};

TEST_P(BandsAgainstReference, AgreeToNineDigitsOfTheirScale) {
    const DataSet set = ReadDataSet(GetParam());
    ASSERT_FALSE(set.bands.empty());
    auto t = std::make_unique<PointTable>();
    t->ParamCount = static_cast<int>(set.x.size());
    for (int i = 1; i <= t->ParamCount; ++i) {
        t->SetX(i, set.x[static_cast<std::size_t>(i - 1)]);
        t->SetY(i, set.y[static_cast<std::size_t>(i - 1)]);
    }
    // Differences are measured against the size of the data's y, which is
    // what the limits are made of.
    long double scale = 0;
    for (long double y : set.y) scale = std::max(scale, fabsl(y));
    for (const auto& [degree, references] : set.bands) {
        SCOPED_TRACE("degree " + std::to_string(degree));
        t->CoefCount = degree + 1;
        auto fit = std::make_unique<AccurateFit>();
        FitAccurately(*t, *fit);
        FitQuality quality;
        ASSERT_TRUE(MeasureFitQuality(*t, fit->basis, quality));
        std::vector<long double> x;
        for (const BandReference& r : references) x.push_back(r.x);
        std::vector<CurveBand> bands(x.size());
        ASSERT_TRUE(MeasureCurveBands(*fit, *t, quality.residualSumOfSquares, x.data(),
                                      static_cast<int>(x.size()), bands.data()));
        for (std::size_t i = 0; i < x.size(); ++i) {
            SCOPED_TRACE("x " + FormatNumber(x[i]));
            const BandReference& r = references[i];
            const CurveBand& b = bands[i];
            const long double tolerance = 1e-9L * std::max(scale, fabsl(r.predictionHigh - r.predictionLow));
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
