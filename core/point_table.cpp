/*
 * Fills and edits the measured points in place, moving x and y together so that each row stays
 * paired.
 */
#include "point_table.h"

namespace zorvell {

void PointTable::LoadDefaultData() {
    static constexpr long double kX[] = {-2, 0, 1, 2, 4, 5, 6, 8};
    static constexpr long double kY[] = {80, 3, 62, 93, -10, 28, 122, 162};
    ParamCount = 8;
    CoefCount = 6;
    for (int i = 1; i <= ParamCount; ++i) {
        SetX(i, kX[i - 1]);
        SetY(i, kY[i - 1]);
    }
}

bool PointTable::Append() {
    if (ParamCount >= kMaxPoints) return false;
    ++ParamCount;
    SetY(ParamCount, 0);
    SetX(ParamCount, 0);
    return true;
}

bool PointTable::Insert(int t) {
    if (ParamCount >= kMaxPoints || t < 1 || t > ParamCount) return false;
    // Runs downwards so that each point is copied before it is overwritten: with 3 points and t =
    // 2, 3 goes to 4, then 2 to 3.
    for (int i = ParamCount; i >= t; --i) {
        SetX(i + 1, X(i));
        SetY(i + 1, Y(i));
    }
    ++ParamCount;
    SetY(t, 0);
    SetX(t, 0);
    return true;
}

bool PointTable::Remove(int t) {
    if (ParamCount <= kMinPoints || t < 1 || t > ParamCount) return false;
    // Closing the gap runs upwards, again reading each point before it is overwritten.
    for (int i = t + 1; i <= ParamCount; ++i) {
        SetX(i - 1, X(i));
        SetY(i - 1, Y(i));
    }
    --ParamCount;
    return true;
}

void PointTable::Reset() {
    ParamCount = kMinPoints;
    // CoefCount is left as it was.
    for (int i = 1; i <= kMaxPoints; ++i) {
        SetX(i, 0);
        SetY(i, 0);
    }
}

}  // namespace zorvell
