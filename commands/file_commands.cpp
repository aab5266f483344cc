#include "commands/file_commands.h"

#include "commands/degree_commands.h"
#include "io/state_file.h"

namespace zorvell {

namespace {

Changes Replaced(WorkingState& state, bool wasModified, bool refit) {
    Changes c;
    c.points = c.rows = true;
    c.degree = true;
    c.titles = c.colours = refit;  // Open brings the file's, New keeps them
    c.modified = wasModified;
    c.startsAfresh = true;
    c.refit = refit;
    LowerDegreeToPoints(state);
    return c;
}

}  // namespace

Changes NewData(WorkingState& state) {
    const bool wasModified = state.Modified;
    state.Points.Reset();
    state.WritePointTexts();
    state.Modified = false;
    return Replaced(state, wasModified, false);
}

Changes OpenData(WorkingState& state, const DataFileContent& content) {
    const bool wasModified = state.Modified;
    ApplyDataFile(content, state);
    state.Modified = false;
    return Replaced(state, wasModified, true);
}

void SaveWorkingState(const FilePath& fileName, WorkingState& state, std::span<const std::string> coefTexts) {
    // A failure leaves the file as it was and Modified as it is.
    WriteDataFile(fileName, SaveAsState(state, coefTexts));
    state.Modified = false;
}

}  // namespace zorvell
