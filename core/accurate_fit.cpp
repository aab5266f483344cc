#include "accurate_fit.h"

#include <cfloat>
#include <cmath>
#include <memory>

#include "double_word.h"
#include "extended_qr.h"
#include "fp_environment.h"
#include "residual_moments.h"

namespace zorvell {

namespace {

// At most this many corrections of the first solution; two usually bring it
// to the last digits that pairs of doubles hold.
constexpr int kMostRefinementSteps = 4;
// A correction this small against the solution leaves nothing for another.
constexpr long double kNegligibleCorrection = 0x1p-80L;

using Wide = DoubleWord<long double>;
using Pair = DoubleWord<double>;

struct Work {
    // The scaled powers of u, then y scaled likewise.
    ExtendedQr qr;
    // x mapped onto [-1, 1]: exactly, and to 106 bits for the refinement;
    // y scaled as its column for the refinement.
    Wide u[kMaxPoints];
    PairColumn uPair;
    PairColumn yPair;
};

Work& WorkStorage() {
    thread_local std::unique_ptr<Work> work;
    if (!work) work = std::make_unique<Work>();
    return *work;
}

// x = centre + u 2^exponent.
struct Mapping {
    long double centre = 0;
    int exponent = 0;
};

bool BeyondDouble(long double v) { return !(fabsl(v) <= static_cast<long double>(DBL_MAX)); }

// The binary exponent e with |v| = f 2^e, 0.5 <= f < 1.
int BinaryExponent(long double v) {
    int e = 0;
    frexpl(v, &e);
    return e;
}

// Throws for values the fit cannot take; otherwise maps x. x is centred on
// the middle of its range and divided by the power of two at or above half
// the range, which puts it into [-1, 1] with an exact division. (A power of
// two instead of the half range itself changes nothing else: the column
// scaling takes the difference up.)
Mapping MapPoints(const PointTable& t, Work& w) {
    const int n = t.ParamCount;
    for (int i = 1; i <= n; ++i) {
        if (BeyondDouble(t.Y(i))) ThrowFloatingPoint(FloatingPointFault::Overflow);
    }
    Mapping map;
    if (t.CoefCount < 2) {  // a constant does not look at x
        for (int i = 0; i < n; ++i) w.u[i] = {};
        return map;
    }
    long double xMin = t.X(1), xMax = t.X(1);
    for (int i = 1; i <= n; ++i) {
        const long double x = t.X(i);
        if (BeyondDouble(x)) ThrowFloatingPoint(FloatingPointFault::Overflow);
        xMin = fminl(xMin, x);
        xMax = fmaxl(xMax, x);
    }
    // One x for every point: the column of x is a multiple of the column of
    // ones, and its residual is 0 / 0.
    if (xMin == xMax) ThrowFloatingPoint(FloatingPointFault::InvalidOperation);
    map.centre = xMin / 2 + xMax / 2;
    map.exponent = BinaryExponent(xMax / 2 - xMin / 2);
    for (int i = 0; i < n; ++i) {
        const Wide shifted = TwoSum(t.X(i + 1), -map.centre);
        w.u[i] = {ldexpl(shifted.hi, -map.exponent), ldexpl(shifted.lo, -map.exponent)};
    }
    return map;
}

// Fills the matrix with the columns u^0 .. u^(m-1) and y, each scaled by a
// power of two near its size: that changes no digit, keeps every entry far
// inside the double range, and makes the rank test relative. The powers of
// two come from sums of squares in double precision, which is plenty for
// choosing a scale; the matrix is then written in one pass over the points.
void BuildColumns(const PointTable& t, Work& w, int* columnExponent) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    double sums[kMaxCoefs] = {};
    for (int i = 0; i < n; ++i) {
        const double square = static_cast<double>(w.u[i].hi * w.u[i].hi);
        double power = 1;
        for (int j = 0; j < m; ++j) {
            sums[j] += power;
            power *= square;
        }
    }
    long double ySum = 0;
    for (int i = 1; i <= n; ++i) ySum += t.Y(i) * t.Y(i);
    long double down[kMaxCoefs + 1];
    for (int j = 0; j <= m; ++j) {
        const long double sum = j < m ? static_cast<long double>(sums[j]) : ySum;
        columnExponent[j] = sum > 0 ? BinaryExponent(sqrtl(sum)) : 0;
        down[j] = ldexpl(1, -columnExponent[j]);
    }
    for (int i = 0; i < n; ++i) {
        const long double u = w.u[i].hi;
        long double power = 1;
        for (int j = 0; j < m; ++j) {
            w.qr.column[j].Put(i, power * down[j]);
            power *= u;
        }
        w.qr.column[m].Put(i, t.Y(i + 1) * down[m]);
    }
}

// The pair nearest to an extended value.
Pair ToPair(long double v) {
    const double hi = static_cast<double>(v);
    return {hi, static_cast<double>(v - hi)};
}

Pair ToPair(const Wide& v) {
    const Pair hi = ToPair(v.hi);
    return Pair{hi.hi, 0} + Pair{hi.lo, 0} + ToPair(v.lo);
}

long double LargestMagnitude(const long double* v, int m) {
    long double largest = 0;
    for (int j = 0; j < m; ++j) largest = fmaxl(largest, fabsl(v[j]));
    return largest;
}

// The reduction's rounding errors grow with the residual of the fit and with
// the square of the columns' condition, so its solution is corrected until
// its residual, computed in pairs of doubles from the exact powers of u, is
// orthogonal to every column: each correction d solves R^T R d = A^T (y - A c)
// with the reduction's R. Corrections shrink fast when the columns are far
// enough from dependent; when one no longer shrinks, the last digits are
// reached, and when one grows, the iteration diverges and the reduction's
// solution stands.
//
// `solution` solves the scaled columns for scaled y; c receives the
// coefficients of u^j for scaled y.
void Refine(const PointTable& t, Work& w, const int* columnExponent, const long double* solution, Pair* c) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    const long double yDown = ldexpl(1, -columnExponent[m]);
    for (int i = 0; i < kMaxPoints; ++i) {
        // Points past n are read as weightless lanes; they hold zeros.
        const Pair u = i < n ? ToPair(w.u[i]) : Pair{};
        const Pair y = i < n ? ToPair(t.Y(i + 1) * yDown) : Pair{};
        w.uPair.hi[i] = u.hi;
        w.uPair.lo[i] = u.lo;
        w.yPair.hi[i] = y.hi;
        w.yPair.lo[i] = y.lo;
    }
    for (int j = 0; j < m; ++j) c[j] = ToPair(ldexpl(solution[j], -columnExponent[j]));

    const long double size = LargestMagnitude(solution, m);
    long double lastCorrection = 0;
    for (int step = 0; step < kMostRefinementSteps; ++step) {
        double cHi[kMaxCoefs], cLo[kMaxCoefs], gHi[kMaxCoefs], gLo[kMaxCoefs];
        for (int j = 0; j < m; ++j) {
            cHi[j] = c[j].hi;
            cLo[j] = c[j].lo;
        }
        ResidualMoments(w.uPair, w.yPair, n, cHi, cLo, m, gHi, gLo);
        long double d[kMaxCoefs];
        for (int j = 0; j < m; ++j)
            d[j] = ldexpl(static_cast<long double>(gHi[j]) + gLo[j], -columnExponent[j]);
        w.qr.SolveRTransposed(d);
        w.qr.SolveR(d);
        const long double correction = LargestMagnitude(d, m);
        if (step > 0 && correction > lastCorrection) {
            for (int j = 0; j < m; ++j) c[j] = ToPair(ldexpl(solution[j], -columnExponent[j]));
            return;
        }
        if (step > 0 && correction > lastCorrection / 4) return;
        for (int j = 0; j < m; ++j) c[j] = c[j] + ToPair(ldexpl(d[j], -columnExponent[j]));
        if (correction <= kNegligibleCorrection * size) return;
        lastCorrection = correction;
    }
}

// The coefficients c of u^j carried back to powers of x: first
// q(s) = sum c_j (s 2^-e)^j, exactly, then p(x) = q(x - centre) by Horner's
// shift, in wide arithmetic, where extended precision alone would lose digits
// to the cancellation of a high degree.
void MapBackToPowersOfX(const Wide* c, int m, const Mapping& map, long double* coef) {
    Wide d[kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        d[j] = {ldexpl(c[j].hi, -map.exponent * j), ldexpl(c[j].lo, -map.exponent * j)};
    }
    for (int i = 0; i + 1 < m; ++i) {
        for (int j = m - 2; j >= i; --j) d[j] = d[j] - d[j + 1] * map.centre;
    }
    for (int j = 0; j < m; ++j) coef[j] = d[j].hi + d[j].lo;
}

void Solve(const PointTable& t, long double* coef) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    Work& w = WorkStorage();
    const Mapping map = MapPoints(t, w);
    int columnExponent[kMaxCoefs + 1];
    BuildColumns(t, w, columnExponent);
    w.qr.Reduce(n, m);
    long double solution[kMaxCoefs];
    w.qr.ProjectedRightHandSide(solution);
    w.qr.SolveR(solution);

    Pair c[kMaxCoefs];
    Refine(t, w, columnExponent, solution, c);

    Wide unscaled[kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        const Wide v = QuickTwoSum<long double>(c[j].hi, c[j].lo);
        unscaled[j] = {ldexpl(v.hi, columnExponent[m]), ldexpl(v.lo, columnExponent[m])};
    }
    MapBackToPowersOfX(unscaled, m, map, coef);
    for (int k = 0; k < m; ++k) {
        if (BeyondDouble(coef[k])) ThrowFloatingPoint(FloatingPointFault::Overflow);
    }
    ThrowOnFloatingPointFlags();
}

}  // namespace

void FitAccurately(const PointTable& t, long double* coef) {
    for (int k = 0; k < kMaxCoefs; ++k) coef[k] = 0;
    ClearFloatingPointFlags();
    long double result[kMaxCoefs] = {};
    try {
        Solve(t, result);
    } catch (const FloatingPointError&) {
        ClearFloatingPointFlags();
        throw;
    }
    for (int k = 0; k < t.CoefCount; ++k) coef[k] = result[k];
}

void FitPolynomialAccurately(PointTable& t) { FitAccurately(t, t.Coef); }

}  // namespace zorvell
