/*
 * Builds the file's form of the state, swaps in the texts the file can hold, writes it, and only
 * then carries those titles back into the state.
 */
#include "commands/stored_titles.h"

#include "io/data_file.h"
#include "io/state_file.h"

#include <utility>

namespace zorvell {

std::vector<UnsavableText> UnsavableTitles(const WorkingState& state) {
    return FindUnsavableTexts(SaveAsState(state, {}));
}

Changes SaveWithStoredTitles(const FilePath& fileName, WorkingState& state,
                             std::span<const std::string> coefTexts) {
    DataFileState saved = SaveAsState(state, coefTexts);
    UseStoredTexts(saved, FindUnsavableTexts(saved));
    WriteDataFile(fileName, saved);

    Changes c;
    c.titles = true;
    c.modified = state.Modified;
    // The titles as typed differ from the file: coming back to them is a change.
    c.countsAsChange = true;
    ChartTitles& titles = state.Appearance.Titles;
    ChartTitles& stored = saved.Appearance.Titles;
    // The headers are compared with the old titles, so this must come before the titles are
    // replaced; afterwards a header that followed its axis title would no longer match it.
    if (state.XColumnHeader == titles.BottomAxis) state.XColumnHeader = stored.BottomAxis;
    if (state.YColumnHeader == titles.LeftAxis) state.YColumnHeader = stored.LeftAxis;
    titles = std::move(stored);
    state.Modified = false;
    return c;
}

}  // namespace zorvell
