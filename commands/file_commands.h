#pragma once
// New, Open and Save As on the working state: the window and zorvell-fit
// save by the same route.

#include "commands/changes.h"
#include "core/working_state.h"
#include "io/data_file.h"
#include "io/file_path.h"

#include <span>
#include <string>

namespace zorvell {

// Two zero points; CoefCount lowered to what they allow (a constant);
// Modified cleared. Titles, colours and margins stay. Does not refit: the
// window shows the result of no fit.
Changes NewData(WorkingState& state);

// What a data file holds replaces the points, the degree, the titles and the
// colours; Modified is cleared, CoefCount lowered to what the points allow,
// and the fit redone. The margins and the table's column headers stay.
Changes OpenData(WorkingState& state, const DataFileContent& content);

// Writes the state to the file, with `coefTexts` (A0 … A20 as the result
// shows them) as its coefficients, and clears Modified once every key is
// written. A failure throws and leaves the file, the state and Modified as
// they were.
void SaveWorkingState(const FilePath& fileName, WorkingState& state, std::span<const std::string> coefTexts);

}  // namespace zorvell
