/*
 * Checks by which steps a power is computed, not just that it comes out close. Moderate bases go
 * through repeated multiplication and very large or tiny ones through exp and log; the tests
 * repeat those steps and demand equal results. The rest covers the rounding of the base, results
 * that become zero and results that raise an overflow. The fixture sets up the floating-point
 * environment before each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/fp_environment.h"
#include "core/power.h"

using namespace zorvell;

namespace {

class PowerTest : public ::testing::Test {
protected:
    void SetUp() override { SetupFloatingPointEnvironment(); }
};

// Square-and-multiply from the top bit of k, as the fit relies on.
long double SquareAndMultiply(double b, int k) {
    // Widened so that the products are rounded to long double and not to double.
    const long double base = b;
    // Finds the highest set bit of k, which must be at least 1. For k = 5, binary 101, top is 2
    // and r goes from b to b^2, then to b^4 * b.
    int top = 0;
    while ((k >> (top + 1)) != 0) ++top;
    long double r = base;
    for (int bit = top - 1; bit >= 0; --bit) {
        r = r * r;
        if ((k >> bit) & 1) r = r * base;
    }
    return r;
}

TEST_F(PowerTest, ModerateBasesUseRepeatedMultiplication) {
    struct Case {
        long double x;
        int k;
    };
    const Case cases[] = {{3, 5},
                          {1.1L, 6},
                          {-1.3L, 7},
                          {0.7L, 20},
                          {123.456L, 3},
                          {-2.5L, 16},
                          {1.9L * 4294967296.0L / 2, 20}};  // just below 2^32 at degree 20
    for (const Case& c : cases) {
        const double b = static_cast<double>(c.x);
        EXPECT_EQ(Power(c.x, c.k), SquareAndMultiply(b, c.k)) << static_cast<double>(c.x) << "^" << c.k;
    }
    EXPECT_EQ(Power(3, 5), 243);
    // x^6 = ((b*b)*b)*((b*b)*b), not x^5 * x.
    const long double b = 1.1;
    const long double cube = (b * b) * b;
    EXPECT_EQ(Power(1.1L, 6), cube * cube);
}

TEST_F(PowerTest, BaseIsRoundedToDoubleFirst) {
    const long double x = 1.0L + 1e-18L;
    // The sum differs from 1 as a long double, but doubles near 1 lie about 2.2e-16 apart, so the
    // base becomes exactly 1.
    EXPECT_EQ(Power(x, 1), 1.0L);
}

TEST_F(PowerTest, LargeOrTinyBasesUseTheExponentialRoute) {
    struct Case {
        double b;
        int k;
    };
    const Case cases[] = {
        {4294967296.0, 16}, {-4294967296.0 * 3, 17}, {1.0 / 8589934592.0, 20}, {1e200, 1}, {-1e-150, 2}};
    for (const Case& c : cases) {
        // The logarithm needs a positive argument, so the sign is put back afterwards, for odd k
        // only.
        long double expected = expl(c.k * logl(fabsl(static_cast<long double>(c.b))));
        if (c.b < 0 && (c.k & 1)) expected = -expected;
        EXPECT_EQ(Power(c.b, c.k), expected) << c.b << "^" << c.k;
        // A looser check against an independent function, in case the formula above and Power
        // share a mistake.
        EXPECT_NEAR(static_cast<double>(Power(c.b, c.k) / std::pow(static_cast<long double>(c.b), c.k)), 1.0,
                    1e-14);
    }
}

TEST_F(PowerTest, ResultsBelowTheDoubleRangeAreZero) {
    EXPECT_EQ(Power(0, 3), 0);
    EXPECT_EQ(Power(1e-310, 1), 0);  // subnormal base
    // 1e-400 would fit a long double; the double range decides.
    EXPECT_EQ(Power(1e-200, 2), 0);  // power below the double range
    EXPECT_EQ(Power(-1e-200, 3), 0);
}

TEST_F(PowerTest, ResultsBeyondTheDoubleRangeRaiseOverflow) {
    // Likewise at the top: 1e16 to the 20th is 1e320, beyond the largest double of about 1.8e308
    // but not beyond long double.
    for (double b : {1e200, -1e200, 1e16}) {
        try {
            Power(b, 20);
            ADD_FAILURE() << b << " did not overflow";
        } catch (const FloatingPointError& e) {
            EXPECT_EQ(e.fault(), FloatingPointFault::Overflow);
        }
    }
}

}  // namespace
