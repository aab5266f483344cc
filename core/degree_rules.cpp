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

void KeepDegreeForNewPoints(PointTable& t, int coefLimit) {
    ClampCoefCount(t, coefLimit);
    // A constant is no fit for points that allow a line (after New the
    // degree list is empty and CoefCount 1).
    if (t.CoefCount < 2 && coefLimit >= 2) t.CoefCount = 2;
}

}  // namespace zorvell
