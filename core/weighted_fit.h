#pragma once
// The weighted fit: least squares with a weight per point, points set aside,
// and coefficients of x^k held at given values (A0 = 0 fits through the
// origin). It is the accurate fit's method on the whitened problem, sqrt(w) y
// on sqrt(w) times the scaled powers of u, with each held coefficient a
// linear constraint on the coefficients of those powers; its successes have
// earned their digits as the accurate fit's have, and it refuses as that one
// does.

#include <stdexcept>
#include <string>

#include "accurate_fit.h"
#include "fitting_basis.h"
#include "point_table.h"

namespace zorvell {

// What the user asks of a fit besides the points and the degree.
struct WeightedFitRequest {
    // weight[i - 1] for point i: finite and above 0 for every point in use.
    long double weight[kMaxPoints];
    // Points set aside take no part (their weights are not read).
    bool excluded[kMaxPoints] = {};
    // held[k]: the coefficient of x^k is heldValue[k], not fitted.
    bool held[kMaxCoefs] = {};
    long double heldValue[kMaxCoefs] = {};

    // Every weight 1, every point in use, nothing held: the accurate fit.
    WeightedFitRequest();
    void Hold(int power, long double value);
    void HoldThroughOrigin() { Hold(0, 0); }
    int HeldCount() const;
};

// Why a request cannot be fitted at all, whatever the solver.
enum class WeightedFitFault {
    InvalidWeight,  // a weight not finite, or not above 0
    HeldBeyondDegree,  // a held power the polynomial does not have
    NothingFree,  // every coefficient held: nothing to fit
    TooFewPoints,  // fewer points in use than free coefficients
};

class WeightedFitRequestError : public std::invalid_argument {
public:
    WeightedFitRequestError(WeightedFitFault fault, const std::string& message);
    WeightedFitFault fault() const noexcept { return fault_; }

private:
    WeightedFitFault fault_;
};

// What one weighted fit found, with the points it used.
struct WeightedFit {
    int coefCount = 0;  // m: the degree + 1
    int freeCount = 0;  // p: coefficients fitted
    int freePower[kMaxCoefs] = {};  // the power of each, ascending
    bool held[kMaxCoefs] = {};
    // The coefficients of x^k (held ones exactly their values).
    long double coef[kMaxCoefs] = {};
    // The polynomial in the solver's basis, as the accurate fit's.
    FittingBasis basis;
    // The points in use, in table order, and their weights.
    int pointCount = 0;
    int point[kMaxPoints] = {};  // the table's number of each, from 1
    long double x[kMaxPoints] = {};
    long double y[kMaxPoints] = {};
    long double weight[kMaxPoints] = {};
    bool weighted = false;  // false when every weight is 1
    // (Phi^T W Phi)^-1 over the free coefficients of x^k, indexed by power:
    // their covariance for unit variance of sqrt(w) y.
    long double covariance[kMaxCoefs][kMaxCoefs] = {};
    // For phi^T (Phi^T W Phi)^-1 phi at any x: with q the scaled powers of u
    // there, q_j = u^j 2^-columnExponent[j], the form is the squared norm of
    // rowMap q (rowMap has freeCount rows of coefCount entries). The last
    // exponent used is y's: coefCount + 1 in all.
    int columnExponent[kMaxCoefs + 1] = {};
    long double rowMap[kMaxCoefs][kMaxCoefs] = {};

    // phi^T (Phi^T W Phi)^-1 phi at x, in the fit's basis.
    long double CovarianceForm(long double x) const;
};

// Fits the points of `t` in use at degree t.CoefCount - 1 under `request`.
// With every weight 1, no point set aside and nothing held it is
// FitAccurately itself, with the same coefficients to the bit.
//
// Throws WeightedFitRequestError for a request that cannot be fitted (the
// message names the point or the coefficient), and what FitAccurately
// throws: FloatingPointError for values beyond the double range or one x
// for every point in use, FitRefusedError where the points do not determine
// the free coefficients to the digits they must earn.
void FitWeighted(const PointTable& t, const WeightedFitRequest& request, WeightedFit& out);

}  // namespace zorvell
