// The figures for choosing the degree against exact references written by
// scripts/make_degree_comparison_fixtures.py (statsmodels, checked in mpmath),
// and where each figure is undefined.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accurate_fit.h"
#include "core/degree_comparison.h"
#include "core/degree_rules.h"
#include "core/fp_environment.h"
#include "core/number_text.h"
#include "core/point_table.h"
#include "tests/core/degree_comparison_fixtures.h"

using namespace zorvell;

namespace {

using test::ComparisonFixture;
using test::ComparisonReference;

std::unique_ptr<PointTable> Table(const std::vector<std::string>& x, const std::vector<std::string>& y) {
    auto t = std::make_unique<PointTable>();
    t->ParamCount = static_cast<int>(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        t->SetX(static_cast<int>(i) + 1, ParseNumber(x[i]));
        t->SetY(static_cast<int>(i) + 1, ParseNumber(y[i]));
    }
    return t;
}

std::unique_ptr<PointTable> Table(const std::vector<long double>& x, const std::vector<long double>& y) {
    auto t = std::make_unique<PointTable>();
    t->ParamCount = static_cast<int>(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        t->SetX(static_cast<int>(i) + 1, x[i]);
        t->SetY(static_cast<int>(i) + 1, y[i]);
    }
    return t;
}

std::vector<std::optional<long double>> Figures(const DegreeFigures& row) {
    return {row.r2, row.adjustedR2, row.rms, row.aicc, row.bic, row.pressRms};
}

const char* const kFigureNames[] = {"r2", "adj_r2", "rms", "aicc", "bic", "press_rms"};

// Nine significant digits on the scale each figure is computed on: R² and
// adjusted R² are 1 minus a share of TSS, so a poor fit's R² near 0 is
// compared against 1; AICc and BIC are n ln(RSS/n) plus terms, so a value that
// happens to lie near 0 is compared against n; RMS and PRESS RMS are sizes,
// compared relatively (an exact fit's 0 must be 0).
long double Scale(int figure, long double reference, int n) {
    if (figure <= 1) return fmaxl(fabsl(reference), 1);
    if (figure == 3 || figure == 4) return fmaxl(fabsl(reference), n);
    return fabsl(reference);
}

constexpr long double kNineDigits = 1e-9L;
constexpr long double kPressTolerance = 1e-8L;

// A figure the stored data determine to this many digits must come out
// right; the others depend on the last bits of the points.
constexpr int kDeterminedDigits = 11;

// Where 1 − h_ii lies under about 2^-190 the comparison gives no PRESS (even
// its reduction in pairs does not resolve it); a little above that it must.
const long double kUnresolvedSlack = ldexpl(1, -184);

// Beyond a condition of about 2^100 of its Legendre columns the comparison
// refuses a degree as too ill-conditioned even for its reduction in pairs;
// the margin covers the column scaling and the norm it measures the
// condition in.
const long double kUnresolvedCondition = ldexpl(1, 96);

class DegreeComparisonReference : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { SetupFloatingPointEnvironment(); }
};

// Every degree whose figures the data determine is computed, also those the
// accurate solver refuses for its coefficients, and each determined figure
// is right: PRESS RMS to 1e-8 relative, the others to nine digits.
TEST_P(DegreeComparisonReference, AgreesWhereTheDataDetermineTheFigures) {
    const ComparisonFixture set = test::ReadComparisonFixture(GetParam());
    ASSERT_FALSE(set.rows.empty());
    const auto t = Table(set.x, set.y);
    const int n = t->ParamCount;
    const DegreeComparison comparison = CompareDegrees(*t, MaxOfferedDegree(CoefLimit(*t)));
    ASSERT_EQ(comparison.rows.size(), set.rows.size());
    int checked = 0;
    for (size_t r = 0; r < set.rows.size(); ++r) {
        const ComparisonReference& reference = set.rows[r];
        const DegreeFigures& row = comparison.rows[r];
        EXPECT_EQ(row.degree, reference.degree);
        const std::string degree = set.name + " degree " + std::to_string(reference.degree);
        bool anyDetermined = false;
        for (int f = 0; f < 6; ++f)
            anyDetermined = anyDetermined || reference.figureDigits[f] >= kDeterminedDigits;
        if (!anyDetermined) {
            // Refused, or figures of its own: the data do not pin them down.
            if (!row.fitted) {
                EXPECT_FALSE(row.refusal.empty());
            }
            continue;
        }
        if (!row.fitted && reference.condition > kUnresolvedCondition) {
            EXPECT_EQ(row.refusal, FitRefusalMessage(FitRefusal::Conditioning, reference.degree + 1))
                << degree;
            continue;
        }
        ASSERT_TRUE(row.fitted) << degree << ": " << row.refusal;
        const auto figures = Figures(row);
        for (int f = 0; f < 6; ++f) {
            const std::string where = degree + " " + kFigureNames[f];
            if (!reference.figure[f]) {
                EXPECT_FALSE(figures[f].has_value()) << where;
                continue;
            }
            if (reference.figureDigits[f] < kDeterminedDigits) continue;
            if (f == 5 && !figures[f]) {
                EXPECT_LT(reference.leastSlack, kUnresolvedSlack) << where << ": withheld";
                continue;
            }
            ASSERT_TRUE(figures[f].has_value()) << where;
            const long double expected = *reference.figure[f];
            const long double tolerance =
                f == 5 ? kPressTolerance * fabsl(expected) : kNineDigits * Scale(f, expected, n);
            EXPECT_LE(fabsl(*figures[f] - expected), tolerance)
                << where << ": " << FormatNumber(*figures[f]) << " against " << FormatNumber(expected);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(comparison.recommended, set.recommended) << set.name;
}

INSTANTIATE_TEST_SUITE_P(Sets, DegreeComparisonReference,
                         ::testing::Values("sample", "noisy_cubic", "filip", "far", "log_spaced",
                                           "log_spaced_15", "clustered", "tight_clusters", "years", "cube",
                                           "short_exact"));

// x in clusters 5e-11 wide: the Legendre columns are conditioned near 1e12
// from degree 6 on, 1e25 from degree 12 on and 1e34 from degree 18 on. Up to
// 2^96 the reduction in pairs gives the stored points' own figures to nine
// digits, even where a change of the points in their last bits would move
// them; beyond 2^104 those degrees are refused, saying why, and only those.
TEST(DegreeComparison, RefusesOnlyColumnsBeyondTheReductionInPairs) {
    SetupFloatingPointEnvironment();
    const ComparisonFixture set = test::ReadComparisonFixture("tight_clusters");
    ASSERT_EQ(set.rows.size(), 20u);
    const auto t = Table(set.x, set.y);
    const int n = t->ParamCount;
    const DegreeComparison comparison = CompareDegrees(*t, 20);
    ASSERT_EQ(comparison.rows.size(), 20u);
    int fitted = 0, refused = 0;
    for (size_t r = 0; r < set.rows.size(); ++r) {
        const ComparisonReference& reference = set.rows[r];
        const DegreeFigures& row = comparison.rows[r];
        const std::string degree = "degree " + std::to_string(reference.degree);
        if (reference.condition > ldexpl(1, 104)) {
            EXPECT_FALSE(row.fitted) << degree;
            EXPECT_EQ(row.refusal, UnresolvedColumnsMessage(reference.degree)) << degree;
            EXPECT_FALSE(row.r2 || row.rms || row.pressRms) << degree;
            ++refused;
            continue;
        }
        ASSERT_LE(reference.condition, ldexpl(1, 96)) << degree << ": between the bounds";
        ASSERT_TRUE(row.fitted) << degree << ": " << row.refusal;
        const auto figures = Figures(row);
        for (int f = 0; f < 6; ++f) {
            const std::string where = degree + " " + kFigureNames[f];
            ASSERT_EQ(figures[f].has_value(), reference.figure[f].has_value()) << where;
            if (!figures[f]) continue;
            const long double expected = *reference.figure[f];
            const long double tolerance =
                f == 5 ? kPressTolerance * fabsl(expected) : kNineDigits * Scale(f, expected, n);
            EXPECT_LE(fabsl(*figures[f] - expected), tolerance)
                << where << ": " << FormatNumber(*figures[f]) << " against " << FormatNumber(expected);
        }
        ++fitted;
    }
    EXPECT_EQ(fitted, 17);
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(comparison.recommended, set.recommended);
}

// Where each figure is undefined, on points small enough to reason about.
struct AbsenceCase {
    const char* name;
    std::vector<long double> x, y;
    int degree;
    bool r2, adjustedR2, aicc, bic, pressRms;  // present?
    std::optional<long double> rms;  // exactly, where it is known so
};

const AbsenceCase kAbsenceCases[] = {
    // n = m: the polynomial interpolates; every leverage is 1.
    {"n equals m", {0, 1, 2}, {1, 3, 2}, 2, true, false, false, false, false, 0.0L},
    // A line through 3 points: n - k - 1 = -1.
    {"line through three points", {0, 1, 2}, {1, 3, 2}, 1, true, true, false, true, true, {}},
    // y = x^2 exactly: RSS = 0, so neither BIC nor AICc; PRESS is 0.
    {"exact parabola", {0, 1, 2, 3, 4, 5}, {0, 1, 4, 9, 16, 25}, 2, true, true, false, false, true, 0.0L},
    {"exact parabola at degree 3",
     {0, 1, 2, 3, 4, 5},
     {0, 1, 4, 9, 16, 25},
     3,
     true,
     true,
     false,
     false,
     true,
     0.0L},
    {"line under a parabola", {0, 1, 2, 3, 4, 5}, {0, 1, 4, 9, 16, 25}, 1, true, true, true, true, true, {}},
    // n - k - 1 = 0 at degree 2 of 5 points, 1 at degree 1.
    {"n - k - 1 = 0", {0, 1, 2, 3, 4}, {1, 4, 2, 5, 3}, 2, true, true, false, true, true, {}},
    {"n - k - 1 = 1", {0, 1, 2, 3, 4}, {1, 4, 2, 5, 3}, 1, true, true, true, true, true, {}},
    // Every y the same: TSS = 0 and RSS = 0.
    {"every y equal", {0, 1, 2, 3, 4}, {5, 5, 5, 5, 5}, 1, false, false, false, false, true, 0.0L},
    {"every y equal at degree 3",
     {0, 1, 2, 3, 4},
     {5, 5, 5, 5, 5},
     3,
     false,
     false,
     false,
     false,
     true,
     0.0L},
    // The only point at x = 1 fixes the line's value there: leverage 1.
    {"leverage of 1", {0, 0, 0, 0, 0, 0, 1}, {1, 2, 3, 2, 1, 3, 4}, 1, true, true, true, true, false, {}},
    {"leverage of 1, n - k - 1 = 0", {0, 0, 0, 1}, {1, 2, 3, 4}, 1, true, true, false, true, false, {}},
};

TEST(DegreeComparison, FiguresAreAbsentExactlyWhereUndefined) {
    SetupFloatingPointEnvironment();
    for (const AbsenceCase& c : kAbsenceCases) {
        const auto t = Table(c.x, c.y);
        const DegreeComparison comparison = CompareDegrees(*t, c.degree);
        ASSERT_EQ(comparison.rows.size(), static_cast<size_t>(c.degree)) << c.name;
        const DegreeFigures& row = comparison.rows.back();
        ASSERT_TRUE(row.fitted) << c.name << ": " << row.refusal;
        EXPECT_TRUE(row.refusal.empty()) << c.name;
        EXPECT_EQ(row.r2.has_value(), c.r2) << c.name;
        EXPECT_EQ(row.adjustedR2.has_value(), c.adjustedR2) << c.name;
        EXPECT_EQ(row.aicc.has_value(), c.aicc) << c.name;
        EXPECT_EQ(row.bic.has_value(), c.bic) << c.name;
        EXPECT_EQ(row.pressRms.has_value(), c.pressRms) << c.name;
        ASSERT_TRUE(row.rms.has_value()) << c.name;
        if (c.rms) {
            EXPECT_EQ(*row.rms, *c.rms) << c.name;
        }
        if (c.rms && *c.rms == 0) {
            // An exact fit: no residual anywhere.
            EXPECT_EQ(row.r2.value_or(1), 1) << c.name;
            EXPECT_EQ(row.adjustedR2.value_or(1), 1) << c.name;
            EXPECT_EQ(row.pressRms.value_or(0), 0) << c.name;
        }
    }
}

// An exact fit ranks as AICc = −∞ only where its degree has an AICc,
// n ≥ m + 3; its aicc and bic stay absent either way.
TEST(DegreeComparison, ExactFitsRankFirstWhereTheDegreeHasAnAicc) {
    SetupFloatingPointEnvironment();
    struct Case {
        const char* name;
        std::vector<long double> x, y;
        int maxDegree;
        std::vector<bool> minusInfinity;  // degree 1, 2, …
        int recommended;
    };
    const Case cases[] = {
        {"parabola, 6 points", {0, 1, 2, 3, 4, 5}, {0, 1, 4, 9, 16, 25}, 3, {false, true, false}, 2},
        {"parabola, 5 points", {0, 1, 2, 3, 4}, {0, 1, 4, 9, 16}, 3, {false, false, false}, 1},
        {"every y equal", {0, 1, 2, 3, 4}, {5, 5, 5, 5, 5}, 2, {true, false}, 1},
        {"line, 4 points", {0, 1, 2, 3}, {1, 3, 5, 7}, 2, {false, false}, 0},
    };
    for (const Case& c : cases) {
        const auto t = Table(c.x, c.y);
        const DegreeComparison comparison = CompareDegrees(*t, c.maxDegree);
        ASSERT_EQ(comparison.rows.size(), c.minusInfinity.size()) << c.name;
        for (const DegreeFigures& row : comparison.rows) {
            const bool expected = c.minusInfinity[static_cast<size_t>(row.degree - 1)];
            EXPECT_EQ(row.aiccMinusInfinity, expected) << c.name << " degree " << row.degree;
            if (expected) {
                EXPECT_FALSE(row.aicc || row.bic) << c.name << " degree " << row.degree;
            }
        }
        EXPECT_EQ(comparison.recommended, c.recommended) << c.name;
    }
}

// The exact parabola's figures by hand: the line's residuals are those of
// y = x^2 against its least-squares line 5x - 10/3.
TEST(DegreeComparison, LineUnderAParabolaByHand) {
    SetupFloatingPointEnvironment();
    const auto t =
        Table(std::vector<long double>{0, 1, 2, 3, 4, 5}, std::vector<long double>{0, 1, 4, 9, 16, 25});
    const DegreeFigures row = CompareDegrees(*t, 1).rows[0];
    ASSERT_TRUE(row.fitted);
    const long double e[] = {10.0L / 3, -2.0L / 3, -8.0L / 3, -8.0L / 3, -2.0L / 3, 10.0L / 3};
    long double rss = 0, meanY = 55.0L / 6, tss = 0, press = 0;
    for (int i = 0; i < 6; ++i) {
        rss += e[i] * e[i];
        const long double y = static_cast<long double>(i * i);
        tss += (y - meanY) * (y - meanY);
        // Leverage of a line at x_i: 1/n + (x_i - 2.5)^2 / Σ(x - 2.5)^2.
        const long double h = 1.0L / 6 + (i - 2.5L) * (i - 2.5L) / 17.5L;
        press += (e[i] / (1 - h)) * (e[i] / (1 - h));
    }
    const int n = 6, k = 3;
    const long double minusTwoL = n * (logl(2 * 3.14159265358979323846264338327950288L) + logl(rss / n) + 1);
    EXPECT_NEAR(static_cast<double>(*row.r2), static_cast<double>(1 - rss / tss), 1e-15);
    EXPECT_NEAR(static_cast<double>(*row.adjustedR2), static_cast<double>(1 - (rss / 4) / (tss / 5)), 1e-15);
    EXPECT_NEAR(static_cast<double>(*row.rms), static_cast<double>(sqrtl(rss / n)), 1e-15);
    EXPECT_NEAR(static_cast<double>(*row.bic), static_cast<double>(minusTwoL + k * logl(6.0L)), 1e-13);
    EXPECT_NEAR(static_cast<double>(*row.aicc),
                static_cast<double>(minusTwoL + 2 * k + 2.0L * k * (k + 1) / 2), 1e-13);
    EXPECT_NEAR(static_cast<double>(*row.pressRms), static_cast<double>(sqrtl(press / n)), 1e-14);
}

// Fewer distinct x than coefficients: the rows above the points' reach say
// how many x there are, and the rows below are fitted.
TEST(DegreeComparison, TooFewDistinctXAreTheFitsMessage) {
    SetupFloatingPointEnvironment();
    const auto t = Table(std::vector<long double>{0, 0, 1, 1, 1}, std::vector<long double>{1, 2, 3, 4, 5});
    const DegreeComparison comparison = CompareDegrees(*t, 3);
    ASSERT_EQ(comparison.rows.size(), 3u);
    EXPECT_TRUE(comparison.rows[0].fitted);
    for (int d = 2; d <= 3; ++d) {
        const DegreeFigures& row = comparison.rows[d - 1];
        EXPECT_FALSE(row.fitted);
        EXPECT_EQ(row.refusal, TooFewDistinctXMessage(d + 1, 2));
        EXPECT_FALSE(row.r2 || row.adjustedR2 || row.rms || row.aicc || row.bic || row.pressRms);
    }
}

// The accurate solver refuses the coefficients in powers of x of the higher
// degrees here; the comparison works in its own basis and gives every
// degree's figures.
TEST(DegreeComparison, DegreesTheSolverRefusesHaveTheirFigures) {
    SetupFloatingPointEnvironment();
    // x = 1 + i 2^-40: powers of x lose every digit from degree 8 on.
    std::vector<long double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(1 + ldexpl(i, -40));
        y.push_back(3 * cosl(i / 5.0L));
    }
    const auto t = Table(x, y);
    const DegreeComparison comparison = CompareDegrees(*t, 10);
    ASSERT_EQ(comparison.rows.size(), 10u);
    auto copy = std::make_unique<PointTable>(*t);
    int refusedBySolver = 0;
    for (const DegreeFigures& row : comparison.rows) {
        copy->CoefCount = row.degree + 1;
        AccurateFit fit;
        try {
            FitAccurately(*copy, fit);
        } catch (const FitRefusedError&) {
            ++refusedBySolver;
        }
        EXPECT_TRUE(row.fitted) << row.degree << ": " << row.refusal;
        EXPECT_TRUE(row.refusal.empty()) << row.degree;
        EXPECT_TRUE(row.r2 && row.rms) << row.degree;
        // 11 points give an AICc up to degree 7 (n ≥ m + 3).
        if (row.degree <= 7) {
            EXPECT_TRUE(row.aicc && row.bic && row.pressRms) << row.degree;
        }
    }
    EXPECT_GT(refusedBySolver, 0);
}

TEST(DegreeComparison, LeavesTheFloatingPointFlagsAsFound) {
    SetupFloatingPointEnvironment();
    const auto t = Table(std::vector<long double>{0, 0, 0, 1}, std::vector<long double>{1, 2, 3, 4});
    ClearFloatingPointFlags();
    CompareDegrees(*t, 3);
    EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), 0);
    std::feraiseexcept(FE_DIVBYZERO);
    CompareDegrees(*t, 3);
    EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), FE_DIVBYZERO);
    ClearFloatingPointFlags();
}

TEST(DegreeComparison, NoDegreesWithoutOne) {
    SetupFloatingPointEnvironment();
    const auto t = Table(std::vector<long double>{1, 2}, std::vector<long double>{3, 4});
    const DegreeComparison comparison = CompareDegrees(*t, 0);
    EXPECT_TRUE(comparison.rows.empty());
    EXPECT_EQ(comparison.recommended, 0);
}

// An AICc, none, or −∞ for an exact fit where the degree has an AICc.
constexpr long double kExactFit = -INFINITY;

DegreeFigures WithAicc(int degree, std::optional<long double> aicc) {
    DegreeFigures row;
    row.degree = degree;
    row.fitted = true;
    if (aicc && std::isinf(*aicc)) {
        row.aiccMinusInfinity = true;
    } else {
        row.aicc = aicc;
    }
    return row;
}

TEST(DegreeComparison, RecommendedIsTheSmallestWithinTwoOfTheLeast) {
    struct Case {
        std::vector<std::optional<long double>> aicc;  // degree 1, 2, …
        int recommended;
    };
    const Case cases[] = {
        {{}, 0},
        {{std::nullopt, std::nullopt}, 0},
        {{100, 50, 49, 48.5L}, 2},
        {{10, 8}, 1},  // exactly 2 above the least still counts
        {{10.0001L, 8}, 2},
        {{std::nullopt, 7, std::nullopt, 3, 4.5L}, 4},
        {{-20, -30, -31.5L, -29}, 2},
        {{5}, 1},
        // An exact fit beats every AICc, and the lowest exact one wins.
        {{-500, kExactFit, kExactFit}, 2},
        {{10, 8, kExactFit}, 3},
        {{std::nullopt, kExactFit}, 2},
        // An exact fit without an AICc (n ≤ m + 2) does not rank at all.
        {{10, 8, std::nullopt}, 1},
        {{std::nullopt, std::nullopt}, 0},
    };
    for (const Case& c : cases) {
        std::vector<DegreeFigures> rows;
        for (size_t d = 0; d < c.aicc.size(); ++d)
            rows.push_back(WithAicc(static_cast<int>(d) + 1, c.aicc[d]));
        EXPECT_EQ(RecommendedDegree(rows), c.recommended);
    }
}

}  // namespace
