/*
 * Moves data between files and the working state. Opening runs from a file name through a reader
 * to a content struct, which an Apply function then copies into the state; saving goes the other
 * way, from the state to a DataFileState. Reading is finished before the state changes, and
 * recalculation is left to the caller.
 */
#include "io/state_file.h"

#include "core/degree_rules.h"
#include "core/number_text.h"
#include "io/regular_file.h"

#include <algorithm>
#include <cstddef>

namespace zorvell {

void ApplyDataFile(const DataFileContent& content, WorkingState& state) {
    PointTable& t = state.Points;
    t.ParamCount = content.ParamCount;
    t.CoefCount = content.CoefCount;
    state.Appearance = content.Appearance;
    // Points count from 1 in the table and from 0 in the content: point 1 comes from X[0] and
    // Y[0].
    for (int i = 1; i <= content.ParamCount; ++i) {
        t.SetX(i, content.X[static_cast<std::size_t>(i - 1)]);
        t.SetY(i, content.Y[static_cast<std::size_t>(i - 1)]);
    }
    state.XTexts = content.XTexts;
    state.YTexts = content.YTexts;
}

void LoadDataFile(const FilePath& fileName, WorkingState& state) {
    ApplyDataFile(ReadDataFile(fileName), state);
}

PointColumns ReadPointColumnsFile(const FilePath& fileName) {
    const FileContent content = ReadRegularFile(fileName.bytes());
    if (content.status != FileStatus::Loaded) throw DataFileError(FileRefusal(content, fileName.bytes()));
    return ReadPointList(content.bytes, fileName.bytes());
}

void ApplyPointColumns(const PointColumns& block, WorkingState& state) {
    PointTable& t = state.Points;
    t.ParamCount = 0;
    PastePointColumns(block, 1, 1, t);
    KeepDegreeForNewPoints(t, CoefLimit(t));
    state.WritePointTexts();
    state.Modified = true;
}

DataFileState SaveAsState(const WorkingState& state, std::span<const std::string> coefTexts) {
    const PointTable& t = state.Points;
    DataFileState s;
    s.ParamCount = t.ParamCount;
    s.CoefCount = t.CoefCount;
    s.Appearance = state.Appearance;
    s.XTexts = state.XTexts;
    s.YTexts = state.YTexts;
    // With 21 texts and a CoefCount of 6 the first 6 are kept; with 3 texts only 3, so the copy
    // never runs past the end of the span.
    const std::size_t coefCount = std::min(coefTexts.size(), static_cast<std::size_t>(t.CoefCount));
    s.CoefTexts.assign(coefTexts.begin(), coefTexts.begin() + static_cast<std::ptrdiff_t>(coefCount));
    return s;
}

}  // namespace zorvell
