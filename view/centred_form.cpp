/*
 * Turns a fitting basis into tab-separated name and value lines, ending with one line for each of
 * its coefficients.
 */
#include "centred_form.h"

#include <charconv>

namespace zorvell {

namespace {

constexpr int kRoundTripDigits = 17;

std::string RoundTripText(double value) {
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, kRoundTripDigits);
    // to_chars writes no terminating zero; the returned pointer marks the end.
    return std::string(buffer, written.ptr);
}

}  // namespace

std::vector<std::string> CentredFormLines(const FittingBasis& basis) {
    std::vector<std::string> lines = {
        "formula\ty = Σ b_k ((x − c)/s)^k",
        "c\t" + RoundTripText(basis.centre),
        "s\t" + RoundTripText(basis.Scale()),
    };
    for (int k = 0; k < basis.count; ++k) {
        // The low part is added before the cast, so it can still affect how the double rounds.
        const double b = static_cast<double>(basis.b[k].hi + basis.b[k].lo);
        lines.push_back("b" + std::to_string(k) + "\t" + RoundTripText(b));
    }
    return lines;
}

}  // namespace zorvell
