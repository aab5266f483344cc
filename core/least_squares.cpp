#include "least_squares.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "fp_environment.h"
#include "power.h"

namespace zorvell {

namespace {

// Every running sum of the fit is held in single precision: each partial sum is
// formed in extended precision and rounded to single at once.
inline float Single(long double v) { return static_cast<float>(v); }

// Square root of a running sum, rounded to single.
inline float SingleSqrt(float s) { return Single(sqrtl(static_cast<long double>(s))); }

// Sum of squares of a column, each square taken by the power function
// (so each entry is rounded to double first).
float SumOfSquares(const long double* column, int n) {
    float s = 0;
    for (int j = 0; j < n; ++j) s = Single(Power(column[j], 2) + s);
    return s;
}

// A zero norm: the first division raises division by zero, or an invalid
// operation when the dividend is zero as well.
[[noreturn]] void ThrowZeroNorm(long double firstEntry) {
    ThrowFloatingPoint(firstEntry == 0 ? FloatingPointFault::InvalidOperation
                                       : FloatingPointFault::DivideByZero);
}

void DivideColumn(long double* target, const long double* source, int n, float norm) {
    if (norm == 0) ThrowZeroNorm(source[0]);
    const long double nu = norm;
    for (int j = 0; j < n; ++j) target[j] = source[j] / nu;
}

// First column: q1 = column of ones / its norm.
void NormalizeFirstColumn(PointTable& t) {
    const int n = t.ParamCount;
    const float nu = SingleSqrt(SumOfSquares(t.DesignMatrix[0], n));
    ThrowOnFloatingPointFlags();
    t.UpperFactor[0][0] = nu;
    DivideColumn(t.OrthoBasis[0], t.DesignMatrix[0], n, nu);
}

// ---------------------------------------------------------------------------
// The fast form. It performs, for every column, exactly the operations of
// OrthonormalizeByColumns in the same order; only the order between different
// columns differs, and the residual columns are stored differently between
// two steps. Whenever that storage could have lost a bit, or any flag was
// raised, it gives up and the caller redoes the work column by column.
//
// Where the time goes: every operation of the fit needs the 80-bit unit, and
// an 80-bit load or store costs several times a 64-bit one. The residual
// columns are read and written once per step, so a residual waiting for its
// next step is kept as two doubles, hi + lo, in the 16 bytes of its OrthoBasis
// entry: hi is the value rounded to double, lo the rest, at most 11 bits, and
// hi + lo gives the extended value back exactly. The split is exact for 0 and
// for every value from 2^-1010 up to the largest double: lo's lowest bit is
// then no finer than the smallest subnormal double. Above, storing hi raises
// overflow; below, the passes check for themselves.
// ---------------------------------------------------------------------------

static_assert(LDBL_MANT_DIG == 64, "the fit stores x87 extended values");

using AliasedDouble = double __attribute__((may_alias));

inline AliasedDouble* SplitColumn(long double* column) { return reinterpret_cast<AliasedDouble*>(column); }

inline long double LoadSplit(const AliasedDouble* column, int j) {
    return static_cast<long double>(column[2 * j]) + static_cast<long double>(column[2 * j + 1]);
}

// The split is exact for 0 and from here up.
constexpr long double kExactSplitFloor = 0x1p-1010L;

inline bool SplitsExactly(long double v) { return !(fabsl(v) < kExactSplitFloor) || v == 0; }

// Checking every result on the x87 unit costs a quarter of the fit, so the
// fit checks the operand instead: if |w| >= 2^-944, then w - X rounded to extended
// is 0 or at least 2^-1008 in magnitude for any extended X (within a factor of
// two of each other their difference is exact and a multiple of 2^-1008,
// otherwise it is at least 2^-946). Only smaller or zero operands need the
// result checked. The test reads the exponent bits, off the x87 unit.
constexpr int kWideOperandExponent = -944;

using AliasedBits16 = std::uint16_t __attribute__((may_alias));
using AliasedBits64 = std::uint64_t __attribute__((may_alias));

inline bool IsWideOperand(const long double* w) {
    const unsigned biased = reinterpret_cast<const AliasedBits16*>(w)[4] & 0x7FFFu;  // x87 layout
    return biased >= static_cast<unsigned>(16383 + kWideOperandExponent);
}

// The split's hi decides: |hi| >= 2^-944 means |w| > 2^-945, enough for the
// bound above with 2^-1009 in place of 2^-1008.
inline bool IsWideOperand(const AliasedDouble* entry) {
    const std::uint64_t biased = (reinterpret_cast<const AliasedBits64*>(entry)[0] >> 52) & 0x7FFu;
    return biased >= static_cast<std::uint64_t>(1023 + kWideOperandExponent);
}

// hi := v rounded to double; lo := (v - hi) rounded to double. Written out
// because the compiler would pass hi and lo through a stack slot and read them
// back as one 16-byte word, which the processor cannot forward from two 8-byte
// stores. st(7) is clobbered to leave room for the copy of v.
inline void StoreSplit(AliasedDouble* column, int j, long double v) {
    AliasedDouble* entry = column + 2 * j;
#if defined(__clang__)
    // Clang takes no x87 clobber list; the same two roundings in plain code
    // (the fuzzers' build, where speed does not matter).
    const double hi = static_cast<double>(v);
    entry[0] = hi;
    entry[1] = static_cast<double>(v - hi);
#else
    __asm__(
        "fstl %0\n\t"
        "fld %%st(0)\n\t"
        "fsubl %0\n\t"
        "fstpl %1"
        : "=m"(entry[0]), "=m"(entry[1])
        : "t"(v)
        : "st(7)");
#endif
}

constexpr int kSplitColumnStride = 2 * kMaxPoints;  // doubles from one OrthoBasis column to the next

bool GiveUp() { return std::fetestexcept(kWatchedFloatingPointFlags) != 0; }

// The power function's square of x when it squares the double b = x by one
// multiplication, or b is 0; false for the rare bases it treats otherwise.
inline bool TrySquare(double b, long double& square) {
    if (b == 0) {
        square = 0;
        return true;
    }
    if (!SquaresAndMultiplies(b, 2)) return false;
    const long double base = b;
    square = base * base;
    return true;
}

bool TrySingleNorm(float sumOfSquares, float& norm) {
    norm = SingleSqrt(sumOfSquares);
    return !GiveUp() && norm > 0;
}

// Column 1's norm. The design matrix's column 1 is all ones: then every
// square is 1 and every partial sum j is exact in single precision, so the
// sum is the point count, with no need to wait on one sum after the other.
bool TryFirstNorm(const PointTable& t, float& norm) {
    const long double* column = t.DesignMatrix[0];
    bool allOnes = true;
    for (int j = 0; j < t.ParamCount; ++j) allOnes &= column[j] == 1;
    static_assert(kMaxPoints < (1 << FLT_MANT_DIG), "every count is a single-precision integer");
    if (allOnes) return TrySingleNorm(static_cast<float>(t.ParamCount), norm);
    float s = 0;
    for (int j = 0; j < t.ParamCount; ++j) {
        long double square;
        if (!TrySquare(static_cast<double>(column[j]), square)) return false;
        s = Single(square + s);
    }
    return TrySingleNorm(s, norm);
}

// Running sums of the projections of y, one per orthonormal column, filled
// by the passes that hold that column in hand; null when only orthonormalising.
using Projections = float*;

// q1 := column 1 / its norm, and in the same pass the dot products of every
// other design column with q1 (and y's projection on q1), all running sums
// side by side.
void NormalizeFirstAndProject(PointTable& t, Projections projections) {
    const int n = t.ParamCount;
    const int count = t.CoefCount - 1;
    const long double nu = static_cast<float>(t.UpperFactor[0][0]);
    float rho[kMaxCoefs] = {};
    float onY = 0;
    for (int j = 0; j < n; ++j) {
        const long double b = t.DesignMatrix[0][j] / nu;
        t.OrthoBasis[0][j] = b;
        if (projections) onY = Single(b * t.ActualY[j] + onY);
        for (int c = 0; c < count; ++c) rho[c] = Single(t.DesignMatrix[1 + c][j] * b + rho[c]);
    }
    for (int c = 0; c < count; ++c) t.UpperFactor[0][1 + c] = rho[c];
    if (projections) projections[0] = onY;
}

// Step i's subtraction on column i + 1, with the sum of squares of the result
// for its norm, and y's projection on q(i) when i > 0. This pass waits on the
// latency of its running sums; the projection rides along for free. The last
// column's residual goes to WorkColumn, the others stay split.
template <bool FromDesign, bool Last>
bool TryReduceNext(PointTable& t, int i, float& norm, Projections projections) {
    const int n = t.ParamCount;
    const long double* q = t.OrthoBasis[i];
    const long double p = static_cast<float>(t.UpperFactor[i][i + 1]);
    AliasedDouble* column = SplitColumn(t.OrthoBasis[i + 1]);
    const bool project = projections && i > 0;
    float s = 0;
    float onY = 0;
    for (int j = 0; j < n; ++j) {
        const long double a = q[j];
        if (project) onY = Single(a * t.ActualY[j] + onY);
        const long double w = FromDesign ? t.DesignMatrix[i + 1][j] : LoadSplit(column, j);
        const long double v = w - a * p;
        double b;  // v rounded to double, the base of the power function
        if (Last) {
            t.WorkColumn[j] = v;
            b = static_cast<double>(v);
        } else {
            StoreSplit(column, j, v);
            b = column[2 * j];
            // A base the square takes by one multiplication lies far above
            // the split's floor; only a zero base needs v itself checked.
            if (b == 0 && v != 0) return false;
        }
        long double square;
        if (!TrySquare(b, square)) return false;
        s = Single(square + s);
    }
    if (project) projections[i] = onY;
    return TrySingleNorm(s, norm);
}

// The last q := WorkColumn / its norm, with y's projection on it.
void DivideLast(PointTable& t, float norm, Projections projections) {
    const int n = t.ParamCount;
    const int k = t.CoefCount - 1;
    const long double nu = norm;
    long double* q = t.OrthoBasis[k];
    float onY = 0;
    for (int j = 0; j < n; ++j) {
        const long double b = t.WorkColumn[j] / nu;
        q[j] = b;
        if (projections) onY = Single(b * t.ActualY[j] + onY);
    }
    if (projections) projections[k] = onY;
}

// One pass over the rows that normalises column i + 1 into q(i+1), finishes
// step i for every later column (w := w - q(i) * rho) and starts step i + 1 on
// it (the dot product of the new w with q(i+1)). The new w is the one just
// stored, so fusing changes no operation; the running sums of all the columns
// side by side hide each other's latency.
template <bool FromDesign>
bool TryReduceAndProject(PointTable& t, int i) {
    const int n = t.ParamCount;
    const int first = i + 2;
    const int count = t.CoefCount - first;
    const long double nu = static_cast<float>(t.UpperFactor[i + 1][i + 1]);
    float p[kMaxCoefs];
    float rho[kMaxCoefs];
    for (int c = 0; c < count; ++c) {
        p[c] = static_cast<float>(t.UpperFactor[i][first + c]);
        rho[c] = 0;
    }
    const long double* qOld = t.OrthoBasis[i];
    long double* qNew = t.OrthoBasis[i + 1];
    const AliasedDouble* next = SplitColumn(qNew);
    AliasedDouble* later = SplitColumn(t.OrthoBasis[first]);
    bool exact = true;
    for (int j = 0; j < n; ++j) {
        const long double a = qOld[j];
        const long double b = LoadSplit(next, j) / nu;
        qNew[j] = b;
        for (int c = 0; c < count; ++c) {
            AliasedDouble* column = later + c * kSplitColumnStride;
            const bool wide =
                FromDesign ? IsWideOperand(&t.DesignMatrix[first + c][j]) : IsWideOperand(column + 2 * j);
            const long double w = FromDesign ? t.DesignMatrix[first + c][j] : LoadSplit(column, j);
            const long double v = w - a * p[c];
            if (!wide) [[unlikely]]
                exact &= SplitsExactly(v);
            StoreSplit(column, j, v);
            rho[c] = Single(v * b + rho[c]);
        }
    }
    for (int c = 0; c < count; ++c) t.UpperFactor[i + 1][first + c] = rho[c];
    return exact;
}

// The fast orthonormalisation, with y's projections into `projections` when
// given. False when it gave up.
bool TryFastForm(PointTable& t, Projections projections) {
    const int m = t.CoefCount;
    std::feclearexcept(kWatchedFloatingPointFlags);
    float nu;
    if (!TryFirstNorm(t, nu)) return false;
    t.UpperFactor[0][0] = nu;
    NormalizeFirstAndProject(t, projections);
    if (GiveUp()) return false;
    for (int i = 0; i + 1 < m; ++i) {
        const bool last = i + 2 == m;
        bool reduced;
        if (i == 0) {
            reduced = last ? TryReduceNext<true, true>(t, i, nu, projections)
                           : TryReduceNext<true, false>(t, i, nu, projections);
        } else {
            reduced = last ? TryReduceNext<false, true>(t, i, nu, projections)
                           : TryReduceNext<false, false>(t, i, nu, projections);
        }
        if (!reduced) return false;
        t.UpperFactor[i + 1][i + 1] = nu;
        if (last) {
            DivideLast(t, nu, projections);
        } else if (!(i == 0 ? TryReduceAndProject<true>(t, i) : TryReduceAndProject<false>(t, i))) {
            return false;
        }
        if (GiveUp()) return false;
    }
    return true;
}

void ProjectByColumns(PointTable& t) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    for (int i = 0; i < m; ++i) {
        const long double* q = t.OrthoBasis[i];
        float s = 0;
        for (int j = 0; j < n; ++j) s = Single(q[j] * t.ActualY[j] + s);
        ThrowOnFloatingPointFlags();
        t.ProjectedY[i] = s;
    }
}

void BackSubstitute(PointTable& t) {
    const int m = t.CoefCount;
    t.Coef[m - 1] = t.ProjectedY[m - 1] / t.UpperFactor[m - 1][m - 1];
    ThrowOnFloatingPointFlags();
    for (int i = m - 2; i >= 0; --i) {
        float s = Single(t.ProjectedY[i]);
        for (int k = i + 1; k < m; ++k) s = Single(s - t.UpperFactor[i][k] * t.Coef[k]);
        ThrowOnFloatingPointFlags();
        t.Coef[i] = s / t.UpperFactor[i][i];
    }
}

}  // namespace

void ClearCoefficients(PointTable& t) {
    for (long double& c : t.Coef) c = 0;
}

void BuildDesignMatrix(PointTable& t) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    // Only a base above 1 that the power function does not square and
    // multiply can overflow. Without one, nothing can fail and the columns
    // can be filled one after the other, every power from the one of half its
    // exponent, exactly as the power function's square-and-multiply reaches it.
    bool mayOverflow = false;
    bool allSquareAndMultiply = true;
    for (int r = 0; r < n && m >= 2; ++r) {
        const double b = static_cast<double>(t.DesignMatrix[1][r]);
        if (SquaresAndMultiplies(b, m - 1)) continue;
        allSquareAndMultiply = false;
        if (std::fabs(b) > 1) mayOverflow = true;
    }
    if (!mayOverflow) {
        for (int r = 0; r < n; ++r) {
            t.DesignMatrix[0][r] = 1;
            if (m >= 2) t.DesignMatrix[1][r] = static_cast<double>(t.DesignMatrix[1][r]);
        }
        // x^(2k+1) = (x^k * x^k) * x: the product in brackets is x^(2k), so
        // each odd power is the even one before it times x, in the same pass.
        const long double* base = t.DesignMatrix[1];
        for (int c = 2; c < m; c += 2) {
            const long double* half = t.DesignMatrix[c / 2];
            long double* even = t.DesignMatrix[c];
            if (c + 1 < m) {
                long double* odd = t.DesignMatrix[c + 1];
                for (int r = 0; r < n; ++r) {
                    const long double square = half[r] * half[r];
                    even[r] = square;
                    odd[r] = square * base[r];
                }
            } else {
                for (int r = 0; r < n; ++r) even[r] = half[r] * half[r];
            }
        }
        // Rows of zero, tiny or very small bases take the power function's own values.
        for (int r = 0; r < n && !allSquareAndMultiply; ++r) {
            const double b = static_cast<double>(base[r]);
            if (SquaresAndMultiplies(b, m - 1)) continue;
            for (int c = 1; c < m; ++c) t.DesignMatrix[c][r] = Power(b, c);
        }
        return;
    }
    for (int r = 0; r < n; ++r) {
        t.DesignMatrix[0][r] = 1;
        // Column 2 first: it replaces x by its double-rounded value, which the
        // later columns take as their base.
        for (int c = 1; c < m; ++c) t.DesignMatrix[c][r] = Power(t.DesignMatrix[1][r], c);
    }
}

void OrthonormalizeByColumns(PointTable& t) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    ClearFloatingPointFlags();
    NormalizeFirstColumn(t);
    for (int k = 1; k < m; ++k) {
        for (int j = 0; j < n; ++j) t.WorkColumn[j] = t.DesignMatrix[k][j];
        for (int i = 0; i < k; ++i) {
            const long double* q = t.OrthoBasis[i];
            float rho = 0;
            for (int j = 0; j < n; ++j) rho = Single(t.WorkColumn[j] * q[j] + rho);
            ThrowOnFloatingPointFlags();
            t.UpperFactor[i][k] = rho;
            const long double p = rho;
            for (int j = 0; j < n; ++j) t.WorkColumn[j] = t.WorkColumn[j] - q[j] * p;
        }
        const float nu = SingleSqrt(SumOfSquares(t.WorkColumn, n));
        ThrowOnFloatingPointFlags();
        DivideColumn(t.OrthoBasis[k], t.WorkColumn, n, nu);
        t.UpperFactor[k][k] = nu;
    }
}

bool TryOrthonormalizeFast(PointTable& t) { return TryFastForm(t, nullptr); }

void Orthonormalize(PointTable& t) {
    if (!TryOrthonormalizeFast(t)) OrthonormalizeByColumns(t);
}

void SolveCoefficientsByColumns(PointTable& t) {
    OrthonormalizeByColumns(t);
    ProjectByColumns(t);
    BackSubstitute(t);
}

// Orthonormalize and the projections of y in one go: the fast form fills in
// each projection in a pass that holds its column anyway. If it gives up, the
// plain form does both, failing where it fails.
void SolveCoefficients(PointTable& t) {
    float projections[kMaxCoefs];
    if (TryFastForm(t, projections)) {
        for (int i = 0; i < t.CoefCount; ++i) t.ProjectedY[i] = projections[i];
    } else {
        OrthonormalizeByColumns(t);
        ProjectByColumns(t);
    }
    BackSubstitute(t);
}

void FitPolynomial(PointTable& t) {
    ClearCoefficients(t);
    BuildDesignMatrix(t);
    SolveCoefficients(t);
}

}  // namespace zorvell
