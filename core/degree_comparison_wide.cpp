// The comparison's reduction in pairs of extended values (about 124 bits as
// the pairs round), for points whose Legendre columns are conditioned beyond
// what the extended reduction resolves, or whose leverages lie nearer 1 than
// it resolves: log-spaced x, x in tight clusters. The same figures as there,
// every step that the rounding of the reduction reaches done in pairs.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>

#include "degree_comparison_figures.h"
#include "double_word.h"
#include "fp_environment.h"
#include "wide_qr.h"

namespace zorvell::comparison_detail {

namespace {

using Wide = DoubleWord<long double>;

// 1 − h_ii summed from the first m columns of Q keeps all but about
// log2(1 / (1 − h_ii)) of the pairs' bits. At or under this, it comes from
// the point's row of the whole of Q instead, a sum of squares without
// cancellation.
constexpr long double kWideSlack = 0x1p-10L;

// The reduction's rounding moves 1 − h_ii by about ε √(1 − h_ii), ε about
// 2^-124 here: under this, PRESS would keep fewer than 9 digits and is not
// given.
constexpr long double kWideResolvedSlack = 0x1p-190L;

struct WideWork {
    // The Legendre columns and scaled y, reduced.
    WideQr qr;
    // The first m columns of Q.
    Wide q[kMaxCoefs][kMaxPoints];
    // The residual of the highest degree's fit, scaled as y.
    Wide residual[kMaxPoints];
    // One point's row of the whole of Q.
    Wide row[kMaxPoints];
};

WideWork& WideStorage() {
    thread_local std::unique_ptr<WideWork> work;
    if (!work) work = std::make_unique<WideWork>();
    return *work;
}

// The Legendre columns of u, which comes from x in pairs: x − centre is exact
// as a pair, and the quotient by half keeps the differences between nearby x
// that one extended u would round away. Each column and y are scaled by a
// power of two to about unit size, as the reduction's rank test assumes.
// Returns the exponent y was scaled down by.
int BuildWideColumns(const PointTable& t, int m, WideQr& qr) {
    const int n = t.ParamCount;
    const XMapping map = MapOntoUnitInterval(t);
    const Wide half{map.half, 0};
    // The recurrence (j + 1) P_(j+1) = (2j + 1) u P_j − j P_(j−1).
    Wide a[kMaxCoefs], b[kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        a[j] = Wide{2.0L * j + 1, 0} / Wide{j + 1.0L, 0};
        b[j] = Wide{static_cast<long double>(j), 0} / Wide{j + 1.0L, 0};
    }
    long double sums[kMaxCoefs] = {};
    long double ySum = 0;
    for (int i = 0; i < n; ++i) {
        const Wide u = TwoSum(t.X(i + 1), -map.centre) / half;
        Wide previous{}, p{1, 0};
        for (int j = 0; j < m; ++j) {
            qr.column[j][i] = p;
            sums[j] += p.hi * p.hi;
            const Wide next = a[j] * u * p - b[j] * previous;
            previous = p;
            p = next;
        }
        ySum += t.Y(i + 1) * t.Y(i + 1);
    }
    for (int j = 0; j < m; ++j) {
        const long double down = ldexpl(1, -BinaryExponent(sqrtl(sums[j])));
        for (int i = 0; i < n; ++i)
            qr.column[j][i] = Wide{qr.column[j][i].hi * down, qr.column[j][i].lo * down};
    }
    const int yExponent = ySum > 0 ? BinaryExponent(sqrtl(ySum)) : 0;
    const long double yDown = ldexpl(1, -yExponent);
    for (int i = 0; i < n; ++i) qr.column[m][i] = Wide{t.Y(i + 1) * yDown, 0};
    return yExponent;
}

// The condition of each leading block R_j, ‖R_j‖_F ‖R_j⁻¹‖_F, into
// condition[1 … m], with the inverse in pairs: beyond 2^64 one extended
// word would not tell the condition from its own rounding.
void WideLeadingConditions(const WideQr& qr, long double* condition) {
    const int m = qr.m;
    Wide inverse[kMaxCoefs][kMaxCoefs] = {};  // [column][row]
    for (int c = 0; c < m; ++c) {
        inverse[c][c] = Wide{1, 0} / qr.diagonal[c];
        for (int r = c - 1; r >= 0; --r) {
            Wide s{};
            for (int k = r + 1; k <= c; ++k) s = s + qr.R(r, k) * inverse[c][k];
            inverse[c][r] = -(s / qr.diagonal[r]);
        }
    }
    long double normR = 0, normInverse = 0;
    for (int j = 0; j < m; ++j) {
        for (int r = 0; r <= j; ++r) {
            const long double e = qr.R(r, j).hi;
            const long double f = inverse[j][r].hi;
            normR += e * e;
            normInverse += f * f;
        }
        condition[j + 1] = sqrtl(normR * normInverse);
    }
}

// Reflection k applied to z from row k on.
void Reflect(const WideQr& qr, int k, Wide* z) {
    const Wide* v = qr.column[k];
    Wide s{};
    for (int i = k; i < qr.n; ++i) s = s + v[i] * z[i];
    const Wide p = qr.tau[k] * s;
    for (int i = k; i < qr.n; ++i) z[i] = z[i] - p * v[i];
}

// The first m columns of Q, Q e_j = H_0 ⋯ H_j e_j.
void FormWideQ(const WideQr& qr, Wide (*q)[kMaxPoints]) {
    for (int k = qr.m - 1; k >= 0; --k) {
        for (int i = 0; i < qr.n; ++i) q[k][i] = Wide{};
        q[k][k] = Wide{1, 0};
        for (int j = k; j < qr.m; ++j) Reflect(qr, k, q[j]);
    }
}

// Row i of the whole of Q, Q^T e_i = H_(m−1) ⋯ H_0 e_i.
void WideRow(const WideQr& qr, int i, Wide* row) {
    for (int r = 0; r < qr.n; ++r) row[r] = Wide{};
    row[i] = Wide{1, 0};
    for (int k = 0; k < qr.m; ++k) Reflect(qr, k, row);
}

long double Value(Wide a) { return a.hi + a.lo; }

}  // namespace

int WideFigures(const PointTable& t, int top, const bool* unique, std::vector<DegreeFigures>& rows) {
    const int n = t.ParamCount;
    const int m = top + 1;
    WideWork& w = WideStorage();
    WideQr& qr = w.qr;
    const int yExponent = BuildWideColumns(t, m, qr);
    // A reduction stopped at a dependent column has set R's diagonal up to
    // it: the columns before it are the degrees it may still resolve.
    for (int k = 0; k < m; ++k) qr.diagonal[k] = Wide{};
    try {
        qr.Reduce(n, m);
    } catch (const FloatingPointError&) {
        ClearFloatingPointFlags();
        int reduced = 0;
        while (reduced < m && qr.diagonal[reduced].hi != 0) ++reduced;
        return std::max(reduced - 1, 0);
    }
    long double condition[kMaxCoefs + 1];
    WideLeadingConditions(qr, condition);
    int resolved = 0;
    while (resolved < top && condition[resolved + 2] <= kWideResolvedCondition) ++resolved;
    if (resolved < top) return resolved;

    const Wide* b = qr.column[m];  // Q^T y, scaled
    Wide rss[kMaxCoefs + 1];
    Wide tail{};
    for (int i = n - 1; i >= m; --i) tail = tail + b[i] * b[i];
    rss[m] = tail;
    for (int j = m - 1; j >= 0; --j) rss[j] = rss[j + 1] + b[j] * b[j];
    const long double yNorm = sqrtl(Value(rss[0]));

    for (int i = 0; i < n; ++i) w.residual[i] = i < m ? Wide{} : b[i];
    for (int k = m - 1; k >= 0; --k) Reflect(qr, k, w.residual);
    FormWideQ(qr, w.q);

    // As in the extended reduction: from the highest degree down, each lower
    // degree's residual takes back its last column's share and 1 − h grows
    // by that column's part of the leverage.
    long double press[kMaxCoefs + 1] = {};
    bool noPress[kMaxCoefs + 1] = {};
    auto add = [&](int j, Wide e, Wide s) {
        if (s.hi < kWideResolvedSlack) {
            noPress[j] = true;
            return;
        }
        const long double ratio = Value(e / s);
        press[j] += ratio * ratio;
    };
    for (int i = 0; i < n; ++i) {
        Wide q[kMaxCoefs];
        Wide h{};
        for (int j = 0; j < m; ++j) {
            q[j] = w.q[j][i];
            h = h + q[j] * q[j];
        }
        const Wide slack = Wide{1, 0} - h;
        if (unique && unique[i]) {
            noPress[m] = true;
            Wide e = w.residual[i] + q[m - 1] * b[m - 1];
            Wide s = q[m - 1] * q[m - 1];
            for (int j = m - 1; j >= 2; --j) {
                add(j, e, s);
                e = e + q[j - 1] * b[j - 1];
                s = s + q[j - 1] * q[j - 1];
            }
            continue;
        }
        const Wide* column = nullptr;
        Wide e{}, s{};
        if (slack.hi > kWideSlack) {
            e = w.residual[i];
            s = slack;
        } else {
            WideRow(qr, i, w.row);
            for (int l = m; l < n; ++l) {
                e = e + w.row[l] * b[l];
                s = s + w.row[l] * w.row[l];
            }
            column = w.row;
        }
        for (int j = m; j >= 2; --j) {
            add(j, e, s);
            const Wide ql = column ? column[j - 1] : q[j - 1];
            e = e + ql * b[j - 1];
            s = s + ql * ql;
        }
    }

    const Totals totals = TotalSumOfSquares(t);
    const long double exact = kExactFitUlps * n * LDBL_EPSILON * yNorm;
    const long double up = ldexpl(1, 2 * yExponent);
    for (int j = m; j >= 2; --j) {
        const long double r = Value(rss[j]);
        const bool exactFit = totals.everyYEqual || sqrtl(r) <= exact;
        std::optional<long double> pressValue;
        if (!noPress[j]) pressValue = exactFit ? 0 : press[j] * up;
        FillFigures(rows[j - 2], n, exactFit ? 0 : r * up, exactFit, totals.tss, pressValue);
    }
    return top;
}

}  // namespace zorvell::comparison_detail
