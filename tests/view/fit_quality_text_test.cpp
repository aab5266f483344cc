#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "view/fit_quality_text.h"

using namespace zorvell;

namespace {

FitReport Report(FitQuality q, FitSolver solver, int digits) {
    FitReport r;
    r.measured = true;
    r.quality = q;
    r.solver = solver;
    r.sharedDigits = digits;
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
        {"six digits are enough", Report(flat, FitSolver::Standard, 6), "n=3  R²=—  RMS=3.8917E-7  最大残差=4.3098E-7 (№3)",
         "一致桁数 6", false},
        {"no accurate fit to compare with", Report(sample, FitSolver::Standard, -1),
         "n=8  R²=0.98443161  RMS=6.8999  最大残差=11.29 (№3)", "一致桁数 —", true},
        // Short of perfect: R² does not round up to 1.
        {"the accurate solver", Report(tiny, FitSolver::Accurate, -1),
         "n=1000  R²=0.99999999  RMS=1.3852E-18  最大残差=25230000 (№1000)", "高精度計算", false},
        {"a perfect fit", Report({4, true, 1, 0, 0, 1}, FitSolver::Standard, 15), "n=4  R²=1  RMS=0  最大残差=0 (№1)",
         "一致桁数 15", false},
        {"nothing measured", FitReport{}, "", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitQualityText(c.report), c.line) << c.name;
        EXPECT_EQ(SolverText(c.report), c.solver) << c.name;
        EXPECT_EQ(SolverTextWarns(c.report), c.warns) << c.name;
    }
}

TEST(FitQualityText, StatsWithFifteenDigits) {
    using Stats = std::vector<std::pair<std::string, std::string>>;
    const FitQuality sample{8, true, 0.984431608649014L, 6.89986527051917L, 11.2903619555541L, 3};
    EXPECT_EQ(FitStats(Report(sample, FitSolver::Standard, 3)),
              (Stats{{"n", "8"}, {"r2", "0.984431608649014"}, {"rms", "6.89986527051917"},
                     {"max_residual", "11.2903619555541"}, {"max_residual_point", "3"}, {"digits", "3"}}));
    const FitQuality flat{3, false, 0, 0, 0, 1};
    EXPECT_EQ(FitStats(Report(flat, FitSolver::Accurate, -1)),
              (Stats{{"n", "3"}, {"r2", "—"}, {"rms", "0"}, {"max_residual", "0"}, {"max_residual_point", "1"}}));
    EXPECT_EQ(FitStats(Report(flat, FitSolver::Standard, -1)).back(), (std::pair<std::string, std::string>{"digits", "—"}));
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
    EXPECT_EQ(standard.sharedDigits, 3);

    FitPolynomial(*t, FitSolver::Accurate);
    const FitReport accurate = MeasureFit(*t, FitSolver::Accurate);
    ASSERT_TRUE(accurate.measured);
    EXPECT_EQ(accurate.solver, FitSolver::Accurate);
    EXPECT_EQ(accurate.sharedDigits, -1);
    // The exact least-squares fit leaves the smaller residual sum.
    EXPECT_LT(accurate.quality.rmsResidual, standard.quality.rmsResidual);
}

}  // namespace
