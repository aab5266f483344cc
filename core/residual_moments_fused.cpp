// Built with AVX2 and FMA (see CMakeLists.txt) and only called where the
// processor has them. Nothing from here may be inlined elsewhere: the body is
// instantiated for a type local to this file.

#if defined(__x86_64__)

#include <immintrin.h>

#include "residual_moments.h"
#include "residual_moments_body.h"

namespace zorvell {

void ResidualMomentsFused(const PairColumn& u, const PairColumn& y, int n, const double* cHi,
                          const double* cLo, int m, double* gHi, double* gLo);
void WeightedResidualMomentsFused(const PairColumn& u, const PairColumn& y, const PairColumn& w, int n,
                                  const double* cHi, const double* cLo, int m, double* gHi, double* gLo);

namespace {

// The fused multiply-subtract gives the rounding error of a product exactly.
struct FusedArith {
    using Vec = __m256d;
    [[gnu::always_inline]] static void TwoProduct(Vec a, Vec b, Vec& p, Vec& e) {
        p = a * b;
        e = _mm256_fmsub_pd(a, b, p);
    }
};

}  // namespace

void ResidualMomentsFused(const PairColumn& u, const PairColumn& y, int n, const double* cHi,
                          const double* cLo, int m, double* gHi, double* gLo) {
    residual_moments::Body<FusedArith>(u, y, nullptr, n, cHi, cLo, m, gHi, gLo);
}

void WeightedResidualMomentsFused(const PairColumn& u, const PairColumn& y, const PairColumn& w, int n,
                                  const double* cHi, const double* cLo, int m, double* gHi, double* gLo) {
    residual_moments::Body<FusedArith, true>(u, y, &w, n, cHi, cLo, m, gHi, gLo);
}

}  // namespace zorvell

#endif
