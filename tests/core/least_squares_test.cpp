#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/number_text.h"
#include "core/point_table.h"

using namespace zorvell;

namespace {

class LeastSquares : public ::testing::Test {
protected:
    void SetUp() override {
        SetupFloatingPointEnvironment();
        t = std::make_unique<PointTable>();
    }
    void Load(const std::vector<long double>& xs, const std::vector<long double>& ys, int coefCount) {
        t->ParamCount = static_cast<int>(xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            t->SetX(static_cast<int>(i) + 1, xs[i]);
            t->SetY(static_cast<int>(i) + 1, ys[i]);
        }
        t->CoefCount = coefCount;
    }
    std::unique_ptr<PointTable> t;
};

TEST_F(LeastSquares, SampleDataGivesTheKnownFifteenDigits) {
    t->LoadDefaultData();
    FitPolynomial(*t);
    const char* expected[kMaxCoefs] = {"-1.10120495313144", "91.9250395107449", "-1.16721159279743",
                                       "-21.4368641024069", "5.42953019923425", "-0.358927106089294"};
    for (int i = 0; i < kMaxCoefs; ++i) {
        EXPECT_EQ(FormatNumber(t->Coef[i]), expected[i] ? expected[i] : "0") << "coefficient " << i;
    }
}

TEST_F(LeastSquares, ConstantFitIsTheMeanUpToSinglePrecision) {
    t->LoadDefaultData();
    t->CoefCount = 1;
    FitPolynomial(*t);
    EXPECT_NEAR(static_cast<double>(t->Coef[0]), 67.5, 67.5 * 1e-6);
    EXPECT_EQ(t->UpperFactor[0][0], static_cast<long double>(std::sqrt(8.0f)));
    for (int i = 1; i < kMaxCoefs; ++i) EXPECT_EQ(t->Coef[i], 0) << i;
    // A constant fit leaves x as it was stored: only column 2 of a real fit rounds it.
    EXPECT_EQ(t->X(1), -2);
}

TEST_F(LeastSquares, TwoPointsGiveTheLineThroughThem) {
    Load({1, 3}, {2, 8}, 2);
    FitPolynomial(*t);
    EXPECT_NEAR(static_cast<double>(t->Coef[0]), -1.0, 1e-5);
    EXPECT_NEAR(static_cast<double>(t->Coef[1]), 3.0, 1e-5);
}

TEST_F(LeastSquares, FitRoundsEveryXToDouble) {
    const long double x = 1.0L + 1e-18L;  // differs from its double by less than half an ulp
    ASSERT_NE(x, static_cast<long double>(static_cast<double>(x)));
    Load({x, 2, 3}, {1, 2, 3}, 2);
    FitPolynomial(*t);
    EXPECT_EQ(t->X(1), static_cast<long double>(static_cast<double>(x)));
}

struct FailureCase {
    const char* name;
    std::vector<long double> xs;
    int coefCount;
    FloatingPointFault fault;
};

TEST_F(LeastSquares, FailuresRaiseTheirMessagesAndLeaveCoefficientsCleared) {
    std::vector<long double> near100;
    for (int i = 0; i < 25; ++i) near100.push_back(100 + i);
    const FailureCase cases[] = {
        // x^2 equals x at every point: the third column's residual is 0 entry
        // by entry, so its first division is 0 / 0.
        {"duplicate x beyond what the columns span", {0, 1, 1, 1}, 4, FloatingPointFault::InvalidOperation},
        {"all x zero at degree 1", {0, 0, 0}, 2, FloatingPointFault::InvalidOperation},
        {"x near 100 at degree 20", near100, 21, FloatingPointFault::Overflow},
    };
    for (const FailureCase& c : cases) {
        std::vector<long double> ys(c.xs.size(), 5);
        Load(c.xs, ys, c.coefCount);
        for (long double& coef : t->Coef) coef = 42;
        try {
            FitPolynomial(*t);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const FloatingPointError& e) {
            EXPECT_EQ(e.fault(), c.fault) << c.name << ": " << e.what();
            EXPECT_STREQ(e.what(), FloatingPointMessage(e.fault()));
        }
        for (int i = 0; i < kMaxCoefs; ++i) EXPECT_EQ(t->Coef[i], 0) << c.name << " coefficient " << i;
    }
}

TEST(FloatingPointMessages, AreTheProgramsTexts) {
    EXPECT_STREQ(FloatingPointMessage(FloatingPointFault::Overflow), "浮動小数点数のオーバーフロー");
    EXPECT_STREQ(FloatingPointMessage(FloatingPointFault::DivideByZero), "0 による浮動小数点数除算");
    EXPECT_STREQ(FloatingPointMessage(FloatingPointFault::InvalidOperation), "不正な浮動小数点数演算命令");
}

// The interleaved orthonormalisation must give the very bits of the plain
// column-by-column one, for every size and degree.
TEST_F(LeastSquares, InterleavedColumnsGiveTheSameBitsAsColumnByColumn) {
    std::mt19937_64 rng(20261216);
    std::uniform_real_distribution<double> xDist(-3, 3), yDist(-100, 100);
    auto reference = std::make_unique<PointTable>();
    for (int n : {2, 3, 7, 25, 333, 1000}) {
        for (int m = 1; m <= kMaxCoefs && m <= n; m += (m < 8 ? 1 : 4)) {
            t->ParamCount = n;
            t->CoefCount = m;
            for (int i = 1; i <= n; ++i) {
                t->SetX(i, xDist(rng));
                t->SetY(i, yDist(rng));
            }
            *reference = *t;
            BuildDesignMatrix(*t);
            BuildDesignMatrix(*reference);
            ASSERT_NO_THROW(Orthonormalize(*t)) << n << "x" << m;
            OrthonormalizeByColumns(*reference);
            for (int k = 0; k < m; ++k) {
                ASSERT_EQ(0, std::memcmp(t->OrthoBasis[k], reference->OrthoBasis[k],
                                         sizeof(long double) * static_cast<size_t>(n)))
                    << "n=" << n << " m=" << m << " column " << k + 1;
                for (int i = 0; i <= k; ++i) {
                    ASSERT_EQ(t->UpperFactor[i][k], reference->UpperFactor[i][k])
                        << "n=" << n << " m=" << m << " factor " << i + 1 << "," << k + 1;
                }
            }
        }
    }
}

TEST_F(LeastSquares, ThousandPointsFitAtEveryDegree) {
    t->ParamCount = kMaxPoints;
    for (int m : {3, kMaxCoefs}) {
        for (int i = 1; i <= kMaxPoints; ++i) {
            const long double x = -1 + 2.0L * (i - 1) / (kMaxPoints - 1);
            t->SetX(i, x);
            t->SetY(i, 3 * x * x - x + 2);
        }
        t->CoefCount = m;
        ASSERT_NO_THROW(FitPolynomial(*t)) << m;
        if (m == 3) {
            EXPECT_NEAR(static_cast<double>(t->Coef[0]), 2, 1e-4);
            EXPECT_NEAR(static_cast<double>(t->Coef[1]), -1, 1e-4);
            EXPECT_NEAR(static_cast<double>(t->Coef[2]), 3, 1e-4);
        }
        // Single-precision sums cost accuracy at high degrees; what matters
        // there is a finite result for the chart.
        for (int k = 0; k < m; ++k) EXPECT_TRUE(std::isfinite(static_cast<double>(t->Coef[k]))) << m << " " << k;
    }
}

}  // namespace
