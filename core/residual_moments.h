#pragma once
// The heavy loop of the accurate fit's refinement: the products of the
// residual of a polynomial with the powers of the points, in pairs of doubles
// (about 106 significant bits), eight points at a time in vector registers.
// Processors with fused multiply-add take a path of their own, which gives
// the same bits as the portable one: both form every product exactly.

#include "point_table.h"

namespace zorvell {

// Eight points at a time, in two groups of four; kMaxPoints is a multiple.
constexpr int kResidualLanes = 8;
static_assert(kMaxPoints % kResidualLanes == 0);

// Values held as hi + lo, one entry per point.
struct PairColumn {
    alignas(32) double hi[kMaxPoints];
    alignas(32) double lo[kMaxPoints];
};

// For the points (u_i, y_i), i < n, and the polynomial c_0 + c_1 u + ... +
// c_(m-1) u^(m-1) given as pairs: g_j = sum_i (y_i - c(u_i)) u_i^j for j < m,
// written as pairs into gHi/gLo.
void ResidualMoments(const PairColumn& u, const PairColumn& y, int n, const double* cHi, const double* cLo,
                     int m, double* gHi, double* gLo);

// The same, always on the portable path.
void ResidualMomentsPortable(const PairColumn& u, const PairColumn& y, int n, const double* cHi,
                             const double* cLo, int m, double* gHi, double* gLo);

// With a weight per point: g_j = sum_i w_i (y_i - c(u_i)) u_i^j, each
// residual multiplied by its weight in pairs before its products with the
// powers of u. Entries of w from n on must be 0 (to the arrays' end).
void WeightedResidualMoments(const PairColumn& u, const PairColumn& y, const PairColumn& w, int n,
                             const double* cHi, const double* cLo, int m, double* gHi, double* gLo);

// The same, always on the portable path.
void WeightedResidualMomentsPortable(const PairColumn& u, const PairColumn& y, const PairColumn& w, int n,
                                     const double* cHi, const double* cLo, int m, double* gHi, double* gLo);

// Whether ResidualMoments and WeightedResidualMoments take the fused
// multiply-add path on this processor.
bool ResidualMomentsUseFusedPath();

}  // namespace zorvell
