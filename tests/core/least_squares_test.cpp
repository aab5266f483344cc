#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/number_text.h"
#include "core/point_table.h"
#include "core/power.h"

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
    std::vector<long double> ys = {};  // all 5 when empty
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
        // y is orthogonal to the constant column, and each term fits the single
        // range: only the last sum of the last projection overflows.
        {"y beyond the single range along x",
         {-1, 0, 1},
         2,
         FloatingPointFault::Overflow,
         {-0x1.ep127L, 0, 0x1.ep127L}},
    };
    for (const FailureCase& c : cases) {
        std::vector<long double> ys = c.ys.empty() ? std::vector<long double>(c.xs.size(), 5) : c.ys;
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

// An extended value fills 10 of its 16 bytes; the rest is padding that holds
// no part of the value.
constexpr size_t kExtendedBytes = 10;

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, kExtendedBytes) == 0; }

// Compares every field steps 3 and 4 write; returns the first difference.
std::string FirstDifference(const PointTable& a, const PointTable& b, bool withProjection) {
    const int n = a.ParamCount;
    const int m = a.CoefCount;
    for (int k = 0; k < m; ++k) {
        for (int j = 0; j < n; ++j) {
            if (!SameBits(a.OrthoBasis[k][j], b.OrthoBasis[k][j]))
                return "OrthoBasis column " + std::to_string(k + 1) + " row " + std::to_string(j + 1);
        }
        for (int i = 0; i <= k; ++i) {
            if (!SameBits(a.UpperFactor[i][k], b.UpperFactor[i][k]))
                return "UpperFactor " + std::to_string(i + 1) + "," + std::to_string(k + 1);
        }
    }
    if (m > 1) {
        for (int j = 0; j < n; ++j) {
            if (!SameBits(a.WorkColumn[j], b.WorkColumn[j])) return "WorkColumn row " + std::to_string(j + 1);
        }
    }
    if (withProjection) {
        for (int i = 0; i < m; ++i) {
            if (!SameBits(a.ProjectedY[i], b.ProjectedY[i])) return "ProjectedY " + std::to_string(i + 1);
        }
        for (int i = 0; i < kMaxCoefs; ++i) {
            if (!SameBits(a.Coef[i], b.Coef[i])) return "Coef " + std::to_string(i + 1);
        }
    }
    return "";
}

// What a solve ended with: nothing, or the fault it raised.
struct Outcome {
    bool failed = false;
    FloatingPointFault fault = FloatingPointFault::Overflow;
    bool operator==(const Outcome&) const = default;
};

template <class Solve>
Outcome RunSolve(Solve solve, PointTable& t) {
    try {
        solve(t);
        return {};
    } catch (const FloatingPointError& e) {
        return {true, e.fault()};
    }
}

// The fast orthonormalisation and the solve built on it must give the very
// bits of the plain column-by-column form, for every size and degree, and the
// fast form must not give up on ordinary points.
TEST_F(LeastSquares, FastFormGivesTheSameBitsAsColumnByColumn) {
    std::mt19937_64 rng(20261216);
    std::uniform_real_distribution<double> xDist(-3, 3), yDist(-100, 100);
    auto reference = std::make_unique<PointTable>();
    for (int n : {2, 3, 7, 25, 333, 1000}) {
        for (int m = 1; m <= kMaxCoefs && m <= n; ++m) {
            t->ParamCount = n;
            t->CoefCount = m;
            for (int i = 1; i <= n; ++i) {
                t->SetX(i, xDist(rng));
                t->SetY(i, yDist(rng));
            }
            BuildDesignMatrix(*t);
            *reference = *t;
            ASSERT_TRUE(TryOrthonormalizeFast(*t)) << "n=" << n << " m=" << m;
            OrthonormalizeByColumns(*reference);
            ASSERT_EQ(FirstDifference(*t, *reference, false), "") << "n=" << n << " m=" << m;

            ClearCoefficients(*t);
            *reference = *t;
            ASSERT_NO_THROW(SolveCoefficients(*t)) << "n=" << n << " m=" << m;
            SolveCoefficientsByColumns(*reference);
            ASSERT_EQ(FirstDifference(*t, *reference, true), "") << "n=" << n << " m=" << m;
        }
    }
}

// Design matrices no polynomial produces: rows that are zero in their first
// columns, so that entries far below the double range survive a few steps
// untouched before a later column turns them into ordinary numbers; entries
// far above it; repeated columns; a stray NaN or infinity; y values whose projections
// overflow. Wherever the fast form does not
// give up, its bits are those of the plain form; the solve always ends as the
// plain one does, with the same fault and the same coefficients. Both outcomes
// of the fast form must occur, or this proves nothing about giving up.
TEST_F(LeastSquares, FastFormGivesUpRatherThanLoseABit) {
    std::mt19937_64 rng(1011);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> percent(0, 99);
    auto reference = std::make_unique<PointTable>();
    auto fast = std::make_unique<PointTable>();
    int kept = 0;
    int gaveUpWherePlainSucceeds = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const int n = 2 + percent(rng) % 40;
        const int m = 1 + percent(rng) % kMaxCoefs;
        const int tinyShare = percent(rng) < 50 ? 0 : percent(rng) % 20;
        const bool hugeY = percent(rng) < 8;  // projections of y beyond the single range
        t->ParamCount = n;
        t->CoefCount = m;
        for (int j = 0; j < n; ++j) {
            const int zeroColumns = percent(rng) < 60 ? 0 : percent(rng) % m;
            for (int c = 0; c < m; ++c) {
                long double v = 0;
                if (c >= zeroColumns) {
                    const int kind = percent(rng);
                    int e = percent(rng) % 61 - 30;
                    if (kind < tinyShare)
                        e = -1100 + percent(rng) % 100;
                    else if (kind == 99 && tinyShare > 10)
                        e = 900 + percent(rng) % 200;
                    v = ldexpl(mantissa(rng), e);
                }
                t->DesignMatrix[c][j] = v;
            }
            t->ActualY[j] = ldexpl(mantissa(rng), hugeY ? 120 + percent(rng) % 20 : percent(rng) % 61 - 30);
        }
        if (m > 2 && percent(rng) < 5) {
            for (int j = 0; j < n; ++j) t->DesignMatrix[m - 1][j] = t->DesignMatrix[1][j];
        }
        if (percent(rng) < 4) t->DesignMatrix[m - 1][percent(rng) % n] = percent(rng) < 50 ? NAN : -INFINITY;
        ClearCoefficients(*t);
        *reference = *t;
        *fast = *t;

        const Outcome plain = RunSolve(OrthonormalizeByColumns, *reference);
        if (TryOrthonormalizeFast(*fast)) {
            ++kept;
            ASSERT_FALSE(plain.failed)
                << "trial " << trial << ": the plain form failed where the fast one did not";
            ASSERT_EQ(FirstDifference(*fast, *reference, false), "") << "trial " << trial;
        } else if (!plain.failed) {
            ++gaveUpWherePlainSucceeds;
        }

        *reference = *t;
        const Outcome expected = RunSolve(SolveCoefficientsByColumns, *reference);
        const Outcome actual = RunSolve(SolveCoefficients, *t);
        ASSERT_TRUE(actual == expected) << "trial " << trial;
        if (!expected.failed) {
            ASSERT_EQ(FirstDifference(*t, *reference, true), "") << "trial " << trial;
        } else {
            for (int i = 0; i < kMaxCoefs; ++i)
                ASSERT_TRUE(SameBits(t->Coef[i], reference->Coef[i])) << trial;
        }
    }
    EXPECT_GT(kept, 150);
    EXPECT_GT(gaveUpWherePlainSucceeds, 60);
}

// The powers are built from each other where the power function would square
// and multiply; they must be its very values everywhere: beside zero, tiny and
// very small bases that take other routes, and with bases that overflow, which
// must stop the build where the power function stops it.
TEST_F(LeastSquares, DesignMatrixHoldsThePowerFunctionsValues) {
    std::mt19937_64 rng(32);
    std::uniform_real_distribution<double> mantissa(1, 2);
    const long double quiet[] = {
        0,        -0.0L,          1,        -1,        1e-310L,  -1e-310L, 1.0L + 1e-18L,
        0x1p-32L, -0x1.fffffp31L, 0x1p-33L, -0x1p-40L, 0x1p-52L, 0x1p-51L, 1e-200L};
    const long double overflowing[] = {0x1p512L, 1e16L, -3e9L};
    enum Placement { None, Last, First };
    auto reference = std::make_unique<PointTable>();
    for (int m = 1; m <= kMaxCoefs; ++m) {
        for (Placement placement : {None, Last, First}) {
            const int n = 40;
            t->ParamCount = n;
            t->CoefCount = m;
            for (int i = 1; i <= n; ++i) {
                long double x;
                if (i <= static_cast<int>(std::size(quiet))) {
                    x = quiet[i - 1];
                } else {
                    // Within 2^31 every degree squares and multiplies; below 2^-32
                    // the high ones take the exponential route.
                    const int e = static_cast<int>(rng() % 92) - 60;
                    x = ldexpl(mantissa(rng), e) * (rng() % 2 ? -1 : 1) * (1 + 1e-19L * (rng() % 7));
                }
                t->SetX(i, x);
            }
            if (placement != None) {
                for (size_t k = 0; k < std::size(overflowing); ++k) {
                    const int row = placement == Last ? n - static_cast<int>(k) : 1 + static_cast<int>(k);
                    t->SetX(row, overflowing[k]);
                }
            }
            *reference = *t;
            const Outcome built = RunSolve(BuildDesignMatrix, *t);
            const Outcome expected = RunSolve(
                [](PointTable& p) {
                    for (int r = 0; r < p.ParamCount; ++r) {
                        p.DesignMatrix[0][r] = 1;
                        for (int c = 1; c < p.CoefCount; ++c)
                            p.DesignMatrix[c][r] = Power(p.DesignMatrix[1][r], c);
                    }
                },
                *reference);
            ASSERT_TRUE(built == expected) << "m=" << m << " placement " << placement;
            for (int c = 0; c < m; ++c) {
                for (int r = 0; r < n; ++r) {
                    ASSERT_TRUE(SameBits(t->DesignMatrix[c][r], reference->DesignMatrix[c][r]))
                        << "m=" << m << " placement " << placement << " column " << c + 1 << " row " << r + 1;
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
        for (int k = 0; k < m; ++k)
            EXPECT_TRUE(std::isfinite(static_cast<double>(t->Coef[k]))) << m << " " << k;
    }
}

}  // namespace
