#pragma once
// How many significant digits two sets of coefficients share.

namespace zorvell {

// The most SharedSignificantDigits reports: the digits a coefficient is shown with.
constexpr int kMostSharedDigits = 15;

// For the first `count` coefficients: the smallest over them of
// floor(-log10(|a - b| / |b|)), a being `shown` and b `reference`, where a
// coefficient whose reference is 0 is measured against the largest |b|
// instead. At most kMostSharedDigits (equal values reach it) and at least 0.
int SharedSignificantDigits(const long double* shown, const long double* reference, int count);

}  // namespace zorvell
