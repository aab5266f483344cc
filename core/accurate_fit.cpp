#include "accurate_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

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
    double centre = 0;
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
    // A double, so that the centred form can be written out exactly.
    map.centre = static_cast<double>(xMin / 2 + xMax / 2);
    map.exponent = BinaryExponent(xMax / 2 - xMin / 2);
    for (int i = 0; i < n; ++i) {
        const Wide shifted = TwoSum(t.X(i + 1), -static_cast<long double>(map.centre));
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
// with the reduction's R. The size of a correction measures the error of the
// iterate it was computed from. Corrections shrink fast when the columns are
// far enough from dependent; when one no longer shrinks, the last digits are
// reached, and the iterate with the smallest measured error is the result:
// a later correction that grows never undoes what earlier ones gained.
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
    Pair best[kMaxCoefs];
    for (int j = 0; j < m; ++j) best[j] = c[j];
    long double bestError = HUGE_VALL;
    // The last correction is measured but not applied: every iterate handed
    // back has had its error measured.
    for (int step = 0; step <= kMostRefinementSteps; ++step) {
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
        const long double error = LargestMagnitude(d, m);
        if (!(error < bestError)) break;  // no better than the best: the iteration has stalled or diverges
        const bool stalling = bestError < HUGE_VALL && error > bestError / 4;
        bestError = error;
        for (int j = 0; j < m; ++j) best[j] = c[j];
        if (stalling || step == kMostRefinementSteps) break;
        for (int j = 0; j < m; ++j) c[j] = c[j] + ToPair(ldexpl(d[j], -columnExponent[j]));
        // A correction this small leaves an iterate better than any measured.
        if (error <= kNegligibleCorrection * size) return;
    }
    for (int j = 0; j < m; ++j) c[j] = best[j];
}

// The coefficients c of u^j carried back to powers of x: first
// q(s) = sum c_j (s 2^-e)^j, exactly, then p(x) = q(x - centre) by Horner's
// shift. Word is a pair of extended values where the digits matter
// (extended precision alone would lose them to the cancellation of a high
// degree), a plain extended value for the map of the uncertainties.
long double Scaled(long double v, int exponent) { return ldexpl(v, exponent); }
Wide Scaled(const Wide& v, int exponent) { return {ldexpl(v.hi, exponent), ldexpl(v.lo, exponent)}; }

template <typename Word>
void MapBackToPowersOfX(Word* d, int m, const Mapping& map) {
    for (int j = 0; j < m; ++j) d[j] = Scaled(d[j], -map.exponent * j);
    const long double centre = map.centre;
    for (int i = 0; i + 1 < m; ++i) {
        for (int j = m - 2; j >= i; --j) d[j] = d[j] - d[j + 1] * centre;
    }
}

bool BeyondDouble(const Wide& v) { return BeyondDouble(v.hi); }

// Fewer distinct x values than coefficients: no polynomial of this degree is
// singled out, whatever the precision.
bool TooFewDistinctX(const PointTable& t) {
    long double xs[kMaxPoints];
    const int n = t.ParamCount;
    for (int i = 0; i < n; ++i) xs[i] = t.X(i + 1);
    std::sort(xs, xs + n);
    const int distinct = static_cast<int>(std::unique(xs, xs + n) - xs);
    return distinct < t.CoefCount;
}

// The Frobenius condition of the reduction's R, ||R|| ||R^-1||, and R^-1
// itself, column by column.
long double InvertR(const ExtendedQr& qr, long double (*inverse)[kMaxCoefs]) {
    const int m = qr.m;
    long double normR = 0, normInverse = 0;
    for (int j = 0; j < m; ++j) {
        for (int k = 0; k < m; ++k) inverse[j][k] = k == j ? 1 : 0;
        qr.SolveR(inverse[j]);
        for (int k = 0; k <= j; ++k) {
            const long double r = k == j ? qr.diagonal[k] : qr.column[j].Get(k);
            normR += r * r;
            normInverse += inverse[j][k] * inverse[j][k];
        }
    }
    return sqrtl(normR) * sqrtl(normInverse);
}

// Above this condition of the scaled columns, a relative change of 2^-64 in
// the data (their own rounding) may change the solution by a tenth: not one
// digit is determined.
constexpr long double kMostCondition = 0.1L * 0x1p64L;

// The rounding of the data themselves, relative: the table holds 64 bits.
constexpr long double kDataRounding = 0x1p-64L;

// A coefficient's uncertainty times the largest |x|^k under this fraction of
// the largest |y| changes the polynomial nowhere on the points by more than
// the rounding of the data would.
constexpr int kHarmlessBits = 40;

// The uncertainty of each coefficient of x^k that the data's own rounding
// leaves: a change of every y_i by 2^-64 |y_i| and of every x_i by
// 2^-64 |x_i| moves the fitted values by about e_i = 2^-64 (|y_i| +
// |x_i p'(x_i)|), and coef by the map whose rows have the 2-norms `spread`:
// at most spread[k] ||e||.
void Uncertainties(const PointTable& t, const FittingBasis& basis, const long double* spread,
                   long double* uncertainty) {
    const int n = t.ParamCount;
    const int m = basis.count;
    long double derivative[kMaxCoefs];
    for (int k = 1; k < m; ++k) derivative[k - 1] = k * (basis.b[k].hi + basis.b[k].lo);
    long double sum = 0;
    for (int i = 1; i <= n; ++i) {
        const long double x = t.X(i);
        const WideReal u = basis.U(x);
        long double slope = 0;
        for (int k = m - 2; k >= 0; --k) slope = slope * u.hi + derivative[k];
        slope *= basis.down;
        const long double e = kDataRounding * (fabsl(t.Y(i)) + fabsl(x * slope));
        sum += e * e;
    }
    const long double size = sqrtl(sum);
    for (int k = 0; k < m; ++k) uncertainty[k] = spread[k] * size;
}

// Coefficients whose leading digit the data leave open: 0 when that cannot
// matter on the points (the value, within its uncertainty, is as good as 0),
// a refusal when it can.
void SettleUndeterminedCoefficients(const PointTable& t, const long double* uncertainty, long double* coef) {
    const int n = t.ParamCount;
    long double largestX = 0, largestY = 0;
    for (int i = 1; i <= n; ++i) {
        largestX = fmaxl(largestX, fabsl(t.X(i)));
        largestY = fmaxl(largestY, fabsl(t.Y(i)));
    }
    for (int k = 0; k < t.CoefCount; ++k) {
        const long double u = uncertainty[k];
        if (u * 10 < fabsl(coef[k])) continue;  // at least one digit
        // u largestX^k <= 2^-40 largestY, compared by exponents so that no
        // power overflows.
        bool harmless = u == 0;
        if (!harmless && largestY > 0 && std::isfinite(u)) {
            const long double reach = log2l(u) + (largestX > 0 ? k * log2l(largestX) : 0);
            harmless = reach <= log2l(largestY) - kHarmlessBits;
        }
        if (!harmless) throw FitRefusedError(FitRefusal::Mapping, t.CoefCount);
        if (fabsl(coef[k]) <= u) coef[k] = 0;
    }
}

void Solve(const PointTable& t, AccurateFit& out) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    Work& w = WorkStorage();
    const Mapping map = MapPoints(t, w);
    int columnExponent[kMaxCoefs + 1];
    BuildColumns(t, w, columnExponent);
    try {
        w.qr.Reduce(n, m);
    } catch (const FloatingPointError& e) {
        if (e.fault() != FloatingPointFault::DivideByZero || TooFewDistinctX(t)) throw;
        ClearFloatingPointFlags();
        throw FitRefusedError(FitRefusal::Conditioning, m);
    }
    long double(&inverse)[kMaxCoefs][kMaxCoefs] = out.inverseR;
    out.condition = InvertR(w.qr, inverse);
    for (int j = 0; j < m; ++j) out.columnExponent[j] = columnExponent[j];
    if (!(out.condition < kMostCondition)) {
        ClearFloatingPointFlags();
        throw FitRefusedError(FitRefusal::Conditioning, m);
    }
    long double solution[kMaxCoefs];
    w.qr.ProjectedRightHandSide(solution);
    w.qr.SolveR(solution);

    Pair c[kMaxCoefs];
    Refine(t, w, columnExponent, solution, c);

    FittingBasis& basis = out.basis;
    basis.count = m;
    basis.centre = map.centre;
    basis.exponent = map.exponent;
    basis.down = ldexpl(1, -map.exponent);
    Wide coef[kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        const Wide v = QuickTwoSum<long double>(c[j].hi, c[j].lo);
        basis.b[j] = {ldexpl(v.hi, columnExponent[m]), ldexpl(v.lo, columnExponent[m])};
        coef[j] = basis.b[j];
    }
    for (int j = m; j < kMaxCoefs; ++j) basis.b[j] = {};
    MapBackToPowersOfX(coef, m, map);
    for (int k = 0; k < m; ++k) {
        if (BeyondDouble(coef[k])) ThrowFloatingPoint(FloatingPointFault::Overflow);
        out.coef[k] = coef[k].hi + coef[k].lo;
    }
    ThrowOnFloatingPointFlags();
    out.basisValid = true;

    // The map from a change of y to the change of the coefficients of x^k:
    // T D R^-1, T carrying coefficients of u^j to powers of x and D undoing
    // the columns' scaling. Huge rows only say that nothing is determined.
    for (int j = 0; j < m; ++j) {
        long double* column = out.mapped[j];
        for (int i = 0; i < m; ++i) column[i] = i == j ? ldexpl(1, -columnExponent[j]) : 0;
        MapBackToPowersOfX(column, m, map);
    }
    long double spread[kMaxCoefs] = {};
    for (int i = 0; i < m; ++i) {
        long double column[kMaxCoefs];
        for (int j = 0; j < m; ++j) column[j] = j <= i ? ldexpl(inverse[i][j], -columnExponent[j]) : 0;
        MapBackToPowersOfX(column, m, map);
        for (int k = 0; k < m; ++k) spread[k] += column[k] * column[k];
    }
    for (int k = 0; k < m; ++k) out.spread[k] = sqrtl(spread[k]);
    long double uncertainty[kMaxCoefs];
    Uncertainties(t, basis, out.spread, uncertainty);
    ClearFloatingPointFlags();
    SettleUndeterminedCoefficients(t, uncertainty, out.coef);
}

}  // namespace

std::string FitRefusalMessage(FitRefusal reason, int coefCount) {
    const std::string count =
        std::to_string(coefCount) + " 個の係数 (" + std::to_string(coefCount - 1) + " 次)";
    if (reason == FitRefusal::Conditioning) {
        return "この点の並びからは " + count +
            " を決められません。x の値どうしが近すぎるか離れすぎていて、計算精度の限界を超えています。"
            "次数を下げてください。";
    }
    return "この点からは " + count +
        " を x のべきの係数として決められません。x が 0 から遠く、広がりが小さいため、"
        "べきの係数に直すとデータが決める桁がすべて失われます。次数を下げてください。"
        "中心化した形の係数 (計算結果の右クリックメニュー「中心化した係数をコピー」、"
        "zorvell-fit --centred) は求められます。";
}

FitRefusedError::FitRefusedError(FitRefusal reason, int coefCount)
    : std::runtime_error(FitRefusalMessage(reason, coefCount)), reason_(reason) {}

void FitAccurately(const PointTable& t, AccurateFit& out) {
    out = AccurateFit{};
    ClearFloatingPointFlags();
    try {
        Solve(t, out);
    } catch (const FloatingPointError&) {
        ClearFloatingPointFlags();
        out = AccurateFit{};
        throw;
    } catch (const FitRefusedError& e) {
        ClearFloatingPointFlags();
        for (long double& k : out.coef) k = 0;
        if (e.reason() != FitRefusal::Mapping) out.basisValid = false;
        throw;
    }
}

void FitAccurately(const PointTable& t, long double* coef) {
    for (int k = 0; k < kMaxCoefs; ++k) coef[k] = 0;
    AccurateFit fit;
    FitAccurately(t, fit);
    for (int k = 0; k < kMaxCoefs; ++k) coef[k] = fit.coef[k];
}

void FitPolynomialAccurately(PointTable& t) { FitAccurately(t, t.Coef); }

}  // namespace zorvell
