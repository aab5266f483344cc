// The document without a window: each call reports what it changed exactly
// once; the view settings are never an undo step and never Modified; New shows
// no fit; undo and redo bring back the picture of their position while the
// view is the one it was drawn in; a fit a keystroke breaks is reported at the
// cell; Open and Save As change the state only when they succeed; the name of
// the file the data belong to follows them through the history.

#include "commands/appearance_commands.h"
#include "commands/degree_commands.h"
#include "commands/document.h"
#include "commands/table_commands.h"
#include "core/fp_environment.h"
#include "io/data_file.h"
#include "io/profile_file.h"
#include "tests/io/io_test_support.h"

#include <gtest/gtest.h>

#include <QDir>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorvell {
namespace {

using test::TempFolder;

// Every report of one document, the last one kept.
struct Reports {
    explicit Reports(Document& doc) {
        QObject::connect(&doc, &Document::changed, [this](const DocumentChange& c) {
            ++count;
            last = c;
        });
    }
    int count = 0;
    DocumentChange last;
};

std::array<std::string, kMaxCoefs> CoefTexts(const Recalculation& r) {
    std::array<std::string, kMaxCoefs> texts;
    for (int k = 0; k < kMaxCoefs; ++k) texts[static_cast<std::size_t>(k)] = r.coefText[k];
    return texts;
}

// The start-up state fitted, as the program starts.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetupFloatingPointEnvironment();
        doc.Recalculate();
        sample = CoefTexts(doc.result());
    }
    const WorkingState& s() const { return doc.state(); }
    void Edit(TableCell cell, const std::string& text) {
        doc.TypeInCell(cell, text);
        doc.EndCellEdit();
    }
    // The coefficients of the start-up points refitted in another view.
    static std::unique_ptr<Recalculation> SampleFit(FitSolver solver, const ViewOptions& options) {
        auto state = std::make_unique<WorkingState>();
        auto r = std::make_unique<Recalculation>();
        zorvell::Recalculate(*state, *r, solver, options);
        return r;
    }

    TempFolder folder;
    Document doc;
    std::array<std::string, kMaxCoefs> sample;  // the start-up fit's coefficients
};

// x1 of the start-up points at 1E8: degree 5 overflows the program's sums.
constexpr TableCell kX1{1, 1};
constexpr char kFar[] = "1E8";

MarginPositions OtherMargins() {
    MarginPositions m;
    m.xMin = static_cast<std::int16_t>(m.xMin - 200);
    m.yMax = static_cast<std::int16_t>(m.yMax + 300);
    return m;
}

// What a call reports: its one change, as the window applies it.
struct ReportCase {
    const char* name;
    std::function<void(Document&, const TempFolder&)> before;  // may be empty
    std::function<void(Document&, const TempFolder&)> call;
    bool state;  // something of the working state changed
    bool ViewChanges::*view;  // the one view setting changed, or none
    bool wholeState;
    bool shown;
    bool painted;  // a fit is painted: paint is set
    bool restored;
    bool keystroke;
};

class EachCallReportsOnce : public DocumentTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(EachCallReportsOnce, WithWhatItChanged) {
    const ReportCase& c = GetParam();
    if (c.before) c.before(doc, folder);
    Reports reports(doc);
    c.call(doc, folder);
    ASSERT_EQ(reports.count, 1);
    const DocumentChange& change = reports.last;
    EXPECT_EQ(change.state.Any(), c.state);
    for (bool ViewChanges::*flag : {&ViewChanges::margins, &ViewChanges::solver, &ViewChanges::bands,
                                    &ViewChanges::residuals, &ViewChanges::view3D, &ViewChanges::angle3D})
        EXPECT_EQ(change.view.*flag, flag == c.view);
    EXPECT_EQ(change.wholeState, c.wholeState);
    EXPECT_TRUE(change.history);
    EXPECT_EQ(change.shown, c.shown);
    EXPECT_EQ(change.paint != nullptr, c.painted);
    EXPECT_EQ(change.restored != nullptr, c.restored);
    EXPECT_EQ(change.keystroke, c.keystroke);
    // What is painted is what the result table shows from now on.
    if (change.paint) EXPECT_EQ(CoefTexts(*change.paint), doc.shownCoefTexts());
}

void AddRowStep(Document& d, const TempFolder&) { d.Run(QStringLiteral("行の追加"), AddRow); }
void EditY1(Document& d, const TempFolder&) {
    d.TypeInCell({2, 1}, "70");
    d.EndCellEdit();
}

INSTANTIATE_TEST_SUITE_P(
    Document, EachCallReportsOnce,
    ::testing::Values(
        ReportCase{"RunOfARowCommand", {}, AddRowStep, true, nullptr, false, false, false, false, false},
        ReportCase{"RunThatRefits",
                   {},
                   [](Document& d, const TempFolder&) {
                       d.Run(QStringLiteral("次数の変更"), [](WorkingState& w) { return SetDegree(w, 2); });
                   },
                   true, nullptr, false, true, true, false, false},
        ReportCase{"RunThatChangesNothing",
                   {},
                   [](Document& d, const TempFolder&) {
                       d.Run(QStringLiteral("何もしない"), [](WorkingState&) { return Changes{}; });
                   },
                   false, nullptr, false, false, false, false, false},
        ReportCase{"TypeInCell",
                   {},
                   [](Document& d, const TempFolder&) { d.TypeInCell({2, 3}, "7"); },
                   true, nullptr, false, true, true, false, true},
        ReportCase{"TypeInCellNoNumberYet",
                   {},
                   [](Document& d, const TempFolder&) { d.TypeInCell({2, 3}, "-"); },
                   true, nullptr, false, false, false, false, true},
        ReportCase{"EndCellEdit",
                   [](Document& d, const TempFolder&) { d.TypeInCell({2, 3}, "7"); },
                   [](Document& d, const TempFolder&) { d.EndCellEdit(); },
                   false, nullptr, false, false, false, false, false},
        ReportCase{"CancelCellEdit",
                   [](Document& d, const TempFolder&) { d.TypeInCell({2, 3}, "7"); },
                   [](Document& d, const TempFolder&) { d.CancelCellEdit(); },
                   true, nullptr, false, true, true, true, false},
        ReportCase{"Undo", EditY1, [](Document& d, const TempFolder&) { d.Undo(); }, false, nullptr, true, true,
                   true, true, false},
        ReportCase{"Redo",
                   [](Document& d, const TempFolder& f) {
                       EditY1(d, f);
                       d.Undo();
                   },
                   [](Document& d, const TempFolder&) { d.Redo(); },
                   false, nullptr, true, true, true, true, false},
        ReportCase{"UndoWithNothingToUndo",
                   {},
                   [](Document& d, const TempFolder&) { d.Undo(); },
                   false, nullptr, false, false, false, false, false},
        ReportCase{"New", {}, [](Document& d, const TempFolder&) { d.New(); }, true, nullptr, false, true, true,
                   false, false},
        ReportCase{"SaveAs", EditY1,
                   [](Document& d, const TempFolder& f) { d.SaveAs(f.QPath("saved.csv")); }, true, nullptr,
                   false, false, false, false, false},
        ReportCase{"SaveAsStoringTitles",
                   [](Document& d, const TempFolder&) {
                       ChartTitles t = d.state().Appearance.Titles;
                       t.Lines = {"面積 [m²]"};
                       d.Run(QStringLiteral("タイトル"), [t](WorkingState& w) { return SetTitles(w, t); });
                   },
                   [](Document& d, const TempFolder& f) { d.SaveAs(f.QPath("saved.csv"), true); }, true,
                   nullptr, false, false, false, false, false},
        ReportCase{"SetMargins",
                   {},
                   [](Document& d, const TempFolder&) { d.SetMargins(OtherMargins()); },
                   false, &ViewChanges::margins, false, true, true, false, false},
        ReportCase{"SetSolver",
                   {},
                   [](Document& d, const TempFolder&) { d.SetSolver(FitSolver::Accurate); },
                   false, &ViewChanges::solver, false, true, true, false, false},
        ReportCase{"SetBands",
                   {},
                   [](Document& d, const TempFolder&) { d.SetBands(true); },
                   false, &ViewChanges::bands, false, true, true, false, false},
        ReportCase{"SetResiduals",
                   {},
                   [](Document& d, const TempFolder&) { d.SetResiduals(true); },
                   false, &ViewChanges::residuals, false, true, true, false, false},
        ReportCase{"Set3D",
                   {},
                   [](Document& d, const TempFolder&) { d.Set3D(true); },
                   false, &ViewChanges::view3D, false, false, false, false, false},
        ReportCase{"SetAngle3D",
                   {},
                   [](Document& d, const TempFolder&) { d.SetAngle3D(kAngle3DMinimum); },
                   false, &ViewChanges::angle3D, false, false, false, false, false},
        ReportCase{"Replace",
                   {},
                   [](Document& d, const TempFolder&) {
                       auto state = std::make_unique<WorkingState>();
                       state->Points.CoefCount = 3;
                       d.Replace(*state);
                   },
                   false, nullptr, true, true, true, false, false},
        ReportCase{"ReplaceWithoutRefit",
                   {},
                   [](Document& d, const TempFolder&) {
                       auto state = std::make_unique<WorkingState>();
                       state->Points.CoefCount = 3;
                       d.Replace(*state, false);
                   },
                   false, nullptr, true, false, false, false, false},
        ReportCase{"Recalculate",
                   {},
                   [](Document& d, const TempFolder&) { d.Recalculate(); },
                   false, nullptr, false, true, true, false, false}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// The six view settings, each set to a value other than the start-up one.
struct ViewCase {
    const char* name;
    std::function<void(Document&)> set;
};

class ViewSettings : public DocumentTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewSettings, AreNoUndoStepAndLeaveModifiedAlone) {
    const ViewCase& c = GetParam();
    // One edit, undone: there is a step to redo, and Modified is clear.
    Edit({2, 1}, "70");
    doc.Undo();
    ASSERT_FALSE(s().Modified);
    const StateRecord start = RecordOf(s());
    c.set(doc);
    EXPECT_EQ(doc.history().Count(), 1);
    EXPECT_EQ(doc.history().Index(), 0);
    EXPECT_TRUE(doc.history().CanRedo());
    EXPECT_FALSE(s().Modified);
    EXPECT_TRUE(SameUndoableState(start, s()));
    // The same after the redo, with Modified set.
    doc.Redo();
    ASSERT_TRUE(s().Modified);
    c.set(doc);
    EXPECT_EQ(doc.history().Index(), 1);
    EXPECT_TRUE(s().Modified);
    // Undo takes back the edit, not the setting.
    doc.Undo();
    EXPECT_TRUE(SameUndoableState(start, s()));
    EXPECT_FALSE(doc.history().CanUndo());
}

INSTANTIATE_TEST_SUITE_P(
    Document, ViewSettings,
    ::testing::Values(ViewCase{"Margins", [](Document& d) { d.SetMargins(OtherMargins()); }},
                      ViewCase{"Solver", [](Document& d) { d.SetSolver(FitSolver::Accurate); }},
                      ViewCase{"Bands", [](Document& d) { d.SetBands(true); }},
                      ViewCase{"Residuals", [](Document& d) { d.SetResiduals(true); }},
                      ViewCase{"View3D", [](Document& d) { d.Set3D(true); }},
                      ViewCase{"Angle3D", [](Document& d) { d.SetAngle3D(kAngle3DMaximum); }}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, TheThreeDSettingsAtTheirValueReportNothing) {
    Reports reports(doc);
    doc.Set3D(false);
    doc.SetAngle3D(kAngle3DStart);
    EXPECT_EQ(reports.count, 0);
    doc.Set3D(true);
    doc.SetAngle3D(kAngle3DMinimum);
    EXPECT_EQ(reports.count, 2);
    doc.Set3D(true);
    doc.SetAngle3D(kAngle3DMinimum);
    EXPECT_EQ(reports.count, 2);
    EXPECT_TRUE(doc.view().view3D);
    EXPECT_EQ(doc.view().angle3D, kAngle3DMinimum);
}

TEST_F(DocumentTest, NewShowsNoFit) {
    ASSERT_NE(sample[0], "0");
    Reports reports(doc);
    doc.New();
    const auto expectNoFit = [&] {
        for (int k = 0; k < kMaxCoefs; ++k) {
            EXPECT_STREQ(doc.result().coefText[k], "0") << k;
            EXPECT_EQ(doc.shownCoefTexts()[static_cast<std::size_t>(k)], "0") << k;
        }
        EXPECT_EQ(doc.result().pointCount, 0);
        EXPECT_EQ(doc.result().curveCount, 0);
        EXPECT_EQ(doc.curveDegree(), -1);
    };
    expectNoFit();
    EXPECT_EQ(reports.last.paint, &doc.result());
    EXPECT_EQ(s().Points.ParamCount, 2);
    // Undo brings the start-up fit back, redo the result of no fit.
    doc.Undo();
    EXPECT_EQ(doc.shownCoefTexts(), sample);
    EXPECT_GT(doc.result().pointCount, 0);
    doc.Redo();
    expectNoFit();
}

TEST_F(DocumentTest, UndoAndRedoBringBackTheFitShownAtTheirPosition) {
    // A keystroke that breaks the fit: the table and the chart keep the
    // start-up fit.
    doc.TypeInCell(kX1, kFar);
    doc.EndCellEdit();
    ASSERT_TRUE(doc.result().failure);
    EXPECT_EQ(doc.result().shown, ShownFit::Stale);
    EXPECT_EQ(doc.shownCoefTexts(), sample);

    Reports reports(doc);
    doc.Undo();
    ASSERT_EQ(reports.count, 1);
    ASSERT_TRUE(reports.last.restored);
    EXPECT_EQ(reports.last.paint, &doc.result());
    EXPECT_EQ(CoefTexts(doc.result()), sample);
    EXPECT_FALSE(doc.result().failure);

    // Redo: the failed fit again, with the start-up fit painted over it as
    // it was, no fit run.
    doc.Redo();
    ASSERT_EQ(reports.count, 2);
    ASSERT_TRUE(reports.last.restored);
    EXPECT_TRUE(doc.result().failure);
    EXPECT_FALSE(doc.result().Reached(RecalcStage::Coefficients));
    ASSERT_NE(reports.last.paint, nullptr);
    EXPECT_NE(reports.last.paint, &doc.result());
    EXPECT_EQ(CoefTexts(*reports.last.paint), sample);
    EXPECT_EQ(doc.shownCoefTexts(), sample);
}

TEST_F(DocumentTest, UndoRefitsWhereTheViewChangedSince) {
    Edit({2, 1}, "70");
    const std::array<std::string, kMaxCoefs> edited = CoefTexts(doc.result());
    ASSERT_NE(edited, sample);
    doc.SetMargins(OtherMargins());
    ViewOptions moved;
    moved.margins = OtherMargins();
    const std::unique_ptr<Recalculation> expected = SampleFit(FitSolver::Standard, moved);
    const std::unique_ptr<Recalculation> atStart = SampleFit(FitSolver::Standard, {});
    ASSERT_NE(expected->range.xMin, atStart->range.xMin);

    Reports reports(doc);
    doc.Undo();
    ASSERT_EQ(reports.count, 1);
    EXPECT_TRUE(reports.last.shown);
    EXPECT_FALSE(reports.last.restored);
    EXPECT_EQ(reports.last.paint, &doc.result());
    EXPECT_EQ(CoefTexts(doc.result()), sample);
    // Fitted in the margins as they are now, not as they were there.
    EXPECT_EQ(doc.result().range.xMin, expected->range.xMin);
    EXPECT_EQ(doc.result().range.yMax, expected->range.yMax);
    EXPECT_EQ(doc.shownCoefTexts(), sample);
}

TEST_F(DocumentTest, AKeystrokeThatBreaksTheFitIsReportedAtItsCell) {
    Reports reports(doc);
    EXPECT_NO_THROW(doc.TypeInCell(kX1, kFar));
    ASSERT_EQ(reports.count, 1);
    const DocumentChange& change = reports.last;
    EXPECT_TRUE(change.keystroke);
    EXPECT_EQ(change.failedCell, kX1);
    EXPECT_FALSE(change.failure.empty());
    EXPECT_FALSE(change.unread.isValid());
    EXPECT_TRUE(change.shown);
    EXPECT_EQ(change.paint, nullptr);  // the start-up fit stays
    EXPECT_EQ(doc.shownCoefTexts(), sample);
    // The next keystroke that fits clears the mark.
    EXPECT_NO_THROW(doc.TypeInCell(kX1, "1"));
    EXPECT_FALSE(reports.last.failedCell.isValid());
    EXPECT_TRUE(reports.last.failure.empty());
    EXPECT_EQ(reports.last.paint, &doc.result());
}

TEST_F(DocumentTest, ANamedCommandWhoseFitFailsThrowsOnceReported) {
    Reports reports(doc);
    int reportsBeforeTheThrow = -1;
    try {
        doc.Run(QStringLiteral("遠い点"), [](WorkingState& w) {
            w.XTexts[0] = kFar;
            w.Points.SetX(1, 1e8L);
            Changes c;
            c.points = c.rows = c.refit = true;
            return c;
        });
    } catch (const std::exception& e) {
        reportsBeforeTheThrow = reports.count;
        EXPECT_NE(std::string(e.what()), "");
    }
    EXPECT_EQ(reportsBeforeTheThrow, 1);
    EXPECT_TRUE(reports.last.shown);
    EXPECT_TRUE(doc.result().failure);
    // The step is there all the same, and its undo brings the fit back.
    ASSERT_TRUE(doc.history().CanUndo());
    doc.Undo();
    EXPECT_FALSE(doc.result().failure);
    EXPECT_EQ(CoefTexts(doc.result()), sample);
}

// What a position holds exactly: the values as well as the texts.
void ExpectSameRecord(const StateRecord& a, const StateRecord& b) {
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t i = 0; i < a.rows.size(); ++i) EXPECT_TRUE(a.rows[i] == b.rows[i]) << "row " << i + 1;
    EXPECT_EQ(a.coefCount, b.coefCount);
    EXPECT_TRUE(a.appearance == b.appearance);
    EXPECT_EQ(a.modified, b.modified);
}

// Keystrokes of one edit before Escape: some fit, some do not read, some
// break the fit.
struct CancelCase {
    const char* name;
    const char* editBefore;  // the text of x1 in a step before it, which sets Modified; none
    TableCell cell;
    std::vector<std::string> keystrokes;
};

class CancelledEdit : public DocumentTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledEdit, LeavesNoStepAndPutsBackTheStateAndTheFitBeforeIt) {
    const CancelCase& c = GetParam();
    if (c.editBefore) Edit(kX1, c.editBefore);
    const StateRecord before = RecordOf(s());
    const std::array<std::string, kMaxCoefs> shown = doc.shownCoefTexts();
    const std::array<std::string, kMaxCoefs> result = CoefTexts(doc.result());
    const bool failed = static_cast<bool>(doc.result().failure);
    const int steps = doc.history().Count();
    const QString undoText = doc.history().UndoText();
    for (const std::string& text : c.keystrokes) doc.TypeInCell(c.cell, text);
    ASSERT_TRUE(doc.history().CellEditIsStep());

    Reports reports(doc);
    doc.CancelCellEdit();
    ASSERT_EQ(reports.count, 1);
    EXPECT_TRUE(reports.last.state.rows);
    EXPECT_TRUE(reports.last.shown);
    EXPECT_TRUE(reports.last.restored);
    ExpectSameRecord(RecordOf(s()), before);
    EXPECT_EQ(s().Modified, c.editBefore != nullptr);
    EXPECT_FALSE(doc.history().CellEditOpen());
    EXPECT_EQ(doc.history().Count(), steps);
    EXPECT_EQ(doc.history().UndoText(), undoText);
    EXPECT_FALSE(doc.history().CanRedo());
    // The table shows what it showed: also the earlier fit kept over a
    // failed one, never the fit of the edit taken back.
    EXPECT_EQ(doc.shownCoefTexts(), shown);
    EXPECT_EQ(CoefTexts(doc.result()), result);
    EXPECT_EQ(static_cast<bool>(doc.result().failure), failed);
    // The editor closing afterwards ends nothing.
    doc.EndCellEdit();
    EXPECT_EQ(doc.history().Count(), steps);
}

INSTANTIATE_TEST_SUITE_P(Document, CancelledEdit,
                         ::testing::Values(CancelCase{"OneKeystroke", nullptr, {2, 3}, {"7"}},
                                           CancelCase{"AfterAStep", "-3", {2, 3}, {"7"}},
                                           CancelCase{"NoNumberYet", nullptr, {1, 4}, {"-"}},
                                           CancelCase{"EmptiedCell", "-3", {1, 4}, {""}},
                                           CancelCase{"ThroughAFailedFit", nullptr, kX1, {"1", "1E", kFar}},
                                           CancelCase{"OutOfAFailedFit", kFar, kX1, {"1"}},
                                           CancelCase{"AfterAnUnreadCell", "-", {2, 3}, {"7"}},
                                           CancelCase{"ThroughItsText", "-3", {2, 3}, {"6", "62", "625"}}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DocumentTest, ACancelledEditBringsBackTheDegreeItLowered) {
    auto four = std::make_unique<WorkingState>();
    four->Points.ParamCount = 4;
    for (int i = 1; i <= 4; ++i) four->Points.SetX(i, i - 1);
    four->WritePointTexts();
    four->Points.CoefCount = 4;
    doc.Replace(*four);
    doc.TypeInCell({1, 4}, "0");  // two points at x = 0: a quadratic at most
    ASSERT_EQ(s().Points.CoefCount, 3);
    Reports reports(doc);
    doc.CancelCellEdit();
    EXPECT_EQ(s().Points.CoefCount, 4);
    EXPECT_TRUE(reports.last.state.degree);
    EXPECT_EQ(s().XTexts[3], "3");
    EXPECT_EQ(s().Points.X(4), 3.0L);
}

TEST_F(DocumentTest, ACancelledEditShowsTheFitShownBeforeItAndRefitsWhereTheViewChanged) {
    // After a row command the start-up fit stays shown; the edit refits.
    doc.Run(QStringLiteral("行追加"), AddRow);
    doc.TypeInCell({2, 9}, "50");
    ASSERT_NE(doc.shownCoefTexts(), sample);
    doc.CancelCellEdit();
    EXPECT_EQ(doc.shownCoefTexts(), sample);
    EXPECT_EQ(s().YTexts[8], "0");

    // The margins changed while the editor was open: the state is fitted
    // in the view as it is now.
    doc.TypeInCell({2, 9}, "50");
    doc.SetMargins(OtherMargins());
    Reports reports(doc);
    doc.CancelCellEdit();
    ASSERT_EQ(reports.count, 1);
    EXPECT_FALSE(reports.last.restored);
    EXPECT_EQ(reports.last.paint, &doc.result());
    ViewOptions moved;
    moved.margins = OtherMargins();
    auto state = std::make_unique<WorkingState>(s());
    auto expected = std::make_unique<Recalculation>();
    zorvell::Recalculate(*state, *expected, FitSolver::Standard, moved);
    EXPECT_EQ(CoefTexts(doc.result()), CoefTexts(*expected));
    EXPECT_EQ(doc.result().range.xMin, expected->range.xMin);
    EXPECT_EQ(doc.history().Count(), 1);
}

TEST_F(DocumentTest, CancelWithoutAnOpenEditDoesNothing) {
    Edit({2, 1}, "70");
    const StateRecord before = RecordOf(s());
    Reports reports(doc);
    doc.CancelCellEdit();
    EXPECT_EQ(reports.count, 0);
    ExpectSameRecord(RecordOf(s()), before);
    EXPECT_EQ(doc.history().Count(), 1);
}

TEST_F(DocumentTest, EmptiedCellsAreOneStepThatUndoTakesBackWhole) {
    const StateRecord before = RecordOf(s());
    Reports reports(doc);
    doc.Run(QStringLiteral("削除"), [](WorkingState& w) { return EmptyCells(w, {{1, 3}, {2, 5}}); });
    ASSERT_EQ(reports.count, 1);
    EXPECT_TRUE(reports.last.state.rows);
    EXPECT_FALSE(reports.last.shown);  // the fit keeps the values in use
    EXPECT_EQ(doc.history().Count(), 1);
    EXPECT_EQ(doc.history().UndoText(), QStringLiteral("削除"));
    EXPECT_TRUE(s().Modified);
    EXPECT_EQ(FirstUnreadCell(s()), (TableCell{1, 3}));
    EXPECT_EQ(doc.shownCoefTexts(), sample);
    const StateRecord emptied = RecordOf(s());

    doc.Undo();
    ExpectSameRecord(RecordOf(s()), before);
    EXPECT_EQ(doc.shownCoefTexts(), sample);
    doc.Redo();
    ExpectSameRecord(RecordOf(s()), emptied);
    // Emptying them again changes nothing: no step.
    doc.Run(QStringLiteral("削除"), [](WorkingState& w) { return EmptyCells(w, {{2, 4}, {1, 4}}); });
    EXPECT_EQ(doc.history().Count(), 1);
    EXPECT_TRUE(s().Modified);
}

// Files Open takes no data from, and what it makes of each.
struct OpenCase {
    const char* name;
    std::string bytes;
    bool takeColumns;
    int columnRows;  // rows of numbers it comes back with; -1 where it throws
    bool notDataFile;  // the throw is NotDataFileError
};

class OpenOfNoDataFile : public DocumentTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenOfNoDataFile, ChangesNothing) {
    const OpenCase& c = GetParam();
    Edit({2, 1}, "70");  // something to see changed, and Modified set
    const std::string fileName = folder.Path("other.csv");
    test::WriteBytes(fileName, c.bytes);
    const StateRecord before = RecordOf(s());
    const std::array<std::string, kMaxCoefs> shown = doc.shownCoefTexts();
    const int steps = doc.history().Count();
    Reports reports(doc);
    if (c.columnRows >= 0) {
        const OpenedFile opened = doc.Open(FilePath::FromBytes(fileName), c.takeColumns);
        EXPECT_FALSE(opened.opened);
        ASSERT_TRUE(opened.columns);
        EXPECT_EQ(opened.columns->rowCount, static_cast<std::size_t>(c.columnRows));
        EXPECT_FALSE(opened.refusal.empty());
    } else if (c.notDataFile) {
        EXPECT_THROW(doc.Open(FilePath::FromBytes(fileName), c.takeColumns), NotDataFileError);
    } else {
        EXPECT_THROW(doc.Open(FilePath::FromBytes(fileName), c.takeColumns), DataFileError);
    }
    EXPECT_EQ(reports.count, 0);
    EXPECT_TRUE(SameUndoableState(before, s()));
    EXPECT_TRUE(s().Modified);
    EXPECT_EQ(doc.history().Count(), steps);
    EXPECT_EQ(doc.shownCoefTexts(), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Document, OpenOfNoDataFile,
    ::testing::Values(OpenCase{"NumberColumns", "1,2\r\n3,5\r\n4,9\r\n", true, 3, false},
                      OpenCase{"NumberColumnsNotTaken", "1,2\r\n3,5\r\n4,9\r\n", false, -1, true},
                      OpenCase{"NeitherDataNorNumbers", "hello\r\nworld\r\n", true, -1, false},
                      OpenCase{"TooManyPoints", test::Cp932Lines({"[基本情報]", "ﾊﾟﾗﾒｰﾀ数=5000", "次数=2"}),
                               true, -1, false}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// The coefficient keys of a data file, A0 … A(CoefCount - 1).
std::vector<std::string> FileCoefTexts(const std::string& fileName, int coefCount) {
    ProfileFile file(FilePath::FromBytes(fileName));
    file.Load();
    std::vector<std::string> texts;
    for (int k = 0; k < coefCount; ++k)
        texts.push_back(file.ReadString("最小二乗法による解An", std::to_string(k) + "次", "(none)"));
    return texts;
}

TEST_F(DocumentTest, SaveAsWritesTheCoefficientsShownAndClearsModified) {
    // Fitted, and after a failed fit whose table still shows the last fit.
    std::array<std::string, kMaxCoefs> lastFit;
    for (const char* text : {"70", kFar}) {
        SCOPED_TRACE(text);
        Edit({text == std::string(kFar) ? 1 : 2, 1}, text);
        ASSERT_TRUE(s().Modified);
        const std::string fileName =
            folder.Path(std::string("saved") + (text[0] == '7' ? "1" : "2") + ".csv");
        doc.SaveAs(FilePath::FromBytes(fileName));
        EXPECT_FALSE(s().Modified);
        const std::vector<std::string> written = FileCoefTexts(fileName, s().Points.CoefCount);
        const std::vector<std::string> shown(doc.shownCoefTexts().begin(),
                                             doc.shownCoefTexts().begin() + s().Points.CoefCount);
        EXPECT_EQ(written, shown);
        EXPECT_NE(written[0], "0");
        if (doc.result().failure) EXPECT_EQ(doc.shownCoefTexts(), lastFit);
        lastFit = CoefTexts(doc.result());
    }
    // The second one wrote the fit of the first, which the table still shows.
    EXPECT_TRUE(doc.result().failure);
}

// A file whose fit fails is opened all the same: the caller learns of the
// failure with the file, so it can take the file as opened first.
TEST_F(DocumentTest, AnOpenedFileWhoseFitFailsComesBackWithTheFailure) {
    Edit({1, 1}, kFar);
    const std::string fileName = folder.Path("far.csv");
    doc.SaveAs(FilePath::FromBytes(fileName));
    doc.New();
    Reports reports(doc);
    OpenedFile opened;
    EXPECT_NO_THROW(opened = doc.Open(FilePath::FromBytes(fileName)));
    EXPECT_EQ(reports.count, 1);
    EXPECT_TRUE(opened.opened);
    ASSERT_TRUE(opened.fitFailure);
    EXPECT_THROW(std::rethrow_exception(opened.fitFailure), std::exception);
    EXPECT_EQ(s().Points.X(1), 1e8L);
    EXPECT_FALSE(s().Modified);
    // A file that fits comes back without one.
    doc.TypeInCell({1, 1}, "1");
    doc.EndCellEdit();
    doc.SaveAs(FilePath::FromBytes(fileName));
    EXPECT_FALSE(doc.Open(FilePath::FromBytes(fileName)).fitFailure);
}

TEST_F(DocumentTest, AFailedSaveAsThrowsAndLeavesModifiedSet) {
    Edit({2, 1}, "70");
    for (const std::string& fileName : {folder.Path("no such folder/saved.csv"), folder.Root()}) {
        SCOPED_TRACE(fileName);
        ASSERT_TRUE(s().Modified);
        EXPECT_ANY_THROW(doc.SaveAs(FilePath::FromBytes(fileName)));
        EXPECT_TRUE(s().Modified);
        // Undo and redo still find the data changed.
        doc.Undo();
        doc.Redo();
        EXPECT_TRUE(s().Modified);
    }
    EXPECT_FALSE(QDir(QString::fromStdString(folder.Path("no such folder"))).exists());
}

// The file the data belong to, which 上書き保存 writes: each command names
// the file or none, a refused or failed one leaves the name as it was, and
// undo and redo bring back the name that went with the data they bring back.
TEST_F(DocumentTest, TheFileNameFollowsTheDataThroughTheHistory) {
    const FilePath a = FilePath::FromBytes(folder.Path("a.csv"));
    const FilePath b = FilePath::FromBytes(folder.Path("b.csv"));
    const FilePath columns = FilePath::FromBytes(folder.Path("columns.csv"));
    const FilePath neither = FilePath::FromBytes(folder.Path("neither.csv"));
    test::WriteBytes(columns.bytes(), "1,2\r\n3,5\r\n4,9\r\n");
    test::WriteBytes(neither.bytes(), "hello\r\nworld\r\n");
    {
        Document other;
        other.TypeInCell({2, 1}, "5");
        other.EndCellEdit();
        other.SaveAs(b);
    }
    const FilePath none;
    const auto import = [&] {
        const OpenedFile opened = doc.Open(columns);
        ASSERT_FALSE(opened.opened);
        EXPECT_EQ(doc.fileName(), b);  // not yet taken: nothing changed
        ASSERT_TRUE(opened.columns);
        doc.ImportColumns(*opened.columns);
    };
    const struct {
        const char* step;
        std::function<void()> act;
        FilePath name;
        bool reported;  // the report says the name changed
    } steps[] = {
        {"an edit",
         [&] {
             Edit({2, 1}, "70");
         },
         none, false},
        {"Save As", [&] { doc.SaveAs(a); }, a, true},
        {"an edit after it",
         [&] {
             Edit({2, 1}, "71");
         },
         a, false},
        {"Open", [&] { doc.Open(b); }, b, true},
        {"New", [&] { doc.New(); }, none, true},
        {"undo of New", [&] { doc.Undo(); }, b, true},
        {"undo of Open", [&] { doc.Undo(); }, a, true},
        {"undo of the edit", [&] { doc.Undo(); }, a, false},
        {"redo of the edit", [&] { doc.Redo(); }, a, false},
        {"redo of Open", [&] { doc.Redo(); }, b, true},
        {"redo of New", [&] { doc.Redo(); }, none, true},
        {"undo of New again", [&] { doc.Undo(); }, b, true},
        {"number columns taken", import, none, true},
        {"undo of the columns", [&] { doc.Undo(); }, b, true},
        {"a degree", [&] { doc.ChooseDegree(2); }, b, false},
        {"a failed Save As", [&] { EXPECT_ANY_THROW(doc.SaveAs(FilePath::FromBytes(folder.Root()))); }, b,
         false},
        {"a refused Open", [&] { EXPECT_ANY_THROW(doc.Open(neither)); }, b, false},
        {"a history begun anew", [&] { doc.ForgetHistory(); }, b, false},
        {"given data", [&] { doc.Replace(WorkingState()); }, none, true},
    };
    EXPECT_EQ(doc.fileName(), none);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        Reports reports(doc);
        step.act();
        EXPECT_EQ(doc.fileName().Shown(), step.name.Shown());
        if (reports.count > 0) EXPECT_EQ(reports.last.fileName, step.reported);
        EXPECT_TRUE(reports.count > 0 || !step.reported);
    }
}

// Save As to the file the data belong to writes them there again, byte for
// byte as a Save As to another file does.
TEST_F(DocumentTest, ASaveToTheNamedFileWritesWhatSaveAsWrites) {
    const FilePath a = FilePath::FromBytes(folder.Path("a.csv"));
    const FilePath other = FilePath::FromBytes(folder.Path("other.csv"));
    doc.SaveAs(a);
    Edit({2, 1}, "70");
    doc.SaveAs(doc.fileName());
    doc.SaveAs(other);
    EXPECT_EQ(test::ReadBytes(a.bytes()), test::ReadBytes(other.bytes()));
    EXPECT_EQ(doc.fileName(), other);
}

}  // namespace
}  // namespace zorvell
