#include "degree_comparison.h"

#include <algorithm>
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

struct Work {
    // The accurate solver's test of the degrees, on a copy of the points.
    PointTable points;
    AccurateFit fit;
    // The Legendre columns and scaled y, reduced.
    ExtendedQr qr;
    // Q's first m columns and, in column m, the residual of the full fit.
    long double q[kMaxCoefs + 1][kMaxPoints];
    long double residual[kMaxPoints];
    long double slack[kMaxPoints];  // 1 − h_ii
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

// Fills the reduction's columns with P_0(u) … P_(m−1)(u), u the mapped x, and
// y, each scaled by a power of two to about unit size (the rank test of the
// reduction takes the columns' size as 1). Returns the exponent y was scaled
// down by.
int BuildColumns(const PointTable& t, int m, ExtendedQr& qr) {
    const int n = t.ParamCount;
    long double xMin = t.X(1), xMax = t.X(1);
    for (int i = 2; i <= n; ++i) {
        xMin = fminl(xMin, t.X(i));
        xMax = fmaxl(xMax, t.X(i));
    }
    const long double centre = xMin / 2 + xMax / 2;
    const long double half = xMax / 2 - xMin / 2;
    long double sums[kMaxCoefs + 1] = {};
    for (int i = 0; i < n; ++i) {
        // x − centre is exact as a pair, so u keeps its digits for x far from 0.
        const DoubleWord<long double> shifted = TwoSum(t.X(i + 1), -centre);
        const long double u = shifted.hi / half + shifted.lo / half;
        long double previous = 0, p = 1;
        for (int j = 0; j < m; ++j) {
            qr.column[j].Put(i, p);
            sums[j] += p * p;
            // (j + 1) P_(j+1) = (2j + 1) u P_j − j P_(j−1)
            const long double next = ((2 * j + 1) * u * p - j * previous) / (j + 1);
            previous = p;
            p = next;
        }
        sums[m] += t.Y(i + 1) * t.Y(i + 1);
    }
    int exponent[kMaxCoefs + 1];
    for (int j = 0; j <= m; ++j) exponent[j] = sums[j] > 0 ? BinaryExponent(sqrtl(sums[j])) : 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) qr.column[j].Put(i, ldexpl(qr.column[j].Get(i), -exponent[j]));
        qr.column[m].Put(i, ldexpl(t.Y(i + 1), -exponent[m]));
    }
    return exponent[m];
}

// Applies reflection k of the reduction to the columns `first` … `last` of q,
// rows k on.
void Reflect(const ExtendedQr& qr, int k, long double (*q)[kMaxPoints], int first, int last) {
    const int n = qr.n;
    const PackedColumn& v = qr.column[k];
    int j = first;
    for (; j + 2 <= last + 1; j += 2) {
        long double* a = q[j];
        long double* b = q[j + 1];
        long double sa = 0, sb = 0;
        for (int i = k; i < n; ++i) {
            const long double vi = v.Get(i);
            sa += vi * a[i];
            sb += vi * b[i];
        }
        const long double pa = qr.tau[k] * sa, pb = qr.tau[k] * sb;
        for (int i = k; i < n; ++i) {
            const long double vi = v.Get(i);
            a[i] -= pa * vi;
            b[i] -= pb * vi;
        }
    }
    for (; j <= last; ++j) {
        long double* a = q[j];
        long double s = 0;
        for (int i = k; i < n; ++i) s += v.Get(i) * a[i];
        const long double p = qr.tau[k] * s;
        for (int i = k; i < n; ++i) a[i] -= p * v.Get(i);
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
bool Figures(const PointTable& t, int top, std::vector<DegreeFigures>& rows, Work& w) {
    const int n = t.ParamCount;
    const int m = top + 1;
    ExtendedQr& qr = w.qr;
    const int yExponent = BuildColumns(t, m, qr);
    try {
        qr.Reduce(n, m);
    } catch (const FloatingPointError&) {
        ClearFloatingPointFlags();
        return false;
    }
    const PackedColumn& b = qr.column[m];  // Q^T y, scaled

    // rss[j]: the scaled RSS of the first j columns, the tail of Q^T y from j
    // on, summed from the small end.
    long double rss[kMaxCoefs + 1];
    long double tail = 0;
    for (int i = n - 1; i >= m; --i) tail += b.Get(i) * b.Get(i);
    rss[m] = tail;
    for (int j = m - 1; j >= 0; --j) rss[j] = rss[j + 1] + b.Get(j) * b.Get(j);
    const long double yNorm = sqrtl(rss[0]);

    // Q's columns and the full fit's residual Q (0, …, 0, b_m, …, b_(n−1)),
    // by the reflections in reverse order.
    for (int j = 0; j < m; ++j) {
        std::fill(w.q[j], w.q[j] + n, 0.0L);
        w.q[j][j] = 1;
    }
    for (int i = 0; i < n; ++i) w.q[m][i] = i < m ? 0 : b.Get(i);
    for (int k = m - 1; k >= 0; --k) Reflect(qr, k, w.q, k, m);

    for (int i = 0; i < n; ++i) {
        long double h = 0;
        for (int j = 0; j < m; ++j) h += w.q[j][i] * w.q[j][i];
        w.slack[i] = 1 - h;
        w.residual[i] = w.q[m][i];
    }

    const Totals totals = TotalSumOfSquares(t);
    const long double exact = kExactFitUlps * n * LDBL_EPSILON * yNorm;
    const long double up = ldexpl(1, 2 * yExponent);
    // From the highest degree down: each lower degree's residual takes back
    // its last column's share, and its leverages lose that column's part.
    for (int j = m; j >= 2; --j) {
        const bool exactFit = totals.everyYEqual || sqrtl(rss[j]) <= exact;
        const long double fullLeverage = kFullLeverageUlps * j * LDBL_EPSILON;
        bool defined = true;
        long double press = 0;
        for (int i = 0; i < n; ++i) {
            if (w.slack[i] <= fullLeverage) {
                defined = false;
                break;
            }
            const long double e = w.residual[i] / w.slack[i];
            press += e * e;
        }
        std::optional<long double> pressValue;
        if (defined) pressValue = exactFit ? 0 : press * up;
        FillFigures(rows[j - 2], n, exactFit ? 0 : rss[j] * up, totals.tss, pressValue);

        const long double c = b.Get(j - 1);
        const long double* column = w.q[j - 1];
        for (int i = 0; i < n; ++i) {
            w.residual[i] += column[i] * c;
            w.slack[i] += column[i] * column[i];
        }
    }
    return true;
}

}  // namespace

DegreeComparison CompareDegrees(const PointTable& t, int maxDegree) {
    const KeptFloatingPointFlags kept;
    DegreeComparison out;
    const int top = std::clamp(maxDegree, 0, kMaxCoefs - 1);
    out.rows.resize(top);
    for (int d = 1; d <= top; ++d) out.rows[d - 1].degree = d;
    Work& w = WorkStorage();
    CopyPointsAndCoefficients(t, w.points);
    // Refusals grow with the degree: the first degree accepted from the top
    // down is the highest.
    int accepted = 0;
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
