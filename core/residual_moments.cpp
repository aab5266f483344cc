/*
 * Picks at run time between two builds of the residual-moment loop and supplies the portable one.
 * The public functions consult a cached processor check, then hand their arguments on unchanged,
 * either to the fused versions or to the portable ones, which instantiate the shared body with
 * Dekker's product as its arithmetic. That cached answer is the only state kept here, so the calls
 * may come in any order.
 */
#include "residual_moments.h"

// The four-lane vectors never cross a call here (every helper is inlined), so
// the note that passing them without AVX changes the calling convention does
// not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "residual_moments_body.h"

namespace zorvell {

#if defined(__x86_64__)
// In residual_moments_fused.cpp, built for processors with AVX2 and FMA.
void ResidualMomentsFused(const PairColumn& u, const PairColumn& y, int n, const double* cHi,
                          const double* cLo, int m, double* gHi, double* gLo);
void WeightedResidualMomentsFused(const PairColumn& u, const PairColumn& y, const PairColumn& w, int n,
                                  const double* cHi, const double* cLo, int m, double* gHi, double* gLo);
#endif

namespace {

typedef double Vec4 __attribute__((vector_size(32)));

// Dekker's product: exact through splitting each factor into halves of 26
// bits, with plain multiplications.
struct PortableArith {
    using Vec = Vec4;
    // Gives p + e = a * b exactly while nothing overflows or underflows. With a = b = 2^30 + 1, p
    // rounds to 2^60 + 2^31 and e recovers the lost 1.
    [[gnu::always_inline]] static void TwoProduct(Vec a, Vec b, Vec& p, Vec& e) {
        const Vec splitter = {134217729.0, 134217729.0, 134217729.0, 134217729.0};  // 2^27 + 1
        p = a * b;
        const Vec ca = splitter * a;
        // The rounding of ca - a is what cuts off the low bits: 2^30 + 1 splits into 2^30 and 1.
        // Algebraic simplification would turn ah into a and al into 0, so this must not be built
        // with reassociating float options.
        const Vec ah = ca - (ca - a);
        const Vec al = a - ah;
        const Vec cb = splitter * b;
        const Vec bh = cb - (cb - b);
        const Vec bl = b - bh;
        e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    }
};

bool DetectFusedPath() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    // Both features are required, because the fused build may use instructions from either set.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

}  // namespace

void ResidualMomentsPortable(const PairColumn& u, const PairColumn& y, int n, const double* cHi,
                             const double* cLo, int m, double* gHi, double* gLo) {
    // The null weight column goes with the unweighted instantiation; the weighted one below passes
    // true and a real column.
    residual_moments::Body<PortableArith>(u, y, nullptr, n, cHi, cLo, m, gHi, gLo);
}

void WeightedResidualMomentsPortable(const PairColumn& u, const PairColumn& y, const PairColumn& w, int n,
                                     const double* cHi, const double* cLo, int m, double* gHi, double* gLo) {
    residual_moments::Body<PortableArith, true>(u, y, &w, n, cHi, cLo, m, gHi, gLo);
}

bool ResidualMomentsUseFusedPath() {
    // Detection runs once, on the first call; initialisation of a local static is thread-safe.
    static const bool fused = DetectFusedPath();
    return fused;
}

void ResidualMoments(const PairColumn& u, const PairColumn& y, int n, const double* cHi, const double* cLo,
                     int m, double* gHi, double* gLo) {
#if defined(__x86_64__)
    if (ResidualMomentsUseFusedPath()) {
        ResidualMomentsFused(u, y, n, cHi, cLo, m, gHi, gLo);
        return;
    }
#endif
    ResidualMomentsPortable(u, y, n, cHi, cLo, m, gHi, gLo);
}

void WeightedResidualMoments(const PairColumn& u, const PairColumn& y, const PairColumn& w, int n,
                             const double* cHi, const double* cLo, int m, double* gHi, double* gLo) {
#if defined(__x86_64__)
    if (ResidualMomentsUseFusedPath()) {
        WeightedResidualMomentsFused(u, y, w, n, cHi, cLo, m, gHi, gLo);
        return;
    }
#endif
    WeightedResidualMomentsPortable(u, y, w, n, cHi, cLo, m, gHi, gLo);
}

}  // namespace zorvell
