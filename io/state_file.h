#pragma once
// The working state and its data files: what Open puts into the state and
// what Save As writes from it. The main window and zorvell-fit share these.

#include "core/working_state.h"
#include "io/data_file.h"
#include "io/file_path.h"
#include "io/point_columns.h"

#include <span>
#include <string>

namespace zorvell {

// Puts what a data file holds into the state as Open does: point count,
// degree, title lines, axis titles, colours and points. Margins stay as they
// are. Does not clear Modified, lower the degree to what the points allow, or
// recalculate: the Open command does those afterwards.
void ApplyDataFile(const DataFileContent& content, WorkingState& state);

// ReadDataFile, then ApplyDataFile. A refused file (DataFileError) leaves
// the state untouched.
void LoadDataFile(const FilePath& fileName, WorkingState& state);

// A plain text file of numbers in two or more columns, such as a CSV file
// another program wrote: ReadPointList of its content, refusals naming the
// file; DataFileError when the file cannot be read.
PointColumns ReadPointColumnsFile(const FilePath& fileName);

// Puts such a block into the state as a paste that replaces the table does:
// its first two columns are the points (no more than kMaxPoints), the degree
// follows KeepDegreeForNewPoints and Modified is set; titles, colours and
// margins stay. Does not recalculate.
void ApplyPointColumns(const PointColumns& block, WorkingState& state);

// What Save As writes for the state: its titles, colours and cell texts (as
// typed: "2.50" stays "2.50"), and of `coefTexts`, the result table's texts
// A0 ... A20 as the last shown result gave them, the first CoefCount.
// WriteDataFile turns the texts into numbers; fewer coefficient texts than
// CoefCount make it refuse the state.
DataFileState SaveAsState(const WorkingState& state, std::span<const std::string> coefTexts);

}  // namespace zorvell
