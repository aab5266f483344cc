#pragma once
// Plain point lists for zorvell-fit --points, read as the window reads a CSV
// file that is no data file (io/point_columns.h): the same rows taken, the
// same refusals with the same messages.

#include <stdexcept>
#include <string>

#include "core/point_table.h"

namespace zorvell {

class PointsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the points of a file, or of standard input for "-", into the table
// (ParamCount set, CoefCount untouched). Only a regular file is opened, and
// no more than the program's file size limit is read. The window takes the
// first kMaxPoints rows of a longer list and says so; a fit here takes every
// point or none, so such a list is refused. Throws PointsError naming the
// file. Returns the note on a list of more than two columns (which names the
// file too), or an empty text.
std::string ReadPointsFile(const std::string& path, PointTable& t);

}  // namespace zorvell
