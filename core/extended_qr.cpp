#include "extended_qr.h"

#include <cfloat>
#include <cmath>
#include <type_traits>

#include "fp_environment.h"

namespace zorvell {

namespace {

constexpr long double kRankToleranceUlps = 64;

// Dot products of v (from row `from` on) with `Count` columns in one pass, so
// that independent sums hide the latency of the additions.
template <int Count>
void Dots(const PackedColumn& v, PackedColumn* const* c, int from, int n, long double* dot) {
    long double s[Count];
    for (int q = 0; q < Count; ++q) s[q] = 0;
    for (int i = from; i < n; ++i) {
        const long double vi = v.Get(i);
#pragma GCC unroll 4
        for (int q = 0; q < Count; ++q) s[q] += vi * c[q]->Get(i);
    }
    for (int q = 0; q < Count; ++q) dot[q] = s[q];
}

// One pass over the rows that applies reflection k to `Count` columns
// (c -= p v, p being tau times the column's dot product with v) and takes
// their dot products with the next reflection's vector w, which starts one
// row lower. Two columns at a time fill the eight registers of the unit.
template <int Count>
void ReflectAndDot(const PackedColumn& v, const PackedColumn& w, PackedColumn* const* c, const long double* p,
                   int k, int n, long double* dot) {
    long double s[Count];
    for (int q = 0; q < Count; ++q) {
        c[q]->Put(k, c[q]->Get(k) - p[q] * v.Get(k));
        s[q] = 0;
    }
    for (int i = k + 1; i < n; ++i) {
        const long double vi = v.Get(i);
        const long double wi = w.Get(i);
#pragma GCC unroll 4
        for (int q = 0; q < Count; ++q) {
            const long double e = c[q]->Get(i) - p[q] * vi;
            c[q]->Put(i, e);
            s[q] += wi * e;
        }
    }
    for (int q = 0; q < Count; ++q) dot[q] = s[q];
}

// Runs pass(count, columns, first index) over columns first..last-1 in
// blocks of `Block`, the rest one by one.
template <int Block, typename Pass>
void InBlocks(PackedColumn* a, int first, int last, Pass pass) {
    int j = first;
    for (; j + Block <= last; j += Block) {
        PackedColumn* c[Block];
        for (int q = 0; q < Block; ++q) c[q] = &a[j + q];
        pass(std::integral_constant<int, Block>{}, c, j);
    }
    for (; j < last; ++j) {
        PackedColumn* c[1] = {&a[j]};
        pass(std::integral_constant<int, 1>{}, c, j);
    }
}

}  // namespace

// Reflection k is applied to the next column first, which yields reflection
// k + 1; the other columns then take reflection k and their dot products with
// reflection k + 1 in one pass, so each column is read and written once per
// reflection.
void ExtendedQr::Reduce(int rows, int columns) {
    n = rows;
    m = columns;
    const int total = m + 1;
    long double dot[kMaxCoefs + 1];  // column j with the current reflection's vector
    auto makeReflection = [&](int k, long double sumOfSquares) {
        const long double norm = sqrtl(sumOfSquares);
        if (!(norm > kRankToleranceUlps * n * LDBL_EPSILON))
            ThrowFloatingPoint(FloatingPointFault::DivideByZero);
        const long double xk = column[k].Get(k);
        const long double alpha = xk >= 0 ? -norm : norm;
        const long double vk = xk - alpha;  // v = x - alpha e_k, kept in place of the column
        column[k].Put(k, vk);
        tau[k] = -1 / (alpha * vk);
        diagonal[k] = alpha;
    };

    long double sum = 0;
    for (int i = 0; i < n; ++i) {
        const long double e = column[0].Get(i);
        sum += e * e;
    }
    makeReflection(0, sum);
    InBlocks<4>(column, 1, total, [&](auto count, PackedColumn* const* c, int j) {
        Dots<decltype(count)::value>(column[0], c, 0, n, &dot[j]);
    });
    for (int k = 0; k < m; ++k) {
        const PackedColumn& v = column[k];
        long double p[kMaxCoefs + 1];
        for (int j = k + 1; j < total; ++j) p[j] = tau[k] * dot[j];
        if (k + 1 == m) {
            PackedColumn& b = column[m];
            for (int i = k; i < n; ++i) b.Put(i, b.Get(i) - p[m] * v.Get(i));
            break;
        }
        PackedColumn& next = column[k + 1];
        next.Put(k, next.Get(k) - p[k + 1] * v.Get(k));
        sum = 0;
        for (int i = k + 1; i < n; ++i) {
            const long double e = next.Get(i) - p[k + 1] * v.Get(i);
            next.Put(i, e);
            sum += e * e;
        }
        makeReflection(k + 1, sum);
        InBlocks<2>(column, k + 2, total, [&](auto count, PackedColumn* const* c, int j) {
            ReflectAndDot<decltype(count)::value>(v, next, c, &p[j], k, n, &dot[j]);
        });
    }
}

void ExtendedQr::SolveR(long double* z) const {
    for (int k = m - 1; k >= 0; --k) {
        long double s = z[k];
        for (int j = k + 1; j < m; ++j) s -= column[j].Get(k) * z[j];
        z[k] = s / diagonal[k];
    }
}

void ExtendedQr::SolveRTransposed(long double* z) const {
    for (int k = 0; k < m; ++k) {
        long double s = z[k];
        for (int j = 0; j < k; ++j) s -= column[k].Get(j) * z[j];
        z[k] = s / diagonal[k];
    }
}

void ExtendedQr::ProjectedRightHandSide(long double* out) const {
    for (int j = 0; j < m; ++j) out[j] = column[m].Get(j);
}

}  // namespace zorvell
