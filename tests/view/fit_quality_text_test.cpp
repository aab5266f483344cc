#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/number_text.h"
#include "tests/core/accurate_cases.h"
#include "view/fit_quality_text.h"

using namespace zorvell;

namespace {

FitReport Report(FitQuality q, FitSolver solver, int digits, int coefCount = 6) {
    FitReport r;
    r.measured = true;
    r.quality = q;
    r.solver = solver;
    r.sharedDigits = digits;
    r.coefCount = coefCount;
    r.accurateFitted = digits >= 0;  // the digits are those shared with it
    return r;
}

TEST(FitQualityText, LineAndSolverPart) {
    struct Case {
        const char* name;
        FitReport report;
        std::string line, solver;
        bool warns;
    };
    const FitQuality sample{8, true, 0.984431608649014L, 6.89986527051917L, 11.2903619555541L, 3};
    const FitQuality flat{3, false, 0, 3.8917059e-7L, 4.3097660e-7L, 3};
    const FitQuality tiny{1000, true, 0.999999999184326L, 1.38522726940878e-18L, 25230006.3236628L, 1000};
    const Case cases[] = {
        {"the sample under the program's arithmetic", Report(sample, FitSolver::Standard, 3),
         "n=8  R²=0.98443161  RMS=6.8999  最大残差=11.29 (№3)", "一致桁数 3", true},
        {"every y the same", Report(flat, FitSolver::Standard, 7),
         "n=3  R²=—  RMS=3.8917E-7  最大残差=4.3098E-7 (№3)", "一致桁数 7", false},
        {"six digits are enough", Report(flat, FitSolver::Standard, 6),
         "n=3  R²=—  RMS=3.8917E-7  最大残差=4.3098E-7 (№3)", "一致桁数 6", false},
        {"no accurate fit to compare with", Report(sample, FitSolver::Standard, -1),
         "n=8  R²=0.98443161  RMS=6.8999  最大残差=11.29 (№3)", "一致桁数 —", true},
        // Short of perfect: R² does not round up to 1.
        {"the accurate solver", Report(tiny, FitSolver::Accurate, -1),
         "n=1000  R²=0.99999999  RMS=1.3852E-18  最大残差=2.523E7 (№1000)", "高精度計算", false},
        {"a perfect fit", Report({4, true, 1, 0, 0, 1}, FitSolver::Standard, 15),
         "n=4  R²=1  RMS=0  最大残差=0 (№1)", "一致桁数 15", false},
        {"nothing measured", FitReport{}, "", "", false},
        // A constant's R² is 0, not what the rounded coefficient leaves.
        {"a constant",
         Report({8, true, -1.7467148e-14L, 22031000000000.4L, 33046000000000.0L, 2}, FitSolver::Standard, 15,
                1),
         "n=8  R²=0  RMS=2.2031E13  最大残差=3.3046E13 (№2)", "一致桁数 15", false},
        {"a line with the same figures",
         Report({8, true, -1.7467148e-14L, 5, 5, 2}, FitSolver::Standard, 15, 2),
         "n=8  R²=-1.7467148E-14  RMS=5  最大残差=5 (№2)", "一致桁数 15", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitQualityText(c.report), c.line) << c.name;
        EXPECT_EQ(SolverText(c.report), c.solver) << c.name;
        EXPECT_EQ(SolverTextWarns(c.report), c.warns) << c.name;
        // A warning leads to the accurate solver where that has a fit to give.
        EXPECT_EQ(SolverTextOffersAccurate(c.report), c.warns && c.report.sharedDigits >= 0) << c.name;
        EXPECT_EQ(LineOffersAccurate(c.report), SolverTextOffersAccurate(c.report)) << c.name;
    }
}

// RMS and 最大残差 keep 5 significant digits; from 1E5 up and below 1E-3
// they take the exponent form, decided after rounding.
TEST(FitQualityText, ResidualsInTheirForm) {
    // The pairs around each border show that rounding comes first. 99999.4 stays 99999, but
    // 99999.7 rounds to 100000 and so becomes 1E5. 0.000999996 rounds up to 0.001 and keeps the
    // plain form, while 0.00099999 stays below it and becomes 9.9999E-4. The value 1e-3000 is far
    // below the range of double, so it survives only if the formatting stays in long double.
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {6.89986527051917L, "6.8999"},
        {12345.64L, "12346"},
        {99999.4L, "99999"},
        {99999.7L, "1E5"},
        {100000, "1E5"},
        {123456, "1.2346E5"},
        {22031000000000, "2.2031E13"},
        {1.5e300L, "1.5E300"},
        {0.001L, "0.001"},
        {0.0012345678L, "0.0012346"},
        {0.00099999L, "9.9999E-4"},
        {0.000999996L, "0.001"},
        {3.8917059e-7L, "3.8917E-7"},
        {1e-3000L, "1E-3000"},
    };
    for (const auto& c : cases) {
        // One value serves as both RMS and largest residual, so each row checks both places in the
        // line.
        const FitQuality q{2, false, 0, c.value, c.value, 1};
        const std::string expected =
            std::string("n=2  R²=—  RMS=") + c.text + "  最大残差=" + c.text + " (№1)";
        EXPECT_EQ(FitQualityText(Report(q, FitSolver::Accurate, -1)), expected);
    }
}

// The digits entry belongs to the standard solver alone. Under the accurate one the list ends with
// max_residual_point.
TEST(FitQualityText, StatsWithFifteenDigits) {
    using Stats = std::vector<std::pair<std::string, std::string>>;
    const FitQuality sample{8, true, 0.984431608649014L, 6.89986527051917L, 11.2903619555541L, 3};
    EXPECT_EQ(FitStats(Report(sample, FitSolver::Standard, 3)),
              (Stats{{"n", "8"},
                     {"r2", "0.984431608649014"},
                     {"rms", "6.89986527051917"},
                     {"max_residual", "11.2903619555541"},
                     {"max_residual_point", "3"},
                     {"digits", "3"}}));
    const FitQuality flat{3, false, 0, 0, 0, 1};
    EXPECT_EQ(
        FitStats(Report(flat, FitSolver::Accurate, -1)),
        (Stats{{"n", "3"}, {"r2", "—"}, {"rms", "0"}, {"max_residual", "0"}, {"max_residual_point", "1"}}));
    // digits comes last in the list, so back() picks it out. A dash takes the place of the number
    // when there was no comparison.
    EXPECT_EQ(FitStats(Report(flat, FitSolver::Standard, -1)).back(),
              (std::pair<std::string, std::string>{"digits", "—"}));
    EXPECT_TRUE(FitStats(FitReport{}).empty());
}

// MeasureFit measures the fit left in the table, and compares with the
// accurate fit only under the program's own arithmetic.
TEST(FitQualityText, MeasureFitOfTheTable) {
    SetupFloatingPointEnvironment();
    auto t = std::make_unique<PointTable>();
    t->LoadDefaultData();
    FitPolynomial(*t, FitSolver::Standard);
    const FitReport standard = MeasureFit(*t, FitSolver::Standard);
    ASSERT_TRUE(standard.measured);
    EXPECT_EQ(standard.quality.pointCount, 8);
    EXPECT_EQ(standard.coefCount, 6);
    EXPECT_EQ(standard.sharedDigits, 3);

    // This fit overwrites the coefficients in the same table. The earlier report is a value of its
    // own, so its figures can still be compared below.
    FitPolynomial(*t, FitSolver::Accurate);
    const FitReport accurate = MeasureFit(*t, FitSolver::Accurate);
    ASSERT_TRUE(accurate.measured);
    EXPECT_EQ(accurate.solver, FitSolver::Accurate);
    EXPECT_EQ(accurate.sharedDigits, -1);
    // The exact least-squares fit leaves the smaller residual sum.
    EXPECT_LT(accurate.quality.rmsResidual, standard.quality.rmsResidual);
}

// The line offers the accurate solver where the program's own coefficients
// fit plainly worse: not for the sample (3 shared digits, residual sums
// equal to 1e-8), but for years as x, where single-precision sums give a
// curve nowhere near the points. Never under the accurate solver itself.
TEST(FitQualityText, OffersTheAccurateSolverWhereItFitsPlainlyBetter) {
    SetupFloatingPointEnvironment();
    auto t = std::make_unique<PointTable>();
    t->LoadDefaultData();
    FitPolynomial(*t, FitSolver::Standard);
    const FitReport sample = MeasureFit(*t, FitSolver::Standard);
    ASSERT_TRUE(sample.measured);
    EXPECT_EQ(sample.sharedDigits, 3);
    // A ratio of about 1 shows that coefficients sharing only three digits can still fit the
    // points equally well. The offer therefore depends on the residual sums and not on
    // sharedDigits.
    EXPECT_NEAR(
        static_cast<double>(sample.quality.residualSumOfSquares / sample.accurateResidualSumOfSquares), 1.0,
        1e-6);
    EXPECT_FALSE(sample.accurateFitsBetter);
    EXPECT_EQ(SwitchToAccurateText(sample), "");

    for (const test::AccurateCase& c : test::ReadAccurateCases("offset")) {
        // rfind with position 0 tests for a prefix, so only the degree 3 cases whose names begin
        // with years_ go on.
        if (c.name.rfind("years_", 0) != 0 || c.degree != 3) continue;
        SCOPED_TRACE(c.name);
        c.LoadInto(*t);
        FitPolynomial(*t, FitSolver::Standard);
        const FitReport years = MeasureFit(*t, FitSolver::Standard);
        ASSERT_TRUE(years.measured);
        EXPECT_TRUE(years.accurateFitsBetter);
        EXPECT_EQ(SwitchToAccurateText(years), "高精度計算に切り替え");
        // The accurate fit's residual sum is the exact one.
        EXPECT_NEAR(static_cast<double>(years.accurateResidualSumOfSquares), static_cast<double>(c.rss),
                    1e-10 * static_cast<double>(c.rss));

        // The same points under the accurate solver must give no offer, as there is nothing better
        // to switch to.
        FitPolynomial(*t, FitSolver::Accurate);
        const FitReport accurate = MeasureFit(*t, FitSolver::Accurate);
        EXPECT_FALSE(accurate.accurateFitsBetter);
        EXPECT_EQ(SwitchToAccurateText(accurate), "");
    }
}

// The parts of a coefficient tooltip's first line: the accurate
// coefficient it names (NaN where it names none), the standard error and the
// interval's ends.
struct ToolTipFigures {
    long double coef = NAN, se = 0, low = 0, high = 0;
};

ToolTipFigures ReadToolTip(const std::string& tip, FitSolver solver, int k) {
    ToolTipFigures f;
    const std::string named = "高精度計算の係数 A" + std::to_string(k) + " = ";
    const std::string seMark = solver == FitSolver::Accurate ? "標準誤差 " : "、標準誤差 ";
    const std::string ciMark = solver == FitSolver::Accurate ? ", 95% 信頼区間 " : "、95% 信頼区間 ";
    const size_t se = tip.find(seMark), ci = tip.find(ciMark), to = tip.find(" ～ ");
    EXPECT_TRUE(se != std::string::npos && ci != std::string::npos && to != std::string::npos) << tip;
    if (se == std::string::npos || ci == std::string::npos || to == std::string::npos) return f;
    if (solver == FitSolver::Standard) {
        EXPECT_EQ(tip.rfind(named, 0), 0u) << tip;
        f.coef = ParseNumber(tip.substr(named.size(), se - named.size()));
    } else {
        EXPECT_EQ(se, 0u) << tip;
    }
    f.se = ParseNumber(tip.substr(se + seMark.size(), ci - se - seMark.size()));
    f.low = ParseNumber(tip.substr(ci + ciMark.size(), to - ci - ciMark.size()));
    const size_t high = to + std::string(" ～ ").size();
    const size_t end = tip.find('\n', high);
    f.high = ParseNumber(tip.substr(high, end == std::string::npos ? std::string::npos : end - high));
    return f;
}

// Each coefficient cell's tooltip: the standard error with 5 digits and the
// interval's ends to the second digit of that error, under the program's own
// arithmetic after the accurate coefficient they belong to; a dash and the
// reason where there are none; nothing past the degree.
TEST(FitQualityText, CoefficientToolTips) {
    SetupFloatingPointEnvironment();
    auto t = std::make_unique<PointTable>();
    t->LoadDefaultData();
    FitPolynomial(*t, FitSolver::Standard);
    const FitReport sample = MeasureFit(*t, FitSolver::Standard);
    ASSERT_TRUE(sample.uncertainty.Defined());
    for (int k = 0; k < 6; ++k) {
        const std::string tip = CoefficientToolTip(sample, k);
        const ToolTipFigures f = ReadToolTip(tip, FitSolver::Standard, k);
        const CoefficientUncertainty& u = sample.uncertainty;
        EXPECT_EQ(f.coef, ParseNumber(FormatNumber(sample.accurateCoef[static_cast<std::size_t>(k)]))) << tip;
        EXPECT_NEAR(static_cast<double>(f.se), static_cast<double>(u.standardError[k]),
                    1e-4 * static_cast<double>(f.se));
        // Rounded at the second digit of the error, and no further.
        EXPECT_LE(fabsl(f.low - u.low[k]), 0.051L * u.standardError[k]) << tip;
        EXPECT_LE(fabsl(f.high - u.high[k]), 0.051L * u.standardError[k]) << tip;
        EXPECT_LT(f.low, f.high);
        EXPECT_TRUE(f.low <= f.coef && f.coef <= f.high) << tip;
    }
    EXPECT_EQ(CoefficientToolTip(sample, 6), "");

    // Years as x at degree 3: the program's own A0 lies far outside the
    // interval, which surrounds the accurate A0 the tooltip names.
    const long double ys[] = {100.09, 104.7,  106.67, 113.14, 116.54, 120.99,
                              127.1,  128.51, 130.36, 131.78, 131.13};
    auto years = std::make_unique<PointTable>();
    years->ParamCount = 11;
    years->CoefCount = 4;
    for (int i = 1; i <= 11; ++i) {
        years->SetX(i, 1999 + i);
        years->SetY(i, ys[i - 1]);
    }
    FitPolynomial(*years, FitSolver::Standard);
    const FitReport own = MeasureFit(*years, FitSolver::Standard);
    ASSERT_TRUE(own.uncertainty.Defined());
    const ToolTipFigures a0 = ReadToolTip(CoefficientToolTip(own, 0), FitSolver::Standard, 0);
    EXPECT_TRUE(years->Coef[0] < a0.low || years->Coef[0] > a0.high);
    EXPECT_TRUE(a0.low <= a0.coef && a0.coef <= a0.high);
    FitPolynomial(*years, FitSolver::Accurate);
    const FitReport accurate = MeasureFit(*years, FitSolver::Accurate);
    const ToolTipFigures a0Accurate = ReadToolTip(CoefficientToolTip(accurate, 0), FitSolver::Accurate, 0);
    EXPECT_TRUE(a0Accurate.low <= years->Coef[0] && years->Coef[0] <= a0Accurate.high);
    EXPECT_EQ(CoefficientToolTip(FitReport{}, 0), "");

    t->ParamCount = 3;  // as many points as coefficients
    t->CoefCount = 3;
    FitPolynomial(*t, FitSolver::Accurate);
    const FitReport exact = MeasureFit(*t, FitSolver::Accurate);
    EXPECT_EQ(exact.uncertainty.absence, UncertaintyAbsence::NoFreedom);
    EXPECT_EQ(CoefficientToolTip(exact, 2),
              "標準誤差 —, 95% 信頼区間 —\n点の数が係数の数と同じため、残差からばらつきを見積もれません。");

    FitReport refused = sample;
    refused.uncertainty = CoefficientUncertainty{};
    refused.uncertainty.count = 6;
    EXPECT_EQ(CoefficientToolTip(refused, 0).rfind("標準誤差 —, 95% 信頼区間 —\n高精度計算が", 0), 0u);
}

// The digits of a standard error that hold: in the figures always, in the
// tooltip where fewer than ten; the sample data's errors keep them all.
TEST(FitQualityText, StandardErrorDigits) {
    SetupFloatingPointEnvironment();
    auto t = std::make_unique<PointTable>();
    t->LoadDefaultData();
    FitPolynomial(*t, FitSolver::Standard);
    FitReport report = MeasureFit(*t, FitSolver::Standard);
    ASSERT_TRUE(report.uncertainty.Defined());
    for (int k = 0; k < 6; ++k) {
        EXPECT_GE(report.uncertainty.digits[k], 10) << k;
        EXPECT_EQ(CoefficientToolTip(report, k).find('\n'), std::string::npos) << k;
    }
    report.uncertainty.digits[2] = 4;
    EXPECT_NE(CoefficientToolTip(report, 2).find("\n標準誤差の確かな桁は 4 桁です"), std::string::npos);
    std::vector<std::string> digits;
    for (const auto& [name, value] : FitStats(report))
        if (name == "se_digits") digits.push_back(value);
    ASSERT_EQ(digits.size(), 6u);
    EXPECT_EQ(digits[2], "2\t4");
    EXPECT_EQ(digits[0], "0\t" + std::to_string(report.uncertainty.digits[0]));
}

}  // namespace
