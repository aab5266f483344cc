#pragma once
// The body of ResidualMoments, compiled once per instruction set. Everything
// here is a template on the caller's `Arith`, a type local to its file, so
// that the two compilations never share a function.
//
// Arith provides `Vec` (four doubles) and `TwoProduct(a, b, p, e)`: p = a * b
// rounded and e = a * b - p exactly. `kWeighted` multiplies each residual by
// its point's weight in pairs; without it the residual is taken as it is, and
// that instantiation is the plain routine's, operation for operation.

#include <cstring>

#include "residual_moments.h"

namespace zorvell::residual_moments {

template <class Arith>
struct Lanes {
    typename Arith::Vec hi;
    typename Arith::Vec lo;
};

template <class Arith>
[[gnu::always_inline]] inline Lanes<Arith> QuickTwoSum(typename Arith::Vec a, typename Arith::Vec b) {
    const typename Arith::Vec s = a + b;
    return {s, b - (s - a)};
}

// The sum with an error of about one unit of the lower word of the larger
// operand; in a cancellation that is what the operands carry anyway.
template <class Arith>
[[gnu::always_inline]] inline Lanes<Arith> Add(Lanes<Arith> a, Lanes<Arith> b) {
    using Vec = typename Arith::Vec;
    const Vec s = a.hi + b.hi;
    const Vec bb = s - a.hi;
    const Vec e = (a.hi - (s - bb)) + (b.hi - bb);
    return QuickTwoSum<Arith>(s, e + (a.lo + b.lo));
}

template <class Arith>
[[gnu::always_inline]] inline Lanes<Arith> Multiply(Lanes<Arith> a, Lanes<Arith> b) {
    using Vec = typename Arith::Vec;
    Vec p, e;
    Arith::TwoProduct(a.hi, b.hi, p, e);
    return QuickTwoSum<Arith>(p, e + (a.hi * b.lo + a.lo * b.hi));
}

template <class Arith>
[[gnu::always_inline]] inline typename Arith::Vec Load(const double* p) {
    typename Arith::Vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class Arith>
[[gnu::always_inline]] inline typename Arith::Vec Spread(double v) {
    return typename Arith::Vec{v, v, v, v};
}

// One scalar sum of pairs, for combining the lanes in a fixed order.
template <class Arith>
inline void AddPair(double& hi, double& lo, double bHi, double bLo) {
    const double s = hi + bHi;
    const double bb = s - hi;
    const double e = (hi - (s - bb)) + (bHi - bb) + (lo + bLo);
    hi = s + e;
    lo = e - (hi - s);
}

// The residual of one group of four points, and its products with the powers
// of u added into g. Two groups go side by side so that their chains of
// dependent operations overlap.
template <class Arith, bool kWeighted>
[[gnu::always_inline]] inline void AddGroups(const PairColumn& u, const PairColumn& y, const PairColumn* w,
                                             int n, int i, const Lanes<Arith>* c, int m, Lanes<Arith>* g) {
    using Vec = typename Arith::Vec;
    const Vec lane{0, 1, 2, 3};
    Lanes<Arith> ua, ub, pa, pb;
    Vec wa, wb;
    auto load = [&](int at, Lanes<Arith>& ui, Lanes<Arith>& yi, Vec& weight) {
        // Lanes past the last point weigh 0; the arrays reach that far.
        weight = lane < Spread<Arith>(n - at) ? Spread<Arith>(1) : Spread<Arith>(0);
        ui = {Load<Arith>(u.hi + at), Load<Arith>(u.lo + at)};
        yi = {Load<Arith>(y.hi + at), Load<Arith>(y.lo + at)};
    };
    Lanes<Arith> ya, yb;
    load(i, ua, ya, wa);
    load(i + kResidualLanes / 2, ub, yb, wb);
    pa = c[m - 1];
    pb = c[m - 1];
    for (int j = m - 2; j >= 0; --j) {
        pa = Add(Multiply(pa, ua), c[j]);
        pb = Add(Multiply(pb, ub), c[j]);
    }
    const Lanes<Arith> da = Add(ya, Lanes<Arith>{-pa.hi, -pa.lo});
    const Lanes<Arith> db = Add(yb, Lanes<Arith>{-pb.hi, -pb.lo});
    Lanes<Arith> qa, qb;
    if constexpr (kWeighted) {
        // Past the last point the weights are 0, which clears those lanes too.
        const int at = i + kResidualLanes / 2;
        qa = Multiply(da, Lanes<Arith>{Load<Arith>(w->hi + i), Load<Arith>(w->lo + i)});
        qb = Multiply(db, Lanes<Arith>{Load<Arith>(w->hi + at), Load<Arith>(w->lo + at)});
    } else {
        qa = {da.hi * wa, da.lo * wa};
        qb = {db.hi * wb, db.lo * wb};
    }
    g[0] = Add(g[0], Add(qa, qb));
    for (int j = 1; j < m; ++j) {
        qa = Multiply(qa, ua);
        qb = Multiply(qb, ub);
        g[j] = Add(g[j], Add(qa, qb));
    }
}

template <class Arith, bool kWeighted = false>
void Body(const PairColumn& u, const PairColumn& y, const PairColumn* w, int n, const double* cHi,
          const double* cLo, int m, double* gHi, double* gLo) {
    using Vec = typename Arith::Vec;
    Lanes<Arith> c[kMaxCoefs];
    Lanes<Arith> g[kMaxCoefs];
    for (int j = 0; j < m; ++j) {
        c[j] = {Spread<Arith>(cHi[j]), Spread<Arith>(cLo[j])};
        g[j] = {Vec{}, Vec{}};
    }
    for (int i = 0; i < n; i += kResidualLanes) AddGroups<Arith, kWeighted>(u, y, w, n, i, c, m, g);
    for (int j = 0; j < m; ++j) {
        double hi = g[j].hi[0];
        double lo = g[j].lo[0];
        for (int l = 1; l < kResidualLanes / 2; ++l) AddPair<Arith>(hi, lo, g[j].hi[l], g[j].lo[l]);
        gHi[j] = hi;
        gLo[j] = lo;
    }
}

}  // namespace zorvell::residual_moments
