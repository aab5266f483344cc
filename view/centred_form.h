#pragma once
// The accurate fit written in its own basis, for use elsewhere: far from 0
// the coefficients of powers of x, rounded to any number of digits, no
// longer reproduce the fit, while this form does.

#include "core/fitting_basis.h"

#include <string>
#include <vector>

namespace zorvell {

// "formula<TAB>y = Σ b_k ((x − c)/s)^k", "c<TAB>…", "s<TAB>…", then
// "b0<TAB>…" up to the degree. c and s are the basis's own doubles and b_k
// its coefficients rounded to double, all with 17 significant digits, which
// give each double back exactly.
std::vector<std::string> CentredFormLines(const FittingBasis& basis);

}  // namespace zorvell
