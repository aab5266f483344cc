#include "typed_points.h"

#include "core/fit_quality.h"
#include "core/number_text.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace zorvell {

namespace {

// The value of the text of row i, or `value` where the text is no number
// or missing. A value that no double holds was read from its text as typed
// (a data file gives doubles): its text is not read again.
long double TextValue(const std::vector<std::string>& texts, int i, long double value) noexcept {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    if (k >= texts.size()) return value;
    if (static_cast<long double>(static_cast<double>(value)) != value) return value;
    long double typed = 0;
    return TryParseNumber(texts[k], typed) ? typed : value;
}

}  // namespace

const PointTable& TypedPoints(const WorkingState& state, PointTable& scratch) noexcept {
    const PointTable& t = state.Points;
    const int n = std::clamp(static_cast<int>(t.ParamCount), 0, kMaxPoints);
    int first = 1;
    for (; first <= n; ++first) {
        if (TextValue(state.XTexts, first, t.X(first)) != t.X(first)) break;
        if (TextValue(state.YTexts, first, t.Y(first)) != t.Y(first)) break;
    }
    if (first > n) return t;
    CopyPointsAndCoefficients(t, scratch);
    for (int i = first; i <= n; ++i) {
        scratch.SetX(i, TextValue(state.XTexts, i, t.X(i)));
        scratch.SetY(i, TextValue(state.YTexts, i, t.Y(i)));
    }
    return scratch;
}

const PointTable& TypedPoints(const WorkingState& state) {
    static thread_local std::unique_ptr<PointTable> scratch;
    if (!scratch) scratch = std::make_unique_for_overwrite<PointTable>();
    return TypedPoints(state, *scratch);
}

}  // namespace zorvell
