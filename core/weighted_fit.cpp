#include "weighted_fit.h"

#include <algorithm>
#include <cfloat>
#include <cfenv>
#include <cmath>
#include <memory>

#include "double_word.h"
#include "extended_qr.h"
#include "fp_environment.h"
#include "power_map.h"
#include "refinement_limits.h"
#include "residual_moments.h"

namespace zorvell {

namespace {

using Wide = DoubleWord<long double>;
using Pair = DoubleWord<double>;

// From this size up a pair of doubles holds an extended value exactly: the
// value's last bit, 63 below its first, lies far above 2^-1074, the last
// bit a double has.
constexpr long double kSmallestExactPair = 0x1p-960L;

bool BeyondDouble(long double v) { return !(fabsl(v) <= static_cast<long double>(DBL_MAX)); }

int BinaryExponent(long double v) {
    int e = 0;
    frexpl(v, &e);
    return e;
}

// "点 12 の重み".
std::string PointWeight(int point) { return "点 " + std::to_string(point) + " の重み"; }

struct Work {
    ExtendedQr qr;
    Wide u[kMaxPoints];
    long double root[kMaxPoints];  // sqrt(w)
    // The reduced columns before they are scaled into the reduction, point
    // by point: reduced[i][q] for point i and column q.
    long double reduced[kMaxPoints][kMaxCoefs];
    // u, y scaled as its column, and the weights, for the refinement in
    // pairs of doubles.
    PairColumn uPair;
    PairColumn yPair;
    PairColumn weightPair;
};

Work& WorkStorage() {
    thread_local std::unique_ptr<Work> work;
    if (!work) work = std::make_unique<Work>();
    return *work;
}

// The constraints of the held coefficients on the scaled coefficients c
// (p(u) = sum c_j u^j 2^-e_j, y scaled by 2^-e_y): row k of C c = v_k, C the
// map from c to powers of x. Cᵀ = Q [R1; 0] by Householder reflections;
// c = Q1 R1^-T v + Q2 z for any z, Q2 spanning what the constraints leave free.
struct Constraints {
    int count = 0;  // h
    int m = 0;
    long double q[kMaxCoefs][kMaxCoefs] = {};  // Q, column by column: q[col][row]
    long double r1[kMaxCoefs][kMaxCoefs] = {};  // R1[i][j], i <= j
    Wide row[kMaxCoefs][kMaxCoefs] = {};  // the rows of C, each scaled to about unit size
    Wide value[kMaxCoefs] = {};  // v, scaled as its row

    // Q1 R1^-T r for the constraints' residual r (h entries).
    void Particular(const long double* r, long double* c) const {
        long double s[kMaxCoefs];
        for (int i = 0; i < count; ++i) {
            long double sum = r[i];
            for (int l = 0; l < i; ++l) sum -= r1[l][i] * s[l];
            s[i] = sum / r1[i][i];
        }
        for (int j = 0; j < m; ++j) {
            long double sum = 0;
            for (int i = 0; i < count; ++i) sum += q[i][j] * s[i];
            c[j] = sum;
        }
    }
};

void BuildConstraints(const WeightedFitRequest& request, int m, const double centre, int exponent,
                      const int* columnExponent, Constraints& out) {
    out.m = m;
    out.count = 0;
    // Nothing held: no constraint, and no map to build.
    if (std::none_of(request.held, request.held + m, [](bool held) { return held; })) return;
    // Column j of the map from c to powers of x.
    Wide map[kMaxCoefs][kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < m; ++i) map[j][i] = {i == j ? ldexpl(1, -columnExponent[j]) : 0, 0};
        MapBackToPowersOfX(map[j], m, centre, exponent);
    }
    long double a[kMaxCoefs][kMaxCoefs];  // Cᵀ, column i = constraint i
    for (int k = 0; k < m; ++k) {
        if (!request.held[k]) continue;
        const int i = out.count++;
        long double size = 0;
        for (int j = 0; j < m; ++j) size = fmaxl(size, fabsl(map[j][k].hi));
        const int e = size > 0 ? BinaryExponent(size) : 0;
        for (int j = 0; j < m; ++j) {
            out.row[i][j] = Scaled(map[j][k], -e);
            a[i][j] = out.row[i][j].hi;
        }
        out.value[i] = Scaled(Wide{ldexpl(request.heldValue[k], -columnExponent[m]), 0}, -e);
    }
    // Q starts as I and takes each reflection.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) out.q[i][j] = i == j ? 1 : 0;
    for (int i = 0; i < out.count; ++i) {
        long double norm = 0;
        for (int j = i; j < m; ++j) norm += a[i][j] * a[i][j];
        norm = sqrtl(norm);
        const long double alpha = a[i][i] > 0 ? -norm : norm;
        long double v[kMaxCoefs] = {};
        for (int j = i; j < m; ++j) v[j] = a[i][j];
        v[i] -= alpha;
        long double vv = 0;
        for (int j = i; j < m; ++j) vv += v[j] * v[j];
        auto reflect = [&](long double* column) {
            if (vv == 0) return;
            long double dot = 0;
            for (int j = i; j < m; ++j) dot += v[j] * column[j];
            const long double f = 2 * dot / vv;
            for (int j = i; j < m; ++j) column[j] -= f * v[j];
        };
        for (int l = i; l < out.count; ++l) reflect(a[l]);
        // Q = H_0 H_1 ...: each column of Q, as a row of Qᵀ, takes H_i from the right.
        for (int row = 0; row < m; ++row) {
            long double r[kMaxCoefs];
            for (int j = 0; j < m; ++j) r[j] = out.q[j][row];
            reflect(r);
            for (int j = 0; j < m; ++j) out.q[j][row] = r[j];
        }
    }
    for (int i = 0; i < out.count; ++i)
        for (int l = i; l < out.count; ++l) out.r1[i][l] = a[l][i];
}

// The largest |x| and |y| of the points in use.
void LargestMagnitudes(const WeightedFit& f, long double& x, long double& y) {
    x = y = 0;
    for (int i = 0; i < f.pointCount; ++i) {
        x = fmaxl(x, fabsl(f.x[i]));
        y = fmaxl(y, fabsl(f.y[i]));
    }
}

int DistinctX(const WeightedFit& f) {
    long double xs[kMaxPoints];
    std::copy(f.x, f.x + f.pointCount, xs);
    std::sort(xs, xs + f.pointCount);
    return static_cast<int>(std::unique(xs, xs + f.pointCount) - xs);
}

[[noreturn]] void RefuseDependentColumns(const WeightedFit& f) {
    ClearFloatingPointFlags();
    const int distinct = DistinctX(f);
    if (distinct < f.freeCount) {
        throw FitRefusedError(FitRefusal::TooFewDistinctX, TooFewDistinctXMessage(f.freeCount, distinct));
    }
    throw FitRefusedError(FitRefusal::Conditioning, f.coefCount);
}

// Fills rowMap and covariance from rowMap (its rows act on the scaled
// coefficients of the basis).
void CovarianceFromRowMap(WeightedFit& f) {
    const int m = f.coefCount;
    const int p = f.freeCount;
    for (int k = 0; k < kMaxCoefs; ++k)
        for (int l = 0; l < kMaxCoefs; ++l) f.covariance[k][l] = 0;
    // All rows at once, row by row innermost: each row takes the steps of
    // MapBackToPowersOfX in its order, while the rows' chains of dependent
    // operations overlap instead of waiting on each other.
    Wide g[kMaxCoefs][kMaxCoefs];
    for (int q = 0; q < p; ++q)
        for (int j = 0; j < m; ++j)
            g[q][j] = Scaled(Wide{ldexpl(f.rowMap[q][j], -f.columnExponent[j]), 0}, -f.basis.exponent * j);
    const long double centre = f.basis.centre;
    for (int i = 0; i + 1 < m; ++i) {
        for (int j = m - 2; j >= i; --j)
            for (int q = 0; q < p; ++q) g[q][j] = g[q][j] - g[q][j + 1] * centre;
    }
    for (int q = 0; q < p; ++q) {
        for (int k = 0; k < m; ++k) {
            if (f.held[k]) continue;
            const long double gk = g[q][k].hi + g[q][k].lo;
            for (int l = 0; l < m; ++l) {
                if (f.held[l]) continue;
                f.covariance[k][l] += gk * (g[q][l].hi + g[q][l].lo);
            }
        }
    }
}

// The accurate fit itself, for a request that asks nothing of it.
void FromAccurateFit(const PointTable& t, WeightedFit& out) {
    AccurateFit fit;
    FitAccurately(t, fit);
    const int m = out.coefCount;
    for (int k = 0; k < m; ++k) out.coef[k] = fit.coef[k];
    out.basis = fit.basis;
    for (int j = 0; j < m; ++j) out.columnExponent[j] = fit.columnExponent[j];
    // (R^T R)^-1 = R^-1 R^-T: row q of R^-T is column q of R^-1.
    for (int q = 0; q < m; ++q)
        for (int j = 0; j < m; ++j) out.rowMap[q][j] = j <= q ? fit.inverseR[q][j] + fit.inverseRLo[q][j] : 0;
    CovarianceFromRowMap(out);
}

// The free directions: Q2's columns, or the unit vectors when nothing is held.
long double Direction(const Constraints& con, int q, int j) {
    return con.count ? con.q[con.count + q][j] : (q == j ? 1 : 0);
}

// The whitened problem as its refinement sees it: the points, the reduction
// of the reduced columns, and the scales of both.
struct Refinement {
    const WeightedFit& f;
    Work& w;
    const Constraints& con;
    const int* e;  // the columns' exponents, y's last
    const int* reducedExponent;
    int n, m, p, h;
    long double yDown;
};

// What a refinement leaves: the iterate with the smallest measured
// correction, and that correction, both as the scaled coefficients c.
struct Refined {
    Wide c[kMaxCoefs];
    long double correction[kMaxCoefs];
};

// Corrects the first solution c until its residual is orthogonal to the
// free directions: `moments(c, g)` gives g_j = sum_i w_i (y_i - p(u_i)) u_i^j
// for the scaled coefficients c (it may round them to what it computes
// with, and says false where it cannot take them); the projection of g onto
// the free directions is solved with the reduction's R, and the
// constraints' own residual is taken up by the particular solution. The
// size of a correction measures the error of the iterate it was computed
// from. Returns false where `moments` did.
template <class Moments>
bool Iterate(const Refinement& r, const Wide* first, long double negligible, Moments moments, Refined& out) {
    const int m = r.m;
    const int p = r.p;
    const Constraints& con = r.con;
    Wide c[kMaxCoefs];
    long double size = 0;
    for (int j = 0; j < m; ++j) {
        c[j] = first[j];
        size = fmaxl(size, fabsl(c[j].hi));
    }
    long double bestError = HUGE_VALL;
    for (int step = 0;; ++step) {
        long double g[kMaxCoefs];
        if (!moments(c, g)) return false;
        for (int j = 0; j < m; ++j) g[j] = ldexpl(g[j], -r.e[j]);
        long double d[kMaxCoefs];
        for (int q = 0; q < p; ++q) {
            long double sum = 0;
            for (int j = 0; j < m; ++j) sum += Direction(con, q, j) * g[j];
            d[q] = ldexpl(sum, -r.reducedExponent[q]);
        }
        r.w.qr.SolveRTransposed(d);
        r.w.qr.SolveR(d);
        long double dc[kMaxCoefs];
        {
            long double residual[kMaxCoefs];
            for (int i = 0; i < r.h; ++i) {
                Wide sum = con.value[i];
                for (int j = 0; j < m; ++j) sum = sum - con.row[i][j] * c[j];
                residual[i] = sum.hi + sum.lo;
            }
            con.Particular(residual, dc);
        }
        for (int q = 0; q < p; ++q) d[q] = ldexpl(d[q], -r.reducedExponent[q]);
        for (int j = 0; j < m; ++j)
            for (int q = 0; q < p; ++q) dc[j] += Direction(con, q, j) * d[q];
        long double error = 0;
        for (int j = 0; j < m; ++j) error = fmaxl(error, fabsl(dc[j]));
        if (!(error < bestError)) break;
        bestError = error;
        for (int j = 0; j < m; ++j) {
            out.c[j] = c[j];
            out.correction[j] = dc[j];
        }
        if (step == kMostRefinementSteps) break;
        for (int j = 0; j < m; ++j) c[j] = c[j] + Wide{dc[j], 0};
        if (error <= negligible * size) {
            for (int j = 0; j < m; ++j) out.c[j] = c[j];
            break;
        }
    }
    return true;
}

// The residual's sums in pairs of extended values from the exact u.
void RefineInPairsOfExtended(const Refinement& r, const Wide* first, Refined& out) {
    const WeightedFit& f = r.f;
    Iterate(
        r, first, kNegligibleCorrection,
        [&](Wide* c, long double* moments) {
            const int m = r.m;
            Wide scaledC[kMaxCoefs];
            for (int j = 0; j < m; ++j) scaledC[j] = Scaled(c[j], -r.e[j]);
            Wide g[kMaxCoefs] = {};
            for (int i = 0; i < r.n; ++i) {
                const Wide u = r.w.u[i];
                Wide value = scaledC[m - 1];
                for (int j = m - 2; j >= 0; --j) value = value * u + scaledC[j];
                Wide residual = (Wide{f.y[i] * r.yDown, 0} - value) * f.weight[i];
                for (int j = 0; j < m; ++j) {
                    g[j] = g[j] + residual;
                    residual = residual * u;
                }
            }
            for (int j = 0; j < m; ++j) moments[j] = g[j].hi + g[j].lo;
            return true;
        },
        out);
}

// Whether a pair of doubles holds v exactly: an extended value has 64
// significant bits, the two words 53 each, so the lower word takes the last
// 11 (see kSmallestExactPair for the low end of the range).
bool PairHolds(long double v) {
    const long double size = fabsl(v);
    return size == 0 || (size >= kSmallestExactPair && size <= static_cast<long double>(DBL_MAX));
}

// The residual's sums in pairs of doubles, by the accurate fit's vectorised
// loop with a weight per point. Its sums are those of the whitened problem,
// sqrt(w) (y - p(u)) times sqrt(w) u^j, to the precision the accurate fit's
// are to its own: y and w enter exactly (PairHolds), u to 106 bits as there,
// and each residual meets its weight in one product of pairs, with a
// relative error of about 2^-104. That is the rounding of the whitened row
// sqrt(w) by 2^-105 of itself, forty bits below the rounding of the data,
// and the sums carry no other error than the plain loop's. The iterate is
// rounded to pairs of doubles before each residual, so that the correction
// measured is that of the coefficients the residual was computed from.
// Returns false where the values are beyond the pairs' range.
bool RefineInPairsOfDoubles(const Refinement& r, const Wide* first, Refined& out) {
    const WeightedFit& f = r.f;
    Work& w = r.w;
    for (int i = 0; i < kMaxPoints; ++i) {
        // Points past n are read as weightless lanes; they hold zeros.
        const long double y = i < r.n ? f.y[i] * r.yDown : 0;
        const long double weight = i < r.n ? f.weight[i] : 0;
        if (!PairHolds(y) || !PairHolds(weight)) return false;
        const Pair u = i < r.n ? ToPair(w.u[i]) : Pair{};
        const Pair yPair = ToPair(y);
        const Pair weightPair = ToPair(weight);
        w.uPair.hi[i] = u.hi;
        w.uPair.lo[i] = u.lo;
        w.yPair.hi[i] = yPair.hi;
        w.yPair.lo[i] = yPair.lo;
        w.weightPair.hi[i] = weightPair.hi;
        w.weightPair.lo[i] = weightPair.lo;
    }
    return Iterate(
        r, first, kNegligibleCorrection,
        [&](Wide* c, long double* moments) {
            const int m = r.m;
            double cHi[kMaxCoefs], cLo[kMaxCoefs], gHi[kMaxCoefs], gLo[kMaxCoefs];
            for (int j = 0; j < m; ++j) {
                if (!(fabsl(ldexpl(c[j].hi, -r.e[j])) <= static_cast<long double>(DBL_MAX))) return false;
                const Pair rounded = ToPair(Scaled(c[j], -r.e[j]));
                cHi[j] = rounded.hi;
                cLo[j] = rounded.lo;
                c[j] = Scaled(QuickTwoSum<long double>(rounded.hi, rounded.lo), r.e[j]);
            }
            WeightedResidualMoments(w.uPair, w.yPair, w.weightPair, r.n, cHi, cLo, m, gHi, gLo);
            for (int j = 0; j < m; ++j) {
                moments[j] = static_cast<long double>(gHi[j]) + gLo[j];
                // An overflow or 0/0 in the sums leaves no finite one.
                if (!std::isfinite(moments[j])) return false;
            }
            return true;
        },
        out);
}

enum class Verdict { Earned, NotEarned, Overflow };

// Carries the refined solution to the polynomial and its coefficients of
// x^k, and judges them: a free coefficient has earned its digits when its
// last measured correction is within 14 digits of it, or under the
// arithmetic's floor. The first coefficient beyond the double range or
// short of its digits, in ascending powers, gives the verdict.
Verdict Judge(WeightedFit& f, const WeightedFitRequest& request, const Refined& refined) {
    const int m = f.coefCount;
    const int* e = f.columnExponent;
    FittingBasis& basis = f.basis;
    Wide coef[kMaxCoefs], correction[kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        basis.b[j] = Scaled(refined.c[j], e[m] - e[j]);
        coef[j] = basis.b[j];
        correction[j] = {ldexpl(refined.correction[j], e[m] - e[j]), 0};
    }
    for (int j = m; j < kMaxCoefs; ++j) basis.b[j] = {};
    MapBackToPowersOfX(coef, m, basis.centre, basis.exponent);
    MapBackToPowersOfX(correction, m, basis.centre, basis.exponent);
    long double largestX = 0, largestY = 0;
    LargestMagnitudes(f, largestX, largestY);
    for (int k = 0; k < m; ++k) {
        if (BeyondDouble(coef[k].hi)) return Verdict::Overflow;
        if (request.held[k]) {
            f.coef[k] = request.heldValue[k];
            continue;
        }
        f.coef[k] = coef[k].hi + coef[k].lo;
        long double allowed = fabsl(f.coef[k]) * kEarnedRelative;
        if (largestY > 0 && largestX > 0)
            allowed = fmaxl(allowed, exp2l(log2l(largestY) - kEarnedFloorBits - k * log2l(largestX)));
        if (!(fabsl(correction[k].hi + correction[k].lo) <= allowed)) return Verdict::NotEarned;
    }
    return Verdict::Earned;
}

void SolveWeighted(WeightedFit& f, const WeightedFitRequest& request) {
    const int n = f.pointCount;
    const int m = f.coefCount;
    const int p = f.freeCount;
    Work& w = WorkStorage();
    long double xMin = f.x[0], xMax = f.x[0];
    for (int i = 0; i < n; ++i) {
        if (BeyondDouble(f.x[i]) || BeyondDouble(f.y[i])) ThrowFloatingPoint(FloatingPointFault::Overflow);
        xMin = fminl(xMin, f.x[i]);
        xMax = fmaxl(xMax, f.x[i]);
        w.root[i] = sqrtl(f.weight[i]);
    }
    if (xMin == xMax) ThrowFloatingPoint(FloatingPointFault::InvalidOperation);
    FittingBasis& basis = f.basis;
    basis.count = m;
    basis.centre = static_cast<double>(xMin / 2 + xMax / 2);
    basis.exponent = BinaryExponent(xMax / 2 - xMin / 2);
    basis.down = ldexpl(1, -basis.exponent);
    for (int i = 0; i < n; ++i) w.u[i] = basis.U(f.x[i]);

    // The columns' scales from their weighted sums of squares, as the
    // accurate fit takes them from the plain ones.
    {
        double sums[kMaxCoefs] = {};
        long double ySum = 0;
        for (int i = 0; i < n; ++i) {
            const double square = static_cast<double>(w.u[i].hi * w.u[i].hi);
            double power = static_cast<double>(f.weight[i]);
            for (int j = 0; j < m; ++j) {
                sums[j] += power;
                power *= square;
            }
            ySum += f.weight[i] * f.y[i] * f.y[i];
        }
        for (int j = 0; j <= m; ++j) {
            const long double sum = j < m ? static_cast<long double>(sums[j]) : ySum;
            f.columnExponent[j] = sum > 0 && std::isfinite(sum) ? BinaryExponent(sqrtl(sum)) : 0;
        }
    }
    const int* e = f.columnExponent;
    const long double yDown = ldexpl(1, -e[m]);

    Constraints con;
    BuildConstraints(request, m, basis.centre, basis.exponent, e, con);
    const int h = con.count;
    long double cp[kMaxCoefs] = {};
    {
        long double v[kMaxCoefs];
        for (int i = 0; i < h; ++i) v[i] = con.value[i].hi;
        con.Particular(v, cp);
    }
    auto direction = [&](int q, int j) { return Direction(con, q, j); };

    // The reduced columns sqrt(w) phi Q2, each scaled to about unit size,
    // and the right-hand side sqrt(w) (y - phi c_p).
    // Scaling by a power of two is a multiplication as exact as ldexpl, and
    // much quicker on every entry.
    long double down[kMaxCoefs];
    for (int j = 0; j < m; ++j) down[j] = ldexpl(1, -e[j]);
    // Nothing held, the reduced row of a point is its scaled powers: quicker
    // made again than stored and read back.
    auto scaledPowers = [&](int i, long double* row) {
        long double power = w.root[i];
        for (int j = 0; j < m; ++j) {
            row[j] = power * down[j];
            power *= w.u[i].hi;
        }
    };
    int reducedExponent[kMaxCoefs];
    long double sums[kMaxCoefs] = {};
    for (int i = 0; i < n; ++i) {
        long double row[kMaxCoefs];
        scaledPowers(i, row);
        for (int q = 0; q < p; ++q) {
            long double value = row[q];
            if (h) {
                value = 0;
                for (int j = 0; j < m; ++j) value += con.q[h + q][j] * row[j];
                w.reduced[i][q] = value;
            }
            sums[q] += value * value;
        }
    }
    long double reducedDown[kMaxCoefs];
    for (int q = 0; q < p; ++q) {
        reducedExponent[q] = sums[q] > 0 ? BinaryExponent(sqrtl(sums[q])) : 0;
        reducedDown[q] = ldexpl(1, -reducedExponent[q]);
    }
    for (int i = 0; i < n; ++i) {
        long double row[kMaxCoefs];
        if (!h) scaledPowers(i, row);
        const long double* reduced = h ? w.reduced[i] : row;
        for (int q = 0; q < p; ++q) w.qr.column[q].Put(i, reduced[q] * reducedDown[q]);
        // Nothing held, c_p is 0 and so is its value.
        long double value = 0;
        if (h) {
            long double power = 1;
            for (int j = 0; j < m; ++j) {
                value += cp[j] * (power * down[j]);
                power *= w.u[i].hi;
            }
        }
        w.qr.column[p].Put(i, w.root[i] * (f.y[i] * yDown - value));
    }
    try {
        w.qr.Reduce(n, p);
    } catch (const FloatingPointError& error) {
        if (error.fault() != FloatingPointFault::DivideByZero) throw;
        RefuseDependentColumns(f);
    }
    long double z[kMaxCoefs];
    w.qr.ProjectedRightHandSide(z);
    w.qr.SolveR(z);
    // c = c_p + Q2 S z, S undoing the reduced columns' scaling; in pairs.
    Wide c[kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        long double sum = cp[j];
        for (int q = 0; q < p; ++q) sum += direction(q, j) * ldexpl(z[q], -reducedExponent[q]);
        c[j] = {sum, 0};
    }

    const Refinement r{f, w, con, e, reducedExponent, n, m, p, h, yDown};
    Refined refined;
    // The residual's sums in pairs of doubles first; where they cannot take
    // the values, or their refinement does not earn the digits, the sums in
    // pairs of extended values from the same first solution, and their
    // verdict. The flags the first attempt raised go with it.
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    bool accepted = RefineInPairsOfDoubles(r, c, refined) && Judge(f, request, refined) == Verdict::Earned &&
        !std::fetestexcept(kWatchedFloatingPointFlags);
    if (!accepted) {
        std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
        RefineInPairsOfExtended(r, c, refined);
        switch (Judge(f, request, refined)) {
        case Verdict::Earned: break;
        case Verdict::Overflow: ThrowFloatingPoint(FloatingPointFault::Overflow);
        case Verdict::NotEarned:
            ClearFloatingPointFlags();
            throw FitRefusedError(FitRefusal::Conditioning, m);
        }
    }
    ThrowOnFloatingPointFlags();

    // (Phi^T W Phi)^-1 over the free part: Q2 S (R^T R)^-1 S Q2^T, so that
    // the form of a row q is |R^-T S Q2^T q|^2.
    for (int j = 0; j < m; ++j) {
        long double column[kMaxCoefs];
        for (int l = 0; l < p; ++l) column[l] = ldexpl(direction(l, j), -reducedExponent[l]);
        w.qr.SolveRTransposed(column);
        for (int q = 0; q < p; ++q) f.rowMap[q][j] = column[q];
    }
    CovarianceFromRowMap(f);
    ClearFloatingPointFlags();
}

}  // namespace

WeightedFitRequest::WeightedFitRequest() {
    for (long double& w : weight) w = 1;
}

void WeightedFitRequest::Hold(int power, long double value) {
    held[power] = true;
    heldValue[power] = value;
}

int WeightedFitRequest::HeldCount() const {
    return static_cast<int>(std::count(held, held + kMaxCoefs, true));
}

WeightedFitRequestError::WeightedFitRequestError(WeightedFitFault fault, const std::string& message)
    : std::invalid_argument(message), fault_(fault) {}

long double WeightedFit::CovarianceForm(long double at) const {
    const WideReal u = basis.U(at);
    long double q[kMaxCoefs];
    long double power = 1;
    for (int j = 0; j < coefCount; ++j) {
        q[j] = ldexpl(power, -columnExponent[j]);
        power *= u.hi;
    }
    long double form = 0;
    for (int r = 0; r < freeCount; ++r) {
        long double v = 0;
        for (int j = 0; j < coefCount; ++j) v += rowMap[r][j] * q[j];
        form += v * v;
    }
    return form;
}

void FitWeighted(const PointTable& t, const WeightedFitRequest& request, WeightedFit& out) {
    out = WeightedFit{};
    const int m = t.CoefCount;
    out.coefCount = m;
    for (int k = m; k < kMaxCoefs; ++k) {
        if (request.held[k]) {
            throw WeightedFitRequestError(WeightedFitFault::HeldBeyondDegree,
                                          "x^" + std::to_string(k) + " の係数を固定できません。" +
                                              std::to_string(m - 1) + " 次の多項式の係数は x^0 から x^" +
                                              std::to_string(m - 1) + " までです。");
        }
    }
    for (int k = 0; k < m; ++k) {
        out.held[k] = request.held[k];
        if (request.held[k]) {
            if (!std::isfinite(request.heldValue[k])) ThrowFloatingPoint(FloatingPointFault::Overflow);
            continue;
        }
        out.freePower[out.freeCount++] = k;
    }
    if (out.freeCount == 0) {
        throw WeightedFitRequestError(WeightedFitFault::NothingFree,
                                      "係数がすべて固定されていて、求める係数がありません。");
    }
    bool weighted = false;
    for (int i = 1; i <= t.ParamCount; ++i) {
        if (request.excluded[i - 1]) continue;
        const long double w = request.weight[i - 1];
        if (!std::isfinite(w) || !(w > 0)) {
            throw WeightedFitRequestError(
                WeightedFitFault::InvalidWeight,
                PointWeight(i) + "が正の有限な数ではありません。重みは 0 より大きい数にしてください。");
        }
        if (w != 1) weighted = true;
        const int n = out.pointCount++;
        out.point[n] = i;
        out.x[n] = t.X(i);
        out.y[n] = t.Y(i);
        out.weight[n] = w;
    }
    out.weighted = weighted;
    if (out.pointCount < out.freeCount) {
        throw WeightedFitRequestError(
            WeightedFitFault::TooFewPoints,
            "使う点が " + std::to_string(out.pointCount) + " 個では、" + std::to_string(out.freeCount) +
                " 個の係数を決められません。点を戻すか、次数を下げるか、係数を固定してください。");
    }
    ClearFloatingPointFlags();
    try {
        if (!weighted && request.HeldCount() == 0) {
            if (out.pointCount == t.ParamCount) {
                FromAccurateFit(t, out);
            } else {
                // The points in use as a table of their own: the fit of the
                // same table with the other rows deleted.
                auto used = std::make_unique<PointTable>();
                used->ParamCount = out.pointCount;
                used->CoefCount = m;
                for (int i = 0; i < out.pointCount; ++i) {
                    used->SetX(i + 1, out.x[i]);
                    used->SetY(i + 1, out.y[i]);
                }
                FromAccurateFit(*used, out);
            }
        } else {
            SolveWeighted(out, request);
        }
    } catch (...) {
        ClearFloatingPointFlags();
        for (long double& k : out.coef) k = 0;
        throw;
    }
}

}  // namespace zorvell
