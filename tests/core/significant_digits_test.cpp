/*
 * Runs SharedSignificantDigits on pairs of coefficient arrays and compares the single digit count
 * it returns for each pair. A table covers the rules for one whole array, and a second test varies
 * only the count argument over fixed arrays.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/significant_digits.h"

using namespace zorvell;

namespace {

TEST(SharedSignificantDigits, SmallestOverTheCoefficients) {
    struct Case {
        const char* name;
        std::vector<long double> shown, reference;
        int digits;
    };
    // The error is taken relative to the reference: 0.9/1000 is 9e-4, below 10^-3, so 3 digits;
    // 1.1/1000 is above it, so 2. With a zero reference, 3e-9/100 is 3e-11, which gives 10.
    const Case cases[] = {
        {"equal values", {1.5L, -2, 0}, {1.5L, -2, 0}, 15},
        {"one coefficient off in the sixth digit", {1.23456L, 7}, {1.23457L, 7}, 5},
        {"relative error just under 10^-3", {1000.9L}, {1000}, 3},
        {"relative error just over 10^-3", {1001.1L}, {1000}, 2},
        {"the worst coefficient decides", {1.0000001L, 2.01L, 3}, {1, 2, 3}, 2},
        {"more than 15 digits count 15", {1.0L + 1e-18L}, {1}, 15},
        {"a wrong sign shares nothing", {-48.67L, 1}, {1, 1}, 0},
        {"zero reference measured against the largest", {3e-9L, 100}, {0, 100}, 10},
        {"all references zero, shown not", {1e-300L}, {0}, 0},
        {"all zero", {0, 0}, {0, 0}, 15},
    };
    for (const Case& c : cases) {
        // The count comes from shown alone, so both lists of a row need the same length.
        const int count = static_cast<int>(c.shown.size());
        EXPECT_EQ(SharedSignificantDigits(c.shown.data(), c.reference.data(), count), c.digits) << c.name;
    }
}

TEST(SharedSignificantDigits, OnlyTheCountedCoefficients) {
    const long double shown[] = {1, 2, 999};
    const long double reference[] = {1, 2, 3};
    EXPECT_EQ(SharedSignificantDigits(shown, reference, 2), kMostSharedDigits);
    EXPECT_EQ(SharedSignificantDigits(shown, reference, 3), 0);
}

}  // namespace
