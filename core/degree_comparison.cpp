#include "degree_comparison.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>

#include "accurate_fit.h"
#include "double_word.h"
#include "extended_qr.h"
#include "fit_quality.h"
#include "fp_environment.h"

namespace zorvell {

namespace {

constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

// A residual whose size is under this many ulps of ‖y‖ per point is what the
// reduction's own rounding leaves of an exact fit: RSS counts as 0.
constexpr long double kExactFitUlps = 64;

// 1 − h_ii at or under this many ulps per coefficient is a leverage of 1:
// the sum of squares of Q's row that gives h_ii rounds by about that much.
constexpr long double kFullLeverageUlps = 8;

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
    // The accurate solver's test of the degrees, on a copy of the points.
    PointTable points;
    AccurateFit fit;
    // The Legendre columns and scaled y, reduced.
    ExtendedQr qr;
    // x mapped onto [−1, 1].
    long double u[kMaxPoints];
    // The residual of the highest degree's fit, scaled as y.
    PackedColumn residual;
};

Work& WorkStorage() {
    thread_local std::unique_ptr<Work> work;
    if (!work) work = std::make_unique<Work>();
    return *work;
}

int BinaryExponent(long double v) {
    int e = 0;
    frexpl(v, &e);
    return e;
}

// The columns of the reduction: the Legendre polynomials of u, which the
// recurrence (j + 1) P_(j+1) = (2j + 1) u P_j − j P_(j−1) gives, each times a
// power of two that brings its column to about unit size (the reduction's
// rank test takes the columns' size as 1).
struct LegendreColumns {
    int count = 0;
    Packed down[kMaxCoefs];

    // The rows of the scaled columns at Count points u[0 … Count−1] into
    // a[0 … Count−1][0 … count−1]; several points at once, as each step of
    // the recurrence waits for the one before.
    template <int Count>
    void Rows(const long double* u, Packed (*a)[kMaxCoefs]) const {
        long double previous[Count], p[Count];
        for (int q = 0; q < Count; ++q) {
            previous[q] = 0;
            p[q] = 1;
        }
        for (int j = 0; j < count; ++j) {
#pragma GCC unroll 4
            for (int q = 0; q < Count; ++q) {
                a[q][j].Put(p[q] * down[j].Get());
                const long double next =
                    (kLegendreA[j].Get() * u[q]) * p[q] - kLegendreB[j].Get() * previous[q];
                previous[q] = p[q];
                p[q] = next;
            }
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
    long double xMin = t.X(1), xMax = t.X(1);
    for (int i = 2; i <= n; ++i) {
        xMin = fminl(xMin, t.X(i));
        xMax = fmaxl(xMax, t.X(i));
    }
    const long double centre = xMin / 2 + xMax / 2;
    const long double half = xMax / 2 - xMin / 2;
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
        Packed a[1][kMaxCoefs];
        columns.Rows<1>(&u[i], a);
        for (int j = 0; j < m; ++j) qr.column[j].Put(i, a[0][j].Get());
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

struct Totals {
    long double tss = 0;
    bool everyYEqual = true;
};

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

// The figures of one degree from its RSS and PRESS (PRESS absent when a
// leverage is 1).
void FillFigures(DegreeFigures& row, int n, long double rss, long double tss,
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
    if (rss > 0) {
        const long double minusTwoL = n * (logl(kTwoPi) + logl(rss / n) + 1);
        row.bic = minusTwoL + k * logl(static_cast<long double>(n));
        if (n - k - 1 > 0) row.aicc = minusTwoL + 2 * k + 2.0L * k * (k + 1) / (n - k - 1);
    }
    if (press) row.pressRms = sqrtl(*press / n);
}

// The figures of degrees 1 … top from one reduction; false when the
// reduction finds the columns dependent after all.
//
// With A = Q R, the fit of the first j columns has the residual sum of
// squares Σ_(i≥j) (Q^T y)_i², its hat matrix is the sum of q_l q_l^T over
// l < j, and its residual is the highest degree's plus Σ_(l≥j) q_l (Q^T y)_l.
// Row i of Q is a_i^T R^-1, a_i row i of A: one forward substitution per
// point gives it for every degree at once.
bool Figures(const PointTable& t, int top, std::vector<DegreeFigures>& rows, Work& w) {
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
        return false;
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

    // R column by column, and the reciprocals of its diagonal.
    Packed r[kMaxCoefs][kMaxCoefs];
    Packed inverseDiagonal[kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        for (int k = 0; k < j; ++k) r[j][k].Put(qr.column[j].Get(k));
        inverseDiagonal[j].Put(1 / qr.diagonal[j]);
    }
    Packed c[kMaxCoefs];
    for (int j = 0; j < m; ++j) c[j].Put(b.Get(j));
    double leverageOne[kMaxCoefs + 1];
    for (int j = 2; j <= m; ++j) leverageOne[j] = static_cast<double>(kFullLeverageUlps * j * LDBL_EPSILON);

    // Point by point from the highest degree down: each lower degree's
    // residual takes back its last column's share, and 1 − h loses that
    // column's part of the leverage (grows by a positive term).
    Packed press[kMaxCoefs + 1];
    bool fullLeverage[kMaxCoefs + 1] = {};
    auto addPoint = [&](int i, const Packed* q) {
        long double h = 0;
        for (int j = 0; j < m; ++j) h += q[j].Get() * q[j].Get();
        long double slack = 1 - h;
        long double e = w.residual.Get(i);
        for (int j = m; j >= 2; --j) {
            if (slack <= leverageOne[j]) {
                fullLeverage[j] = true;
            } else {
                const long double ratio = e / slack;
                press[j].Put(press[j].Get() + ratio * ratio);
            }
            const long double qj = q[j - 1].Get();
            e += qj * c[j - 1].Get();
            slack += qj * qj;
        }
    };
    // The substitutions of four points at a time, whose sums are independent.
    constexpr int kBlock = 4;
    int i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        Packed q[kBlock][kMaxCoefs];
        columns.Rows<kBlock>(&w.u[i], q);
        for (int j = 0; j < m; ++j) {
            long double s0 = q[0][j].Get(), s1 = q[1][j].Get(), s2 = q[2][j].Get(), s3 = q[3][j].Get();
            for (int k = 0; k < j; ++k) {
                const long double rk = r[j][k].Get();
                s0 -= rk * q[0][k].Get();
                s1 -= rk * q[1][k].Get();
                s2 -= rk * q[2][k].Get();
                s3 -= rk * q[3][k].Get();
            }
            const long double d = inverseDiagonal[j].Get();
            q[0][j].Put(s0 * d);
            q[1][j].Put(s1 * d);
            q[2][j].Put(s2 * d);
            q[3][j].Put(s3 * d);
        }
        for (int p = 0; p < kBlock; ++p) addPoint(i + p, q[p]);
    }
    for (; i < n; ++i) {
        Packed q[1][kMaxCoefs];
        columns.Rows<1>(&w.u[i], q);
        for (int j = 0; j < m; ++j) {
            long double s = q[0][j].Get();
            for (int k = 0; k < j; ++k) s -= r[j][k].Get() * q[0][k].Get();
            q[0][j].Put(s * inverseDiagonal[j].Get());
        }
        addPoint(i, q[0]);
    }

    const Totals totals = TotalSumOfSquares(t);
    const long double exact = kExactFitUlps * n * LDBL_EPSILON * yNorm;
    const long double up = ldexpl(1, 2 * yExponent);
    for (int j = m; j >= 2; --j) {
        const bool exactFit = totals.everyYEqual || sqrtl(rss[j]) <= exact;
        std::optional<long double> pressValue;
        if (!fullLeverage[j]) pressValue = exactFit ? 0 : press[j].Get() * up;
        FillFigures(rows[j - 2], n, exactFit ? 0 : rss[j] * up, totals.tss, pressValue);
    }
    return true;
}

}  // namespace

DegreeComparison CompareDegrees(const PointTable& t, int maxDegree) {
    return CompareDegrees(t, maxDegree, false);
}

DegreeComparison CompareDegrees(const PointTable& t, int maxDegree, bool topDegreeAccepted) {
    const KeptFloatingPointFlags kept;
    DegreeComparison out;
    const int top = std::clamp(maxDegree, 0, kMaxCoefs - 1);
    out.rows.resize(top);
    for (int d = 1; d <= top; ++d) out.rows[d - 1].degree = d;
    Work& w = WorkStorage();
    CopyPointsAndCoefficients(t, w.points);
    // Refusals grow with the degree: the first degree accepted from the top
    // down is the highest.
    int accepted = topDegreeAccepted ? top : 0;
    for (int d = top; d >= 1 && accepted == 0; --d) {
        w.points.CoefCount = d + 1;
        try {
            FitAccurately(w.points, w.fit);
            accepted = d;
        } catch (const FitRefusedError& e) {
            out.rows[d - 1].refusal = e.what();
        } catch (const FloatingPointError& e) {
            out.rows[d - 1].refusal = e.what();
        }
    }
    // Legendre columns are better conditioned than the solver's powers; should
    // they still be found dependent, the degree goes as the solver refuses it.
    while (accepted > 0 && !Figures(t, accepted, out.rows, w)) {
        out.rows[accepted - 1].refusal = FitRefusalMessage(FitRefusal::Conditioning, accepted + 1);
        --accepted;
    }
    out.recommended = RecommendedDegree(out.rows);
    return out;
}

int RecommendedDegree(const std::vector<DegreeFigures>& rows) {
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
