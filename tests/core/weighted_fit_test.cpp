/*
 * Checks the weighted polynomial fit at two levels: the residual products it works with, and whole
 * fits with the figures derived from them. The product tests feed synthetic columns to the
 * weighted routine and compare it with the unweighted one, the portable one and a direct sum. The
 * fit tests load a table and a request, pass both to FitWeighted, and hand the resulting fit to
 * MeasureWeightedFigures; a curve band needs both the fit and its figures. Results are judged
 * against reference files, against the accurate fit, or against a second weighted fit of an
 * equivalent problem. Each test that runs a fit sets up the floating-point environment first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/accurate_fit.h"
#include "core/fp_environment.h"
#include "core/number_text.h"
#include "core/point_table.h"
#include "core/residual_moments.h"
#include "core/significant_digits.h"
#include "core/weighted_figures.h"
#include "core/weighted_fit.h"
#include "tests/core/accurate_cases.h"
#include "tests/core/weighted_fixtures.h"

namespace zorvell {
namespace {

using test::WeightedCase;

// Lowest numbers of agreeing decimal digits that pass. With Digits, 13 allows a relative error of
// 1e-13; most figures derived from a fit are held to the looser 10.
constexpr int kCoefficientDigits = 13;
constexpr int kFigureDigits = 10;
// Applied to the result of SharedSignificantDigits over a whole coefficient array, not to Digits
// on single values.
constexpr int kEqualWeightDigits = 14;

// Significant digits of `value` against `reference` on the scale `scale`.
double Digits(long double value, long double reference, long double scale) {
    // The result is the negative decimal logarithm of error over scale: an error of 2e-14 on a
    // scale of 2 gives 14.
    const long double error = fabsl(value - reference);
    // An exact match has no finite logarithm, so it gets a number above every bound used here.
    if (error == 0) return 99;
    return static_cast<double>(-log10l(error / scale));
}

// Measures relative to the reference itself. A reference of 0 allows no relative error, so the
// scale becomes 1 and the digits count absolute error.
double Digits(long double value, long double reference) {
    return Digits(value, reference, fabsl(reference) > 0 ? fabsl(reference) : 1);
}

// Random points for the residual products in pairs: u and y with lower words,
// zeros from n on.
void RandomPairColumns(std::mt19937_64& rng, int n, PairColumn& u, PairColumn& y) {
    std::uniform_real_distribution<double> dist(-1, 1);
    // Fills the whole column, not just n entries, so nothing from an earlier, longer use remains.
    // Entries from n on take no random draws, so the sequence depends on n alone.
    for (int i = 0; i < kMaxPoints; ++i) {
        u.hi[i] = i < n ? dist(rng) : 0;
        // Lower words stay within 2^-60, beneath the last bit of a double just under 1, which is
        // 2^-53. They carry information the upper word cannot hold.
        u.lo[i] = i < n ? dist(rng) * 0x1p-60 : 0;
        y.hi[i] = i < n ? dist(rng) : 0;
        y.lo[i] = i < n ? dist(rng) * 0x1p-60 : 0;
    }
}

// Weight 1 on every point changes no bit of the plain residual products.
TEST(WeightedResidualMoments, UnitWeightsGiveThePlainProductsToTheBit) {
    auto u = std::make_unique<PairColumn>();
    auto y = std::make_unique<PairColumn>();
    auto w = std::make_unique<PairColumn>();
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> dist(-1, 1);
    // 8 and 1000 are multiples of 8, the other counts are not, so a loop that works in blocks is
    // met with and without a remainder.
    for (int n : {1, 5, 8, 999, 1000}) {
        RandomPairColumns(rng, n, *u, *y);
        for (int i = 0; i < kMaxPoints; ++i) {
            // The weight is exactly 1 with a zero lower word, so multiplying by it may not disturb
            // either word of a product. Past n the weights are 0, like the points.
            w->hi[i] = i < n ? 1 : 0;
            w->lo[i] = 0;
        }
        for (int m : {1, 7, 21}) {
            double cHi[kMaxCoefs], cLo[kMaxCoefs];
            for (int j = 0; j < m; ++j) {
                cHi[j] = dist(rng);
                cLo[j] = dist(rng) * 0x1p-60;
            }
            double plainHi[kMaxCoefs], plainLo[kMaxCoefs], weightedHi[kMaxCoefs], weightedLo[kMaxCoefs];
            ResidualMoments(*u, *y, n, cHi, cLo, m, plainHi, plainLo);
            WeightedResidualMoments(*u, *y, *w, n, cHi, cLo, m, weightedHi, weightedLo);
            for (int j = 0; j < m; ++j) {
                // Upper and lower words are compared separately: two pairs can have nearly the
                // same sum and still be split differently.
                EXPECT_EQ(weightedHi[j], plainHi[j]) << n << " points, " << m << " coefficients, j = " << j;
                EXPECT_EQ(weightedLo[j], plainLo[j]) << n << " points, " << m << " coefficients, j = " << j;
            }
        }
    }
}

// Both paths form every product exactly and add in the same order.
TEST(WeightedResidualMoments, FusedAndPortablePathsGiveTheSameBits) {
    // Where the fused path is not in use, a pass says nothing about it; the trace makes a failure
    // message show which situation applied.
    SCOPED_TRACE(ResidualMomentsUseFusedPath() ? "fused multiply-add path" : "portable path only");
    auto u = std::make_unique<PairColumn>();
    auto y = std::make_unique<PairColumn>();
    auto w = std::make_unique<PairColumn>();
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> weight(0.25, 4);
    for (int n : {3, 8, 517, 1000}) {
        RandomPairColumns(rng, n, *u, *y);
        for (int i = 0; i < kMaxPoints; ++i) {
            w->hi[i] = i < n ? weight(rng) : 0;
            // The draw is below 4, so the lower word is below 2^-56. The smallest upper word is
            // 0.25, where half a unit in the last place is 2^-55, so the two words never overlap.
            w->lo[i] = i < n ? weight(rng) * 0x1p-58 : 0;
        }
        const int m = 21;
        double cHi[kMaxCoefs], cLo[kMaxCoefs];
        for (int j = 0; j < m; ++j) {
            // Shifts the range 0.25 to 4 to -1.75 to 2, which gives coefficients of both signs.
            cHi[j] = weight(rng) - 2;
            cLo[j] = cHi[j] * 0x1p-57;
        }
        double fusedHi[kMaxCoefs], fusedLo[kMaxCoefs], portableHi[kMaxCoefs], portableLo[kMaxCoefs];
        WeightedResidualMoments(*u, *y, *w, n, cHi, cLo, m, fusedHi, fusedLo);
        WeightedResidualMomentsPortable(*u, *y, *w, n, cHi, cLo, m, portableHi, portableLo);
        for (int j = 0; j < m; ++j) {
            EXPECT_EQ(fusedHi[j], portableHi[j]) << n << " points, j = " << j;
            EXPECT_EQ(fusedLo[j], portableLo[j]) << n << " points, j = " << j;
        }
    }
}

// Against a direct sum in extended precision, on values whose products and
// sums it holds exactly; a weight with a lower word counts in full.
TEST(WeightedResidualMoments, MatchExactSums) {
    auto u = std::make_unique<PairColumn>();
    auto y = std::make_unique<PairColumn>();
    auto w = std::make_unique<PairColumn>();
    // Small n and m, together with short binary fractions, keep every intermediate value within
    // the 64 bits of an extended number, so the loop below makes no rounding error in the main
    // sum.
    const int n = 11, m = 4;
    const double c[m] = {0.75, -2, 0.5, 1};
    const double cLo[m] = {};
    for (int i = 0; i < kMaxPoints; ++i) {
        // u runs from -1.25 to 1.25 in steps of 0.25, y over the odd integers from -9 to 11, and
        // the weights cycle through 1, 2, 3. Only odd rows get a lower weight word of 2^-60.
        u->hi[i] = i < n ? (i - 5) / 4.0 : 0;
        y->hi[i] = i < n ? 2 * i - 9 : 0;
        w->hi[i] = i < n ? 1 + i % 3 : 0;
        w->lo[i] = i < n ? 0x1p-60 * (i % 2) : 0;
        u->lo[i] = y->lo[i] = 0;
    }
    double gHi[m], gLo[m];
    WeightedResidualMoments(*u, *y, *w, n, c, cLo, m, gHi, gLo);
    for (int j = 0; j < m; ++j) {
        // The two sums are kept apart because a contribution some 60 bits below the main sum would
        // lose most of its bits if added to it in extended precision.
        long double expected = 0, expectedLo = 0;
        for (int i = 0; i < n; ++i) {
            const long double ui = u->hi[i];
            long double p = 0;
            // Horner's scheme from the highest power down. At i = 0, u is -1.25 and p becomes 1,
            // -0.75, -1.0625, then 2.078125; y is -9, so the residual is -11.078125.
            for (int k = m - 1; k >= 0; --k) p = p * ui + c[k];
            const long double term = (y->hi[i] - p) * powl(ui, j);
            expected += w->hi[i] * term;
            expectedLo += w->lo[i] * term;
        }
        // The lower words' part lies 60 bits down: compare it on its own.
        const long double got = static_cast<long double>(gHi[j]) - expected + gLo[j];
        EXPECT_EQ(static_cast<long double>(gHi[j]) + gLo[j], expected + expectedLo) << j;
        // Subtracting the exact main sum from the upper word first cancels the large part without
        // loss. What is left, plus the lower word, must be the contribution of the lower weight
        // words alone.
        EXPECT_EQ(got, expectedLo) << j;
    }
}

// The parameter is the name of a case set, which the test passes to ReadWeightedCases.
class WeightedReference : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { SetupFloatingPointEnvironment(); }
};

// Runs each case of a set through fit, figures and bands in that order, since each stage reads the
// previous one's result. An ASSERT that fails ends the test for the whole set, so later cases go
// unchecked; an EXPECT lets them continue.
TEST_P(WeightedReference, MatchesTheReferenceFit) {
    for (const WeightedCase& c : test::ReadWeightedCases(GetParam())) {
        SCOPED_TRACE(c.set + "/" + c.name);
        auto t = std::make_unique<PointTable>();
        auto request = std::make_unique<WeightedFitRequest>();
        c.LoadInto(*t, *request);
        auto fit = std::make_unique<WeightedFit>();
        ASSERT_NO_THROW(FitWeighted(*t, *request, *fit));
        // Serves as the scale for reference coefficients that are 0: their error is judged against
        // the largest coefficient of the case.
        long double largest = 0;
        for (const auto& [k, v] : c.coef) largest = fmaxl(largest, fabsl(v));
        for (const auto& [k, v] : c.coef) {
            // A held coefficient is given, not computed, so it must come back exactly rather than
            // to a number of digits.
            if (c.held.count(k)) {
                EXPECT_EQ(fit->coef[k], c.held.at(k)) << "x^" << k;
                continue;
            }
            EXPECT_GE(Digits(fit->coef[k], v, fabsl(v) > 0 ? fabsl(v) : largest), kCoefficientDigits)
                << "x^" << k << ": " << static_cast<double>(fit->coef[k]) << " against "
                << static_cast<double>(v);
        }
        // The sigmaKnown flag comes from the case, because the reference figures were stored for
        // that setting.
        const WeightedFigures figures = MeasureWeightedFigures(*fit, c.sigmaKnown);
        ASSERT_TRUE(figures.varianceDefined);
        for (const auto& [k, v] : c.se) {
            EXPECT_GE(Digits(figures.standardError[k], v), kFigureDigits) << "se of x^" << k;
        }
        for (const auto& [k, ends] : c.interval) {
            EXPECT_GE(Digits(figures.low[k], ends.first), kFigureDigits) << "interval of x^" << k;
            EXPECT_GE(Digits(figures.high[k], ends.second), kFigureDigits) << "interval of x^" << k;
        }
        // Pairs each figure with the flag that says whether it exists for this fit, under the name
        // the case file uses for it.
        const struct {
            const char* name;
            bool defined;
            long double value;
        } named[] = {
            {"ssr", true, figures.rss},
            {"r2", figures.rSquaredDefined, figures.rSquared},
            {"adj_r2", figures.adjustedDefined, figures.adjustedRSquared},
            {"m2lnl", figures.likelihoodDefined, figures.minusTwoLogLikelihood},
            {"aicc", figures.aiccDefined, figures.aicc},
            {"bic", figures.likelihoodDefined, figures.bic},
            {"press", figures.pressDefined, figures.press},
            {"quantile", true, figures.quantile},
        };
        for (const auto& f : named) {
            SCOPED_TRACE(f.name);
            ASSERT_TRUE(c.figure.count(f.name));
            const auto& expected = c.figure.at(f.name);
            // Being undefined is itself a result to match: the flag must agree with whether the
            // reference has a value, and only then is a missing value skipped.
            ASSERT_EQ(f.defined, expected.has_value());
            if (!expected) continue;
            // The criteria on the scale of n, as the degree comparison reads them.
            const long double scale = fmaxl(fabsl(*expected), 1);
            // With a floor of 1 on the scale, a criterion of 250 may be off by 2.5e-8, and one of
            // 0.01 by 1e-10 rather than 1e-12.
            EXPECT_GE(Digits(f.value, *expected, scale), kFigureDigits)
                << static_cast<double>(f.value) << " against " << static_cast<double>(*expected);
        }
        // Without this check a case that lists no bands would pass the loop below without
        // comparing anything.
        ASSERT_FALSE(c.bands.empty());
        for (const auto& band : c.bands) {
            CurveBand measured;
            ASSERT_TRUE(MeasureWeightedBand(*fit, figures, band.x, band.weight, measured));
            EXPECT_GE(Digits(measured.centre, band.mean), kCoefficientDigits)
                << "at " << static_cast<double>(band.x);
            EXPECT_GE(Digits(fit->CovarianceForm(band.x), band.form), kFigureDigits);
            EXPECT_GE(Digits(measured.confidence, band.confidence), kFigureDigits);
            EXPECT_GE(Digits(measured.prediction, band.prediction), kFigureDigits);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, WeightedReference, testing::Values("decades", "far", "noint1", "noint2"));

// The certified values a NIST file states in its comments: the number after
// `label`.
long double Certified(const std::string& set, const std::string& label) {
    // A file that cannot be opened yields no lines and ends in the same failure as a missing
    // label.
    std::ifstream in(std::string(ZORVELL_TEST_DATA) + "/reference-fits/" + set + ".txt");
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find(label);
        // Only lines that begin with # count, and the first one containing the label wins. A short
        // label such as "B1 " therefore relies on its own line coming before any other comment
        // line that contains the same text.
        if (line.rfind("#", 0) != 0 || at == std::string::npos) continue;
        std::istringstream rest(line.substr(at + label.size()));
        std::string text;
        // Takes the first word after the label; trailing commas are then removed, so "2.5, " is
        // parsed as 2.5.
        rest >> text;
        while (!text.empty() && text.back() == ',') text.pop_back();
        return ParseNumber(text);
    }
    ADD_FAILURE() << label << " not in " << set;
    return 0;
}

TEST(WeightedFit, ThroughTheOriginGivesNistsCertifiedValues) {
    SetupFloatingPointEnvironment();
    for (const char* set : {"noint1", "noint2"}) {
        SCOPED_TRACE(set);
        for (const WeightedCase& c : test::ReadWeightedCases(set)) {
            // The set also holds cases this test does not want; only the fit with its constant
            // term held at 0 corresponds to the certified values.
            if (c.name != "one_origin") continue;
            auto t = std::make_unique<PointTable>();
            auto request = std::make_unique<WeightedFitRequest>();
            c.LoadInto(*t, *request);
            ASSERT_TRUE(request->held[0]);
            EXPECT_EQ(request->heldValue[0], 0);
            auto fit = std::make_unique<WeightedFit>();
            FitWeighted(*t, *request, *fit);
            const WeightedFigures figures = MeasureWeightedFigures(*fit, false);
            EXPECT_EQ(fit->coef[0], 0);
            EXPECT_GE(Digits(fit->coef[1], Certified(set, "B1 ")), kCoefficientDigits);
            EXPECT_GE(Digits(figures.standardError[1], Certified(set, "standard deviation of B1")),
                      kCoefficientDigits);
            EXPECT_GE(Digits(sqrtl(figures.variance), Certified(set, "residual standard deviation")),
                      kCoefficientDigits);
            EXPECT_GE(Digits(figures.rSquared, Certified(set, "R-squared (uncentred)")), kCoefficientDigits);
            // The adjusted R-squared is compared with the case's own reference value, not a value
            // from the file's comments. It is optional, so it is checked before being
            // dereferenced.
            ASSERT_TRUE(c.figure.at("adj_r2"));
            EXPECT_GE(Digits(figures.adjustedRSquared, *c.figure.at("adj_r2")), kCoefficientDigits);
        }
    }
}

// Every weight 1, nothing set aside or held: the accurate fit's own route,
// to the bit, refusals included.
TEST(WeightedFit, WithoutWeightsIsTheAccurateFitToTheBit) {
    SetupFloatingPointEnvironment();
    int compared = 0;
    for (const char* family : {"exact", "exact_zero", "high_degree", "near_limit", "offset", "refuse_mapping",
                               "wide_range", "zero"}) {
        for (const auto& c : test::ReadAccurateCases(family)) {
            SCOPED_TRACE(c.name);
            auto t = std::make_unique<PointTable>();
            c.LoadInto(*t);
            auto accurate = std::make_unique<AccurateFit>();
            auto weighted = std::make_unique<WeightedFit>();
            // A request left at its defaults is what must lead to the accurate fit's own route.
            const auto request = std::make_unique<WeightedFitRequest>();
            bool accurateRefused = false, weightedRefused = false;
            try {
                FitAccurately(*t, *accurate);
            } catch (const FitRefusedError&) {
                accurateRefused = true;
            }
            try {
                FitWeighted(*t, *request, *weighted);
            } catch (const FitRefusedError&) {
                weightedRefused = true;
            }
            // Both routes must accept or refuse the same points. After a shared refusal there are
            // no coefficients to compare, and the case does not count as compared.
            ASSERT_EQ(accurateRefused, weightedRefused);
            if (accurateRefused) continue;
            // Runs over the whole array, so the entries above the fitted degree must agree too.
            for (int k = 0; k < kMaxCoefs; ++k) EXPECT_EQ(weighted->coef[k], accurate->coef[k]) << "x^" << k;
            ++compared;
        }
    }
    // Guards against a pass in which every case was refused or no case was read.
    EXPECT_GT(compared, 0);
}

// The same weight on every point changes no coefficient: the weighted route
// gives the accurate fit's to 14 digits. The weighted route reduces in
// extended precision only, so points the accurate fit solves in its
// reduction in pairs of extended values are left out here.
TEST(WeightedFit, EqualWeightsGiveTheUnweightedFit) {
    SetupFloatingPointEnvironment();
    int compared = 0;
    for (const char* family : {"offset", "high_degree", "wide_range"}) {
        for (const auto& c : test::ReadAccurateCases(family)) {
            if (c.kind != test::AccurateKind::Determined) continue;
            SCOPED_TRACE(c.name);
            auto t = std::make_unique<PointTable>();
            c.LoadInto(*t);
            auto reference = std::make_unique<AccurateFit>();
            FitAccurately(*t, *reference);
            if (reference->inPairs) continue;
            const long double* accurate = reference->coef;
            auto request = std::make_unique<WeightedFitRequest>();
            // The common weight is about 11.1. It must differ from 1, since unit weights would
            // take the accurate fit's route and the comparison would prove nothing; the check on
            // the weighted flag below confirms this.
            for (long double& w : request->weight) w = 1 / (0.3L * 0.3L);  // sigma 0.3 everywhere
            auto fit = std::make_unique<WeightedFit>();
            try {
                FitWeighted(*t, *request, *fit);
            } catch (const FitRefusedError& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            EXPECT_TRUE(fit->weighted);
            EXPECT_GE(SharedSignificantDigits(fit->coef, accurate, t->CoefCount), kEqualWeightDigits);
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

// Weights far below the range of doubles, every one scaled alike, change no
// coefficient: such fits are refined in pairs of extended values, and give
// the coefficients of the same weights at their usual size.
TEST(WeightedFit, WeightsBeyondTheDoubleRangeGiveTheSameFit) {
    SetupFloatingPointEnvironment();
    int compared = 0;
    for (const char* set : {"decades", "far"}) {
        for (const WeightedCase& c : test::ReadWeightedCases(set)) {
            SCOPED_TRACE(c.set + "/" + c.name);
            auto t = std::make_unique<PointTable>();
            auto request = std::make_unique<WeightedFitRequest>();
            c.LoadInto(*t, *request);
            auto usual = std::make_unique<WeightedFit>();
            ASSERT_NO_THROW(FitWeighted(*t, *request, *usual));
            // Scaling by a power of two is exact. 2^-4000 lies far below the smallest double,
            // 2^-1074, yet well inside the extended range, so the weights keep all their bits.
            for (long double& w : request->weight) w = ldexpl(w, -4000);
            auto tiny = std::make_unique<WeightedFit>();
            ASSERT_NO_THROW(FitWeighted(*t, *request, *tiny));
            EXPECT_GE(SharedSignificantDigits(tiny->coef, usual->coef, t->CoefCount), kCoefficientDigits);
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

// A point set aside is a row deleted: the same coefficients to the bit.
TEST(WeightedFit, PointsSetAsideAreRowsDeleted) {
    SetupFloatingPointEnvironment();
    const auto cases = test::ReadWeightedCases("decades");
    for (const WeightedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = std::make_unique<PointTable>();
        auto request = std::make_unique<WeightedFitRequest>();
        c.LoadInto(*t, *request);
        // The weighted pass has to come first, as the unweighted one overwrites the case's weights
        // with 1.
        for (const bool weighted : {true, false}) {
            if (!weighted)
                for (long double& w : request->weight) w = 1;
            const int aside[] = {3, 7, 20};
            // Points are numbered from 1 and the arrays from 0, so points 3, 7 and 20 are entries
            // 2, 6 and 19. Each case needs at least 20 points for the count check below to hold.
            for (const int i : aside) request->excluded[i - 1] = true;
            auto deleted = std::make_unique<PointTable>();
            // Copied before the weight of point 7 is replaced, so the fit of the shortened table
            // sees only ordinary weights.
            auto kept = std::make_unique<WeightedFitRequest>(*request);
            deleted->CoefCount = t->CoefCount;
            deleted->ParamCount = 0;
            for (int i = 1; i <= t->ParamCount; ++i) {
                kept->excluded[i - 1] = false;
                if (request->excluded[i - 1]) continue;
                // Closes the gaps: point 4 becomes row 3 and point 8 becomes row 6, each taking
                // its weight along.
                const int row = ++deleted->ParamCount;
                deleted->SetX(row, t->X(i));
                deleted->SetY(row, t->Y(i));
                kept->weight[row - 1] = request->weight[i - 1];
            }
            // A weight that is no number on a point set aside is not read.
            request->weight[6] = std::numeric_limits<long double>::quiet_NaN();
            auto a = std::make_unique<WeightedFit>();
            auto b = std::make_unique<WeightedFit>();
            FitWeighted(*t, *request, *a);
            FitWeighted(*deleted, *kept, *b);
            EXPECT_EQ(a->pointCount, t->ParamCount - 3);
            // The list of points in use keeps the original numbers: with point 3 set aside, the
            // third entry is point 4.
            EXPECT_EQ(a->point[2], 4);
            for (int k = 0; k < kMaxCoefs; ++k) EXPECT_EQ(a->coef[k], b->coef[k]) << "x^" << k;
            for (int i = 1; i <= t->ParamCount; ++i) request->excluded[i - 1] = false;
            request->weight[6] = kept->weight[5];
        }
    }
}

// Four points at x = 1 to 4 with y = 3, 4, 7, 8, to be fitted by a line. The refusal tests start
// from this table and make one thing unacceptable.
auto TwoPointTable() {
    auto t = std::make_unique<PointTable>();
    t->ParamCount = 4;
    t->CoefCount = 2;
    for (int i = 1; i <= 4; ++i) {
        t->SetX(i, i);
        t->SetY(i, 2 * i + (i % 2));
    }
    return t;
}

TEST(WeightedFit, RefusesAWeightThatIsNotAPositiveNumberNamingThePoint) {
    SetupFloatingPointEnvironment();
    const auto t = TwoPointTable();
    for (const long double bad :
         {0.0L, -1.0L, std::numeric_limits<long double>::quiet_NaN(),
          std::numeric_limits<long double>::infinity(), -std::numeric_limits<long double>::infinity()}) {
        auto request = std::make_unique<WeightedFitRequest>();
        // Entry 2 belongs to point 3, the number the message has to name.
        request->weight[2] = bad;
        auto fit = std::make_unique<WeightedFit>();
        try {
            FitWeighted(*t, *request, *fit);
            ADD_FAILURE() << "accepted " << static_cast<double>(bad);
        } catch (const WeightedFitRequestError& e) {
            EXPECT_EQ(e.fault(), WeightedFitFault::InvalidWeight);
            EXPECT_NE(std::string(e.what()).find("点 3 の重み"), std::string::npos) << e.what();
        }
        // A refused fit must leave all coefficients at 0, not partial results.
        for (long double k : fit->coef) EXPECT_EQ(k, 0);
    }
}

TEST(WeightedFit, RefusesMoreHeldThanTheCoefficients) {
    SetupFloatingPointEnvironment();
    const auto t = TwoPointTable();
    auto request = std::make_unique<WeightedFitRequest>();
    request->Hold(2, 1);  // a line has no x^2
    auto fit = std::make_unique<WeightedFit>();
    try {
        FitWeighted(*t, *request, *fit);
        ADD_FAILURE() << "accepted";
    } catch (const WeightedFitRequestError& e) {
        EXPECT_EQ(e.fault(), WeightedFitFault::HeldBeyondDegree);
        EXPECT_NE(std::string(e.what()).find("x^2"), std::string::npos) << e.what();
    }
    // A new request, because the hold on x^2 would still be present in the old one. This one holds
    // both coefficients of the line, which leaves nothing to fit.
    request = std::make_unique<WeightedFitRequest>();
    request->Hold(0, 1);
    request->Hold(1, 2);
    try {
        FitWeighted(*t, *request, *fit);
        ADD_FAILURE() << "accepted";
    } catch (const WeightedFitRequestError& e) {
        EXPECT_EQ(e.fault(), WeightedFitFault::NothingFree);
    }
}

TEST(WeightedFit, RefusesFewerPointsInUseThanFreeCoefficients) {
    SetupFloatingPointEnvironment();
    auto t = TwoPointTable();
    // Four coefficients would just fit the four points; setting one point aside leaves three, one
    // too few.
    t->CoefCount = 4;
    auto request = std::make_unique<WeightedFitRequest>();
    request->excluded[0] = true;
    auto fit = std::make_unique<WeightedFit>();
    try {
        FitWeighted(*t, *request, *fit);
        ADD_FAILURE() << "accepted";
    } catch (const WeightedFitRequestError& e) {
        EXPECT_EQ(e.fault(), WeightedFitFault::TooFewPoints);
        // The message gives the number of points in use, 3, rather than the 4 in the table.
        EXPECT_NE(std::string(e.what()).find("3 個"), std::string::npos) << e.what();
    }
    // Holding one coefficient leaves three to fit from the three points.
    request->Hold(3, 0);
    // As many points as free coefficients is enough, so equality marks the accepted side of the
    // limit. The fit object of the refused attempt is used again here.
    EXPECT_NO_THROW(FitWeighted(*t, *request, *fit));
    EXPECT_EQ(fit->freeCount, 3);
    EXPECT_EQ(fit->coef[3], 0);
}

}  // namespace
}  // namespace zorvell
