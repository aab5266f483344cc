#pragma once
// The points the benchmarks work on, the same on every run and machine:
// n = 8 is the program's own sample; any other n spreads the points evenly
// over [-1, 1] on a parabola with a fixed pseudo-random noise, nowhere near
// overflow even at degree 20. Every value is a double, so a peer working in
// doubles gets exactly the same points.

#include <cstdint>

#include "core/point_table.h"

namespace zorvell::bench {

constexpr int kSamplePoints = 8;

inline void LoadBenchPoints(PointTable& t, int n) {
    if (n == kSamplePoints) {
        const int coefCount = t.CoefCount;
        t.LoadDefaultData();
        t.CoefCount = coefCount;
        return;
    }
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
    t.ParamCount = n;
    for (int i = 1; i <= n; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        const double noise = (static_cast<double>(seed >> 11) * 0x1p-53 - 0.5) * 0.1;
        const double x = -1 + 2.0 * (i - 1) / (n - 1);
        t.SetX(i, x);
        t.SetY(i, 3 * x * x - x + 2 + noise);
    }
}

}  // namespace zorvell::bench
