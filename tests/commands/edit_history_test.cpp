// Undo and redo over the working state, without a window: a long session of
// every command, undone to its start and redone to its end, gives back each
// state exactly; Modified follows the saved position.

#include "commands/appearance_commands.h"
#include "commands/degree_commands.h"
#include "commands/edit_history.h"
#include "commands/file_commands.h"
#include "commands/table_commands.h"
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zorvell {
namespace {

void ExpectSameState(const StateRecord& a, const StateRecord& b) {
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t i = 0; i < a.rows.size(); ++i) EXPECT_TRUE(a.rows[i] == b.rows[i]) << "row " << i + 1;
    EXPECT_EQ(a.coefCount, b.coefCount);
    EXPECT_TRUE(a.appearance == b.appearance);
}

// Runs a command as the window does: one step, named.
Changes RunStep(EditHistory& h, WorkingState& s, const std::function<Changes(WorkingState&)>& command) {
    h.EndCellEdit();
    const StateRecord before = h.Before();
    const Changes c = command(s);
    h.Record(QStringLiteral("step"), before, c);
    return c;
}

void Type(EditHistory& h, WorkingState& s, TableCell cell, const std::string& text) {
    h.BeginKeystroke(cell);
    EditCell(s, cell, text);
}

PointColumns Block(int rows, int seed) {
    PointColumns b;
    b.columns = 2;
    b.rowCount = static_cast<std::size_t>(rows);
    for (int i = 0; i < rows; ++i) {
        b.first.push_back(i * 0.5L + seed);
        b.second.push_back(seed - i);
    }
    return b;
}

DataFileContent File(int points, int seed) {
    DataFileContent c;
    c.ParamCount = points;
    c.CoefCount = 4;
    c.TitleLines = {"file " + std::to_string(seed)};
    c.BottomAxisTitle = "x" + std::to_string(seed);
    c.LeftAxisTitle = "y";
    for (int i = 0; i < points; ++i) {
        c.X.push_back(i + 0.1L * seed);
        c.Y.push_back(1.0L / (i + 1));  // values the texts hold only to 15 digits
        c.XTexts.push_back(FormatNumber(c.X.back()));
        c.YTexts.push_back(FormatNumber(c.Y.back()));
    }
    return c;
}

// Whether the data at `here` count as changed, by the rule the history
// follows: unchanged where the stretch of positions around `here` that no
// step changing the data crosses holds the saved position or a position
// right after a New or an Open.
bool ChangedByRule(int here, int saved, const std::vector<bool>& changesData,
                   const std::vector<bool>& fresh) {
    int first = here, last = here;
    while (first > 0 && !changesData[static_cast<std::size_t>(first - 1)]) --first;
    while (last < static_cast<int>(changesData.size()) && !changesData[static_cast<std::size_t>(last)])
        ++last;
    if (saved >= first && saved <= last) return false;
    for (int p = first; p <= last; ++p)
        if (fresh[static_cast<std::size_t>(p)]) return false;
    return true;
}

TEST(EditHistory, ALongSessionUndoesToItsStartAndRedoesToItsEnd) {
    auto s = std::make_unique<WorkingState>();
    EditHistory h(*s);
    std::mt19937 random(20261219);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    // The state at every position of the stack; for every step whether it
    // changed the data (a change that sets Modified, New, Open); for every
    // position whether New or Open left the data there; the saved position.
    std::vector<StateRecord> states{RecordOf(*s)};
    std::vector<bool> changesData;
    std::vector<bool> fresh{false};
    int saved = 0;  // the start, until the first Save As
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int before = h.stack().count();
        const int rows = s->Points.ParamCount;
        Changes c;
        switch (pick(12)) {
        case 0:
        case 1: {  // a cell edit of a few keystrokes, sometimes back to its text
            const TableCell cell{1 + pick(2), 1 + pick(rows)};
            const std::string start = (cell.col == 1 ? s->XTexts : s->YTexts)[cell.row - 1];
            h.EndCellEdit();
            Type(h, *s, cell, start + "5");
            if (pick(2)) Type(h, *s, cell, "-");
            Type(h, *s, cell, pick(3) ? std::to_string(pick(100)) : start);
            c.countsAsChange = true;
            h.EndCellEdit();
            break;
        }
        case 2: c = RunStep(h, *s, AddRow); break;
        case 3: c = RunStep(h, *s, [&](WorkingState& w) { return InsertRow(w, 1 + pick(rows)); }); break;
        case 4: c = RunStep(h, *s, [&](WorkingState& w) { return DeleteRow(w, 1 + pick(rows)); }); break;
        case 5: {
            const PointColumns block = Block(2 + pick(5), pick(9));
            const TableCell at{1 + pick(2), pick(3) ? 1 : 1 + pick(rows)};
            c = RunStep(h, *s, [&](WorkingState& w) { return PasteColumns(w, block, at).changes; });
            break;
        }
        case 6: c = RunStep(h, *s, [&](WorkingState& w) { return SetDegree(w, 1 + pick(20)); }); break;
        case 7: {
            Titles t = TitlesOf(*s);
            if (pick(2))
                t.lines.push_back("line " + std::to_string(round));
            else
                t.bottomAxis = "x " + std::to_string(round);
            c = RunStep(h, *s, [&](WorkingState& w) { return SetTitles(w, t); });
            break;
        }
        case 8: {
            const Colour colour = pick(2) ? clRed : clBlack;
            c = RunStep(h, *s, [&](WorkingState& w) { return PickColour(w, &ChartColours::Title, colour); });
            break;
        }
        case 9:
            c = RunStep(h, *s,
                        [](WorkingState& w) { return RestoreDefaultColours(w, ColourGroup::Lettering); });
            break;
        case 10:
            if (pick(2)) {
                c = RunStep(h, *s, NewData);
            } else {
                const DataFileContent file = File(3 + pick(30), round);
                c = RunStep(h, *s, [&](WorkingState& w) { return OpenData(w, file); });
            }
            break;
        case 11:  // a complete Save As
            h.EndCellEdit();
            s->Modified = false;
            h.MarkSaved();
            saved = h.stack().count();
            continue;
        }
        if (h.stack().count() == before) {
            // A step that changed nothing but Modified is no step; a New or
            // an Open that changed nothing still starts afresh here.
            if (c.startsAfresh) fresh.back() = true;
        } else {
            ASSERT_EQ(h.stack().count(), before + 1);
            states.push_back(RecordOf(*s));
            changesData.push_back(c.countsAsChange || c.startsAfresh);
            fresh.push_back(c.startsAfresh);
        }
        // As the commands leave it, Modified follows the same rule.
        EXPECT_EQ(s->Modified, ChangedByRule(h.stack().count(), saved, changesData, fresh));
    }
    ASSERT_GT(h.stack().count(), 100);

    const int end = h.stack().count();
    for (int here = end; here > 0; --here) {
        SCOPED_TRACE(here);
        h.Undo();
        ExpectSameState(RecordOf(*s), states[static_cast<std::size_t>(here - 1)]);
        EXPECT_EQ(s->Modified, ChangedByRule(here - 1, saved, changesData, fresh));
    }
    EXPECT_FALSE(h.CanUndo());
    for (int here = 1; here <= end; ++here) {
        SCOPED_TRACE(here);
        h.Redo();
        ExpectSameState(RecordOf(*s), states[static_cast<std::size_t>(here)]);
        EXPECT_EQ(s->Modified, ChangedByRule(here, saved, changesData, fresh));
    }
    EXPECT_FALSE(h.CanRedo());
}

// One session of the table below, a letter a command: e an edit of a cell
// (a change of the data), b an edit whose cell ends back at its text (no
// step), z an edit of y1 to "0" (what New writes), d a degree change, n New,
// o Open, s a complete Save As, u undo, r redo.
struct HistoryCase {
    const char* name;
    const char* commands;
    const char* modified;  // after each command, 1 for set
};

class ModifiedAfterEachCommand : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(ModifiedAfterEachCommand, FollowsTheDataNotTheWayThere) {
    const HistoryCase& c = GetParam();
    ASSERT_EQ(std::string(c.commands).size(), std::string(c.modified).size());
    auto s = std::make_unique<WorkingState>();
    EditHistory h(*s);
    int edits = 0, files = 0;
    for (std::size_t i = 0; c.commands[i]; ++i) {
        const char command = c.commands[i];
        SCOPED_TRACE(std::string(c.commands, i + 1));
        switch (command) {
        case 'e':
            h.EndCellEdit();
            Type(h, *s, {2, 1}, std::to_string(1000 + ++edits));
            h.EndCellEdit();
            break;
        case 'b': {
            h.EndCellEdit();
            const std::string start = s->YTexts[0];
            Type(h, *s, {2, 1}, start + "5");
            Type(h, *s, {2, 1}, start);
            h.EndCellEdit();
            break;
        }
        case 'z':
            h.EndCellEdit();
            Type(h, *s, {2, 1}, "0");
            h.EndCellEdit();
            break;
        case 'd': {
            const int degree = s->Points.CoefCount == 3 ? 3 : 2;
            RunStep(h, *s, [degree](WorkingState& w) { return SetDegree(w, degree); });
            break;
        }
        case 'n': RunStep(h, *s, NewData); break;
        case 'o': {
            const DataFileContent file = File(5, ++files);
            RunStep(h, *s, [&](WorkingState& w) { return OpenData(w, file); });
            break;
        }
        case 's':
            h.EndCellEdit();
            s->Modified = false;
            h.MarkSaved();
            break;
        case 'u': h.Undo(); break;
        case 'r': h.Redo(); break;
        default: FAIL() << "no command " << command;
        }
        EXPECT_EQ(s->Modified, c.modified[i] == '1');
    }
}

INSTANTIATE_TEST_SUITE_P(
    EditHistory, ModifiedAfterEachCommand,
    ::testing::Values(
        // After New or Open an edit and its undo, or an undo and a redo of
        // the New or Open, bring the data back to what it put in place.
        HistoryCase{"EditNewEditUndo", "eneu", "1010"}, HistoryCase{"EditNewUndoRedo", "enur", "1010"},
        HistoryCase{"EditOpenEditUndo", "eoeu", "1010"}, HistoryCase{"EditOpenUndoRedo", "eour", "1010"},
        HistoryCase{"EditNewEditUndoUndoRedo", "eneuur", "101010"},
        HistoryCase{"OpenEditUndoUndoRedoRedo", "oeuurr", "010001"},
        // The start counts as unchanged until the first Save As.
        HistoryCase{"NewUndo", "nu", "00"}, HistoryCase{"EditUndo", "eu", "10"},
        HistoryCase{"EditSaveUndoRedo", "esur", "1010"},
        // Undoing a New or an Open can bring the saved data back.
        HistoryCase{"EditSaveNewUndoUndo", "esnuu", "10001"},
        HistoryCase{"EditSaveOpenEditUndoUndo", "esoeuu", "100100"},
        // Positions a New or an Open left keep counting as unchanged after a
        // Save As elsewhere; the start does not.
        HistoryCase{"NewEditSaveUndoUndo", "nesuu", "01001"},
        // The saved position is gone once the steps up to it are replaced.
        HistoryCase{"EditSaveUndoEditUndo", "esueu", "10111"},
        // A degree change is no change of the data, in either direction.
        HistoryCase{"DegreeUndoRedo", "dur", "000"}, HistoryCase{"EditDegreeSaveUndoUndo", "edsuu", "11001"},
        HistoryCase{"EditDegreeOpenUndoUndo", "edouu", "11011"},
        HistoryCase{"EditOpenDegreeUndoUndo", "eoduu", "10001"},
        // An edit that ends back at its text changes nothing, Modified included.
        HistoryCase{"BackToItsText", "b", "0"}, HistoryCase{"NewBackToItsText", "enb", "100"},
        HistoryCase{"EditBackToItsText", "eb", "11"},
        // A New that changes nothing still puts fresh data in place.
        HistoryCase{"NewEditZeroNewUndoRedo", "neznur", "011010"}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST(EditHistory, AnOpenCellEditIsAStepOnlyWhileItChangesSomething) {
    auto s = std::make_unique<WorkingState>();
    EditHistory h(*s);
    EXPECT_FALSE(h.CellEditIsStep());
    Type(h, *s, {2, 4}, "935");
    EXPECT_TRUE(h.CellEditOpen());
    EXPECT_TRUE(h.CellEditIsStep());
    EXPECT_TRUE(s->Modified);
    Type(h, *s, {2, 4}, "93");  // its text at the start
    EXPECT_TRUE(h.CellEditOpen());
    EXPECT_FALSE(h.CellEditIsStep());
    h.EndCellEdit();
    EXPECT_EQ(h.stack().count(), 0);
    EXPECT_FALSE(s->Modified);

    // A value the text holds only to 15 digits is read anew by any edit:
    // that is a change, whatever the edited cell's text.
    const DataFileContent file = File(5, 0);
    RunStep(h, *s, [&](WorkingState& w) { return OpenData(w, file); });
    const std::string start = s->XTexts[0];
    Type(h, *s, {1, 1}, start + "5");
    Type(h, *s, {1, 1}, start);
    EXPECT_TRUE(h.CellEditIsStep());
}

TEST(EditHistory, ModifiedIsClearAtTheSavedPositionAndSetAwayFromItAfterAChange) {
    auto s = std::make_unique<WorkingState>();
    EditHistory h(*s);
    RunStep(h, *s, AddRow);  // step 1, a change
    s->Modified = false;  // saved here
    h.MarkSaved();
    RunStep(h, *s, [](WorkingState& w) { return SetDegree(w, 2); });  // step 2, no change
    EXPECT_FALSE(s->Modified);
    RunStep(h, *s, [](WorkingState& w) { return PickColour(w, &ChartColours::Title, clRed); });  // step 3
    EXPECT_TRUE(s->Modified);

    h.Undo();  // back at step 2: only a degree change since the save
    EXPECT_FALSE(s->Modified);
    h.Undo();  // the saved position
    EXPECT_FALSE(s->Modified);
    h.Undo();  // before the added row, which counts
    EXPECT_TRUE(s->Modified);
    h.Redo();
    EXPECT_FALSE(s->Modified);
    h.Redo();
    h.Redo();
    EXPECT_TRUE(s->Modified);
}

TEST(EditHistory, ACellEditIsOneStepAndAnEditBackToItsTextIsNone) {
    auto s = std::make_unique<WorkingState>();
    EditHistory h(*s);
    const StateRecord start = RecordOf(*s);
    for (const char* text : {"9", "93", "931"}) Type(h, *s, {2, 4}, text);
    EXPECT_TRUE(h.CellEditOpen());
    EXPECT_EQ(h.stack().count(), 0);  // nothing kept while typing
    h.EndCellEdit();
    EXPECT_EQ(h.stack().count(), 1);

    Type(h, *s, {1, 2}, "05");
    Type(h, *s, {1, 2}, "0");
    h.EndCellEdit();
    EXPECT_EQ(h.stack().count(), 1);

    h.Undo();
    ExpectSameState(RecordOf(*s), start);
    EXPECT_EQ(s->Points.Y(4), 93);
}

TEST(EditHistory, AKeystrokeInAnotherCellEndsTheEditOfTheLast) {
    auto s = std::make_unique<WorkingState>();
    EditHistory h(*s);
    Type(h, *s, {2, 1}, "1");
    Type(h, *s, {2, 2}, "2");
    h.EndCellEdit();
    EXPECT_EQ(h.stack().count(), 2);
}

TEST(EditHistory, UndoPutsBackValuesThatOnlyTheTextsHadDifferent) {
    // A value read from a file is a double; the next edit of any cell reads
    // every text, which holds it only to 15 digits. Undo brings the double back.
    auto s = std::make_unique<WorkingState>();
    EditHistory h(*s);
    const DataFileContent file = File(5, 0);
    RunStep(h, *s, [&](WorkingState& w) { return OpenData(w, file); });
    const long double third = s->Points.Y(3);
    Type(h, *s, {1, 1}, "7");
    h.EndCellEdit();
    EXPECT_NE(s->Points.Y(3), third);
    h.Undo();
    EXPECT_EQ(s->Points.Y(3), third);
}

}  // namespace
}  // namespace zorvell
