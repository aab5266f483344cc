#include "accurate_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

#include "double_word.h"
#include "extended_qr.h"
#include "fp_environment.h"
#include "power_map.h"
#include "refinement_limits.h"
#include "residual_moments.h"
#include "triple_word.h"
#include "wide_qr.h"

namespace zorvell {

namespace {

using Wide = DoubleWord<long double>;
using Pair = DoubleWord<double>;

// "21 個の係数 (20 次)".
std::string CoefficientCount(int coefCount) {
    return std::to_string(coefCount) + " 個の係数 (" + std::to_string(coefCount - 1) + " 次)";
}

struct ThreeWordPowers {
    TripleWord power[kMaxPoints][kMaxCoefs];
    TripleWord* at(int i) { return power[i]; }
    const TripleWord* at(int i) const { return power[i]; }
};

struct Work {
    // The scaled powers of u, then y scaled likewise.
    ExtendedQr qr;
    // x mapped onto [-1, 1]: exactly, and to 106 bits for the refinement;
    // y scaled as its column for the refinement.
    Wide u[kMaxPoints];
    PairColumn uPair;
    PairColumn yPair;
    // The reduction in pairs of extended values, and the powers of u in
    // three words, taken once the first points need them.
    std::unique_ptr<WideQr> wide;
    std::unique_ptr<ThreeWordPowers> powers;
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

long double LargestMagnitude(const long double* v, int m) {
    long double largest = 0;
    for (int j = 0; j < m; ++j) largest = fmaxl(largest, fabsl(v[j]));
    return largest;
}

// A solution of the scaled problem: the coefficients of u^j for y scaled by
// 2^-columnExponent[m], and the correction the refinement measured for them
// last, which is about their error (in the same units).
struct Solution {
    Wide c[kMaxCoefs];
    long double error[kMaxCoefs];
    // The same coefficients in three words, from the wide reduction.
    bool inThreeWords = false;
    TripleWord c3[kMaxCoefs];
};

// Keeps the iterate with the smallest measured correction. The iteration
// goes on while its corrections shrink, however slowly, and stops when one
// is negligible against the solution, when one no longer shrinks (the
// residual's precision is reached, or the iteration diverges), or at the
// step cap. Whether the best iterate is good enough is decided from its
// measured correction afterwards, never from how the iteration ended.
template <typename Value>
class BestIterate {
public:
    explicit BestIterate(long double negligible) : negligible_(negligible) {}

    // Records the correction d (scaled as the solution, whose largest entry
    // is `size`) measured for iterate c; `exponent` carries it to the
    // iterate's units. Returns whether to apply it and go on.
    bool Measured(const Value* c, const long double* d, const int* exponent, int m, long double size,
                  int step) {
        const long double error = LargestMagnitude(d, m);
        if (!(error < bestError_)) return false;
        bestError_ = error;
        for (int j = 0; j < m; ++j) {
            best_[j] = c[j];
            bestCorrection_[j] = ldexpl(d[j], -exponent[j]);
        }
        if (step == kMostRefinementSteps) return false;
        negligibleReached_ = error <= negligible_ * size;
        return true;
    }
    // After the correction was applied: whether it was negligible, so that
    // the corrected iterate is better than any measured and ends the work.
    bool Done(const Value* c, int m) {
        if (!negligibleReached_) return false;
        for (int j = 0; j < m; ++j) best_[j] = c[j];
        return true;
    }
    const Value* best() const { return best_; }
    const long double* correction() const { return bestCorrection_; }

private:
    long double negligible_;
    long double bestError_ = HUGE_VALL;
    bool negligibleReached_ = false;
    Value best_[kMaxCoefs] = {};
    long double bestCorrection_[kMaxCoefs] = {};
};

// The reduction's rounding errors grow with the residual of the fit and with
// the square of the columns' condition, so its solution is corrected until
// its residual, computed in pairs of doubles from the exact powers of u, is
// orthogonal to every column: each correction d solves R^T R d = A^T (y - A c)
// with the reduction's R. The size of a correction measures the error of the
// iterate it was computed from.
//
// `solution` solves the scaled columns for scaled y.
void Refine(const PointTable& t, Work& w, const int* columnExponent, const long double* solution,
            Solution& out) {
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
    Pair c[kMaxCoefs];
    for (int j = 0; j < m; ++j) c[j] = ToPair(ldexpl(solution[j], -columnExponent[j]));

    const long double size = LargestMagnitude(solution, m);
    BestIterate<Pair> iterate(kNegligibleCorrection);
    for (int step = 0;; ++step) {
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
        if (!iterate.Measured(c, d, columnExponent, m, size, step)) break;
        for (int j = 0; j < m; ++j) c[j] = c[j] + ToPair(ldexpl(d[j], -columnExponent[j]));
        if (iterate.Done(c, m)) break;
    }
    for (int j = 0; j < m; ++j) {
        out.c[j] = QuickTwoSum<long double>(iterate.best()[j].hi, iterate.best()[j].lo);
        out.error[j] = iterate.correction()[j];
    }
}

// The coefficients carried back to powers of x in the mapping's basis.
template <typename Word>
void MapBackToPowersOfX(Word* d, int m, const Mapping& map) {
    zorvell::MapBackToPowersOfX(d, m, map.centre, map.exponent);
}

bool BeyondDouble(const Wide& v) { return BeyondDouble(v.hi); }

// The number of distinct x values: a polynomial with more coefficients is
// not singled out by the points, whatever the precision.
int DistinctX(const PointTable& t) {
    long double xs[kMaxPoints];
    const int n = t.ParamCount;
    for (int i = 0; i < n; ++i) xs[i] = t.X(i + 1);
    std::sort(xs, xs + n);
    return static_cast<int>(std::unique(xs, xs + n) - xs);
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

// The Frobenius condition of the wide reduction's R, and R^-1 in pairs and
// its high words.
long double InvertR(const WideQr& qr, long double (*inverse)[kMaxCoefs], Wide (*wideInverse)[kMaxCoefs]) {
    const int m = qr.m;
    long double normR = 0, normInverse = 0;
    for (int j = 0; j < m; ++j) {
        Wide* z = wideInverse[j];
        for (int k = 0; k < m; ++k) z[k] = {k == j ? 1.0L : 0.0L, 0};
        qr.SolveR(z);
        for (int k = 0; k < m; ++k) inverse[j][k] = k <= j ? z[k].hi : 0;
        for (int k = 0; k <= j; ++k) {
            const long double r = qr.R(k, j).hi;
            normR += r * r;
            normInverse += inverse[j][k] * inverse[j][k];
        }
    }
    return sqrtl(normR) * sqrtl(normInverse);
}

// Up to this condition of the scaled columns the extended reduction is
// tried first: its refinement contracts by about condition 2^-64 a step.
// Beyond, the reduction in pairs of extended values is taken at once.
constexpr long double kMostCondition = 0.1L * 0x1p64L;

// The rounding of the data themselves, relative: the table holds 64 bits.
constexpr long double kDataRounding = 0x1p-64L;

// A coefficient's uncertainty times the largest |x|^k under this fraction
// of the largest |y| is small against the fit's scale: a coefficient that
// lies within such an uncertainty of 0 is 0, as no fitted value moves by
// more than that bound when it is set so.
constexpr int kHarmlessBits = 24;

// The rounding of carrying a solution in pairs of extended values, or in
// three words, to powers of x, per term (with room for the degree's steps).
constexpr long double kPairUnit = 0x1p-120L;
constexpr long double kThreeWordUnit = 0x1p-180L;

// Uncertainties whose relative rounding may reach this are not trusted.
constexpr long double kReliableUncertainty = 0x1p-8L;

// The uncertainty of each coefficient of x^k that the data's own rounding
// leaves: a change of every y_i by 2^-64 |y_i| and of every x_i by
// 2^-64 |x_i| moves the fitted values by about e_i = 2^-64 (|y_i| +
// |x_i p'(x_i)|), and coef by the map whose rows have the 2-norms `spread`:
// at most spread[k] ||e||.
void Uncertainties(const PointTable& t, const FittingBasis& basis, const long double* spread,
                   long double* uncertainty) {
    const int n = t.ParamCount;
    const int m = basis.count;
    Wide derivative[kMaxCoefs];
    long double quick[kMaxCoefs];
    for (int k = 1; k < m; ++k) {
        derivative[k - 1] = basis.b[k] * static_cast<long double>(k);
        quick[k - 1] = derivative[k - 1].hi;
    }
    long double sum = 0;
    for (int i = 1; i <= n; ++i) {
        const long double x = t.X(i);
        const WideReal u = basis.U(x);
        // The slope in extended precision, and in pairs where its terms
        // cancel too far for that (badly conditioned columns have huge
        // coefficients of u^k that nearly cancel).
        long double slope = 0, terms = 0;
        for (int k = m - 2; k >= 0; --k) {
            slope = slope * u.hi + quick[k];
            terms = terms * fabsl(u.hi) + fabsl(quick[k]);
        }
        if (!(terms * kDataRounding * 16 * m <= fabsl(slope))) {
            Wide wide{};
            for (int k = m - 2; k >= 0; --k) wide = wide * u + derivative[k];
            slope = wide.hi + wide.lo;
        }
        slope *= basis.down;
        const long double e = kDataRounding * (fabsl(t.Y(i)) + fabsl(x * slope));
        sum += e * e;
    }
    const long double size = sqrtl(sum);
    for (int k = 0; k < m; ++k) uncertainty[k] = spread[k] * size;
}

// The same uncertainties point by point, where the quick bound above leaves
// a coefficient undetermined or a success unearned: a bound by the norms of
// the map and of all the points' perturbations together overstates a lot
// where the largest perturbations (steep points) hardly move a coefficient.
// For each point, the change of the coefficients of x^k with y_i is
// K_i = T D (A^T A)^-1 a_i (a_i its row of the scaled columns), and with x_i
// K_i' r_i / s - K_i p'(u_i) / s, K_i' the same for the row's derivative in u;
// uncertainty_k = sum_i 2^-64 (|K_ik| |y_i| + |K'_ik r_i - K_ik p'(u_i)| |x_i| / s).
template <typename V>
V Narrow(const Wide& w);
template <>
long double Narrow<long double>(const Wide& w) {
    return w.hi + w.lo;
}
template <>
Wide Narrow<Wide>(const Wide& w) {
    return w;
}
long double Value(long double v) { return v; }
long double Value(const Wide& v) { return v.hi + v.lo; }

// V is a pair of extended values after the wide reduction, whose map
// cancels far, a plain extended value otherwise.
template <typename V>
void UncertaintiesPointByPointIn(const PointTable& t, const FittingBasis& basis, const int* columnExponent,
                                 const Mapping& map, const Wide (*inverse)[kMaxCoefs],
                                 long double* uncertainty) {
    const int n = t.ParamCount;
    const int m = basis.count;
    for (int k = 0; k < m; ++k) uncertainty[k] = 0;
    V inv[kMaxCoefs][kMaxCoefs], b[kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        b[j] = Narrow<V>(basis.b[j]);
        for (int l = 0; l <= j; ++l) inv[j][l] = Narrow<V>(inverse[j][l]);
    }
    // K a for a row a of the scaled columns: R^-T, then R^-1, then T D.
    auto map_ = [&](const V* a, V* out) {
        V w[kMaxCoefs];
        for (int j = 0; j < m; ++j) {
            V sum{};
            for (int l = 0; l <= j; ++l) sum = sum + inv[j][l] * a[l];
            w[j] = sum;
        }
        for (int l = 0; l < m; ++l) {
            V sum{};
            for (int j = l; j < m; ++j) sum = sum + inv[j][l] * w[j];
            out[l] = Scaled(sum, -columnExponent[l]);
        }
        MapBackToPowersOfX(out, m, map);
    };
    const long double inverseScale = basis.down;
    for (int i = 1; i <= n; ++i) {
        const long double x = t.X(i);
        const V u = Narrow<V>(basis.U(x));
        V row[kMaxCoefs], slopeRow[kMaxCoefs];
        V power = Narrow<V>(Wide{1, 0}), previous{}, slope{};
        for (int j = 0; j < m; ++j) {
            row[j] = Scaled(power, -columnExponent[j]);
            const V derivative = previous * static_cast<long double>(j);
            slopeRow[j] = Scaled(derivative, -columnExponent[j]);
            if (j > 0) slope = slope + b[j] * derivative;
            previous = power;
            power = power * u;
        }
        const Wide residual = Wide{t.Y(i), 0} - basis.Evaluate(x);
        V ky[kMaxCoefs], kx[kMaxCoefs];
        map_(row, ky);
        map_(slopeRow, kx);
        const long double r = residual.hi + residual.lo;
        const long double p = Value(slope);
        const long double dx = kDataRounding * fabsl(x) * inverseScale;
        const long double dy = kDataRounding * fabsl(t.Y(i));
        for (int k = 0; k < m; ++k) {
            const long double y = Value(ky[k]);
            const long double xr = Value(kx[k]);
            uncertainty[k] += fabsl(y) * dy + fabsl(xr * r - y * p) * dx;
        }
    }
}

void UncertaintiesPointByPoint(const PointTable& t, const FittingBasis& basis, const int* columnExponent,
                               const Mapping& map, const Wide (*inverse)[kMaxCoefs], bool inPairs,
                               long double* uncertainty) {
    if (inPairs)
        UncertaintiesPointByPointIn<Wide>(t, basis, columnExponent, map, inverse, uncertainty);
    else
        UncertaintiesPointByPointIn<long double>(t, basis, columnExponent, map, inverse, uncertainty);
}

// Whether a coefficient has less than one digit by this bound.
bool AnyUndetermined(const long double* uncertainty, const long double* coef, int m) {
    for (int k = 0; k < m; ++k)
        if (!(uncertainty[k] * 10 < fabsl(coef[k]))) return true;
    return false;
}

struct Magnitudes {
    long double x = 0, y = 0;
};

// The largest |x| and |y| of the points.
Magnitudes LargestMagnitudes(const PointTable& t) {
    Magnitudes largest;
    for (int i = 1; i <= t.ParamCount; ++i) {
        largest.x = fmaxl(largest.x, fabsl(t.X(i)));
        largest.y = fmaxl(largest.y, fabsl(t.Y(i)));
    }
    return largest;
}

// x lies far from 0 against its spread: the centre beyond the scale.
bool FarFromZero(const Mapping& map) { return fabsl(map.centre) > ldexpl(1, map.exponent); }

// Coefficients whose leading digit the data leave open: 0 where their whole
// uncertainty is small against the fit's scale and they lie within it of 0,
// left as they are (less than a digit, harmless) where small but not within
// it, a refusal where the uncertainty matters on the points.
void SettleUndeterminedCoefficients(const PointTable& t, const Mapping& map, const long double* uncertainty,
                                    long double* coef) {
    const auto [largestX, largestY] = LargestMagnitudes(t);
    for (int k = 0; k < t.CoefCount; ++k) {
        const long double u = uncertainty[k];
        if (u * 10 < fabsl(coef[k])) continue;  // at least one digit
        // u largestX^k <= 2^-32 largestY, compared by exponents so that no
        // power overflows.
        bool small = u == 0;
        if (!small && largestY > 0 && std::isfinite(u)) {
            const long double reach = log2l(u) + (largestX > 0 ? k * log2l(largestX) : 0);
            small = reach <= log2l(largestY) - kHarmlessBits;
        }
        if (!small) {
            throw FitRefusedError(FitRefusal::Mapping,
                                  UndeterminedCoefficientMessage(t.CoefCount, k, FarFromZero(map)));
        }
        if (fabsl(coef[k]) <= u) coef[k] = 0;
    }
}

void Describe(const PointTable& t, const Mapping& map, const int* columnExponent, const Solution& s,
              const Wide (*inverse)[kMaxCoefs], bool inPairs, AccurateFit& out, long double* uncertainty);

// Whether the refinement's last measured correction, carried to the
// coefficients of x^k, lies within what the data determine of each; without
// uncertainties, within 14 significant digits of each.
bool Earned(const PointTable& t, const Solution& s, const Mapping& map, const int* columnExponent,
            const long double* coef, const long double* uncertainty) {
    const int m = t.CoefCount;
    Wide error[kMaxCoefs];
    for (int j = 0; j < m; ++j) error[j] = {ldexpl(s.error[j], columnExponent[m]), 0};
    MapBackToPowersOfX(error, m, map);
    // What carrying the solution to powers of x may round away: its words'
    // unit times the map taken in absolute values, |T| |b|.
    long double reach[kMaxCoefs];
    for (int j = 0; j < m; ++j) reach[j] = ldexpl(fabsl(s.c[j].hi), columnExponent[m]);
    const Mapping absolute{-std::fabs(map.centre), map.exponent};
    MapBackToPowersOfX(reach, m, absolute);
    const long double mapUnit = s.inThreeWords ? kThreeWordUnit : kPairUnit;
    const auto [largestX, largestY] = LargestMagnitudes(t);
    for (int k = 0; k < m; ++k) {
        long double allowed = fabsl(coef[k]) * kEarnedRelative;
        if (uncertainty) allowed = fmaxl(allowed, uncertainty[k] * kEarnedFraction);
        // The arithmetic's own floor: a term whose error stays under 2^-100
        // of the largest |y| at the largest |x|.
        if (largestY > 0 && largestX > 0)
            allowed = fmaxl(allowed, exp2l(log2l(largestY) - kEarnedFloorBits - k * log2l(largestX)));
        if (!(fabsl(error[k].hi + error[k].lo) + mapUnit * reach[k] <= allowed)) return false;
    }
    return true;
}

// Whether uncertainties computed through R^-1 of a reduction whose unit is
// 2^-unitBits can be trusted: their rounding grows with the square of the
// condition. Where they cannot, a success must earn 14 digits of every
// coefficient, and no coefficient is set to 0 or refused for them.
bool UncertaintiesReliable(long double condition, int unitBits) {
    return condition * condition * ldexpl(1, -unitBits) <= kReliableUncertainty;
}

// Measures the uncertainties for a solution from a reduction of that unit,
// and whether it has earned its digits; `reliable` receives whether the
// uncertainties may settle coefficients.
bool Judge(const PointTable& t, const Mapping& map, const int* columnExponent, const Solution& s,
           const Wide (*inverse)[kMaxCoefs], int unitBits, AccurateFit& out, long double* uncertainty,
           bool& reliable) {
    const int m = t.CoefCount;
    Describe(t, map, columnExponent, s, inverse, unitBits > 64, out, uncertainty);
    reliable = UncertaintiesReliable(out.condition, unitBits);
    if (!reliable) {
        // 14 digits of every coefficient; from the extended reduction also
        // nothing undetermined by the quick bound (which rounding only
        // inflates), else the wide reduction measures them.
        return Earned(t, s, map, columnExponent, out.coef, nullptr) &&
            (unitBits > 64 || !AnyUndetermined(uncertainty, out.coef, m));
    }
    if (Earned(t, s, map, columnExponent, out.coef, uncertainty) &&
        !AnyUndetermined(uncertainty, out.coef, m))
        return true;
    UncertaintiesPointByPoint(t, out.basis, columnExponent, map, inverse, unitBits > 64, uncertainty);
    return Earned(t, s, map, columnExponent, out.coef, uncertainty);
}

// The residual's products with the powers of u, for y scaled down by
// 2^-yExponent: g_j = sum_i (y_i - c(u_i)) u_i^j, rounded to pairs. In pairs
// of extended values, or in three words where the polynomial's terms cancel
// on the points by more than a pair holds; the products' rounding, unlike
// the residual's own, reaches the correction through the square of the
// columns' condition, so they are formed in three words then too.
void WideMoments(const PointTable& t, const Work& w, int yExponent, const TripleWord* c, int m,
                 bool threeWords, Wide* g) {
    if (!threeWords) {
        Wide pair[kMaxCoefs];
        for (int j = 0; j < m; ++j) {
            pair[j] = ToPair(c[j]);
            g[j] = {};
        }
        for (int i = 0; i < t.ParamCount; ++i) {
            const Wide u = w.u[i];
            Wide p = pair[m - 1];
            for (int j = m - 2; j >= 0; --j) p = p * u + pair[j];
            Wide r = Wide{ldexpl(t.Y(i + 1), -yExponent), 0} - p;
            for (int j = 0; j < m; ++j) {
                g[j] = g[j] + r;
                r = r * u;
            }
        }
        return;
    }
    TripleWord sum[kMaxCoefs];
    for (int i = 0; i < t.ParamCount; ++i) {
        const Wide u = w.u[i];
        TripleWord p = c[m - 1];
        for (int j = m - 2; j >= 0; --j) p = MultiplyAdd(p, u, c[j]);
        const Wide r = Difference(Wide{ldexpl(t.Y(i + 1), -yExponent), 0}, p);
        const TripleWord* power = w.powers->at(i);
        for (int j = 0; j < m; ++j) sum[j] = sum[j] + r * power[j];
    }
    for (int j = 0; j < m; ++j) g[j] = ToPair(sum[j]);
}

// The powers u_i^j in three words, for the refinement in three words.
void PowersInThreeWords(const PointTable& t, Work& w) {
    if (!w.powers) w.powers = std::make_unique<ThreeWordPowers>();
    for (int i = 0; i < t.ParamCount; ++i) {
        TripleWord* power = w.powers->at(i);
        power[0] = FromPair(Wide{1, 0});
        for (int j = 1; j < t.CoefCount; ++j) power[j] = MultiplyAdd(power[j - 1], w.u[i], TripleWord{});
    }
}

// The reduction in pairs of extended values of the scaled powers of the
// exact u; fills out.inverseR, out.condition and `inverse` from it.
void ReduceWide(const PointTable& t, Work& w, const int* columnExponent, AccurateFit& out,
                Wide (*inverse)[kMaxCoefs]) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    if (!w.wide) w.wide = std::make_unique<WideQr>();
    WideQr& qr = *w.wide;
    for (int i = 0; i < n; ++i) {
        Wide power{1, 0};
        for (int j = 0; j < m; ++j) {
            qr.column[j][i] = Scaled(power, -columnExponent[j]);
            power = power * w.u[i];
        }
        qr.column[m][i] = {ldexpl(t.Y(i + 1), -columnExponent[m]), 0};
    }
    qr.Reduce(n, m);
    out.condition = InvertR(qr, out.inverseR, inverse);
}

// The solution of the wide reduction, refined as Refine does with the
// residual's moments in pairs or in three words; kept in three words. The
// refinement in three words starts from the one in pairs, in `s`.
void RefineWide(const PointTable& t, Work& w, const int* columnExponent, bool threeWords, Solution& s) {
    const int m = t.CoefCount;
    const WideQr& qr = *w.wide;
    Wide z[kMaxCoefs];
    qr.ProjectedRightHandSide(z);
    qr.SolveR(z);
    long double size = 0;
    TripleWord c[kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        size = fmaxl(size, fabsl(z[j].hi));
        c[j] = threeWords ? s.c3[j] : FromPair(Scaled(z[j], -columnExponent[j]));
    }
    if (threeWords) PowersInThreeWords(t, w);
    BestIterate<TripleWord> iterate(kNegligibleWideCorrection);
    for (int step = 0;; ++step) {
        Wide d[kMaxCoefs];
        WideMoments(t, w, columnExponent[m], c, m, threeWords, d);
        for (int j = 0; j < m; ++j) d[j] = Scaled(d[j], -columnExponent[j]);
        qr.SolveRTransposed(d);
        qr.SolveR(d);
        long double dHi[kMaxCoefs];
        for (int j = 0; j < m; ++j) dHi[j] = d[j].hi;
        if (!iterate.Measured(c, dHi, columnExponent, m, size, step)) break;
        for (int j = 0; j < m; ++j) c[j] = c[j] + Scaled(d[j], -columnExponent[j]);
        if (iterate.Done(c, m)) break;
    }
    s.inThreeWords = threeWords;
    for (int j = 0; j < m; ++j) {
        s.c3[j] = iterate.best()[j];
        s.c[j] = ToPair(s.c3[j]);
        s.error[j] = iterate.correction()[j];
    }
}

// The map T D and R^-1 in pairs into `out`, for the standard errors.
void FillMapInPairs(const Mapping& map, const int* columnExponent, const Wide (*inverse)[kMaxCoefs], int m,
                    AccurateFit& out) {
    out.inPairs = true;
    for (int j = 0; j < m; ++j) {
        Wide wide[kMaxCoefs];
        for (int i = 0; i < m; ++i) wide[i] = {i == j ? ldexpl(1, -columnExponent[j]) : 0, 0};
        MapBackToPowersOfX(wide, m, map);
        for (int i = 0; i < m; ++i) {
            out.mapped[j][i] = wide[i].hi;
            out.mappedLo[j][i] = wide[i].lo;
            out.inverseR[j][i] = inverse[j][i].hi;
            out.inverseRLo[j][i] = inverse[j][i].lo;
        }
    }
}

// The polynomial of a solution: its basis, its coefficients of x^k, the map
// from a change of y to them, and their uncertainties under the data's
// rounding. `inverse` is R^-1 of the reduction the solution came from; for
// the wide reduction the map's rows are summed in pairs, as they cancel for
// its badly conditioned columns.
void Describe(const PointTable& t, const Mapping& map, const int* columnExponent, const Solution& s,
              const Wide (*inverse)[kMaxCoefs], bool inPairs, AccurateFit& out, long double* uncertainty) {
    const int m = t.CoefCount;
    FittingBasis& basis = out.basis;
    basis.count = m;
    basis.centre = map.centre;
    basis.exponent = map.exponent;
    basis.down = ldexpl(1, -map.exponent);
    for (int j = 0; j < m; ++j) basis.b[j] = Scaled(s.c[j], columnExponent[m]);
    for (int j = m; j < kMaxCoefs; ++j) basis.b[j] = {};
    if (s.inThreeWords) {
        TripleWord coef[kMaxCoefs];
        for (int j = 0; j < m; ++j) coef[j] = Scaled(s.c3[j], columnExponent[m]);
        MapBackToPowersOfX(coef, m, map);
        for (int k = 0; k < m; ++k) {
            if (BeyondDouble(coef[k].v[0])) ThrowFloatingPoint(FloatingPointFault::Overflow);
            out.coef[k] = coef[k].v[0] + (coef[k].v[1] + coef[k].v[2]);
        }
    } else {
        Wide coef[kMaxCoefs];
        for (int j = 0; j < m; ++j) coef[j] = basis.b[j];
        MapBackToPowersOfX(coef, m, map);
        for (int k = 0; k < m; ++k) {
            if (BeyondDouble(coef[k])) ThrowFloatingPoint(FloatingPointFault::Overflow);
            out.coef[k] = coef[k].hi + coef[k].lo;
        }
    }
    ThrowOnFloatingPointFlags();
    out.basisValid = true;

    // The map from a change of y to the change of the coefficients of x^k:
    // T D R^-1, T carrying coefficients of u^j to powers of x and D undoing
    // the columns' scaling. Huge rows only say that nothing is determined.
    if (inPairs) {
        FillMapInPairs(map, columnExponent, inverse, m, out);
    } else {
        out.inPairs = false;
        for (int j = 0; j < m; ++j) {
            long double* column = out.mapped[j];
            for (int i = 0; i < m; ++i) column[i] = i == j ? ldexpl(1, -columnExponent[j]) : 0;
            MapBackToPowersOfX(column, m, map);
            for (int i = 0; i < m; ++i) out.mappedLo[j][i] = out.inverseRLo[j][i] = 0;
        }
    }
    long double spread[kMaxCoefs] = {};
    for (int i = 0; i < m; ++i) {
        if (inPairs) {
            Wide column[kMaxCoefs];
            for (int j = 0; j < m; ++j)
                column[j] = j <= i ? Scaled(inverse[i][j], -columnExponent[j]) : Wide{};
            MapBackToPowersOfX(column, m, map);
            for (int k = 0; k < m; ++k) {
                const long double v = column[k].hi + column[k].lo;
                spread[k] += v * v;
            }
        } else {
            long double column[kMaxCoefs];
            for (int j = 0; j < m; ++j) column[j] = j <= i ? ldexpl(inverse[i][j].hi, -columnExponent[j]) : 0;
            MapBackToPowersOfX(column, m, map);
            for (int k = 0; k < m; ++k) spread[k] += column[k] * column[k];
        }
    }
    for (int k = 0; k < m; ++k) out.spread[k] = sqrtl(spread[k]);
    Uncertainties(t, basis, out.spread, uncertainty);
    ClearFloatingPointFlags();
}

// The refusal of columns that no reduction here resolves: too few distinct
// x for the coefficients, or columns too close to dependent.
[[noreturn]] void RefuseDependentColumns(const PointTable& t) {
    ClearFloatingPointFlags();
    const int distinct = DistinctX(t);
    if (distinct < t.CoefCount) {
        throw FitRefusedError(FitRefusal::TooFewDistinctX, TooFewDistinctXMessage(t.CoefCount, distinct));
    }
    throw FitRefusedError(FitRefusal::Conditioning, t.CoefCount);
}

// The extended reduction first; where it cannot start, or its refinement
// does not earn the digits the data determine, the wide one, and where that
// does not earn them either, a refusal.
void Solve(const PointTable& t, AccurateFit& out) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    Work& w = WorkStorage();
    const Mapping map = MapPoints(t, w);
    int columnExponent[kMaxCoefs + 1];
    BuildColumns(t, w, columnExponent);
    for (int j = 0; j < m; ++j) out.columnExponent[j] = columnExponent[j];
    long double uncertainty[kMaxCoefs];
    Solution s;
    Wide inverse[kMaxCoefs][kMaxCoefs];
    bool earned = false, reliable = false;
    bool reduced = true;
    try {
        w.qr.Reduce(n, m);
    } catch (const FloatingPointError& e) {
        if (e.fault() != FloatingPointFault::DivideByZero) throw;
        reduced = false;
    }
    if (reduced) {
        out.condition = InvertR(w.qr, out.inverseR);
        if (out.condition < kMostCondition) {
            long double solution[kMaxCoefs];
            w.qr.ProjectedRightHandSide(solution);
            w.qr.SolveR(solution);
            Refine(t, w, columnExponent, solution, s);
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j) inverse[i][j] = {out.inverseR[i][j], 0};
            earned = Judge(t, map, columnExponent, s, inverse, 64, out, uncertainty, reliable);
        }
    }
    if (!earned) {
        ClearFloatingPointFlags();
        try {
            ReduceWide(t, w, columnExponent, out, inverse);
        } catch (const FloatingPointError& e) {
            if (e.fault() != FloatingPointFault::DivideByZero) throw;
            RefuseDependentColumns(t);
        }
        // The residual in pairs first; in three words where that does not
        // earn the digits, which costs several times as much.
        for (const bool threeWords : {false, true}) {
            RefineWide(t, w, columnExponent, threeWords, s);
            earned = Judge(t, map, columnExponent, s, inverse, 128, out, uncertainty, reliable);
            if (earned) break;
        }
        if (!earned) RefuseDependentColumns(t);
    }
    if (reliable) SettleUndeterminedCoefficients(t, map, uncertainty, out.coef);
}

}  // namespace

std::string FitRefusalMessage(FitRefusal reason, int coefCount) {
    const std::string count = CoefficientCount(coefCount);
    if (reason == FitRefusal::Conditioning) {
        return "この点の並びからは " + count +
            " を、データが決める桁まで求められません。x のべきの列が従属に近すぎて、"
            "精度を上げた計算 (128 ビットの分解と 190 ビットの残差) "
            "でも解の補正が収束しません。次数を下げてください。";
    }
    return UndeterminedCoefficientMessage(coefCount, coefCount - 1, true);
}

std::string UndeterminedCoefficientMessage(int coefCount, int power, bool farFromZero) {
    const std::string centred =
        "中心化した形の係数 (計算結果の右クリックメニュー「中心化した係数をコピー」、"
        "zorvell-fit --centred) は求められます。";
    if (farFromZero) {
        return "この点からは " + CoefficientCount(coefCount) +
            " を x のべきの係数として決められません。x が 0 から遠く、広がりが小さいため、"
            "べきの係数に直すとデータが決める桁がすべて失われます。次数を下げてください。" +
            centred;
    }
    return "この点からは " + CoefficientCount(coefCount) + " を x のべきの係数として決められません。x^" +
        std::to_string(power) +
        " の係数は、データの丸めだけで変わる幅がその値より大きく、その幅が点の上の値にも効きます。"
        "次数を下げてください。" +
        centred;
}

std::string TooFewDistinctXMessage(int coefCount, int distinctX) {
    return "この点からは " + CoefficientCount(coefCount) + " を決められません。x は " +
        std::to_string(distinctX) + " 通りしかなく、決められるのは " + CoefficientCount(distinctX) +
        " までです。次数を " + std::to_string(distinctX - 1) + " 以下に下げてください。";
}

FitRefusedError::FitRefusedError(FitRefusal reason, int coefCount)
    : FitRefusedError(reason, FitRefusalMessage(reason, coefCount)) {}

FitRefusedError::FitRefusedError(FitRefusal reason, const std::string& message)
    : std::runtime_error(message), reason_(reason) {}

bool ReduceInPairs(const PointTable& t, AccurateFit& fit) {
    if (fit.inPairs) return true;
    if (!fit.basisValid) return false;
    const KeptFloatingPointFlags kept;
    const int n = t.ParamCount;
    const int m = fit.basis.count;
    Work& w = WorkStorage();
    if (!w.wide) w.wide = std::make_unique<WideQr>();
    WideQr& qr = *w.wide;
    for (int i = 0; i < n; ++i) {
        const Wide u = fit.basis.U(t.X(i + 1));
        Wide power{1, 0};
        for (int j = 0; j < m; ++j) {
            qr.column[j][i] = Scaled(power, -fit.columnExponent[j]);
            power = power * u;
        }
        qr.column[m][i] = {};
    }
    try {
        qr.Reduce(n, m);
    } catch (const FloatingPointError&) {
        return false;
    }
    Wide inverse[kMaxCoefs][kMaxCoefs];
    long double high[kMaxCoefs][kMaxCoefs];
    const long double condition = InvertR(qr, high, inverse);
    if (!std::isfinite(condition)) return false;
    fit.condition = condition;
    FillMapInPairs(Mapping{fit.basis.centre, fit.basis.exponent}, fit.columnExponent, inverse, m, fit);
    return true;
}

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
