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
    if (state.XColumnHeader == state.BottomAxisTitle) state.XColumnHeader = saved.BottomAxisTitle;
    if (state.YColumnHeader == state.LeftAxisTitle) state.YColumnHeader = saved.LeftAxisTitle;
    state.TitleLines = std::move(saved.TitleLines);
    state.BottomAxisTitle = std::move(saved.BottomAxisTitle);
    state.LeftAxisTitle = std::move(saved.LeftAxisTitle);
    state.Modified = false;
    return c;
}

}  // namespace zorvell
