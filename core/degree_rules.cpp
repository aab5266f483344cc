#include "degree_rules.h"

#include <algorithm>

namespace zorvell {

int CoefLimit(const PointTable& t) {
    int limit = 1;
    const long double first = t.X(1);
    for (int i = 2; i <= t.ParamCount; ++i) {
        if (t.X(i) != first) ++limit;
    }
    return limit;
}

int MaxOfferedDegree(int coefLimit) { return std::min(coefLimit - 1, kMaxCoefs - 1); }

void ClampCoefCount(PointTable& t, int coefLimit) { t.CoefCount = std::min(t.CoefCount, coefLimit); }

}  // namespace zorvell
