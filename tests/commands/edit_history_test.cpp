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

struct Position {
    StateRecord state;
    bool modifiedByRule;
};

TEST(EditHistory, ALongSessionUndoesToItsStartAndRedoesToItsEnd) {
    auto s = std::make_unique<WorkingState>();
    EditHistory h(*s);
    std::mt19937 random(20261219);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    // The state at every position of the stack, and whether a step that
    // counts as a change was pushed; the saved position, if any.
    std::vector<StateRecord> states{RecordOf(*s)};
    std::vector<bool> storedAfter{s->Modified};
    std::vector<bool> counts;
    int saved = -1;
    for (int round = 0; round < 300; ++round) {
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
            storedAfter.back() = false;
            continue;
        }
        if (h.stack().count() == before) {
            // A step that changed nothing but Modified is no step.
            storedAfter.back() = s->Modified;
            states.back() = RecordOf(*s);
            continue;
        }
        ASSERT_EQ(h.stack().count(), before + 1);
        states.push_back(RecordOf(*s));
        storedAfter.push_back(s->Modified);
        counts.push_back(c.countsAsChange);
    }
    ASSERT_GT(h.stack().count(), 100);

    const auto expectedModified = [&](int here, bool stored) {
        if (saved == here) return false;
        if (saved >= 0)
            for (int i = std::min(here, saved); i < std::max(here, saved); ++i)
                if (counts[static_cast<std::size_t>(i)]) return true;
        return stored;
    };
    const int end = h.stack().count();
    for (int here = end; here > 0; --here) {
        SCOPED_TRACE(here);
        h.Undo();
        ExpectSameState(RecordOf(*s), states[static_cast<std::size_t>(here - 1)]);
        // The value stored before the step undone: the one after the step before it.
        EXPECT_EQ(s->Modified, expectedModified(here - 1, storedAfter[static_cast<std::size_t>(here - 1)]));
    }
    EXPECT_FALSE(h.CanUndo());
    for (int here = 1; here <= end; ++here) {
        SCOPED_TRACE(here);
        h.Redo();
        ExpectSameState(RecordOf(*s), states[static_cast<std::size_t>(here)]);
        EXPECT_EQ(s->Modified, expectedModified(here, storedAfter[static_cast<std::size_t>(here)]));
    }
    EXPECT_FALSE(h.CanRedo());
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
