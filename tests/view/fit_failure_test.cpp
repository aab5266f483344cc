// What a result tells of a failed fit: whether the table and the chart still
// show an earlier fit (and so other data), the failure's message and the
// advice, and the words the window and the chart's description use for it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/fp_environment.h"
#include "view/chart_description.h"
#include "view/fit_failure.h"
#include "view/recalculation.h"

using namespace zorvell;

namespace {

constexpr char kOverflow[] = "浮動小数点数のオーバーフロー";
constexpr char kLowerOrSwitch[] = "次数を下げるか、高精度計算に切り替えてください";
constexpr char kLower[] = "次数を下げてください";

class FitFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetupFloatingPointEnvironment();
        s = std::make_unique<WorkingState>();
        r = std::make_unique<Recalculation>();
    }
    // Six points near x = 1E8: degree 5 overflows the program's single-precision
    // sums, a line does not.
    void FarPoints(int degree) {
        PointTable& t = s->Points;
        t.ParamCount = 6;
        for (int i = 1; i <= 6; ++i) {
            t.SetX(i, 1e8L + i);
            t.SetY(i, i % 3);
        }
        t.CoefCount = degree + 1;
        s->WritePointTexts();
    }
    void Sample() { s = std::make_unique<WorkingState>(); }
    void Run(FitSolver solver = FitSolver::Standard) { Recalculate(*s, *r, solver); }

    std::unique_ptr<WorkingState> s;
    std::unique_ptr<Recalculation> r;
};

// A table of what is shown after each recalculation of the same result.
TEST_F(FitFailureTest, AFailedFitOverAShownOneIsStaleUntilTheNextFit) {
    const struct {
        const char* step;
        ShownFit shown;
        bool failed;
    } steps[] = {
        {"sample", ShownFit::Current, false},     {"far, degree 5", ShownFit::Stale, true},
        {"far again", ShownFit::Stale, true},     {"far, a line", ShownFit::Current, false},
        {"far, degree 5", ShownFit::Stale, true}, {"New", ShownFit::None, false},
        {"far after New", ShownFit::None, true},  {"sample", ShownFit::Current, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        const std::string name = step.step;
        if (name == "sample")
            Sample();
        else if (name == "far, a line")
            FarPoints(1);
        else if (name != "New")
            FarPoints(5);
        if (name == "New")
            NoFitResult(*r);
        else
            Run();
        EXPECT_EQ(r->shown, step.shown);
        EXPECT_EQ(FitFailed(*r), step.failed);
        if (step.failed) {
            EXPECT_EQ(r->failureMessage, kOverflow);
            EXPECT_EQ(r->failureAdvice, kLowerOrSwitch);
            EXPECT_EQ(FailureBoxText(*r), std::string(kOverflow) + "\n" + kLowerOrSwitch + "。");
            const FitFailureLine line = FailureLine(*r);
            EXPECT_EQ(line.heading, "近似に失敗");
            EXPECT_EQ(line.message, kOverflow);
            EXPECT_EQ(line.advice, kLowerOrSwitch);
        } else {
            EXPECT_TRUE(r->failureMessage.empty());
            EXPECT_TRUE(FailureLine(*r).heading.empty());
            EXPECT_TRUE(StaleFitExplanation(*r).empty());
        }
        // Only a stale fit speaks of the data before.
        EXPECT_EQ(StaleFitExplanation(*r).find("前のデータ") != std::string::npos,
                  step.shown == ShownFit::Stale);
    }
}

TEST_F(FitFailureTest, TheAdviceFitsTheSolverAndTheFailure) {
    EXPECT_EQ(FitFailureAdvice(nullptr, FitSolver::Standard), "");
    const auto overflow = std::make_exception_ptr(FloatingPointError(FloatingPointFault::Overflow));
    const auto zero = std::make_exception_ptr(FloatingPointError(FloatingPointFault::DivideByZero));
    EXPECT_EQ(FitFailureAdvice(overflow, FitSolver::Standard), kLowerOrSwitch);
    EXPECT_EQ(FitFailureAdvice(zero, FitSolver::Standard), kLowerOrSwitch);
    // The accurate solver is on already.
    EXPECT_EQ(FitFailureAdvice(overflow, FitSolver::Accurate), kLower);
    // Anything else carries its own words, or none to add.
    EXPECT_EQ(FitFailureAdvice(std::make_exception_ptr(std::runtime_error("x")), FitSolver::Standard), "");
}

// Under the accurate solver a refusal names its cause and what to do; no
// advice is added to it, and it leaves the earlier fit stale all the same.
TEST_F(FitFailureTest, ARefusalOfTheAccurateSolverKeepsItsOwnWords) {
    Run(FitSolver::Accurate);
    ASSERT_EQ(r->shown, ShownFit::Current);
    PointTable& t = s->Points;
    t.ParamCount = 4;
    const long double xs[] = {0, 1, 1, 1};
    for (int i = 1; i <= 4; ++i) {
        t.SetX(i, xs[i - 1]);
        t.SetY(i, i);
    }
    t.CoefCount = 4;
    s->WritePointTexts();
    Run(FitSolver::Accurate);
    ASSERT_TRUE(FitFailed(*r));
    EXPECT_EQ(r->shown, ShownFit::Stale);
    EXPECT_FALSE(r->failureMessage.empty());
    // A refusal says what to do itself; a floating-point failure under the
    // accurate solver is told to lower the degree.
    EXPECT_TRUE(r->failureAdvice.empty() || r->failureAdvice == kLower) << r->failureAdvice;
    if (r->failureAdvice.empty()) {
        EXPECT_EQ(FailureBoxText(*r), r->failureMessage);
    }
}

// A failure after the coefficients (a value the chart cannot take) is no
// failed fit: the coefficients are the points' own.
TEST_F(FitFailureTest, AFailureAfterTheCoefficientsIsNoFailedFit) {
    PointTable& t = s->Points;
    t.ParamCount = 2;
    t.SetX(1, 1e400L);
    t.SetX(2, 1e400L);
    t.SetY(1, 1);
    t.SetY(2, 3);
    t.CoefCount = 1;
    Run();
    ASSERT_TRUE(r->failure);
    EXPECT_FALSE(FitFailed(*r));
    EXPECT_EQ(r->shown, ShownFit::Current);
    EXPECT_EQ(r->failureMessage, kOverflow);
    EXPECT_EQ(r->failureAdvice, "");
    EXPECT_EQ(FailureBoxText(*r), kOverflow);
}

TEST_F(FitFailureTest, CopyRefusalAndToolTipsNameTheFailure) {
    Run();
    FarPoints(5);
    Run();
    ASSERT_EQ(r->shown, ShownFit::Stale);
    const std::string refusal = StaleCopyRefusal(*r);
    EXPECT_EQ(refusal.rfind("係数をコピーできません。", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(kOverflow), std::string::npos);
    EXPECT_NE(refusal.find(std::string(kLowerOrSwitch) + "。"), std::string::npos);
    const std::string tip = StaleCoefficientToolTip(*r);
    EXPECT_EQ(tip.rfind("前のデータの係数です。", 0), 0u) << tip;
    EXPECT_NE(tip.find(kOverflow), std::string::npos);
}

TEST(ChartDescription, SaysWhenTheChartShowsAnEarlierFit) {
    ChartContent c{8, 5, -7, 13, -96.2, 248.31, false};
    c.fitFailure = kOverflow;
    c.staleFit = true;
    EXPECT_EQ(ChartDescription(c),
              "近似に失敗 (浮動小数点数のオーバーフロー)、前のデータのグラフ、実測値 8 点、5 次の近似曲線、"
              "x \u22127 ～ 13、y \u221296.2 ～ 248.3、2次元表示");
    // A failure right after New: nothing was shown, nothing is stale.
    ChartContent empty{0, -1, 0, 100, 0, 100, false};
    empty.fitFailure = kOverflow;
    EXPECT_EQ(ChartDescription(empty),
              "近似に失敗 (浮動小数点数のオーバーフロー)、実測値 0 点、近似曲線なし、x 0 ～ 100、y 0 ～ 100、"
              "2次元表示");
}

}  // namespace
