/*
 * Runs the accurate fit for FitSolver::Accurate and the standard fit for every other value.
 */
#include "fit_solver.h"

#include "accurate_fit.h"
#include "least_squares.h"

namespace zorvell {

void FitPolynomial(PointTable& t, FitSolver solver) {
    if (solver == FitSolver::Accurate) {
        FitPolynomialAccurately(t);
    } else {
        FitPolynomial(t);
    }
}

}  // namespace zorvell
