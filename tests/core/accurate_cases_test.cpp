// The accurate solver's fixtures read back whole and agree with themselves:
// the power and the centred coefficients describe one polynomial, and that
// polynomial's residuals on the points are the written fit figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "accurate_cases.h"
#include "core/number_text.h"

using namespace zorvell;
using namespace zorvell::test;

namespace {

// 2^-64, the unit roundoff of the stored values.
const long double kUnit = ldexpl(1.0L, -64);

struct Family {
    const char* name;
    std::set<AccurateKind> kinds;  // what its cases are built to be
};

const Family kFamilies[] = {
    {"high_degree", {AccurateKind::Determined, AccurateKind::Partial}},
    {"offset", {AccurateKind::Determined, AccurateKind::Partial}},
    {"exact", {AccurateKind::Determined}},
    {"zero", {AccurateKind::Determined, AccurateKind::Partial}},
    {"wide_range", {AccurateKind::Determined, AccurateKind::Partial}},
    {"refuse_mapping", {AccurateKind::RefuseMapping}},
    {"near_limit", {AccurateKind::Determined, AccurateKind::Partial}},
    {"exact_zero", {AccurateKind::Determined, AccurateKind::Partial}},
};

std::vector<long double> Values(const std::vector<std::string>& texts) {
    std::vector<long double> values;
    for (const std::string& t : texts) values.push_back(ParseNumber(t));
    return values;
}

// The kind the figures call for: the fewest determined digits of a nonzero
// coefficient, whatever the condition of the solver's basis.
AccurateKind KindFromFigures(const AccurateCase& c) {
    int fewest = 99;
    for (size_t k = 0; k < c.coef.size(); ++k)
        if (!c.exactZero[k]) fewest = std::min(fewest, c.digits[k]);
    if (fewest < 1) return AccurateKind::RefuseMapping;
    return fewest >= 13 ? AccurateKind::Determined : AccurateKind::Partial;
}

// A polynomial's value in long double and the sum of its terms' sizes, which
// bounds the rounding error of the evaluation.
struct Evaluation {
    long double value = 0, size = 0;
};

Evaluation PowerForm(const AccurateCase& c, long double x) {
    Evaluation e;
    long double power = 1;
    for (long double a : c.coef) {
        e.value += a * power;
        e.size += fabsl(a * power);
        power *= x;
    }
    return e;
}

Evaluation CentredForm(const AccurateCase& c, long double x) {
    Evaluation e;
    const long double u = (x - c.centre) / c.scale;
    long double power = 1;
    for (size_t k = 0; k < c.centredHi.size(); ++k) {
        const long double b = static_cast<long double>(c.centredHi[k]) + c.centredLo[k];
        e.value += b * power;
        e.size += fabsl(b * power);
        power *= u;
    }
    return e;
}

// Rounding errors of an evaluation of degree d, relative to the terms' sizes:
// each power, product and partial sum rounds once.
long double Roundoff(const AccurateCase& c) { return 4 * (c.degree + 2) * kUnit; }

TEST(AccurateCases, EveryFamilyReads) {
    for (const Family& family : kFamilies) {
        std::vector<AccurateCase> cases;
        ASSERT_NO_THROW(cases = ReadAccurateCases(family.name)) << family.name;
        EXPECT_FALSE(cases.empty()) << family.name;
        std::set<std::string> names;
        for (const AccurateCase& c : cases)
            EXPECT_TRUE(names.insert(c.name).second) << family.name << " " << c.name;
    }
}

TEST(AccurateCases, EveryCaseIsComplete) {
    for (const Family& family : kFamilies) {
        for (const AccurateCase& c : ReadAccurateCases(family.name)) {
            SCOPED_TRACE(std::string(family.name) + " " + c.name);
            const int n = c.PointCount();
            const size_t m = static_cast<size_t>(c.degree) + 1;
            ASSERT_EQ(c.yTexts.size(), c.xTexts.size());
            EXPECT_GE(n, 2);
            EXPECT_LE(n, 1000);
            const std::vector<long double> xs = Values(c.xTexts), ys = Values(c.yTexts);
            EXPECT_GE(std::set<long double>(xs.begin(), xs.end()).size(), m) << "distinct x";
            ASSERT_EQ(c.coef.size(), m);
            ASSERT_EQ(c.digits.size(), m);
            ASSERT_EQ(c.exactZero.size(), m);
            ASSERT_EQ(c.centredHi.size(), m);
            ASSERT_EQ(c.centredLo.size(), m);
            EXPECT_EQ(c.se.size(), static_cast<size_t>(n) > m ? m : 0u);
            for (long double se : c.se) EXPECT_EQ(se == 0, c.rss == 0);

            EXPECT_GE(c.worstPoint, 1);
            EXPECT_LE(c.worstPoint, n);
            EXPECT_GE(c.secondResidual, 0);
            EXPECT_LE(c.secondResidual, c.largestResidual);
            EXPECT_LE(c.largestResidual * c.largestResidual + c.secondResidual * c.secondResidual,
                      c.rss * (1 + 1e-15L));
            EXPECT_NEAR(static_cast<double>(c.rms * c.rms), static_cast<double>(c.rss / n),
                        static_cast<double>(c.rss / n * 1e-15L));
            EXPECT_EQ(c.r2Defined,
                      std::any_of(ys.begin(), ys.end(), [&](long double y) { return y != ys[0]; }));
            if (c.r2Defined) {
                EXPECT_LE(c.r2, 1);
            }

            // A coefficient's data relative condition is at least 1 (the fit
            // is linear in y), so no more than 19 digits are ever determined.
            for (size_t k = 0; k < m; ++k)
                if (!c.exactZero[k]) {
                    EXPECT_NE(c.coef[k], 0) << "coefficient " << k;
                    EXPECT_LE(c.digits[k], 19) << "coefficient " << k;
                }
        }
    }
}

TEST(AccurateCases, KindFollowsTheFiguresAndTheFamily) {
    for (const Family& family : kFamilies) {
        for (const AccurateCase& c : ReadAccurateCases(family.name)) {
            EXPECT_EQ(c.kind, KindFromFigures(c)) << family.name << " " << c.name;
            EXPECT_TRUE(family.kinds.count(c.kind)) << family.name << " " << c.name;
        }
    }
}

// The centre is the double nearest the middle of the x range, the scale the
// smallest power of two that reaches both ends from it.
TEST(AccurateCases, CentreAndScaleFollowThePoints) {
    for (const Family& family : kFamilies) {
        for (const AccurateCase& c : ReadAccurateCases(family.name)) {
            SCOPED_TRACE(std::string(family.name) + " " + c.name);
            const std::vector<long double> xs = Values(c.xTexts);
            const long double lo = *std::min_element(xs.begin(), xs.end());
            const long double hi = *std::max_element(xs.begin(), xs.end());
            const long double middle = lo / 2 + hi / 2;
            const long double halfUlp = middle == 0 ? 0 : ldexpl(1.0L, std::ilogb(middle) - 53);
            EXPECT_LE(fabsl(c.centre - middle), halfUlp + fabsl(middle) * kUnit);
            int exponent = 0;
            EXPECT_EQ(std::frexp(c.scale, &exponent), 0.5) << "a power of two";
            const long double half = (hi - lo) / 2;
            EXPECT_GE(c.scale, half * (1 - 2 * kUnit));
            EXPECT_LT(c.scale / 2, half * (1 + 2 * kUnit));
        }
    }
}

TEST(AccurateCases, PowerAndCentredFormsAreOnePolynomial) {
    for (const Family& family : kFamilies) {
        for (const AccurateCase& c : ReadAccurateCases(family.name)) {
            for (const std::string& text : c.xTexts) {
                const long double x = ParseNumber(text);
                const Evaluation power = PowerForm(c, x), centred = CentredForm(c, x);
                EXPECT_LE(fabsl(power.value - centred.value), Roundoff(c) * (power.size + centred.size))
                    << family.name << " " << c.name << " at x = " << text;
            }
        }
    }
}

// The residuals of the centred form on the points give the written sum of
// squares, largest residual, its point, the second largest and R^2.
TEST(AccurateCases, ResidualsAreTheWrittenFigures) {
    for (const Family& family : kFamilies) {
        for (const AccurateCase& c : ReadAccurateCases(family.name)) {
            SCOPED_TRACE(std::string(family.name) + " " + c.name);
            const std::vector<long double> xs = Values(c.xTexts), ys = Values(c.yTexts);
            const size_t n = xs.size();
            std::vector<long double> r(n), bound(n);
            long double sum = 0, boundSum = 0;
            for (size_t i = 0; i < n; ++i) {
                const Evaluation p = CentredForm(c, xs[i]);
                r[i] = fabsl(ys[i] - p.value);
                bound[i] = Roundoff(c) * (p.size + fabsl(ys[i]));
                sum += r[i] * r[i];
                boundSum += bound[i] * bound[i];
            }
            const size_t worst = static_cast<size_t>(c.worstPoint) - 1;
            ASSERT_LT(worst, n);
            EXPECT_NEAR(static_cast<double>(r[worst]), static_cast<double>(c.largestResidual),
                        static_cast<double>(bound[worst]));
            long double second = 0, widest = 0;
            for (size_t i = 0; i < n; ++i) {
                EXPECT_LE(r[i], c.largestResidual + bound[i]) << "point " << i + 1;
                if (i != worst) second = std::max(second, r[i]);
                widest = std::max(widest, bound[i]);
            }
            EXPECT_NEAR(static_cast<double>(second), static_cast<double>(c.secondResidual),
                        static_cast<double>(widest));
            EXPECT_NEAR(static_cast<double>(sqrtl(sum)), static_cast<double>(sqrtl(c.rss)),
                        static_cast<double>(sqrtl(boundSum) + sqrtl(sum) * 1e-17L));

            if (!c.r2Defined) continue;
            long double mean = 0, spread = 0;
            for (long double y : ys) mean += y;
            mean /= n;
            for (long double y : ys) spread += (y - mean) * (y - mean);
            // r2 is rounded to 64 bits, which 1 - r2 may magnify
            EXPECT_NEAR(static_cast<double>((1 - c.r2) * spread), static_cast<double>(c.rss),
                        static_cast<double>(c.rss * 1e-12L + 2 * kUnit * spread));
        }
    }
}

}  // namespace
