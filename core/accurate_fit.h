#pragma once
// The accurate fit: least squares by Householder QR in extended precision, for
// users who want correct digits rather than the single-precision sums of
// FitPolynomial. It reads the points as the table holds them and writes only
// the coefficients; the design matrix, the x values and the other work fields
// of the table stay as they are.

#include <stdexcept>
#include <string>

#include "fitting_basis.h"
#include "point_table.h"

namespace zorvell {

// Why the points cannot give this many coefficients, although they are
// numbers the fit can take.
enum class FitRefusal {
    // The columns of the powers of u are so close to dependent that no digit
    // of the solution is determined at the working precision.
    Conditioning,
    // The polynomial is determined in powers of u, but carried back to powers
    // of x a coefficient's uncertainty under the data's rounding exceeds it
    // and matters on the points (above all where x lies far from 0 against
    // its spread). The centred form is still right.
    Mapping,
    // Fewer distinct x than coefficients.
    TooFewDistinctX,
};

// The message of a refusal for Conditioning, or for Mapping of x far from 0:
// what cannot be determined and what to do.
std::string FitRefusalMessage(FitRefusal reason, int coefCount);
// The message of a refusal for Mapping: the coefficient of x^power is not
// determined; the cause named is x far from 0 where that is measured.
std::string UndeterminedCoefficientMessage(int coefCount, int power, bool farFromZero);
// The message of a refusal for TooFewDistinctX.
std::string TooFewDistinctXMessage(int coefCount, int distinctX);

// A refused fit, with the message the user sees.
class FitRefusedError : public std::runtime_error {
public:
    FitRefusedError(FitRefusal reason, int coefCount);
    FitRefusedError(FitRefusal reason, const std::string& message);
    FitRefusal reason() const noexcept { return reason_; }

private:
    FitRefusal reason_;
};

// What one accurate fit found.
struct AccurateFit {
    // The coefficients of x^k (0 from the degree + 1 on). A coefficient whose
    // size lies within what the data leave undetermined, and whose whole
    // uncertainty is too small to matter anywhere on the points, is 0.
    long double coef[kMaxCoefs] = {};
    // The polynomial in the solver's own basis; valid after a success and
    // after a refusal for Mapping.
    bool basisValid = false;
    FittingBasis basis;
    // spread[k]: the 2-norm of row k of the linear map from a change of y to
    // the change of coef[k]; the standard error of coef[k] is about
    // sigma spread[k].
    long double spread[kMaxCoefs] = {};
    // For the coefficients' covariance: R^-1 of the scaled columns of u^j,
    // column by column (inverseR[i][j] is row j of column i), the scaling
    // exponents of those columns, R's Frobenius condition, and the map T D
    // from the scaled solution to powers of x (mapped[j][k]: x^k of column j).
    long double inverseR[kMaxCoefs][kMaxCoefs] = {};
    int columnExponent[kMaxCoefs] = {};
    long double condition = 0;
    long double mapped[kMaxCoefs][kMaxCoefs] = {};
    // After the wide reduction, R^-1 and the map T D in pairs: each entry is
    // inverseR + inverseRLo, mapped + mappedLo. Zero otherwise.
    bool inPairs = false;
    long double inverseRLo[kMaxCoefs][kMaxCoefs] = {};
    long double mappedLo[kMaxCoefs][kMaxCoefs] = {};
};

// Fits a polynomial of degree t.CoefCount - 1 to points 1..t.ParamCount.
//
// x is mapped affinely onto [-1, 1], each column of the design matrix of its
// powers is scaled to about unit size, the system is reduced by Householder
// reflections in extended precision, the solution is refined against its
// residual in pairs of doubles, and carried back to powers of x in pairs of
// extended values. Where that refinement does not converge to what the data
// determine, the reduction and the refinement are done again in pairs of
// extended values (several times slower; only for such points).
//
// Throws, and then out.coef holds zeros:
// - FloatingPointError(Overflow) when an x (at degree 1 or more), a y or a
//   coefficient lies beyond the double range;
// - FloatingPointError(InvalidOperation) when every x is the same at degree 1
//   or more;
// - FitRefusedError when the points do not determine the coefficients (see
//   FitRefusal): fewer distinct x values than coefficients, columns so close
//   to dependent that even the reduction in pairs of extended values does
//   not reach the digits the data determine, or a coefficient of x^k that
//   the data leave undetermined where that matters on the points.
// A success has earned its digits: the refinement's last measured
// correction of every coefficient lies within what the data determine of it.
// The first fit on a thread takes its work storage (about 350 KB) once.
void FitAccurately(const PointTable& t, AccurateFit& out);

// Reduces the scaled columns of a successful fit of the points of `t` again
// in pairs of extended values and gives `fit` R^-1 and its map in pairs
// (inPairs), for standard errors where the extended R^-1 leaves too few
// digits of them. Several times the fit's own cost; false where even that
// reduction finds the columns dependent. Leaves the floating-point flags as
// it found them.
bool ReduceInPairs(const PointTable& t, AccurateFit& fit);

// The coefficients alone, into coef[0..kMaxCoefs-1].
void FitAccurately(const PointTable& t, long double* coef);

// FitAccurately into t.Coef, cleared first, as FitPolynomial leaves it.
void FitPolynomialAccurately(PointTable& t);

}  // namespace zorvell
