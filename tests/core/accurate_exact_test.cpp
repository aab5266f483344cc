// The accurate solver against exact least-squares answers (computed at 300
// digits from the values as the table stores them): the digits of every
// coefficient, the refusals, the fit figures from the solver's own basis and
// the standard errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "accurate_cases.h"
#include "core/accurate_fit.h"
#include "core/coefficient_uncertainty.h"
#include "core/fit_quality.h"
#include "core/fp_environment.h"
#include "core/number_text.h"
#include "core/significant_digits.h"

using namespace zorvell;
using namespace zorvell::test;

namespace {

const char* const kFittedFamilies[] = {"high_degree", "offset",     "exact",     "zero",
                                       "wide_range",  "near_limit", "exact_zero"};
const char* const kAllFamilies[] = {"high_degree", "offset",         "exact",      "zero",
                                    "wide_range",  "refuse_mapping", "near_limit", "exact_zero"};

// Beyond this condition of the scaled powers the wide reduction (128 bits)
// no longer contracts its refinement: a refusal for the columns'
// conditioning is the solver's known limit there, whatever the data
// determine. Every fixture lies below it.
constexpr long double kWideLimit = 0x1p110L;

// Every coefficient of a case that determines this many digits must have them.
constexpr int kDeterminedDigits = 13;

// The digits a shown coefficient shares with its exact value; an exact 0
// counts only when it is shown as 0.
int Digits(long double shown, long double exact) { return SharedSignificantDigits(&shown, &exact, 1); }

int FewestDeterminedDigits(const AccurateCase& c) {
    int fewest = kMostSharedDigits;
    for (int k = 0; k <= c.degree; ++k)
        if (!c.exactZero[static_cast<size_t>(k)]) fewest = std::min(fewest, c.digits[static_cast<size_t>(k)]);
    return fewest;
}

bool WithinRelative(long double got, long double exact, long double relative, long double floor = 0) {
    return fabsl(got - exact) <= relative * fabsl(exact) + floor;
}

long double LargestAbsY(const AccurateCase& c) {
    long double largest = 0;
    for (const std::string& y : c.yTexts) largest = fmaxl(largest, fabsl(ParseNumber(y)));
    return largest;
}

class AccurateExact : public ::testing::Test {
protected:
    void SetUp() override {
        SetupFloatingPointEnvironment();
        t = std::make_unique<PointTable>();
    }
    std::unique_ptr<PointTable> t;
};

// Cases that determine 13 digits get them (exact zeros as 0), whatever the
// condition of the solver's own basis; the others get at least the digits
// their data determine, or a refusal whose message names the cause measured.
// The refusal family is refused for the power coefficients, and nothing
// else is refused but for the reasons above. Never a success short of the
// digits the data determine.
TEST_F(AccurateExact, EveryCoefficientCarriesTheDigitsItsDataDetermine) {
    for (const char* family : kAllFamilies) {
        for (const AccurateCase& c : ReadAccurateCases(family)) {
            SCOPED_TRACE(c.name);
            c.LoadInto(*t);
            AccurateFit fit;
            if (c.kind == AccurateKind::RefuseMapping) {
                try {
                    FitAccurately(*t, fit);
                    ADD_FAILURE() << "not refused";
                } catch (const FitRefusedError& e) {
                    EXPECT_EQ(e.reason(), FitRefusal::Mapping) << e.what();
                    EXPECT_NE(std::string(e.what()).find("x のべきの係数として決められません"),
                              std::string::npos);
                    EXPECT_NE(std::string(e.what()).find("次数を下げてください"), std::string::npos);
                }
                for (long double coef : fit.coef) EXPECT_EQ(coef, 0);
                EXPECT_NO_THROW(ThrowOnFloatingPointFlags());
                continue;
            }
            try {
                FitAccurately(*t, fit);
            } catch (const FitRefusedError& e) {
                const std::string message = e.what();
                if (e.reason() == FitRefusal::Conditioning) {
                    EXPECT_NE(message.find("収束しません"), std::string::npos) << message;
                    EXPECT_TRUE(FewestDeterminedDigits(c) < kDeterminedDigits || c.condition > kWideLimit)
                        << "refused, condition " << c.condition << ": " << message;
                } else {
                    EXPECT_EQ(e.reason(), FitRefusal::Mapping) << message;
                    EXPECT_LT(FewestDeterminedDigits(c), kDeterminedDigits) << message;
                }
                for (long double coef : fit.coef) EXPECT_EQ(coef, 0);
                continue;
            }
            if (c.kind == AccurateKind::Determined) {
                EXPECT_GE(FewestDeterminedDigits(c), kDeterminedDigits);
            }
            for (int k = 0; k <= c.degree; ++k) {
                const size_t i = static_cast<size_t>(k);
                if (c.exactZero[i]) {
                    EXPECT_EQ(fit.coef[k], 0) << "coefficient " << k;
                } else {
                    EXPECT_GE(Digits(fit.coef[k], c.coef[i]), std::min(c.digits[i], kDeterminedDigits))
                        << "coefficient " << k << ": " << FormatNumber(fit.coef[k]) << ", exact "
                        << FormatNumber(c.coef[i]);
                }
            }
        }
    }
}

// Powers of x whose columns are far beyond what the extended reduction takes
// (log-spaced x over six and twelve decades and two clusters, condition up
// to 1e30) are fitted to the last digits by the wide reduction.
TEST_F(AccurateExact, PointsBeyondTheExtendedReductionAreFittedInPairs) {
    int cases = 0;
    for (const char* family : {"near_limit", "wide_range"}) {
        for (const AccurateCase& c : ReadAccurateCases(family)) {
            if (!(c.condition > 0.1L * 0x1p64L && c.condition < kWideLimit)) continue;
            SCOPED_TRACE(c.name);
            ++cases;
            c.LoadInto(*t);
            long double coef[kMaxCoefs];
            ASSERT_NO_THROW(FitAccurately(*t, coef));
            for (int k = 0; k <= c.degree; ++k)
                EXPECT_GE(Digits(coef[k], c.coef[static_cast<size_t>(k)]), 14) << "coefficient " << k;
        }
    }
    EXPECT_GE(cases, 3) << "the fixtures lost their cases beyond the extended reduction";
}

// On these points a refinement that has reached the last digits meets a
// correction slightly larger than the one before; the result must be the
// best iterate, not the reduction's first solution.
TEST_F(AccurateExact, AConvergedRefinementIsKept) {
    int cases = 0;
    for (const AccurateCase& c : ReadAccurateCases("high_degree")) {
        if (c.name.rfind("spread_", 0) != 0) continue;
        SCOPED_TRACE(c.name);
        ++cases;
        c.LoadInto(*t);
        long double coef[kMaxCoefs];
        ASSERT_NO_THROW(FitAccurately(*t, coef));
        int fewest = kMostSharedDigits;
        for (int k = 0; k <= c.degree; ++k)
            fewest = std::min(fewest, Digits(coef[k], c.coef[static_cast<size_t>(k)]));
        EXPECT_GE(fewest, kDeterminedDigits);
    }
    EXPECT_GT(cases, 0) << "the fixture lost its refinement cases";
}

// A refusal for the mapping leaves the polynomial in the solver's basis,
// which is right: its centre and scale, and its coefficients b_k against the
// exact ones for the same c and s.
TEST_F(AccurateExact, ARefusalForPowersOfXKeepsTheCentredForm) {
    for (const AccurateCase& c : ReadAccurateCases("refuse_mapping")) {
        SCOPED_TRACE(c.name);
        c.LoadInto(*t);
        AccurateFit fit;
        EXPECT_THROW(FitAccurately(*t, fit), FitRefusedError);
        ASSERT_TRUE(fit.basisValid);
        EXPECT_EQ(fit.basis.centre, c.centre);
        EXPECT_EQ(fit.basis.Scale(), c.scale);
        long double largest = 0;
        for (int k = 0; k <= c.degree; ++k)
            largest = fmaxl(largest, fabsl(static_cast<long double>(c.centredHi[static_cast<size_t>(k)])));
        for (int k = 0; k <= c.degree; ++k) {
            const long double exact = static_cast<long double>(c.centredHi[static_cast<size_t>(k)]) +
                c.centredLo[static_cast<size_t>(k)];
            const long double got = fit.basis.b[k].hi + fit.basis.b[k].lo;
            EXPECT_LE(fabsl(got - exact), 1e-12L * largest) << "b" << k;
        }
    }
}

// The figures of the fit-quality line, from the solver's basis: RMS and the
// largest residual to 1e-10 relative, R² to 1e-10 absolute, the same worst
// point unless the two largest residuals are that close; the standard
// errors to 10 significant digits where the case determines 13 digits.
TEST_F(AccurateExact, FiguresAndStandardErrorsFromTheSolversBasis) {
    constexpr long double kFigures = 1e-10L;
    constexpr long double kStandardErrors = 1e-10L;
    constexpr long double kStandardErrorsHold = 1e12L;
    for (const char* family : kFittedFamilies) {
        for (const AccurateCase& c : ReadAccurateCases(family)) {
            SCOPED_TRACE(c.name);
            c.LoadInto(*t);
            AccurateFit fit;
            try {
                FitAccurately(*t, fit);
            } catch (const FitRefusedError&) {
                continue;  // allowed above for cases with hardly a digit
            }
            FitQuality q;
            ASSERT_TRUE(MeasureFitQuality(*t, fit.basis, q));
            // An exact fit leaves residuals of the order of the y values' last bits.
            const long double floor = 1e-20L * LargestAbsY(c);
            EXPECT_TRUE(WithinRelative(q.rmsResidual, c.rms, kFigures, floor))
                << FormatNumber(q.rmsResidual) << " against " << FormatNumber(c.rms);
            EXPECT_TRUE(WithinRelative(q.largestResidual, c.largestResidual, kFigures, floor))
                << FormatNumber(q.largestResidual) << " against " << FormatNumber(c.largestResidual);
            if (c.r2Defined) {
                EXPECT_NEAR(static_cast<double>(q.rSquared), static_cast<double>(c.r2),
                            static_cast<double>(kFigures));
            }
            const bool tie = c.largestResidual - c.secondResidual <= kFigures * c.largestResidual;
            if (!tie && c.largestResidual > floor) {
                EXPECT_EQ(q.largestResidualPoint, c.worstPoint);
            }

            if (c.se.empty() || c.kind != AccurateKind::Determined) continue;
            const CoefficientUncertainty u = MeasureCoefficientUncertainty(fit, *t, q.residualSumOfSquares);
            ASSERT_TRUE(u.Defined());
            long double largestCoef = 0;
            for (long double a : c.coef) largestCoef = fmaxl(largestCoef, fabsl(a));
            for (int k = 0; k <= c.degree; ++k) {
                const long double exact = c.se[static_cast<size_t>(k)];
                // An exact fit's errors are 0: what is left is rounding, far below the coefficients.
                const long double seFloor = c.rss == 0 ? 1e-20L * largestCoef : 0;
                // As many digits as claimed, and the claim itself is 10 digits
                // wherever the columns are conditioned as the extended
                // reduction's variances allow.
                const long double claimed = 5 * powl(10, -u.digits[k]);
                EXPECT_TRUE(
                    WithinRelative(u.standardError[k], exact, fmaxl(claimed, kStandardErrors), seFloor))
                    << "se" << k << " " << FormatNumber(u.standardError[k]) << " against "
                    << FormatNumber(exact) << ", " << u.digits[k] << " digits claimed";
                if (c.condition <= kStandardErrorsHold) {
                    EXPECT_GE(u.digits[k], 10) << "se" << k;
                }
            }
        }
    }
}

}  // namespace
