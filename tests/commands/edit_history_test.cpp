// Undo and redo over the working state, without a window: a long session of
// every command, run on the document as the window runs it, undone to its
// start and redone to its end, gives back each state exactly; Modified
// follows the saved position.

#include "commands/appearance_commands.h"
#include "commands/degree_commands.h"
#include "commands/document.h"
#include "commands/edit_history.h"
#include "commands/file_commands.h"
#include "commands/table_commands.h"
#include "core/fp_environment.h"
#include "core/number_text.h"
#include "io/data_file.h"
#include "tests/io/io_test_support.h"
#include "tests/support/modified_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <iostream>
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

// The undo and redo tests of the document: the start-up state fitted, as the
// program starts.
class DocumentHistory : public ::testing::Test {
protected:
    void SetUp() override {
        SetupFloatingPointEnvironment();
        doc.Recalculate();
    }
    const WorkingState& s() const { return doc.state(); }
    const EditHistory& h() const { return doc.history(); }
    // A cell edit of its own, ended.
    void Edit(TableCell cell, const std::string& text) {
        doc.EndCellEdit();
        doc.TypeInCell(cell, text);
        doc.EndCellEdit();
    }
    void SaveAs() { doc.SaveAs(folder.QPath("saved.csv")); }

    test::TempFolder folder;
    Document doc;
};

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
    c.Appearance.Titles.Lines = {"file " + std::to_string(seed)};
    c.Appearance.Titles.BottomAxis = "x" + std::to_string(seed);
    c.Appearance.Titles.LeftAxis = "y";
    for (int i = 0; i < points; ++i) {
        c.X.push_back(i + 0.1L * seed);
        c.Y.push_back(1.0L / (i + 1));  // values the texts hold only to 15 digits
        c.XTexts.push_back(FormatNumber(c.X.back()));
        c.YTexts.push_back(FormatNumber(c.Y.back()));
    }
    return c;
}

// The content as a data file, with a zero for every coefficient.
void WriteFile(const QString& fileName, const DataFileContent& c) {
    DataFileState file;
    file.ParamCount = c.ParamCount;
    file.CoefCount = c.CoefCount;
    file.Appearance = c.Appearance;
    file.XTexts = c.XTexts;
    file.YTexts = c.YTexts;
    file.CoefTexts.assign(static_cast<std::size_t>(c.CoefCount), "0");
    WriteDataFile(fileName, file);
}

TEST_F(DocumentHistory, ALongSessionUndoesToItsStartAndRedoesToItsEnd) {
    std::mt19937 random(20261219);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // A named command; a fit it breaks throws once reported, which the
    // session takes as the user takes the message.
    int failedFits = 0;
    const auto run = [&](const std::function<Changes(WorkingState&)>& command) {
        Changes c;
        try {
            doc.Run(QStringLiteral("step"), [&](WorkingState& w) { return c = command(w); });
        } catch (const std::exception&) {
            if (!doc.result().failure) throw;
            ++failedFits;
        }
        return c;
    };

    // The state at every position of the stack, and what Modified follows.
    std::vector<StateRecord> states{RecordOf(s())};
    test::ModifiedRule rule;
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int before = h().Count();
        const int rows = s().Points.ParamCount;
        Changes c;
        switch (pick(14)) {
        case 0:
        case 1: {  // a cell edit of a few keystrokes, sometimes back to its text
            const TableCell cell{1 + pick(2), 1 + pick(rows)};
            const std::string start = (cell.col == 1 ? s().XTexts : s().YTexts)[cell.row - 1];
            doc.EndCellEdit();
            doc.TypeInCell(cell, start + "5");
            if (pick(2)) doc.TypeInCell(cell, "-");
            doc.TypeInCell(cell, pick(3) ? std::to_string(pick(100)) : start);
            c.countsAsChange = true;
            doc.EndCellEdit();
            break;
        }
        case 2: c = run(AddRow); break;
        case 3: c = run([&](WorkingState& w) { return InsertRow(w, 1 + pick(rows)); }); break;
        case 4: c = run([&](WorkingState& w) { return DeleteRow(w, 1 + pick(rows)); }); break;
        case 5: {
            const PointColumns block = Block(2 + pick(5), pick(9));
            const TableCell at{1 + pick(2), pick(3) ? 1 : 1 + pick(rows)};
            c = run([&](WorkingState& w) { return PasteColumns(w, block, at).changes; });
            break;
        }
        case 6: c = run([&](WorkingState& w) { return SetDegree(w, 1 + pick(20)); }); break;
        case 7: {
            ChartTitles t = s().Appearance.Titles;
            if (pick(2))
                t.Lines.push_back("line " + std::to_string(round));
            else
                t.BottomAxis = "x " + std::to_string(round);
            c = run([&](WorkingState& w) { return SetTitles(w, t); });
            break;
        }
        case 8: {
            const Colour colour = pick(2) ? clRed : clBlack;
            c = run([&](WorkingState& w) { return PickColour(w, &ChartColours::Title, colour); });
            break;
        }
        case 9:
            c = run([](WorkingState& w) { return RestoreDefaultColours(w, ColourGroup::Lettering); });
            break;
        case 10:
            switch (pick(3)) {
            case 0:
                doc.New();
                c.startsAfresh = true;
                break;
            case 1: {  // a file the session wrote
                const QString fileName = folder.QPath("open" + std::to_string(++opened) + ".csv");
                WriteFile(fileName, File(3 + pick(30), round));
                try {
                    EXPECT_TRUE(doc.Open(fileName).opened);
                } catch (const std::exception&) {
                    if (!doc.result().failure) throw;
                    ++failedFits;
                }
                c.startsAfresh = true;
                break;
            }
            default: {
                const DataFileContent file = File(3 + pick(30), round);
                c = run([&](WorkingState& w) { return OpenData(w, file); });
                break;
            }
            }
            break;
        case 11:  // a complete Save As
            if (FirstUnreadCell(s()).isValid()) {
                // An emptied cell is no number to save: nothing changes.
                const bool modified = s().Modified;
                EXPECT_ANY_THROW(SaveAs());
                EXPECT_EQ(h().Count(), before);
                EXPECT_EQ(s().Modified, modified);
                continue;
            }
            SaveAs();
            EXPECT_EQ(h().Count(), before);
            EXPECT_FALSE(s().Modified);
            rule.SavedHere();
            continue;
        case 12: {  // a cell edit of a few keystrokes, cancelled: as if never typed
            const TableCell cell{1 + pick(2), 1 + pick(rows)};
            doc.EndCellEdit();
            const StateRecord here = RecordOf(s());
            doc.TypeInCell(cell, std::to_string(pick(100)));
            if (pick(2)) doc.TypeInCell(cell, pick(2) ? "-" : "");
            doc.CancelCellEdit();
            EXPECT_EQ(h().Count(), before);
            ExpectSameState(RecordOf(s()), here);
            EXPECT_EQ(s().Modified, here.modified);
            continue;
        }
        case 13: {  // a block of cells emptied
            const TableCell first{1 + pick(2), 1 + pick(rows)};
            const TableCell last{1 + pick(2), 1 + pick(rows)};
            c = run([&](WorkingState& w) { return EmptyCells(w, {first, last}); });
            break;
        }
        }
        if (h().Count() == before) {
            // A step that changed nothing the user sees but Modified is no
            // step; a New or an Open that changed nothing still starts
            // afresh here. The values behind unchanged texts may have been
            // read anew: this position holds them now.
            EXPECT_TRUE(SameUndoableState(states.back(), s()));
            states.back() = RecordOf(s());
            if (c.startsAfresh) rule.FreshHere();
        } else {
            ASSERT_EQ(h().Count(), before + 1);
            states.push_back(RecordOf(s()));
            rule.Step(c.countsAsChange, c.startsAfresh);
        }
        // As the commands leave it, Modified follows the same rule.
        ASSERT_EQ(rule.Last(), h().Count());
        EXPECT_EQ(s().Modified, rule.ChangedAt(h().Count()));
    }
    ASSERT_GT(h().Count(), 100);
    std::cout << "session of 300 commands: " << h().Count() << " steps, " << opened << " files opened, "
              << failedFits << " failed fits\n";

    const int end = h().Count();
    for (int here = end; here > 0; --here) {
        SCOPED_TRACE(here);
        doc.Undo();
        ExpectSameState(RecordOf(s()), states[static_cast<std::size_t>(here - 1)]);
        EXPECT_EQ(s().Modified, rule.ChangedAt(here - 1));
    }
    EXPECT_FALSE(h().CanUndo());
    for (int here = 1; here <= end; ++here) {
        SCOPED_TRACE(here);
        doc.Redo();
        ExpectSameState(RecordOf(s()), states[static_cast<std::size_t>(here)]);
        EXPECT_EQ(s().Modified, rule.ChangedAt(here));
    }
    EXPECT_FALSE(h().CanRedo());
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

class ModifiedAfterEachCommand : public DocumentHistory, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(ModifiedAfterEachCommand, FollowsTheDataNotTheWayThere) {
    const HistoryCase& c = GetParam();
    ASSERT_EQ(std::string(c.commands).size(), std::string(c.modified).size());
    int edits = 0, files = 0;
    for (std::size_t i = 0; c.commands[i]; ++i) {
        const char command = c.commands[i];
        SCOPED_TRACE(std::string(c.commands, i + 1));
        switch (command) {
        case 'e': Edit({2, 1}, std::to_string(1000 + ++edits)); break;
        case 'b': {
            doc.EndCellEdit();
            const std::string start = s().YTexts[0];
            doc.TypeInCell({2, 1}, start + "5");
            doc.TypeInCell({2, 1}, start);
            doc.EndCellEdit();
            break;
        }
        case 'z': Edit({2, 1}, "0"); break;
        case 'd': {
            const int degree = s().Points.CoefCount == 3 ? 3 : 2;
            doc.Run(QStringLiteral("次数"), [degree](WorkingState& w) { return SetDegree(w, degree); });
            break;
        }
        case 'n': doc.New(); break;
        case 'o': {
            const QString fileName = folder.QPath("open" + std::to_string(++files) + ".csv");
            WriteFile(fileName, File(5, files));
            ASSERT_TRUE(doc.Open(fileName).opened);
            break;
        }
        case 's': SaveAs(); break;
        case 'u': doc.Undo(); break;
        case 'r': doc.Redo(); break;
        default: FAIL() << "no command " << command;
        }
        EXPECT_EQ(s().Modified, c.modified[i] == '1');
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

TEST_F(DocumentHistory, AnOpenCellEditIsAStepOnlyWhileItChangesSomething) {
    EXPECT_FALSE(h().CellEditIsStep());
    doc.TypeInCell({2, 4}, "935");
    EXPECT_TRUE(h().CellEditOpen());
    EXPECT_TRUE(h().CellEditIsStep());
    EXPECT_TRUE(s().Modified);
    doc.TypeInCell({2, 4}, "93");  // its text at the start
    EXPECT_TRUE(h().CellEditOpen());
    EXPECT_FALSE(h().CellEditIsStep());
    doc.EndCellEdit();
    EXPECT_EQ(h().Count(), 0);
    EXPECT_FALSE(s().Modified);
}

// Texts as users type them, each of which a data file gives back as a double
// that is not the value the text reads as.
class TextAfterOpen : public DocumentHistory, public ::testing::WithParamInterface<const char*> {};

TEST_P(TextAfterOpen, NeitherTheOpenOfTheSavedFileNorAnEditBackToItsTextIsAStep) {
    const std::string typed = GetParam();
    doc.TypeInCell({2, 3}, typed);
    doc.TypeInCell({1, 5}, typed);
    doc.EndCellEdit();
    ASSERT_EQ(h().Count(), 2);
    SaveAs();
    EXPECT_FALSE(s().Modified);

    // Open of the file just saved: nothing the user sees changes, only the
    // values, now the file's doubles. No step; the data count as unchanged.
    ASSERT_TRUE(doc.Open(folder.QPath("saved.csv")).opened);
    long double read = 0;
    ASSERT_TRUE(TryParseNumber(typed, read));
    ASSERT_NE(s().Points.Y(3), read);  // the double the file gives
    EXPECT_EQ(s().YTexts[2], typed);
    EXPECT_EQ(h().Count(), 2);
    EXPECT_FALSE(s().Modified);

    // An edit back to its own text reads every value from its text: still
    // nothing the user sees, so no step, in that cell and in another one.
    for (const TableCell cell : {TableCell{2, 3}, TableCell{1, 5}}) {
        doc.TypeInCell(cell, typed + "5");
        EXPECT_TRUE(h().CellEditIsStep());
        doc.TypeInCell(cell, typed);
        EXPECT_FALSE(h().CellEditIsStep());
        doc.EndCellEdit();
        EXPECT_EQ(s().Points.Y(3), read);
        EXPECT_EQ(h().Count(), 2);
        EXPECT_FALSE(s().Modified);
    }

    // The position of that Open counts as unchanged: an edit and its undo
    // come back to it.
    Edit({2, 1}, "7");
    EXPECT_TRUE(s().Modified);
    doc.Undo();
    EXPECT_FALSE(s().Modified);
    EXPECT_EQ(s().YTexts[2], typed);
}

INSTANTIATE_TEST_SUITE_P(EditHistory, TextAfterOpen,
                         ::testing::Values("0.1234", "1E-5", "12345.6789", "-0.333333333333333"));

TEST_F(DocumentHistory, ValuesCountWhereTheirTextsCannotBeRead) {
    // From the first text that is no number on, the table keeps the values
    // read before: an edit that changes one of those is a step although no
    // text changed.
    Edit({1, 2}, "x");  // no number: the rows from 2 on keep their values
    ASSERT_EQ(h().Count(), 1);
    const long double y4 = s().Points.Y(4);
    doc.Run(QStringLiteral("step"), [y4](WorkingState& w) {
        w.Points.SetY(4, y4 + 1);
        return Changes{};
    });
    EXPECT_EQ(h().Count(), 2);
    doc.Undo();
    EXPECT_EQ(s().Points.Y(4), y4);
}

TEST_F(DocumentHistory, AHistoryBegunOnChangedDataNeverCountsThemUnchanged) {
    // The points of a plain column file taken at start-up: the history
    // begins there, but the data are not those of any file.
    doc.ImportColumns(Block(6, 3));
    ASSERT_TRUE(s().Modified);
    doc.ForgetHistory();
    Edit({2, 1}, "5");
    doc.Undo();
    EXPECT_TRUE(s().Modified);
    doc.Redo();
    EXPECT_TRUE(s().Modified);
    doc.ChooseDegree(2);
    doc.Undo();
    EXPECT_TRUE(s().Modified);
    // Saved, they count as unchanged there like anywhere else.
    SaveAs();
    doc.Undo();
    EXPECT_TRUE(s().Modified);
    doc.Redo();
    EXPECT_FALSE(s().Modified);

    // Begun on unchanged data, the start counts as unchanged.
    doc.ForgetHistory();
    Edit({2, 1}, "6");
    doc.Undo();
    EXPECT_FALSE(s().Modified);
}

// Rows whose texts need all 15 digits, as pasted measurements have.
PointColumns LongBlock(int rows, int seed) {
    PointColumns b;
    b.columns = 2;
    b.rowCount = static_cast<std::size_t>(rows);
    for (int i = 0; i < rows; ++i) {
        b.first.push_back((i + seed) / 7.0L);
        b.second.push_back(seed / 3.0L - i);
    }
    return b;
}

TEST(EditHistory, AThousandLargePastesStayWithinTheBudgetAndUndoReachesAHundredBack) {
    auto s = std::make_unique<WorkingState>();
    EditHistory h(*s);
    constexpr int kPastes = 1000;
    std::deque<StateRecord> last;  // the states after the last pastes, newest at the back
    std::size_t mostHeld = 0;
    for (int i = 0; i < kPastes; ++i) {
        const PointColumns block = LongBlock(1000, i);
        const StateRecord before = h.Before();
        h.Record(QStringLiteral("貼り付け"), before, PasteColumns(*s, block, {1, 1}).changes);
        mostHeld = std::max(mostHeld, h.Bytes());
        last.push_back(RecordOf(*s));
        if (last.size() > kFewestKeptSteps + 1) last.pop_front();
    }
    EXPECT_LE(mostHeld, kHistoryBudgetBytes);
    EXPECT_EQ(h.BudgetBytes(), kHistoryBudgetBytes);
    // The budget was reached: the oldest steps went, never the last 100.
    EXPECT_GT(h.DroppedSteps(), 0);
    EXPECT_GE(h.Count(), kFewestKeptSteps);
    EXPECT_EQ(h.Count() + h.DroppedSteps(), kPastes);
    std::cout << "history after " << kPastes << " pastes of 1000 rows: " << h.Bytes() << " bytes in "
              << h.Count() << " steps, " << h.DroppedSteps() << " forgotten\n";
    for (int back = 1; back <= kFewestKeptSteps; ++back) {
        SCOPED_TRACE(back);
        ASSERT_TRUE(h.CanUndo());
        h.Undo();
        ExpectSameState(RecordOf(*s), last[last.size() - 1 - static_cast<std::size_t>(back)]);
    }
}

TEST(EditHistory, ModifiedStaysRightWhenTheSavedPositionIsForgotten) {
    // A budget no step fits in: the history keeps the last 100 steps only.
    // The document's history keeps the whole budget; this one is run by hand.
    const auto degreeChange = [](EditHistory& h, WorkingState& w) {
        const StateRecord before = h.Before();
        h.Record(QStringLiteral("次数"), before, SetDegree(w, w.Points.CoefCount == 3 ? 3 : 2));
    };
    const auto edit = [](EditHistory& h, WorkingState& w, int n) {
        h.BeginKeystroke({2, 1});
        EditCell(w, {2, 1}, std::to_string(n));
        h.EndCellEdit();
    };
    {
        // Saved, then only degree changes: the data are still the saved ones.
        auto s = std::make_unique<WorkingState>();
        EditHistory h(*s, nullptr, 1);
        edit(h, *s, 1);
        s->Modified = false;
        h.MarkSaved();
        for (int i = 0; i < 150; ++i) degreeChange(h, *s);
        ASSERT_GT(h.DroppedSteps(), 0);
        EXPECT_FALSE(s->Modified);
        for (int i = 0; i < kFewestKeptSteps; ++i) h.Undo();
        EXPECT_FALSE(h.CanUndo());
        EXPECT_FALSE(s->Modified);
        edit(h, *s, 2);
        EXPECT_TRUE(s->Modified);
        h.Undo();
        EXPECT_FALSE(s->Modified);
    }
    {
        // Saved, then changes of the data: the saved data are gone for good.
        auto s = std::make_unique<WorkingState>();
        EditHistory h(*s, nullptr, 1);
        s->Modified = false;
        h.MarkSaved();
        for (int i = 0; i < 150; ++i) edit(h, *s, i);
        EXPECT_TRUE(s->Modified);
        for (int i = 0; i < kFewestKeptSteps; ++i) {
            h.Undo();
            EXPECT_TRUE(s->Modified);
        }
        EXPECT_FALSE(h.CanUndo());
    }
    {
        // After an Open, a degree change, then changes of the data: the
        // Open's data count as unchanged at the oldest position kept while
        // it holds them.
        auto s = std::make_unique<WorkingState>();
        EditHistory h(*s, nullptr, 1);
        const DataFileContent file = File(5, 1);
        const StateRecord beforeOpen = h.Before();
        h.Record(QStringLiteral("開く"), beforeOpen, OpenData(*s, file));
        degreeChange(h, *s);
        for (int i = 0; i < 99; ++i) edit(h, *s, i);
        ASSERT_EQ(h.DroppedSteps(), 1);  // the Open went, the degree change stays
        const auto undoAll = [&] {
            while (h.CanUndo()) h.Undo();
        };
        const auto redoAll = [&] {
            while (h.CanRedo()) h.Redo();
        };
        undoAll();
        EXPECT_FALSE(s->Modified);
        h.Redo();  // after the degree change
        EXPECT_FALSE(s->Modified);
        redoAll();
        edit(h, *s, 1000);
        ASSERT_EQ(h.DroppedSteps(), 2);  // the degree change went
        undoAll();
        EXPECT_FALSE(s->Modified);
        redoAll();
        edit(h, *s, 1001);
        ASSERT_EQ(h.DroppedSteps(), 3);  // the first change went: the oldest data kept are changed ones
        undoAll();
        EXPECT_TRUE(s->Modified);
    }
}

TEST_F(DocumentHistory, ModifiedIsClearAtTheSavedPositionAndSetAwayFromItAfterAChange) {
    doc.Run(QStringLiteral("行の追加"), AddRow);  // step 1, a change
    SaveAs();  // saved here
    doc.ChooseDegree(2);  // step 2, no change
    EXPECT_FALSE(s().Modified);
    doc.Run(QStringLiteral("色"), [](WorkingState& w) { return PickColour(w, &ChartColours::Title, clRed); });
    EXPECT_TRUE(s().Modified);  // step 3

    doc.Undo();  // back at step 2: only a degree change since the save
    EXPECT_FALSE(s().Modified);
    doc.Undo();  // the saved position
    EXPECT_FALSE(s().Modified);
    doc.Undo();  // before the added row, which counts
    EXPECT_TRUE(s().Modified);
    doc.Redo();
    EXPECT_FALSE(s().Modified);
    doc.Redo();
    doc.Redo();
    EXPECT_TRUE(s().Modified);
}

TEST_F(DocumentHistory, ACellEditIsOneStepAndAnEditBackToItsTextIsNone) {
    const StateRecord start = RecordOf(s());
    for (const char* text : {"9", "93", "931"}) doc.TypeInCell({2, 4}, text);
    EXPECT_TRUE(h().CellEditOpen());
    EXPECT_EQ(h().Count(), 0);  // nothing kept while typing
    doc.EndCellEdit();
    EXPECT_EQ(h().Count(), 1);

    doc.TypeInCell({1, 2}, "05");
    doc.TypeInCell({1, 2}, "0");
    doc.EndCellEdit();
    EXPECT_EQ(h().Count(), 1);

    doc.Undo();
    ExpectSameState(RecordOf(s()), start);
    EXPECT_EQ(s().Points.Y(4), 93);
}

TEST_F(DocumentHistory, AKeystrokeInAnotherCellEndsTheEditOfTheLast) {
    doc.TypeInCell({2, 1}, "1");
    doc.TypeInCell({2, 2}, "2");
    doc.EndCellEdit();
    EXPECT_EQ(h().Count(), 2);
}

TEST_F(DocumentHistory, UndoPutsBackValuesThatOnlyTheTextsHadDifferent) {
    // A value read from a file is a double; the next edit of any cell reads
    // every text, which holds it only to 15 digits. Undo brings the double back.
    WriteFile(folder.QPath("five.csv"), File(5, 0));
    ASSERT_TRUE(doc.Open(folder.QPath("five.csv")).opened);
    const long double third = s().Points.Y(3);
    Edit({1, 1}, "7");
    EXPECT_NE(s().Points.Y(3), third);
    doc.Undo();
    EXPECT_EQ(s().Points.Y(3), third);
}

}  // namespace
}  // namespace zorvell
