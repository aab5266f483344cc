#include "significant_digits.h"

#include <cmath>

namespace zorvell {

int SharedSignificantDigits(const long double* shown, const long double* reference, int count) {
    long double largest = 0;
    for (int k = 0; k < count; ++k) largest = fmaxl(largest, fabsl(reference[k]));
    int digits = kMostSharedDigits;
    for (int k = 0; k < count && digits > 0; ++k) {
        const long double error = fabsl(shown[k] - reference[k]);
        const long double size = reference[k] != 0 ? fabsl(reference[k]) : largest;
        // The largest d with error <= 10^-d size, found by comparison rather
        // than by a logarithm, so that a decade boundary is not missed by one.
        int d = 0;
        long double scaled = error;
        while (d < digits && scaled * 10 <= size) {
            scaled *= 10;
            ++d;
        }
        digits = d;
    }
    return digits;
}

}  // namespace zorvell
