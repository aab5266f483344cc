#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/accurate_fit.h"
#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/number_text.h"
#include "core/point_table.h"
#include "core/residual_moments.h"

using namespace zorvell;

namespace {

// A reference fit: the points as text, and the certified coefficients.
struct ReferenceFit {
    std::string name;
    std::vector<std::string> xTexts, yTexts;
    std::vector<long double> certified;  // b0 (constant) first
};

// Reads "# certified b0 b1 ..." and lines "x y"; other lines starting with
// "#" are comments.
ReferenceFit ReadReferenceFit(const std::string& name) {
    ReferenceFit fit;
    fit.name = name;
    std::ifstream in(std::string(ZORVELL_TEST_DATA) + "/reference-fits/" + name + ".txt");
    EXPECT_TRUE(in.good()) << name;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        if (line.rfind("# certified", 0) == 0) {
            words >> word >> word;
            while (words >> word) fit.certified.push_back(ParseNumber(word));
        } else if (!line.empty() && line[0] != '#') {
            std::string x, y;
            words >> x >> y;
            fit.xTexts.push_back(x);
            fit.yTexts.push_back(y);
        }
    }
    return fit;
}

// The points entered as a user would type them into the table: each cell's
// text through the program's number parser.
void Enter(const ReferenceFit& fit, PointTable& t) {
    t.ParamCount = static_cast<int>(fit.xTexts.size());
    t.CoefCount = static_cast<int>(fit.certified.size());
    for (int i = 1; i <= t.ParamCount; ++i) {
        t.SetX(i, ParseNumber(fit.xTexts[static_cast<size_t>(i - 1)]));
        t.SetY(i, ParseNumber(fit.yTexts[static_cast<size_t>(i - 1)]));
    }
}

// -log10 of the relative error; 99 for an exact value.
double CorrectDigits(long double value, long double certified) {
    const long double error = fabsl(value - certified);
    if (error == 0) return 99;
    return static_cast<double>(-log10l(error / fabsl(certified)));
}

double FewestCorrectDigits(const long double* coef, const std::vector<long double>& certified) {
    double fewest = 99;
    for (size_t k = 0; k < certified.size(); ++k)
        fewest = std::min(fewest, CorrectDigits(coef[k], certified[k]));
    return fewest;
}

class AccurateFit : public ::testing::Test {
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

const char* const kReferenceFits[] = {"pontius",  "wampler1", "wampler2", "wampler3",
                                      "wampler4", "wampler5", "filip"};

// The NIST StRD polynomial problems: Wampler1 to 5 are degree 5 over x = 0..20
// with certified coefficients of 1 (Wampler2: 1, 0.1, ... 1e-5) under ever
// larger residuals, Pontius degree 2 with x up to 3e6, Filip degree 10 with a
// condition of the order of 10^15. Every coefficient must carry at least 11
// correct significant digits.
TEST_F(AccurateFit, EveryCertifiedCoefficientToElevenDigits) {
    std::ostringstream table;
    table << "digits (fewest over the coefficients): accurate, described\n";
    for (const char* name : kReferenceFits) {
        const ReferenceFit fit = ReadReferenceFit(name);
        ASSERT_GE(fit.certified.size(), 3u) << name;
        Enter(fit, *t);
        long double coef[kMaxCoefs];
        ASSERT_NO_THROW(FitAccurately(*t, coef)) << name;
        for (size_t k = 0; k < fit.certified.size(); ++k) {
            EXPECT_GE(CorrectDigits(coef[k], fit.certified[k]), 11.0)
                << name << " b" << k << " = " << std::setprecision(20) << coef[k] << ", certified "
                << fit.certified[k];
        }
        for (int k = t->CoefCount; k < kMaxCoefs; ++k) EXPECT_EQ(coef[k], 0) << name << " " << k;

        // The described arithmetic on the same points, for the record.
        std::string described;
        try {
            FitPolynomial(*t);
            std::ostringstream digits;
            digits << std::fixed << std::setprecision(2) << FewestCorrectDigits(t->Coef, fit.certified);
            described = digits.str();
        } catch (const FloatingPointError& e) {
            described = e.what();
        }
        table << "  " << std::setw(9) << name << std::fixed << std::setprecision(2) << std::setw(7)
              << FewestCorrectDigits(coef, fit.certified) << "  " << described << "\n";
    }
    RecordProperty("digits", table.str());
    std::cout << table.str();
}

// What the issue reports of the described arithmetic stays so: the accurate
// solver is an addition, not a change of the shown digits.
TEST_F(AccurateFit, DescribedArithmeticKeepsItsWampler1Constant) {
    Enter(ReadReferenceFit("wampler1"), *t);
    FitPolynomial(*t);
    EXPECT_EQ(FormatNumber(t->Coef[0]), "-48.6725942987764");
}

TEST_F(AccurateFit, SampleDataGivesTheExactLeastSquaresSolution) {
    t->LoadDefaultData();
    FitPolynomialAccurately(*t);
    // The exact solution's leading digits, and the single-precision sums'
    // solution is not it.
    const char* leading[] = {"-1.10154", "91.9262", "-1.16722", "-21.4371", "5.42958", "-0.358931"};
    for (int k = 0; k < 6; ++k) {
        const long double expected = ParseNumber(leading[k]);
        EXPECT_NEAR(static_cast<double>(t->Coef[k]), static_cast<double>(expected), 5e-6 * fabsl(expected))
            << "coefficient " << k;
    }
    for (int k = 6; k < kMaxCoefs; ++k) EXPECT_EQ(t->Coef[k], 0);
}

// Polynomials with small integer coefficients at points k/4 are exact in
// extended precision, values and all: the fit must return the coefficients,
// whatever the degree, the number of points and the offset of x.
TEST_F(AccurateFit, ExactPolynomialsComeBackExactly) {
    std::mt19937 rng(15);
    std::uniform_int_distribution<int> coefDist(-9, 9);
    struct Case {
        int degree, points, firstK;
    };
    // Every power k^degree stays below 2^40.
    const Case cases[] = {{1, 2, 0},  {1, 9, -4},    {2, 3, 3},    {3, 40, -20}, {4, 1000, -500},
                          {5, 21, 0}, {6, 100, -50}, {8, 41, -20}, {12, 13, -6}};
    for (const Case& c : cases) {
        std::vector<long double> a(static_cast<size_t>(c.degree) + 1);
        for (long double& v : a) v = coefDist(rng);
        a.back() = a.back() == 0 ? 1 : a.back();
        std::vector<long double> xs, ys;
        for (int i = 0; i < c.points; ++i) {
            const long double x = (c.firstK + i) / 4.0L;
            long double y = 0;
            for (int k = c.degree; k >= 0; --k) y = y * x + a[static_cast<size_t>(k)];
            xs.push_back(x);
            ys.push_back(y);
        }
        Load(xs, ys, c.degree + 1);
        long double coef[kMaxCoefs];
        ASSERT_NO_THROW(FitAccurately(*t, coef)) << "degree " << c.degree << ", " << c.points << " points";
        for (int k = 0; k <= c.degree; ++k) {
            EXPECT_NEAR(static_cast<double>(coef[k]), static_cast<double>(a[static_cast<size_t>(k)]), 1e-15)
                << "degree " << c.degree << ", " << c.points << " points, coefficient " << k;
        }
    }
}

TEST_F(AccurateFit, ConstantIsTheMean) {
    Load({1e300L, -5, 7}, {1, 2, 4}, 1);  // a constant does not look at x
    long double coef[kMaxCoefs];
    FitAccurately(*t, coef);
    EXPECT_EQ(coef[0], 7.0L / 3);
}

TEST_F(AccurateFit, LeavesThePointTableAsItWas) {
    // x differs from its double in the last bits: the described fit would
    // round it, the accurate one must not.
    Load({1.0L + 1e-18L, 2, 3, 4.5L}, {1, 4, 9, 20}, 3);
    BuildDesignMatrix(*t);  // some earlier state in the work fields
    t->SetX(1, 1.0L + 1e-18L);
    std::vector<unsigned char> before(sizeof(PointTable));
    std::memcpy(before.data(), t.get(), sizeof(PointTable));
    FitPolynomialAccurately(*t);
    EXPECT_NE(t->Coef[2], 0);
    // Everything but the coefficients, byte for byte.
    std::memcpy(before.data() + offsetof(PointTable, Coef), t->Coef, sizeof t->Coef);
    EXPECT_EQ(0, std::memcmp(before.data(), t.get(), sizeof(PointTable)));
}

struct FailureCase {
    const char* name;
    std::vector<long double> xs, ys;
    int coefCount;
    FloatingPointFault fault;
};

TEST_F(AccurateFit, FailuresRaiseTheirMessagesAndLeaveCoefficientsCleared) {
    std::vector<long double> manyTwoValues, fiveHundredYs;
    for (int i = 0; i < 1000; ++i) manyTwoValues.push_back(i % 2);
    const FailureCase cases[] = {
        {"all x zero at degree 1", {0, 0, 0}, {1, 2, 3}, 2, FloatingPointFault::InvalidOperation},
        {"all x equal at degree 3",
         {2.5L, 2.5L, 2.5L, 2.5L},
         {1, 2, 3, 4},
         4,
         FloatingPointFault::InvalidOperation},
        {"x beyond the double range", {0, 1, 1e309L}, {1, 2, 3}, 2, FloatingPointFault::Overflow},
        {"y beyond the double range", {0, 1, 2}, {1, -1e309L, 3}, 1, FloatingPointFault::Overflow},
        {"coefficient beyond the double range",
         {1e-200L, 2e-200L, 3e-200L},
         {1, 3, 2},
         3,
         FloatingPointFault::Overflow},
        {"coefficient beyond the double range at degree 20",
         {0,        1e-20L,   2e-20L,   3e-20L,   4e-20L,   5e-20L,   6e-20L,
          7e-20L,   8e-20L,   9e-20L,   1e-19L,   1.1e-19L, 1.2e-19L, 1.3e-19L,
          1.4e-19L, 1.5e-19L, 1.6e-19L, 1.7e-19L, 1.8e-19L, 1.9e-19L, 2e-19L},
         {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
         21,
         FloatingPointFault::Overflow},
    };
    for (const FailureCase& c : cases) {
        Load(c.xs, c.ys, c.coefCount);
        for (long double& coef : t->Coef) coef = 42;
        try {
            FitPolynomialAccurately(*t);
            ADD_FAILURE() << c.name << ": no failure, first coefficient " << t->Coef[0];
        } catch (const FloatingPointError& e) {
            EXPECT_EQ(e.fault(), c.fault) << c.name << ": " << e.what();
            EXPECT_STREQ(e.what(), FloatingPointMessage(c.fault)) << c.name;
        }
        for (int i = 0; i < kMaxCoefs; ++i) EXPECT_EQ(t->Coef[i], 0) << c.name << " coefficient " << i;
        // The failure leaves no flag behind for the next computation.
        EXPECT_NO_THROW(ThrowOnFloatingPointFlags()) << c.name;
    }
}

struct TooFewDistinctCase {
    const char* name;
    std::vector<long double> xs;
    int coefCount;
    int distinct;
};

// Fewer distinct x than coefficients: a refusal that says how many x there
// are and how many coefficients they determine, never a division by zero.
TEST_F(AccurateFit, TooFewDistinctXAreRefusedWithTheirCount) {
    std::vector<long double> threeValues, twentyOfTwentyOne;
    for (int i = 0; i < 999; ++i) threeValues.push_back(i % 3);
    for (int i = 0; i < 20; ++i) twentyOfTwentyOne.push_back(i - 10);
    twentyOfTwentyOne.push_back(3);  // a duplicate among 21 points
    const TooFewDistinctCase cases[] = {
        {"duplicate x beyond what the columns span", {0, 1, 1, 1}, 4, 2},
        {"three x values repeated at degree 3", threeValues, 4, 3},
        {"a duplicate among 21 points at degree 20", twentyOfTwentyOne, 21, 20},
    };
    for (const TooFewDistinctCase& c : cases) {
        std::vector<long double> ys;
        for (size_t i = 0; i < c.xs.size(); ++i) ys.push_back(static_cast<long double>(i % 7) - 3);
        Load(c.xs, ys, c.coefCount);
        for (long double& coef : t->Coef) coef = 42;
        try {
            FitPolynomialAccurately(*t);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const FitRefusedError& e) {
            EXPECT_EQ(e.reason(), FitRefusal::TooFewDistinctX) << c.name;
            EXPECT_EQ(std::string(e.what()), TooFewDistinctXMessage(c.coefCount, c.distinct)) << c.name;
            const std::string count = "x は " + std::to_string(c.distinct) + " 通り";
            EXPECT_NE(std::string(e.what()).find(count), std::string::npos) << e.what();
        }
        for (int i = 0; i < kMaxCoefs; ++i) EXPECT_EQ(t->Coef[i], 0) << c.name << " coefficient " << i;
        EXPECT_NO_THROW(ThrowOnFloatingPointFlags()) << c.name;
        // One coefficient fewer than the distinct x is fitted.
        t->CoefCount = c.distinct;
        EXPECT_NO_THROW(FitPolynomialAccurately(*t)) << c.name;
    }
}

// Both paths of the refinement's heavy loop form every product exactly and add
// in the same order, so they give the same bits: whichever path this processor
// takes (the fused one with AVX2 and FMA) gives the portable path's bits.
TEST(ResidualMoments, FusedAndPortablePathsGiveTheSameBits) {
    SCOPED_TRACE(ResidualMomentsUseFusedPath() ? "fused multiply-add path" : "portable path only");
    auto u = std::make_unique<PairColumn>();
    auto y = std::make_unique<PairColumn>();
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> dist(-1, 1);
    for (int n : {1, 7, 8, 333, 1000}) {
        for (int i = 0; i < kMaxPoints; ++i) {
            u->hi[i] = i < n ? dist(rng) : 0;
            u->lo[i] = i < n ? dist(rng) * 0x1p-60 : 0;
            y->hi[i] = i < n ? dist(rng) : 0;
            y->lo[i] = i < n ? dist(rng) * 0x1p-60 : 0;
        }
        for (int m : {1, 6, 21}) {
            double cHi[kMaxCoefs], cLo[kMaxCoefs];
            for (int j = 0; j < m; ++j) {
                cHi[j] = dist(rng);
                cLo[j] = dist(rng) * 0x1p-60;
            }
            double fusedHi[kMaxCoefs], fusedLo[kMaxCoefs], portableHi[kMaxCoefs], portableLo[kMaxCoefs];
            ResidualMoments(*u, *y, n, cHi, cLo, m, fusedHi, fusedLo);
            ResidualMomentsPortable(*u, *y, n, cHi, cLo, m, portableHi, portableLo);
            for (int j = 0; j < m; ++j) {
                EXPECT_EQ(fusedHi[j], portableHi[j]) << n << " points, " << m << " coefficients, j = " << j;
                EXPECT_EQ(fusedLo[j], portableLo[j]) << n << " points, " << m << " coefficients, j = " << j;
            }
        }
    }
}

// The residual products against a direct sum in extended precision, on
// values whose products and sums extended precision holds exactly.
TEST(ResidualMoments, MatchExactSums) {
    auto u = std::make_unique<PairColumn>();
    auto y = std::make_unique<PairColumn>();
    const int n = 13, m = 4;
    const double c[m] = {0.5, -1, 0.25, 2};
    for (int i = 0; i < kMaxPoints; ++i) {
        u->hi[i] = i < n ? (i - 6) / 8.0 : 0;
        y->hi[i] = i < n ? i * 3 - 7 : 0;
        u->lo[i] = y->lo[i] = 0;
    }
    const double cLo[m] = {};
    double gHi[m], gLo[m];
    ResidualMomentsPortable(*u, *y, n, c, cLo, m, gHi, gLo);
    for (int j = 0; j < m; ++j) {
        long double expected = 0;
        for (int i = 0; i < n; ++i) {
            const long double ui = u->hi[i];
            long double p = 0;
            for (int k = m - 1; k >= 0; --k) p = p * ui + c[k];
            expected += (y->hi[i] - p) * powl(ui, j);
        }
        EXPECT_EQ(static_cast<long double>(gHi[j]) + gLo[j], expected) << j;
    }
}

}  // namespace
