#include "degree_comparison.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cfenv>
#include <memory>

#include "accurate_fit.h"
#include "degree_comparison_figures.h"
#include "double_word.h"
#include "extended_qr.h"
#include "fit_quality.h"
#include "fp_environment.h"

namespace zorvell {

namespace comparison_detail {

namespace {

constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

}  // namespace

XMapping MapOntoUnitInterval(const PointTable& t) {
    long double xMin = t.X(1), xMax = t.X(1);
    for (int i = 2; i <= t.ParamCount; ++i) {
        xMin = fminl(xMin, t.X(i));
        xMax = fmaxl(xMax, t.X(i));
    }
    return {xMin / 2 + xMax / 2, xMax / 2 - xMin / 2};
}

int BinaryExponent(long double v) {
    int e = 0;
    frexpl(v, &e);
    return e;
}

Totals TotalSumOfSquares(const PointTable& t) {
    const int n = t.ParamCount;
    Totals totals;
    long double sum = 0;
    for (int i = 1; i <= n; ++i) {
        sum += t.Y(i);
        totals.everyYEqual = totals.everyYEqual && t.Y(i) == t.Y(1);
    }
    if (totals.everyYEqual) return totals;
    const long double mean = sum / n;
    for (int i = 1; i <= n; ++i) {
        const long double d = t.Y(i) - mean;
        totals.tss += d * d;
    }
    return totals;
}

void FillFigures(DegreeFigures& row, int n, long double rss, bool exactFit, long double tss,
                 std::optional<long double> press) {
    const int m = row.degree + 1;
    const int k = m + 1;
    row.fitted = true;
    row.refusal.clear();
    if (tss > 0) {
        row.r2 = 1 - rss / tss;
        if (n > m) row.adjustedR2 = 1 - (rss / (n - m)) / (tss / (n - 1));
    }
    row.rms = sqrtl(rss / n);
    if (!exactFit) {
        const long double minusTwoL = n * (logl(kTwoPi) + logl(rss / n) + 1);
        row.bic = minusTwoL + k * logl(static_cast<long double>(n));
        if (n - k - 1 > 0) row.aicc = minusTwoL + 2 * k + 2.0L * k * (k + 1) / (n - k - 1);
    } else {
        row.aiccMinusInfinity = n - k - 1 > 0;
    }
    if (press) row.pressRms = sqrtl(*press / n);
}

}  // namespace comparison_detail

namespace {

using namespace comparison_detail;

// What the extended reduction returns for points beyond what it resolves:
// columns dependent or conditioned beyond kResolvedCondition at its
// precision, or a 1 − h_ii under kResolvedSlack. The reduction in pairs
// takes them.
constexpr int kBeyondExtended = -1;

// 1 − h_ii summed from a row of Q in extended precision keeps all but about
// log2(1 / (1 − h_ii)) of its bits. At or under this, the point's residuals
// and 1 − h_ii come from its row of the whole of Q in pairs of extended
// values instead. Leverages sum to m, so at most m points get there.
constexpr long double kExtendedSlack = 0x1p-10L;

// Under this, 1 − h_ii is closer to 0 than the reduction in extended values
// resolves: its rounding, a change of the columns in the last bits of the
// working precision, moves 1 − h_ii by about ε √(1 − h_ii), so PRESS would
// keep fewer than 9 digits. The reduction in pairs takes such points.
constexpr long double kResolvedSlack = 0x1p-76L;

// Above this condition of a degree's Legendre columns (each scaled to about
// unit size), the rounding of the reduction in extended values, a change of
// the columns in their last bits that is not a change of the points, moves
// the RSS beyond the nine digits the figures are given to on data that
// determine it: the reduction in pairs takes such points.
constexpr long double kResolvedCondition = 0x1p40L;

// An extended value kept as two doubles, as the reduction keeps its columns:
// the small arrays of the loops over the points load and store this form far
// faster than the 10-byte one, with every bit.
struct Packed {
    double hi = 0;
    double lo = 0;

    constexpr Packed() = default;
    constexpr explicit Packed(long double x) : hi(static_cast<double>(x)), lo(static_cast<double>(x - hi)) {}
    long double Get() const { return static_cast<long double>(hi) + lo; }
    void Put(long double x) {
#if defined(__x86_64__)
        __asm__("fstl %0\n\tfsubl %0\n\tfstpl %1" : "=m"(hi), "=m"(lo) : "t"(x) : "st");
#else
        *this = Packed(x);
#endif
    }
};

// The Legendre recurrence's factors (2j + 1) / (j + 1) and j / (j + 1).
constexpr auto kLegendreA = [] {
    std::array<Packed, kMaxCoefs> a{};
    for (int j = 0; j < kMaxCoefs; ++j) a[j] = Packed((2.0L * j + 1) / (j + 1));
    return a;
}();
constexpr auto kLegendreB = [] {
    std::array<Packed, kMaxCoefs> b{};
    for (int j = 0; j < kMaxCoefs; ++j) b[j] = Packed(static_cast<long double>(j) / (j + 1));
    return b;
}();

struct Work {
    // The Legendre columns and scaled y, reduced.
    ExtendedQr qr;
    // The first m columns of Q.
    PackedColumn q[kMaxCoefs];
    // x mapped onto [−1, 1].
    long double u[kMaxPoints];
    // The residual of the highest degree's fit, scaled as y.
    PackedColumn residual;
    // The row of the whole of Q of one point, in pairs: high and low words.
    long double rowHi[kMaxPoints], rowLo[kMaxPoints];
    // The x values in order, for counting the distinct ones.
    long double sorted[kMaxPoints];
};

Work& WorkStorage() {
    thread_local std::unique_ptr<Work> work;
    if (!work) work = std::make_unique<Work>();
    return *work;
}

// The columns of the reduction: the Legendre polynomials of u, which the
// recurrence (j + 1) P_(j+1) = (2j + 1) u P_j − j P_(j−1) gives, each times a
// power of two that brings its column to about unit size (the reduction's
// rank test takes the columns' size as 1).
struct LegendreColumns {
    int count = 0;
    Packed down[kMaxCoefs];

    // The scaled columns' row at u into a[0 … count−1].
    void Row(long double u, Packed* a) const {
        long double previous = 0, p = 1;
        for (int j = 0; j < count; ++j) {
            a[j].Put(p * down[j].Get());
            const long double next = (kLegendreA[j].Get() * u) * p - kLegendreB[j].Get() * previous;
            previous = p;
            p = next;
        }
    }
};

// Maps x onto [−1, 1] into u and fills the reduction with the Legendre
// columns and y, which is scaled by a power of two as well. The scales come
// from sums of squares in double precision, plenty for choosing a power of
// two. Returns the exponent y was scaled down by.
int BuildColumns(const PointTable& t, LegendreColumns& columns, ExtendedQr& qr, long double* u) {
    const int n = t.ParamCount;
    const int m = columns.count;
    const XMapping map = MapOntoUnitInterval(t);
    const long double centre = map.centre;
    const long double half = map.half;
    double sums[kMaxCoefs] = {};
    long double ySum = 0;
    for (int i = 0; i < n; ++i) {
        // x − centre is exact as a pair, so u keeps its digits for x far from 0.
        const DoubleWord<long double> shifted = TwoSum(t.X(i + 1), -centre);
        u[i] = shifted.hi / half + shifted.lo / half;
        const double v = static_cast<double>(u[i]);
        double previous = 0, p = 1;
        for (int j = 0; j < m; ++j) {
            sums[j] += p * p;
            const double next = (kLegendreA[j].hi * v) * p - kLegendreB[j].hi * previous;
            previous = p;
            p = next;
        }
        ySum += t.Y(i + 1) * t.Y(i + 1);
    }
    for (int j = 0; j < m; ++j) columns.down[j] = Packed(ldexpl(1, -BinaryExponent(sqrtl(sums[j]))));
    const int yExponent = ySum > 0 ? BinaryExponent(sqrtl(ySum)) : 0;
    const long double yDown = ldexpl(1, -yExponent);
    for (int i = 0; i < n; ++i) {
        Packed a[kMaxCoefs];
        columns.Row(u[i], a);
        for (int j = 0; j < m; ++j) qr.column[j].Put(i, a[j].Get());
        qr.column[m].Put(i, t.Y(i + 1) * yDown);
    }
    return yExponent;
}

// Q z for the z that `z` holds: the reflections H_(m−1), …, H_0 in turn.
void ApplyQ(const ExtendedQr& qr, PackedColumn& z) {
    const int n = qr.n;
    for (int k = qr.m - 1; k >= 0; --k) {
        const PackedColumn& v = qr.column[k];
        long double s = 0;
        for (int i = k; i < n; ++i) s += v.Get(i) * z.Get(i);
        const long double p = qr.tau[k] * s;
        for (int i = k; i < n; ++i) z.Put(i, z.Get(i) - p * v.Get(i));
    }
}

// Reflection k applied to `Count` columns of Q from row k on.
template <int Count>
void Reflect(const ExtendedQr& qr, int k, PackedColumn* const* c) {
    const int n = qr.n;
    const PackedColumn& v = qr.column[k];
    long double s[Count];
    for (int q = 0; q < Count; ++q) s[q] = 0;
    for (int i = k; i < n; ++i) {
        const long double vi = v.Get(i);
#pragma GCC unroll 4
        for (int q = 0; q < Count; ++q) s[q] += vi * c[q]->Get(i);
    }
    for (int q = 0; q < Count; ++q) s[q] *= qr.tau[k];
    for (int i = k; i < n; ++i) {
        const long double vi = v.Get(i);
#pragma GCC unroll 4
        for (int q = 0; q < Count; ++q) c[q]->Put(i, c[q]->Get(i) - s[q] * vi);
    }
}

// The first m columns of Q, Q e_j = H_0 ⋯ H_j e_j (the later reflections
// leave e_j alone): orthonormal to the working precision however close to
// dependent the columns are, which the rows of A R⁻¹ are not, and each
// degree's columns are those of its own reduction.
void FormQ(const ExtendedQr& qr, PackedColumn* q) {
    const int n = qr.n;
    const int m = qr.m;
    for (int k = m - 1; k >= 0; --k) {
        for (int i = 0; i < n; ++i) {
            q[k].hi[i] = 0;
            q[k].lo[i] = 0;
        }
        q[k].hi[k] = 1;
        int j = k;
        for (; j + 4 <= m; j += 4) {
            PackedColumn* c[4] = {&q[j], &q[j + 1], &q[j + 2], &q[j + 3]};
            Reflect<4>(qr, k, c);
        }
        for (; j < m; ++j) {
            PackedColumn* c[1] = {&q[j]};
            Reflect<1>(qr, k, c);
        }
    }
}

using Pair = DoubleWord<long double>;

// 2 / (v_k^T v_k) of each reflection as a pair, so that the reflections the
// pairs apply are orthogonal to their precision: the reduction's own tau is
// that value rounded once.
void PairedTaus(const ExtendedQr& qr, Pair* tau) {
    for (int k = 0; k < qr.m; ++k) {
        const PackedColumn& v = qr.column[k];
        Pair half{};
        for (int i = k; i < qr.n; ++i) half = half + TwoProduct(v.Get(i), v.Get(i));
        half = half * 0.5L;
        // One Newton step for 1 / half from the rounded tau.
        const long double t0 = qr.tau[k];
        const Pair rest = Pair{1, 0} - half * t0;
        tau[k] = QuickTwoSum(t0, t0 * rest.hi);
    }
}

// Row i of the whole of Q, Q^T e_i = H_(m−1) ⋯ H_0 e_i, in pairs into
// rowHi/rowLo[0 … n−1].
void PairedRow(const ExtendedQr& qr, const Pair* tau, int i, long double* hi, long double* lo) {
    const int n = qr.n;
    for (int r = 0; r < n; ++r) {
        hi[r] = 0;
        lo[r] = 0;
    }
    hi[i] = 1;
    for (int k = 0; k < qr.m; ++k) {
        const PackedColumn& v = qr.column[k];
        Pair s{};
        for (int r = k; r < n; ++r) s = s + Pair{hi[r], lo[r]} * v.Get(r);
        const Pair p = tau[k] * s;
        for (int r = k; r < n; ++r) {
            const Pair e = Pair{hi[r], lo[r]} - p * v.Get(r);
            hi[r] = e.hi;
            lo[r] = e.lo;
        }
    }
}

// The condition of each leading block R_j (j columns), ‖R_j‖_F ‖R_j⁻¹‖_F,
// into condition[1 … m]: the inverse's leading blocks are those of R⁻¹.
void LeadingConditions(const ExtendedQr& qr, long double* condition) {
    const int m = qr.m;
    long double inverse[kMaxCoefs][kMaxCoefs] = {};  // [column][row]
    for (int c = 0; c < m; ++c) {
        inverse[c][c] = 1 / qr.diagonal[c];
        for (int r = c - 1; r >= 0; --r) {
            long double s = 0;
            for (int k = r + 1; k <= c; ++k) s += qr.column[k].Get(r) * inverse[c][k];
            inverse[c][r] = -s / qr.diagonal[r];
        }
    }
    long double normR = 0, normInverse = 0;
    for (int j = 0; j < m; ++j) {
        normR += qr.diagonal[j] * qr.diagonal[j];
        for (int r = 0; r < j; ++r) normR += qr.column[j].Get(r) * qr.column[j].Get(r);
        for (int r = 0; r <= j; ++r) normInverse += inverse[j][r] * inverse[j][r];
        condition[j + 1] = sqrtl(normR * normInverse);
    }
}

// The figures of degrees 1 … top from one reduction in extended values,
// returning top; where the reduction finds the columns dependent or too
// ill-conditioned to resolve the figures, or a leverage nearer 1 than it
// resolves, nothing is filled and kBeyondExtended is returned. `unique` is set for the
// points whose x no other point has, when the x values number top + 1: those
// alone fix the top degree's value at their x (leverage 1), and only those.
//
// With A = Q R, the fit of the first j columns has the residual sum of
// squares Σ_(l≥j) (Q^T y)_l², its hat matrix is the sum of q_l q_l^T over
// l < j, its residual is the highest degree's plus Σ_(l≥j) q_l (Q^T y)_l,
// and 1 − h_ii is the top degree's plus Σ_(l≥j) Q_il².
int Figures(const PointTable& t, int top, const bool* unique, std::vector<DegreeFigures>& rows, Work& w) {
    const int n = t.ParamCount;
    const int m = top + 1;
    ExtendedQr& qr = w.qr;
    LegendreColumns columns;
    columns.count = m;
    const int yExponent = BuildColumns(t, columns, qr, w.u);
    try {
        qr.Reduce(n, m);
    } catch (const FloatingPointError&) {
        ClearFloatingPointFlags();
        return kBeyondExtended;
    }
    const PackedColumn& b = qr.column[m];  // Q^T y, scaled

    // rss[j]: the scaled RSS of the first j columns, summed from the small end.
    long double rss[kMaxCoefs + 1];
    long double tail = 0;
    for (int i = n - 1; i >= m; --i) tail += b.Get(i) * b.Get(i);
    rss[m] = tail;
    for (int j = m - 1; j >= 0; --j) rss[j] = rss[j + 1] + b.Get(j) * b.Get(j);
    const long double yNorm = sqrtl(rss[0]);

    // The highest degree's residual Q (0, …, 0, b_m, …, b_(n−1)): no
    // cancellation however small it is against y.
    for (int i = 0; i < n; ++i) w.residual.Put(i, i < m ? 0 : b.Get(i));
    ApplyQ(qr, w.residual);
    long double condition[kMaxCoefs + 1];
    LeadingConditions(qr, condition);
    for (int j = 2; j <= m; ++j) {
        if (!(condition[j] <= kResolvedCondition)) return kBeyondExtended;
    }
    FormQ(qr, w.q);

    long double c[kMaxCoefs];
    for (int j = 0; j < m; ++j) c[j] = b.Get(j);

    // Point by point, from the highest degree down: each lower degree's
    // residual takes back its last column's share, and 1 − h grows by that
    // column's part of the leverage.
    long double press[kMaxCoefs + 1] = {};
    // Degrees without PRESS: the top one when a point of its own x has a
    // leverage of 1.
    bool noPress[kMaxCoefs + 1] = {};
    bool pairedTaus = false;
    Pair tau[kMaxCoefs];
    for (int i = 0; i < n; ++i) {
        long double q[kMaxCoefs];
        long double h = 0;
        for (int j = 0; j < m; ++j) {
            q[j] = w.q[j].Get(i);
            h += q[j] * q[j];
        }
        const long double slack = 1 - h;
        if (unique && unique[i]) {
            // 1 − h is 0 at the top degree; below it, the sum of squares of
            // the columns left out, with no cancellation.
            noPress[m] = true;
            long double e = w.residual.Get(i) + q[m - 1] * c[m - 1];
            long double s = q[m - 1] * q[m - 1];
            for (int j = m - 1; j >= 2; --j) {
                const long double ratio = e / s;
                press[j] += ratio * ratio;
                e += q[j - 1] * c[j - 1];
                s += q[j - 1] * q[j - 1];
            }
        } else if (slack > kExtendedSlack) {
            long double e = w.residual.Get(i);
            long double s = slack;
            for (int j = m; j >= 2; --j) {
                const long double ratio = e / s;
                press[j] += ratio * ratio;
                e += q[j - 1] * c[j - 1];
                s += q[j - 1] * q[j - 1];
            }
        } else {
            if (!pairedTaus) PairedTaus(qr, tau);
            pairedTaus = true;
            long double* hi = w.rowHi;
            long double* lo = w.rowLo;
            PairedRow(qr, tau, i, hi, lo);
            Pair e{}, s{};
            for (int l = m; l < n; ++l) {
                const Pair ql{hi[l], lo[l]};
                e = e + ql * b.Get(l);
                s = s + ql * ql;
            }
            for (int j = m; j >= 2; --j) {
                if (!(s.hi >= kResolvedSlack)) return kBeyondExtended;
                const long double ratio = (e.hi + e.lo) / (s.hi + s.lo);
                press[j] += ratio * ratio;
                const Pair ql{hi[j - 1], lo[j - 1]};
                e = e + ql * c[j - 1];
                s = s + ql * ql;
            }
        }
    }

    const Totals totals = TotalSumOfSquares(t);
    const long double exact = kExactFitUlps * n * LDBL_EPSILON * yNorm;
    const long double up = ldexpl(1, 2 * yExponent);
    for (int j = m; j >= 2; --j) {
        const bool exactFit = totals.everyYEqual || sqrtl(rss[j]) <= exact;
        std::optional<long double> pressValue;
        if (!noPress[j]) pressValue = exactFit ? 0 : press[j] * up;
        FillFigures(rows[j - 2], n, exactFit ? 0 : rss[j] * up, exactFit, totals.tss, pressValue);
    }
    return top;
}

// The number of distinct x among the points; with `unique` given, marks
// each point whose x no other point has.
int DistinctX(const PointTable& t, Work& w, bool* unique) {
    const int n = t.ParamCount;
    long double* x = w.sorted;
    for (int i = 0; i < n; ++i) x[i] = t.X(i + 1);
    std::sort(x, x + n);
    int distinct = n > 0 ? 1 : 0;
    for (int i = 1; i < n; ++i) distinct += x[i] != x[i - 1];
    if (unique) {
        for (int i = 0; i < n; ++i) {
            const auto [first, last] = std::equal_range(x, x + n, t.X(i + 1));
            unique[i] = last - first == 1;
        }
    }
    return distinct;
}

}  // namespace

DegreeComparison CompareDegrees(const PointTable& t, int maxDegree) {
    const KeptFloatingPointFlags kept;
    DegreeComparison out;
    const int top = std::clamp(maxDegree, 0, kMaxCoefs - 1);
    out.rows.resize(top);
    for (int d = 1; d <= top; ++d) out.rows[d - 1].degree = d;
    if (top == 0) return out;
    Work& w = WorkStorage();
    // A degree needs as many distinct x as coefficients; the rows above
    // those say so.
    const int distinct = DistinctX(t, w, nullptr);
    int reach = std::min(top, distinct - 1);
    for (int d = reach + 1; d <= top; ++d) out.rows[d - 1].refusal = TooFewDistinctXMessage(d + 1, distinct);
    // With exactly reach + 1 distinct x, a point whose x is its own fixes
    // the top degree's value there.
    bool unique[kMaxPoints];
    const bool* uniqueAtTop = nullptr;
    if (reach == distinct - 1 && reach > 0) {
        DistinctX(t, w, unique);
        uniqueAtTop = unique;
    }
    ClearFloatingPointFlags();
    // Legendre columns are far better conditioned than powers of x; points
    // whose columns or leverages the extended reduction does not resolve
    // are reduced in pairs instead. Degrees that even that cannot resolve go
    // as conditioning refusals and the rest are reduced again.
    while (reach > 0) {
        int resolved = Figures(t, reach, uniqueAtTop, out.rows, w);
        if (resolved == kBeyondExtended) resolved = WideFigures(t, reach, uniqueAtTop, out.rows);
        if (resolved == reach) break;
        const int below = std::min(resolved, reach - 1);
        for (int d = below + 1; d <= reach; ++d) out.rows[d - 1].refusal = UnresolvedColumnsMessage(d);
        reach = below;
        uniqueAtTop = nullptr;
    }
    // Points beyond what extended values hold: the figures are not numbers.
    const int raised = std::fetestexcept(FE_OVERFLOW | FE_INVALID);
    if (raised && reach > 0) {
        const std::string message = FloatingPointMessage(
            raised & FE_OVERFLOW ? FloatingPointFault::Overflow : FloatingPointFault::InvalidOperation);
        for (int d = 1; d <= reach; ++d) {
            DegreeFigures& row = out.rows[d - 1];
            row = DegreeFigures{};
            row.degree = d;
            row.refusal = message;
        }
    }
    out.recommended = RecommendedDegree(out.rows);
    return out;
}

std::string UnresolvedColumnsMessage(int degree) {
    return "この点の並びからは " + std::to_string(degree) +
        " 次の指標を求められません。x を [−1, 1] に写したルジャンドル多項式の列の条件数が "
        "2^100 を超え (列が従属に近すぎ)、128 ビットの分解でも丸めが指標の桁を動かします。"
        "次数を下げてください。";
}

int RecommendedDegree(const std::vector<DegreeFigures>& rows) {
    // An exact fit where the degree has an AICc counts as AICc = −∞: the
    // lowest such degree wins outright.
    for (const DegreeFigures& row : rows) {
        if (row.aiccMinusInfinity) return row.degree;
    }
    bool any = false;
    long double least = 0;
    for (const DegreeFigures& row : rows) {
        if (!row.aicc) continue;
        if (!any || *row.aicc < least) least = *row.aicc;
        any = true;
    }
    if (!any) return 0;
    for (const DegreeFigures& row : rows) {
        if (row.aicc && *row.aicc <= least + 2) return row.degree;
    }
    return 0;
}

}  // namespace zorvell
