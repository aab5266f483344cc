#pragma once
// Save As of titles the data file cannot hold as they are (a character code
// page 932 lacks, blanks around a title): found before anything is written,
// and, once the user agrees, saved as the file holds them, which the titles
// then become, so that the window shows what the file holds.

#include "commands/changes.h"
#include "core/working_state.h"
#include "io/file_path.h"
#include "io/unsavable_text.h"

#include <span>
#include <string>
#include <vector>

namespace zorvell {

// The state's titles that a data file would not give back as they are.
std::vector<UnsavableText> UnsavableTitles(const WorkingState& state);

// Save As with each such title as the file holds it: the file is written
// first (a failure throws and leaves the file and the state as they were),
// then the state's titles become what the file holds, a column header that
// shows an axis title follows it, and Modified is cleared. One step of the
// history: taking it back brings the titles as typed, and Modified with them.
Changes SaveWithStoredTitles(const FilePath& fileName, WorkingState& state,
                             std::span<const std::string> coefTexts);

}  // namespace zorvell
