#pragma once

namespace zorvell {

// x^k for 1 <= k <= 20, with x first rounded to double. Small results (a base
// below the smallest normal double, or a power below the double range) are 0.
// Moderate bases use square-and-multiply from the top bit of k, each product
// rounded to extended; very large or very small ones go through e^(k ln|x|).
// A power beyond the double range throws FloatingPointError(Overflow).
long double Power(long double x, int k);

}  // namespace zorvell
