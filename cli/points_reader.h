#pragma once
// Plain point lists for zorvell-fit: one point a line, x and y separated by
// blanks, a tab or one comma; blank lines and lines starting with '#' skipped.

#include <istream>
#include <stdexcept>
#include <string>

#include "core/point_table.h"

namespace zorvell {

class PointsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads every point into the table (ParamCount set, CoefCount untouched).
// Throws PointsError naming the line for a line that does not parse, and for
// fewer than 2 or more than 1000 points.
void ReadPoints(std::istream& in, PointTable& t);

}  // namespace zorvell
