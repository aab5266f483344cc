#pragma once
// Plain point lists for zorvell-fit: one point a line, x and y separated by
// blanks, a tab or one comma; blank lines and lines starting with '#' skipped.

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/point_table.h"

namespace zorvell {

class PointsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads every point of the text into the table (ParamCount set, CoefCount
// untouched). Throws PointsError naming the line for a line that does not
// parse, and for fewer than 2 or more than 1000 points.
void ReadPoints(std::string_view text, PointTable& t);

// Reads the points of a file, or of standard input for "-". Only a regular
// file is opened, and no more than the program's file size limit is read;
// anything else throws PointsError naming the file.
void ReadPointsFile(const std::string& path, PointTable& t);

}  // namespace zorvell
