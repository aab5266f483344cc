#include "chart/scale_engine.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>

namespace zorvell::chart {

namespace {

// Narrower ranges (relative to their magnitude) would give ticks whose
// 15-digit labels repeat, or ticks a double cannot tell apart.
constexpr long double kMinRelativeWidth = 1e-10L;

// Tolerance, in steps, for a tick on an end of the range: (upper / step)
// may come out as 2.9999999999 for a tick that is meant to sit on the end.
constexpr long double kEndTolerance = 1e-9L;

// Relative tolerance when a raw step is compared with the nice mantissas.
constexpr long double kStepTolerance = 1e-9L;

}  // namespace

ScaleRange DrawableRange(double minimum, double maximum) {
    const bool minFinite = std::isfinite(minimum);
    const bool maxFinite = std::isfinite(maximum);
    long double lower = minFinite ? minimum : (maxFinite ? maximum : 0.0);
    long double upper = maxFinite ? maximum : (minFinite ? minimum : 0.0);
    if (lower > upper) std::swap(lower, upper);

    // Long double: upper - lower cannot overflow for any pair of doubles.
    const long double magnitude = std::max(std::fabs(lower), std::fabs(upper));
    const long double width = upper - lower;
    if (width > magnitude * kMinRelativeWidth) return {lower, upper, 0.0L};

    const long double centre = lower + width / 2;
    const long double half = centre == 0 ? 1.0L : std::fabs(centre) / 10;
    return {centre - half, centre + half, centre};
}

long double NiceStep(long double width, int maxIntervals) {
    const int n = std::clamp(maxIntervals, 1, kMaxTicks - 1);
    const long double raw = width / n;
    if (!(raw > 0) || !std::isfinite(raw)) return 1.0L;

    long double power = std::pow(10.0L, std::floor(std::log10(raw)));
    // log10 may land one decade off right at a power of ten.
    if (raw / power >= 10) power *= 10;
    if (raw / power < 1) power /= 10;
    // A hair over a nice mantissa is rounding from the range's ends (0.75 - 0.6
    // is 0.15000000000000002), not a reason for the next larger step.
    const long double mantissa = raw / power * (1 - kStepTolerance);
    long double factor;
    if (mantissa <= 1)
        factor = 1;
    else if (mantissa <= 2)
        factor = 2;
    else if (mantissa <= 5)
        factor = 5;
    else
        factor = 10;
    return factor * power;
}

ScaleDiv DivideScale(const ScaleRange& range, int maxIntervals) {
    ScaleDiv div;
    div.range = range;
    const long double width = range.upper - range.lower;
    if (!(width > 0) || !std::isfinite(width)) {
        div.step = 1.0L;
        if (std::isfinite(range.lower)) div.ticks.push_back(range.lower);
        return div;
    }
    div.step = NiceStep(width, maxIntervals);
    long double first = std::ceil((range.lower - range.origin) / div.step - kEndTolerance);
    long double last = std::floor((range.upper - range.origin) / div.step + kEndTolerance);
    if (last - first < 1) {
        // Fewer than two ticks say nothing about the scale. A nice step is
        // less than 2.5 times its raw step, so five intervals' step is at
        // most half the width and always gives two ticks.
        div.step = NiceStep(width, 5);
        first = std::ceil((range.lower - range.origin) / div.step - kEndTolerance);
        last = std::floor((range.upper - range.origin) / div.step + kEndTolerance);
    }
    // The count is bounded explicitly, whatever rounding did to first/last.
    const long double count = std::clamp(last - first + 1, 0.0L, static_cast<long double>(kMaxTicks));
    div.ticks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < static_cast<int>(count); ++i) {
        const long double k = first + i;
        // k × step, never a running sum, so no error accumulates; +0 turns -0 into 0.
        div.ticks.push_back(range.origin + k * div.step + 0.0L);
    }
    return div;
}

std::string TickLabel(long double value) { return FormatNumber(value); }

}  // namespace zorvell::chart
