// The file commands of the main window: the question before changed data is
// thrown away, New, Open, Save As and Exit through Qt's own file dialogs, the
// question of the close box, and what each does to Modified; 上書き保存 and
// the caption that names the file the data belong to.

#include "modal_answers.h"
#include "tst_main_form_support.h"

#include "../io/attribute_folder.h"
#include "../io/io_test_support.h"
#include "chart/chart_model.h"
#include "io/cp932.h"
#include "ui/file_filter.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWindow>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <map>
#include <string>
#include <vector>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// The data folder is a string literal set at build time, so the names passed in are relative to
// it, such as "ui/other_titles.csv". They are read as Latin-1, so keep them to plain ASCII.
QString Fixture(const char* name) {
    return QStringLiteral(ZORVELL_TEST_DATA "/") + QString::fromLatin1(name);
}

// A data file as its sections' "key=value" lines, decoded to UTF-8.
using FileSections = std::map<QString, QStringList>;

// The text is cut at CR LF, so a file with bare LF would come back as one long line. Empty lines
// are dropped, and lines before the first header collect under an empty section name. A section
// name that occurs twice gathers its lines in one list.
FileSections ReadSections(const QString& path) {
    const std::string text = DecodeCp932(test::ReadBytes(path.toStdString()));
    FileSections sections;
    QString current;
    for (const QString& line :
         QString::fromStdString(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // The closing bracket has to be the last character of the line: "[入力x]" has 5 characters,
        // and mid(1, 3) leaves "入力x". A blank after the bracket would leave the bracket in the
        // name.
        if (line.startsWith(QLatin1Char('[')))
            current = line.mid(1, line.size() - 2);
        else
            sections[current] << line;
    }
    return sections;
}

// Everything a file command may change, as the window shows it.
struct WindowView {
    QStringList paramCells;
    QStringList resultCells;
    QStringList degreeItems;
    // -1 is Qt's index for a combo box with no current item, which is the case when there is no
    // degree to choose.
    int degreeIndex = -1;
    int coefCount = 0;
    QStringList titleLines;
    QString xTitle, yTitle;
    QList<Colour> colours;
    QList<QPointF> measured, curve;
    bool modified = false;
};

// The view holds its own copies, so one taken before a command can still be compared after the
// command has changed the form.
WindowView ViewOf(TMainForm& form) {
    WindowView v;
    StringGrid* grid = ParamGrid(&form);
    // Row 0 is included, so the column headers take part in the comparison. An added or removed
    // row changes the length of the list and shows up as a difference too.
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int col = 0; col < grid->colCount(); ++col) v.paramCells << grid->cell(col, row);
    v.resultCells = ResultTexts(&form);
    v.degreeItems = ComboItems(DegreeCombo(&form));
    v.degreeIndex = DegreeCombo(&form)->currentIndex();
    v.coefCount = form.coefCount();
    const chart::ChartModel& m = form.chartModel();
    v.titleLines = m.titleLines();
    v.xTitle = m.bottomAxis().title();
    v.yTitle = m.leftAxis().title();
    v.colours = ChartModelColours(form);
    v.measured = SeriesPoints(form.measuredSeries());
    v.curve = SeriesPoints(form.calculatedSeries());
    v.modified = form.modified();
    return v;
}

// A failing QCOMPARE returns from this helper and not from the test that called it. The test is
// still marked as failed, but its remaining lines run.
void CompareViews(const WindowView& a, const WindowView& b) {
    QCOMPARE(a.paramCells, b.paramCells);
    QCOMPARE(a.resultCells, b.resultCells);
    QCOMPARE(a.degreeItems, b.degreeItems);
    QCOMPARE(a.degreeIndex, b.degreeIndex);
    QCOMPARE(a.coefCount, b.coefCount);
    QCOMPARE(a.titleLines, b.titleLines);
    QCOMPARE(a.xTitle, b.xTitle);
    QCOMPARE(a.yTitle, b.yTitle);
    QCOMPARE(a.colours, b.colours);
    QCOMPARE(a.measured, b.measured);
    QCOMPARE(a.curve, b.curve);
    // Callers that expect a different Modified must set this field to match before they compare,
    // and check the real value on their own.
    QCOMPARE(a.modified, b.modified);
}

// A small disk of its own at `folder` while it lives (root only): a tmpfs
// that Fill() leaves without a free byte.
class TinyDisk {
public:
    // A mount that fails is not fatal here, only remembered. The caller has to ask mounted()
    // before it relies on the small disk.
    explicit TinyDisk(const std::string& folder) : folder_(folder) {
        mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    // The unmount is skipped if the mount failed, because the folder is then an ordinary one.
    // MNT_DETACH takes the disk out of the tree at once, even if a file on it is still open.
    ~TinyDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time, so copying is ruled out.
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Writes a filler file until the disk refuses another byte.
    bool Fill() const {
        std::ofstream filler(folder_ + "/filler", std::ios::binary);
        const std::string block(512, 'x');
        // Flushing after each block makes a full disk show in the stream state at once, and the
        // next write then ends the loop. The bound of 1024 blocks of 512 bytes is 512 KiB, eight
        // times the 64k of the disk, so the loop ends even if the disk never fills.
        for (int i = 0; i < 1024 && filler.write(block.data(), block.size()); ++i) filler.flush();
        // Less than one block might still be free when the filler stops, so a second file tries a
        // single byte. The disk counts as full if that byte is refused or the probe file stays
        // empty.
        std::ofstream probe(folder_ + "/probe", std::ios::binary);
        return !(probe << 'x').flush() || std::filesystem::file_size(folder_ + "/probe") == 0;
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

}  // namespace

class TstMainFormFile : public MainFormTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void confirmDiscardQuestion_data();
    void confirmDiscardQuestion();
    void confirmDiscardAsksNothingWhileUnmodified();
    void modifiedTransitions_data();
    void modifiedTransitions();
    void newEmptiesTableResultsAndChart();
    void saveAsAfterNewWritesTheEmptyTable();
    void saveAsWritesTheTextsTheTablesShow();
    void nonNumberCellStopsSaveAs_data();
    void nonNumberCellStopsSaveAs();
    void failingSaveAsKeepsTheOldFileAndModified();
    void failingSavesKeepTheOldFileAndModified_data();
    void failingSavesKeepTheOldFileAndModified();
    void saveAsKeepsTheFilesListAttributesAndMode();
    void openLowersTheDegreeToWhatThePointsAllow();
    void openChangesTheChartsTitlesButNotTheTableHeaders();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void closeBoxAsksWhileModified_data();
    void closeBoxAsksWhileModified();
    void fileCommandClosesTheCellEditorFirst_data();
    void fileCommandClosesTheCellEditorFirst();
    void roundTripThroughTheDialogs();
    void dialogsStartWithTheNameLastChosenInThem();
    void fileDialogsAsSetUp();
    void openDialogRefusesAMissingFile();
    void saveDialogAsksBeforeReplacingAFile();
    void allFilesFilterShowsNamesWithoutADot();
    void completionListClosesWithTheDialog();
    void ctrlSWritesTheNamedFileAsSaveAsWould();
    void ctrlSAfterUndoingAnOpenWritesTheFileTheDataCameFrom_data();
    void ctrlSAfterUndoingAnOpenWritesTheFileTheDataCameFrom();
    void ctrlSAfterNumberColumnsIsSaveAs();
    void captionNamesTheFile_data();
    void captionNamesTheFile();

private:
    void MarkModified();
    QString TempPath(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    QString CopyOfFixture(const char* name, const char* as);
    // A key pressed where the user works: the parameter table, or its open
    // cell editor.
    void PressOnTheTable(Qt::Key key, Qt::KeyboardModifiers modifiers);

    // Held by pointer so that init() can make a new folder for each test. Destroying the object
    // deletes the folder with its content.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TstMainFormFile::init() {
    InstallRecorders();
    dir_ = std::make_unique<QTemporaryDir>();
    // If the folder could not be made, this returns before the form is shown, and Qt Test skips
    // the body of the test.
    QVERIFY(dir_->isValid());
    ShowForm();
}

// The form goes first and the folder after it, so no window is left that works on files already
// deleted.
void TstMainFormFile::cleanup() {
    TearDownForm();
    dir_.reset();
}

// An edit of y in row 1, its editor closed again.
void TstMainFormFile::MarkModified() {
    StringGrid* grid = ParamGrid(form_.get());
    // Column 2 holds y, and row 1 is the first point because row 0 holds the headers. The 81 is
    // looked for again in the saved file by saveDialogAsksBeforeReplacingAFile.
    TypeIntoCell(grid, 2, 1, QStringLiteral("81"));
    // With the editor closed, the edit is settled in its cell before a test takes its "before"
    // view. A file command closes an open editor itself, which would otherwise mix with the effect
    // under test.
    grid->closeInplaceEditor();
    QVERIFY(!grid->inplaceEditor());
    QVERIFY(form_->modified());
}

// Tests that save over a file work on a copy, so the shared fixture keeps its content for the
// tests that follow.
QString TstMainFormFile::CopyOfFixture(const char* name, const char* as) {
    const QString path = TempPath(as);
    // QFile::copy does not overwrite, so a file of that name left from an earlier call has to go
    // first.
    QFile::remove(path);
    // QVERIFY contains a plain return and cannot stand in a function that returns a value. qFatal
    // ends the whole test program instead.
    if (!QFile::copy(Fixture(name), path)) qFatal("cannot copy %s", name);
    return path;
}

void TstMainFormFile::confirmDiscardQuestion_data() {
    // The number is an index into the answers array of the test function, so both lists have to
    // keep the same order.
    QTest::addColumn<int>("how");  // 0 OK, 1 Cancel, 2 Escape, 3 close box, 4 Enter
    QTest::addColumn<int>("result");
    // ConfirmDiscard gives 1 to go on and 2 to stay. Escape and the close box count as Cancel,
    // while Enter takes the default button, OK.
    QTest::newRow("OK") << 0 << 1;
    QTest::newRow("Cancel") << 1 << 2;
    QTest::newRow("Escape") << 2 << 2;
    QTest::newRow("close box") << 3 << 2;
    QTest::newRow("Enter takes the default") << 4 << 1;
}

void TstMainFormFile::confirmDiscardQuestion() {
    QFETCH(int, how);
    QFETCH(int, result);
    MarkModified();

    ModalAnswers modal;
    const ModalAnswers::Answer answers[] = {
        ModalAnswers::Click(QMessageBox::Ok), ModalAnswers::Click(QMessageBox::Cancel),
        ModalAnswers::Key(Qt::Key_Escape), ModalAnswers::CloseBox(), ModalAnswers::Key(Qt::Key_Return)};
    // The answer has to be queued before the call, because ConfirmDiscard does not return until
    // its box has been answered.
    modal.add(answers[how]);
    QCOMPARE(form_->ConfirmDiscard(), result);

    QCOMPARE(modal.seen(), QStringList{QStringLiteral("ConfirmDiscardBox")});
    const MessageBoxSeen& box = modal.messageBoxes().at(0);
    QCOMPARE(box.title, QStringLiteral("データ変更済み警告"));
    QCOMPARE(box.text, QStringLiteral("データが変更されています。続行しますか？"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.defaultButton, QMessageBox::Ok);
    QVERIFY(form_->modified());  // the question itself changes nothing
}

// No answer is queued: the result for going on, 1, has to come back without any box having been
// opened.
void TstMainFormFile::confirmDiscardAsksNothingWhileUnmodified() {
    ModalAnswers modal;
    QCOMPARE(form_->ConfirmDiscard(), 1);
    QVERIFY(modal.seen().isEmpty());
}

// Commands, the user's answers at the question and in the dialog, and what
// follows for Modified, the data and the window.
void TstMainFormFile::modifiedTransitions_data() {
    // The answers are words and not objects, so a row reads like a script. The test function turns
    // them into ModalAnswers in the order given.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("modifiedBefore");
    QTest::addColumn<QStringList>("answers");  // OK, Cancel, file, cancel dialog
    QTest::addColumn<QStringList>("dialogs");  // the dialogs that opened
    QTest::addColumn<bool>("modifiedAfter");
    QTest::addColumn<bool>("dataChanged");
    QTest::addColumn<bool>("windowOpen");

    const QString box = QStringLiteral("ConfirmDiscardBox");
    const QString open = QStringLiteral("OpenDialog1");
    const QString save = QStringLiteral("SaveDialog1");
    const QString ok = QStringLiteral("OK"), cancel = QStringLiteral("Cancel");
    const QString file = QStringLiteral("file"), dialogCancel = QStringLiteral("cancel dialog");

    // The form starts with data of its own that differs from the empty table, so New changes the
    // cells even when nothing was edited.
    QTest::newRow("New, unmodified") << "mnuNew" << false << QStringList{} << QStringList{} << false << true
                                     << true;
    QTest::newRow("New, OK") << "mnuNew" << true << QStringList{ok} << QStringList{box} << false << true
                             << true;
    QTest::newRow("New, Cancel") << "mnuNew" << true << QStringList{cancel} << QStringList{box} << true
                                 << false << true;

    QTest::newRow("Open, unmodified, file")
        << "mnuOpen" << false << QStringList{file} << QStringList{open} << false << true << true;
    QTest::newRow("Open, unmodified, dialog cancelled")
        << "mnuOpen" << false << QStringList{dialogCancel} << QStringList{open} << false << false << true;
    QTest::newRow("Open, OK, file") << "mnuOpen" << true << QStringList{ok, file} << QStringList{box, open}
                                    << false << true << true;
    // Agreeing to discard is not the discarding itself: if the file dialog is then cancelled, the
    // data stay and Modified stays set.
    QTest::newRow("Open, OK, dialog cancelled") << "mnuOpen" << true << QStringList{ok, dialogCancel}
                                                << QStringList{box, open} << true << false << true;
    // Cancel at the question ends the command, so the list of dialogs holds the box and no file
    // dialog.
    QTest::newRow("Open, Cancel: no dialog")
        << "mnuOpen" << true << QStringList{cancel} << QStringList{box} << true << false << true;

    // Saving throws nothing away, so there is no question. Modified is cleared while the data in
    // the window stay as they were.
    QTest::newRow("Save As, modified, file: no question")
        << "mnuSaveAs" << true << QStringList{file} << QStringList{save} << false << false << true;
    QTest::newRow("Save As, modified, dialog cancelled")
        << "mnuSaveAs" << true << QStringList{dialogCancel} << QStringList{save} << true << false << true;
    QTest::newRow("Save As, unmodified, file")
        << "mnuSaveAs" << false << QStringList{file} << QStringList{save} << false << false << true;

    QTest::newRow("Exit, unmodified")
        << "mnuExit" << false << QStringList{} << QStringList{} << false << false << false;
    // Exit closes the window but leaves the data and Modified untouched, so Modified is still true
    // afterwards.
    QTest::newRow("Exit, OK: nothing saved")
        << "mnuExit" << true << QStringList{ok} << QStringList{box} << true << false << false;
    QTest::newRow("Exit, Cancel") << "mnuExit" << true << QStringList{cancel} << QStringList{box} << true
                                  << false << true;
}

void TstMainFormFile::modifiedTransitions() {
    QFETCH(QString, command);
    QFETCH(bool, modifiedBefore);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, modifiedAfter);
    QFETCH(bool, dataChanged);
    QFETCH(bool, windowOpen);

    // The edit comes before the view is taken, so "before" already contains the 81 and differences
    // found later come from the command.
    if (modifiedBefore) MarkModified();
    const WindowView before = ViewOf(*form_);
    // Both paths are prepared for every row, though a row uses one of them at most. That lets the
    // last check look for the saved file whichever command ran.
    const QString openFile = CopyOfFixture("ui/other_titles.csv", "other.csv");
    const QString saveFile = TempPath("saved.csv");

    ModalAnswers modal;
    for (const QString& a : answers) {
        // The last branch takes "cancel dialog" and also any word not listed, so a misspelt answer
        // in the data would act as Escape.
        if (a == QLatin1String("OK"))
            modal.add(ModalAnswers::Click(QMessageBox::Ok));
        else if (a == QLatin1String("Cancel"))
            modal.add(ModalAnswers::Click(QMessageBox::Cancel));
        else if (a == QLatin1String("file"))
            modal.add(ModalAnswers::TypeFileName(command == QLatin1String("mnuOpen") ? openFile : saveFile));
        else
            modal.add(ModalAnswers::Key(Qt::Key_Escape));
    }
    // trigger() returns after the dialogs it opened are closed, so the results can be checked
    // straight away.
    Action(form_.get(), command.toLatin1().constData())->trigger();

    // Three checks belong together: the dialogs came in the expected order, no other one turned
    // up, and no queued answer was left over.
    QCOMPARE(modal.seen(), dialogs);
    QVERIFY(modal.unexpected().isEmpty());
    QVERIFY(modal.allUsed());
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->modified(), modifiedAfter);
    // The form object outlives its closed window until cleanup(), which is why its data can still
    // be read after Exit.
    QCOMPARE(form_->isVisible(), windowOpen);
    WindowView after = ViewOf(*form_);
    // Modified has been checked against its own column above. Without this line the row "Save As,
    // modified, file" would fail in CompareViews, as it goes from true to false.
    after.modified = before.modified;
    if (dataChanged)
        QVERIFY(after.paramCells != before.paramCells);
    else
        CompareViews(after, before);
    // A save happened exactly when the dialog gave a name.
    QCOMPARE(QFileInfo::exists(saveFile),
             command == QLatin1String("mnuSaveAs") && answers.contains(QStringLiteral("file")));
}

void TstMainFormFile::newEmptiesTableResultsAndChart() {
    const chart::ChartModel& m = form_->chartModel();
    // m refers to the live model, so the ranges are copied into plain numbers before New runs.
    // Comparing through m alone would compare the model with itself.
    const double xMin = m.bottomAxis().minimum(), xMax = m.bottomAxis().maximum();
    const double yMin = m.leftAxis().minimum(), yMax = m.leftAxis().maximum();
    const QString headerX = ParamGrid(form_.get())->cell(1, 0);
    MarkModified();

    ModalAnswers modal;
    modal.add(ModalAnswers::Click(QMessageBox::Ok));
    Action(form_.get(), "tbtnNew")->trigger();

    StringGrid* grid = ParamGrid(form_.get());
    // Three rows are the header and two points, the table New leaves behind.
    QCOMPARE(grid->rowCount(), 3);
    for (int row = 1; row <= 2; ++row) {
        QCOMPARE(grid->cell(1, row), QStringLiteral("0"));
        QCOMPARE(grid->cell(2, row), QStringLiteral("0"));
    }
    QCOMPARE(grid->cell(1, 0), headerX);
    // All kMaxCoefs cells must read "0", not just those of the coefficients in use, so no result
    // of the old data stays visible.
    QCOMPARE(ResultTexts(form_.get()), QStringList(kMaxCoefs, QStringLiteral("0")));
    // Both x equal: a constant only, no degree to choose.
    QCOMPARE(form_->coefCount(), 1);
    QCOMPARE(DegreeCombo(form_.get())->count(), 0);
    QCOMPARE(EnabledDegreeItems(form_.get()), QList<int>{});
    // No recalculation: the series are empty, the axes keep their range.
    QCOMPARE(form_->measuredSeries().count(), 0);
    QCOMPARE(form_->calculatedSeries().count(), 0);
    QCOMPARE(m.bottomAxis().minimum(), xMin);
    QCOMPARE(m.bottomAxis().maximum(), xMax);
    QCOMPARE(m.leftAxis().minimum(), yMin);
    QCOMPARE(m.leftAxis().maximum(), yMax);
    QCOMPARE(m.titleLines(), QStringList{QStringLiteral("最小二乗法による近似式解析プログラム")});
    QVERIFY(Action(form_.get(), "tbtnAdd")->isEnabled());
    // In a table of two points, points can be added but not deleted.
    QVERIFY(!Action(form_.get(), "tbtnDelete")->isEnabled());
    QVERIFY(!form_->modified());
}

void TstMainFormFile::saveAsAfterNewWritesTheEmptyTable() {
    ModalAnswers modal;
    // The form is unmodified at this point, so New asks nothing and needs no queued answer.
    Action(form_.get(), "mnuNew")->trigger();
    // Typed without an extension: the dialog adds "csv".
    modal.add(ModalAnswers::TypeFileName(TempPath("empty")));
    Action(form_.get(), "mnuSaveAs")->trigger();
    QCOMPARE(errors_.messages, QStringList{});

    // The lookups below use map::at, which throws if a section is missing. A file without one of
    // them therefore stops the test instead of comparing with an empty list.
    const FileSections file = ReadSections(TempPath("empty.csv"));
    const QStringList basic = file.at(QStringLiteral("基本情報"));
    QVERIFY(basic.contains(QStringLiteral("ﾊﾟﾗﾒｰﾀ数=2")));
    // The degree is the number of coefficients less one: New leaves a single constant, so 0 is
    // written.
    QVERIFY(basic.contains(QStringLiteral("次数=0")));
    const QStringList zeros{QStringLiteral("№1=0"), QStringLiteral("№2=0")};
    QCOMPARE(file.at(QStringLiteral("入力x")), zeros);
    QCOMPARE(file.at(QStringLiteral("出力y")), zeros);
    // The coefficient section holds as many lines as there are coefficients in use, here one, and
    // not one for each of the kMaxCoefs cells.
    QCOMPARE(file.at(QStringLiteral("最小二乗法による解An")), QStringList{QStringLiteral("0次=0")});
    QVERIFY(!form_->modified());
}

// The numbers saved are the texts of the tables, each through a double.
void TstMainFormFile::saveAsWritesTheTextsTheTablesShow() {
    StringGrid* grid = ParamGrid(form_.get());
    // Column 1 is x and row 2 the second point, so this text is expected under "№2", the entry at
    // index 1 of the section.
    TypeIntoCell(grid, 1, 2, QStringLiteral("0.1234567890123456789"));
    TypeIntoCell(grid, 2, 3, QStringLiteral("62.50"));  // the command closes the editor

    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(TempPath("texts.csv")));
    Action(form_.get(), "tbtnSave")->trigger();
    QCOMPARE(errors_.messages, QStringList{});

    const FileSections file = ReadSections(TempPath("texts.csv"));
    // The typed text has 19 decimals, of which 15 significant digits are written:
    // 0.1234567890123456789 becomes 0.123456789012346, the last digit rounded up.
    QCOMPARE(file.at(QStringLiteral("入力x")).at(1), QStringLiteral("№2=0.123456789012346"));
    // Passing through a double also drops the typed spelling: "62.50" is saved as "62.5".
    QCOMPARE(file.at(QStringLiteral("出力y")).at(2), QStringLiteral("№3=62.5"));
    const QStringList coefs = file.at(QStringLiteral("最小二乗法による解An"));
    QCOMPARE(coefs.size(), form_->coefCount());
    for (int k = 0; k < coefs.size(); ++k) {
        // Row 0 is the header, so coefficient k stands in row k + 1: the constant, "0次", is in row
        // 1.
        const double shown = ResultGrid(form_.get())->cell(1, k + 1).toDouble();
        const QString line = coefs.at(k);
        QVERIFY2(line.startsWith(QString::number(k) + QStringLiteral("次=")), qPrintable(line));
        // Both sides are compared as numbers and not as texts, so the file may spell a coefficient
        // differently from the cell as long as the value is the same.
        QCOMPARE(line.section(QLatin1Char('='), 1).toDouble(), shown);
    }
}

void TstMainFormFile::nonNumberCellStopsSaveAs_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    // The comma is not taken as a decimal mark, and the text is not cut down to its leading 1
    // either: the whole cell is refused.
    QTest::newRow("decimal comma") << "1,5";
    QTest::newRow("empty") << "";
}

void TstMainFormFile::nonNumberCellStopsSaveAs() {
    QFETCH(QString, text);
    StringGrid* grid = ParamGrid(form_.get());
    if (text.isEmpty())
        EmptyCell(grid, 1, 4);
    else
        TypeIntoCell(grid, 1, 4, text);
    QVERIFY(form_->modified());

    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(TempPath("bad.csv")));
    Action(form_.get(), "mnuSaveAs")->trigger();

    // The message quotes the cell as typed, so "1,5" appears between the quotes in full and an
    // empty cell gives two quotes with nothing between them.
    QCOMPARE(errors_.messages, QStringList{QStringLiteral("'%1' は浮動小数点数ではありません").arg(text)});
    QVERIFY(form_->modified());
    // A refused number must not leave a file behind, not even an empty or half-written one.
    QVERIFY(!QFileInfo::exists(TempPath("bad.csv")));
}

// The disk refuses the new content: the error names the file, the file keeps
// its bytes and Modified stays set. Holds for root too.
void TstMainFormFile::failingSaveAsKeepsTheOldFileAndModified() {
    const QString path = CopyOfFixture("io/eight_points.csv", "old.csv");
    const std::string old = test::ReadBytes(path.toStdString());
    MarkModified();

    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(path));
    modal.add(ModalAnswers::Click(QMessageBox::Yes));  // replace the existing file
    {
        const test::FileSizeLimit limit(old.size() / 2);
        Action(form_.get(), "mnuSaveAs")->trigger();
    }
    QVERIFY(modal.allUsed());
    QCOMPARE(errors_.messages,
             QStringList{path + QStringLiteral(" に書き込めません\nファイルの大きさが上限を超えます")});
    QVERIFY(form_->modified());
    QCOMPARE(test::ReadBytes(path.toStdString()), old);
}

// Saves the disk or the file system refuses, through the window: the message
// names the file the user chose and the cause, that file keeps its bytes (and
// a link stays a link), Modified stays set. Every fault holds for root too;
// root meets a read-only mount and a full disk, anybody else the mode bits
// and a size limit.
enum class SaveFault { ReadOnlyFile, ReadOnlyFolder, FullDisk, LinkToReadOnlyFile };

void TstMainFormFile::failingSavesKeepTheOldFileAndModified_data() {
    QTest::addColumn<SaveFault>("fault");
    QTest::newRow("read-only file") << SaveFault::ReadOnlyFile;
    QTest::newRow("read-only folder") << SaveFault::ReadOnlyFolder;
    QTest::newRow("full disk") << SaveFault::FullDisk;
    QTest::newRow("link to a read-only file") << SaveFault::LinkToReadOnlyFile;
}

void TstMainFormFile::failingSavesKeepTheOldFileAndModified() {
    QFETCH(SaveFault, fault);
    const QString folder = TempPath("target");
    QVERIFY(QDir().mkpath(folder));
    std::unique_ptr<TinyDisk> disk;
    if (fault == SaveFault::FullDisk && geteuid() == 0) {
        disk = std::make_unique<TinyDisk>(folder.toStdString());
        QVERIFY2(disk->mounted(), "a tmpfs for the full disk");
    }
    const QString path = folder + QStringLiteral("/old.csv");
    QVERIFY(QFile::copy(Fixture("io/eight_points.csv"), path));
    const std::string old = test::ReadBytes(path.toStdString());
    QString chosen = path;
    if (fault == SaveFault::LinkToReadOnlyFile) {
        chosen = TempPath("link.csv");
        QVERIFY(QFile::link(path, chosen));
    }
    MarkModified();

    std::unique_ptr<test::ReadOnlyPath> readOnly;
    std::unique_ptr<test::FileSizeLimit> sizeLimit;
    switch (fault) {
    case SaveFault::ReadOnlyFile:
    case SaveFault::LinkToReadOnlyFile:
        readOnly = std::make_unique<test::ReadOnlyPath>(path.toStdString());
        QVERIFY(readOnly->Holds());
        break;
    case SaveFault::ReadOnlyFolder:
        readOnly = std::make_unique<test::ReadOnlyPath>(folder.toStdString());
        QVERIFY(readOnly->Holds());
        break;
    case SaveFault::FullDisk:
        if (disk)
            QVERIFY2(disk->Fill(), "the tmpfs is full");
        else  // without root, the process may write no more than half the file
            sizeLimit = std::make_unique<test::FileSizeLimit>(old.size() / 2);
        break;
    }

    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(chosen));
    modal.add(ModalAnswers::Click(QMessageBox::Yes));  // replace the existing file
    Action(form_.get(), "mnuSaveAs")->trigger();
    sizeLimit.reset();
    readOnly.reset();

    QVERIFY(modal.allUsed());
    const bool root = geteuid() == 0;
    const char* cause = fault == SaveFault::FullDisk
        ? (root ? "ディスクに空きがありません" : "ファイルの大きさが上限を超えます")
        : (root ? "読み取り専用のファイルシステムにあります" : "書き込む権限がありません");
    QCOMPARE(errors_.messages,
             QStringList{chosen + QStringLiteral(" に書き込めません\n") + QString::fromUtf8(cause)});
    QVERIFY(form_->modified());
    QCOMPARE(test::ReadBytes(path.toStdString()), old);
    if (fault == SaveFault::LinkToReadOnlyFile) QVERIFY(QFileInfo(chosen).isSymLink());
}

// "ﾊﾟﾗﾒｰﾀ数=2", "次数=5" and two different x: degree 1, the line through both.
// Save As over a file that carries an access control list and a user
// attribute: the replaced file carries both, and its mode (whose group bits
// are the list's mask) is as it was. As root too.
void TstMainFormFile::saveAsKeepsTheFilesListAttributesAndMode() {
    const test::AttributeFolder folder;
    QVERIFY2(folder.ok(),
             ("no file system keeps lists and user attributes: tried " + folder.where()).c_str());
    const std::string path = folder.Path("carried.csv");
    test::WriteBytes(path, test::ReadBytes(Fixture("io/eight_points.csv").toStdString()));
    const std::string acl = test::AclBytes(
        {{ACL_USER_OBJ, 6}, {ACL_USER, 6, 4242}, {ACL_GROUP_OBJ, 4}, {ACL_MASK, 6}, {ACL_OTHER, 0}});
    QVERIFY(test::SetAttribute(path, test::kAccessAcl, acl));
    QVERIFY(test::SetAttribute(path, "user.origin", "天秤 3 号"));
    struct stat before {};
    QCOMPARE(::stat(path.c_str(), &before), 0);
    QCOMPARE(before.st_mode & 07777, 0660u);
    MarkModified();

    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(QString::fromStdString(path)));
    modal.add(ModalAnswers::Click(QMessageBox::Yes));  // replace the existing file
    Action(form_.get(), "mnuSaveAs")->trigger();
    QVERIFY(modal.allUsed());
    QCOMPARE(errors_.messages, QStringList{});
    QVERIFY(!form_->modified());

    struct stat after {};
    QCOMPARE(::stat(path.c_str(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino);  // a new file took the old one's place
    QCOMPARE(after.st_mode & 07777, 0660u);
    QCOMPARE(test::AttributeOf(path, test::kAccessAcl), std::optional<std::string>(acl));
    QCOMPARE(test::AttributeOf(path, "user.origin"), std::optional<std::string>("天秤 3 号"));
    // The window's content, the edit included, under the file's own section name.
    QCOMPARE(ReadSections(QString::fromStdString(path)).at(QStringLiteral("出力Y")).at(0),
             QStringLiteral("№1=81"));
}

void TstMainFormFile::openLowersTheDegreeToWhatThePointsAllow() {
    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(Fixture("cli/two_points_degree5.csv")));
    Action(form_.get(), "tbtnOpen")->trigger();
    QCOMPARE(errors_.messages, QStringList{});

    QCOMPARE(form_->points().ParamCount, 2);
    QCOMPARE(form_->coefCount(), 2);
    QCOMPARE(ComboItems(DegreeCombo(form_.get())), QStringList{QStringLiteral("1")});
    QCOMPARE(DegreeCombo(form_.get())->currentText(), QStringLiteral("1"));
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{1});
    // (1, 2) and (3, 8): y = 3x - 1, as the fit's single-precision sums give it.
    const QStringList results = ResultTexts(form_.get());
    QVERIFY(std::abs(results.at(0).toDouble() + 1) < 1e-5);
    QVERIFY(std::abs(results.at(1).toDouble() - 3) < 1e-5);
    QCOMPARE(results.at(2), QStringLiteral("0"));
    const auto state = std::make_unique<WorkingState>(form_->state());
    const auto expected = std::make_unique<Recalculation>();
    zorvell::Recalculate(*state, *expected, form_->solver(), form_->viewOptions());
    QCOMPARE(results.at(0), QString::fromLatin1(expected->coefText[0]));
    QCOMPARE(results.at(1), QString::fromLatin1(expected->coefText[1]));
    QCOMPARE(ParamGrid(form_.get())->rowCount(), 3);
    QCOMPARE(ParamGrid(form_.get())->cell(2, 2), QStringLiteral("8"));
    QVERIFY(!form_->modified());
}

void TstMainFormFile::openChangesTheChartsTitlesButNotTheTableHeaders() {
    StringGrid* grid = ParamGrid(form_.get());
    // The headers are read before the file is opened, so they can be compared with what the grid
    // shows after Open and again after New.
    const QStringList headers{grid->cell(0, 0), grid->cell(1, 0), grid->cell(2, 0)};

    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(CopyOfFixture("ui/other_titles.csv", "titles.csv")));
    Action(form_.get(), "mnuOpen")->trigger();
    QCOMPARE(errors_.messages, QStringList{});

    const chart::ChartModel& m = form_->chartModel();
    // The extra parentheses around the list are needed: the preprocessor would take the comma
    // between the braces as the start of another macro argument.
    QCOMPARE(m.titleLines(), (QStringList{QStringLiteral("電圧の測定"), QStringLiteral("第二回")}));
    QCOMPARE(m.bottomAxis().title(), QStringLiteral("時間 t"));
    QCOMPARE(m.leftAxis().title(), QStringLiteral("電圧 V"));
    QCOMPARE((QStringList{grid->cell(0, 0), grid->cell(1, 0), grid->cell(2, 0)}), headers);
    QCOMPARE(headers.at(1), QStringLiteral("          入力x"));

    // The colours go where they belong, each axis colour to labels and title.
    QCOMPARE(m.gradientStartColour(), Colour{16777215});
    // The expected numbers all differ from one another, except that the labels and title of one
    // axis share theirs. Two colours read into each other's place would therefore be noticed.
    QCOMPARE(m.gradientEndColour(), Colour{12632256});
    QCOMPARE(m.titleColour(), Colour{128});
    QCOMPARE(m.bottomAxis().labelsColour(), Colour{32768});
    QCOMPARE(m.bottomAxis().titleColour(), Colour{32768});
    QCOMPARE(m.leftAxis().labelsColour(), Colour{8388608});
    QCOMPARE(m.leftAxis().titleColour(), Colour{8388608});
    QCOMPARE(form_->measuredSeries().colour(), Colour{8388736});
    QCOMPARE(form_->calculatedSeries().colour(), Colour{32896});
    QCOMPARE(m.backWallColour(), Colour{15790320});
    QCOMPARE(m.bottomWallColour(), Colour{12639424});
    QCOMPARE(m.leftWallColour(), Colour{14745599});

    // The coefficients come from the new fit, not from the file.
    QCOMPARE(form_->coefCount(), 3);
    // Only the first three cells are in use with three coefficients, and none of them may show the
    // 99.
    QVERIFY(!ResultTexts(form_.get()).mid(0, 3).contains(QStringLiteral("99")));
    QCOMPARE(form_->measuredSeries().count(), 4);

    // New changes neither the chart's titles nor the headers.
    modal.add(ModalAnswers::Click(QMessageBox::Ok));
    Action(form_.get(), "mnuNew")->trigger();
    QCOMPARE(m.bottomAxis().title(), QStringLiteral("時間 t"));
    QCOMPARE((QStringList{grid->cell(0, 0), grid->cell(1, 0), grid->cell(2, 0)}), headers);
}

void TstMainFormFile::refusedFileChangesNothing_data() {
    QTest::addColumn<QString>("fixture");
    QTest::newRow("no basic section: one point") << "cli/no_basic_section.csv";
    QTest::newRow("1001 points") << "ui/too_many_points.csv";
}

void TstMainFormFile::refusedFileChangesNothing() {
    QFETCH(QString, fixture);
    MarkModified();
    const WindowView before = ViewOf(*form_);
    const MarginPositions margins = form_->viewOptions().margins;

    ModalAnswers modal;
    modal.add(ModalAnswers::Click(QMessageBox::Ok));
    modal.add(ModalAnswers::TypeFileName(Fixture(fixture.toLatin1().constData())));
    Action(form_.get(), "mnuOpen")->trigger();

    QVERIFY(modal.allUsed());
    QCOMPARE(errors_.messages.size(), 1);
    QVERIFY(!errors_.messages.at(0).isEmpty());
    CompareViews(ViewOf(*form_), before);
    QVERIFY(form_->modified());
    QCOMPARE(form_->viewOptions().margins, margins);
}

void TstMainFormFile::closeBoxAsksWhileModified_data() {
    QTest::addColumn<bool>("modified");
    // A column has one type, so "no answer" needs a number of its own; -1 lies outside the button
    // values used here.
    QTest::addColumn<int>("answer");  // -1 none, else the button
    QTest::addColumn<bool>("closed");
    QTest::newRow("unmodified: closes at once") << false << -1 << true;
    QTest::newRow("modified, OK") << true << int(QMessageBox::Ok) << true;
    QTest::newRow("modified, Cancel") << true << int(QMessageBox::Cancel) << false;
}

// The window manager's close (close box, window menu, Alt+F4) reaches the
// window as a close request of its native window.
void TstMainFormFile::closeBoxAsksWhileModified() {
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    if (modified) MarkModified();
    const WindowView before = ViewOf(*form_);

    ModalAnswers modal;
    if (answer >= 0) modal.add(ModalAnswers::Click(QMessageBox::StandardButton(answer)));
    // close() on the native window reports whether the request was accepted, so a Cancel at the
    // question must come back as false.
    QCOMPARE(form_->windowHandle()->close(), closed);

    QCOMPARE(modal.seen(), modified ? QStringList{QStringLiteral("ConfirmDiscardBox")} : QStringList{});
    QVERIFY(modal.unexpected().isEmpty());
    QCOMPARE(form_->isVisible(), !closed);
    // Closing the window changes no data. The view can still be taken because the form object
    // exists until cleanup().
    CompareViews(ViewOf(*form_), before);
}

void TstMainFormFile::fileCommandClosesTheCellEditorFirst_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("New") << "mnuNew";
    QTest::newRow("Open") << "mnuOpen";
    QTest::newRow("Save As") << "mnuSaveAs";
    QTest::newRow("Exit") << "mnuExit";
}

void TstMainFormFile::fileCommandClosesTheCellEditorFirst() {
    QFETCH(QString, command);
    StringGrid* grid = ParamGrid(form_.get());
    // Unlike MarkModified, this leaves the editor open on purpose, so the command meets a cell
    // that is still being edited.
    TypeIntoCell(grid, 2, 3, QStringLiteral("64"));
    QVERIFY(grid->inplaceEditor());

    // Whatever asks first (the question, or the save dialog) finds the
    // editor closed and the typed text in its cell; then the user cancels.
    bool editorOpen = true;
    QString cellText;
    ModalAnswers modal;
    // The function runs while the dialog is open, inside trigger(), so the locals it captures by
    // reference still exist. Since editorOpen starts as true, the test also fails if no dialog
    // ever appears.
    modal.add(ModalAnswers::Run([&](QDialog* d) {
        editorOpen = grid->inplaceEditor() != nullptr;
        cellText = grid->cell(2, 3);
        QTest::keyClick(d, Qt::Key_Escape);
    }));
    Action(form_.get(), command.toLatin1().constData())->trigger();

    QVERIFY(modal.allUsed());
    QVERIFY(!editorOpen);
    QCOMPARE(cellText, QStringLiteral("64"));
    QCOMPARE(grid->cell(2, 3), QStringLiteral("64"));
    // The text must have reached the data as well as the cell: row 3 of the grid is point 3,
    // counted from 1.
    QCOMPARE(static_cast<double>(form_->points().Y(3)), 64.0);
    // This matters for Exit: the Escape at its question has to leave the window open.
    QVERIFY(form_->isVisible());
}

// Save As to a new file, New, then Open of that file: the same points,
// degree, titles, colours and coefficients.
void TstMainFormFile::roundTripThroughTheDialogs() {
    SetPoints(*form_, {-3, -1, 0, 2, 2.5L, 4, 7}, {5, -2, 1, 0.25L, 3, 10, -4});
    Action(form_.get(), "mnuDim4")->trigger();
    ChangeState(*form_, [](WorkingState& s) {
        s.Appearance.Titles.Lines = {"一行目", "", "三行目 \"引用\""};
        s.Appearance.Titles.BottomAxis = "温度 ℃";
        s.Appearance.Titles.LeftAxis = "";
        s.Appearance.Colours.GradientStart = 0x123456;
        s.Appearance.Colours.Title = clNavy;
        s.Appearance.Colours.BottomAxis = 0x00FF80;
        s.Appearance.Colours.LeftAxis = 0x8000FF;
        s.Appearance.Colours.ActualSeries = clRed;
        s.Appearance.Colours.CalculatedSeries = clBlue;
        s.Appearance.Colours.LeftWall = 0x202020;
        s.Modified = true;
    });
    const WindowView saved = ViewOf(*form_);
    const auto copy = std::make_unique<WorkingState>(form_->state());

    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(TempPath("round")));
    Action(form_.get(), "mnuSaveAs")->trigger();
    QVERIFY(!form_->modified());
    Action(form_.get(), "mnuNew")->trigger();  // asks nothing after the save
    QCOMPARE(form_->points().ParamCount, 2);
    modal.add(ModalAnswers::TypeFileName(TempPath("round.csv")));
    Action(form_.get(), "mnuOpen")->trigger();

    QCOMPARE(modal.seen(), (QStringList{QStringLiteral("SaveDialog1"), QStringLiteral("OpenDialog1")}));
    QCOMPARE(errors_.messages, QStringList{});
    WindowView opened = ViewOf(*form_);
    opened.modified = true;
    CompareViews(opened, saved);
    QVERIFY(!form_->modified());
    const WorkingState& s = form_->state();
    QVERIFY(s.Appearance.Titles.Lines == copy->Appearance.Titles.Lines);
    QVERIFY(s.Appearance.Titles.BottomAxis == copy->Appearance.Titles.BottomAxis);
    QVERIFY(s.Appearance.Titles.LeftAxis == copy->Appearance.Titles.LeftAxis);
    QVERIFY(s.Appearance.Colours == copy->Appearance.Colours);
    QCOMPARE(s.Points.ParamCount, copy->Points.ParamCount);
    QCOMPARE(s.Points.CoefCount, copy->Points.CoefCount);
    for (int i = 1; i <= copy->Points.ParamCount; ++i) {
        QVERIFY(s.Points.X(i) == copy->Points.X(i));
        QVERIFY(s.Points.Y(i) == copy->Points.Y(i));
    }
}

// No name passes from one dialog to the other; each starts with its own last.
void TstMainFormFile::dialogsStartWithTheNameLastChosenInThem() {
    const QString opened = CopyOfFixture("ui/other_titles.csv", "opened.csv");
    QString startName;
    QString startDir;
    auto look = [&](QDialog* d) {
        // fileNameEdit is the object name Qt gives the name field in its own dialog; a native file
        // dialog would have no such widget to find.
        startName = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        startDir = static_cast<QFileDialog*>(d)->directory().absolutePath();
        // Escape leaves the dialog without a choice, so looking at it does not change the name
        // remembered for the next time.
        QTest::keyClick(d, Qt::Key_Escape);
    };

    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(TempPath("first.csv")));
    Action(form_.get(), "mnuSaveAs")->trigger();
    modal.add(ModalAnswers::TypeFileName(opened));
    Action(form_.get(), "mnuOpen")->trigger();

    // Open has been used since the last save, so a name shared between the dialogs would show up
    // here as "opened.csv" instead of "first.csv".
    modal.add(ModalAnswers::Run(look));
    Action(form_.get(), "mnuSaveAs")->trigger();
    QCOMPARE(startName, QStringLiteral("first.csv"));
    QCOMPARE(startDir, dir_->path());

    modal.add(ModalAnswers::Run(look));
    Action(form_.get(), "mnuOpen")->trigger();
    QCOMPARE(startName, QStringLiteral("opened.csv"));
    QVERIFY(modal.unexpected().isEmpty());
}

void TstMainFormFile::fileDialogsAsSetUp() {
    const QStringList shown{QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ(*.csv)"), QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.txt)"),
                            QStringLiteral("すべてのﾌｧｲﾙ(*.*)")};
    const struct {
        const char* name;
        const char* title;
        QFileDialog::AcceptMode mode;
        QFileDialog::FileMode files;
        const char* command;
    } dialogs[] = {
        {"OpenDialog1", "ﾃﾞｰﾀﾌｧｲﾙを開く", QFileDialog::AcceptOpen, QFileDialog::ExistingFile, "mnuOpen"},
        {"SaveDialog1", "ﾃﾞｰﾀﾌｧｲﾙの保存", QFileDialog::AcceptSave, QFileDialog::AnyFile, "mnuSaveAs"},
    };
    for (const auto& d : dialogs) {
        auto* dialog = Child<QFileDialog>(form_.get(), d.name);
        QCOMPARE(dialog->windowTitle(), QString::fromUtf8(d.title));
        QCOMPARE(dialog->acceptMode(), d.mode);
        QCOMPARE(dialog->fileMode(), d.files);
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("csv"));
        // The tests find and press the widgets inside the dialog, which works only with Qt's own
        // one.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        // With this option off, the dialog itself asks before an existing file is replaced. The
        // save tests count on that question.
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(!dialog->testOption(QFileDialog::ReadOnly));

        // What the user sees in the file-type list, the first one chosen.
        QStringList items;
        // No valid entry has index -1, so if the lambda below does not get as far as reading the
        // list, the comparison after the command fails.
        int current = -1;
        ModalAnswers modal;
        modal.add(ModalAnswers::Run([&](QDialog* shownDialog) {
            auto* combo = shownDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(combo);
            QVERIFY(combo->isVisible());
            items = ComboItems(combo);
            current = combo->currentIndex();
            QTest::keyClick(shownDialog, Qt::Key_Escape);
        }));
        Action(form_.get(), d.command)->trigger();
        QCOMPARE(items, shown);
        QCOMPARE(current, 0);
    }
    // The label already contains a pattern in brackets, and Qt reads the pattern from the last
    // pair, so a second pair is added. For all files it is "*" in place of "*.*". The list checked
    // above shows the labels without that added pair.
    QCOMPARE(
        QtNameFilters(QString::fromUtf8(kDataFileFilter)),
        (QStringList{QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ(*.csv) (*.csv)"), QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.txt) (*.txt)"),
                     QStringLiteral("すべてのﾌｧｲﾙ(*.*) (*)")}));
}

// The name of a file that does not exist is refused by the dialog itself:
// it warns and stays open; the program never sees the name.
void TstMainFormFile::openDialogRefusesAMissingFile() {
    const WindowView before = ViewOf(*form_);
    ModalAnswers modal;
    // The three answers follow the order on screen: the name, OK on the dialog's warning, then
    // Escape in the dialog that is still open.
    modal.add(ModalAnswers::TypeFileName(TempPath("missing.csv")));
    modal.add(ModalAnswers::Click(QMessageBox::Ok));  // the dialog's own warning
    modal.add(ModalAnswers::Key(Qt::Key_Escape));  // back in the dialog: cancel
    Action(form_.get(), "mnuOpen")->trigger();

    // The same dialog is listed twice, because it is in front again once the warning is closed.
    QCOMPARE(modal.seen(),
             (QStringList{QStringLiteral("OpenDialog1"), QStringLiteral("QMessageBox"),
                          QStringLiteral("OpenDialog1")}));
    // The warning is a box of the file dialog, so the program's own error recorder must stay
    // empty.
    QCOMPARE(errors_.messages, QStringList{});
    CompareViews(ViewOf(*form_), before);
}

void TstMainFormFile::saveDialogAsksBeforeReplacingAFile() {
    const QString path = CopyOfFixture("io/eight_points.csv", "existing.csv");
    const std::string old = test::ReadBytes(path.toStdString());
    MarkModified();

    // No: back in the dialog, which the user then cancels; the file stays.
    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(path));
    modal.add(ModalAnswers::Click(QMessageBox::No));
    // After No the dialog is still waiting for a name. Without this Escape it would stay open and
    // the command would not return.
    modal.add(ModalAnswers::Key(Qt::Key_Escape));
    Action(form_.get(), "mnuSaveAs")->trigger();
    QCOMPARE(modal.seen(),
             (QStringList{QStringLiteral("SaveDialog1"), QStringLiteral("QMessageBox"),
                          QStringLiteral("SaveDialog1")}));
    QCOMPARE(test::ReadBytes(path.toStdString()), old);
    QVERIFY(form_->modified());

    // Yes: the file is updated in place; its sections keep their own
    // spelling ("出力Y").
    modal.add(ModalAnswers::TypeFileName(path));
    modal.add(ModalAnswers::Click(QMessageBox::Yes));
    Action(form_.get(), "mnuSaveAs")->trigger();
    QVERIFY(modal.allUsed());
    QVERIFY(!form_->modified());
    // A newly made file spells this section "出力y", as saveAsAfterNewWritesTheEmptyTable shows.
    // Finding it with a capital Y proves that the old section was filled in and not replaced; the
    // 81 is the edit of MarkModified.
    QVERIFY(ReadSections(path).at(QStringLiteral("出力Y")).contains(QStringLiteral("№1=81")));
}

// "*.*" in Qt's dialog would hide every name without a dot.
void TstMainFormFile::allFilesFilterShowsNamesWithoutADot() {
    // Opening for writing is enough to create the files. They stay empty, since only their names
    // matter.
    for (const char* name : {"a.csv", "b.txt", "noext"}) {
        QFile f(TempPath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    auto listed = [](QFileDialog* d) {
        auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
        QStringList names;
        // The rows are read through the view's own model and root, so they are the entries left
        // after the name filter, not the whole content of the folder.
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
        // Sorted here, so the comparison does not depend on the order in which the dialog lists
        // the files.
        names.sort();
        return names;
    };
    // What each file type shows, in the order of the list; the dialog lists a
    // folder in the background, so each check waits for it to settle.
    const QList<QStringList> expected{
        {QStringLiteral("a.csv")},
        {QStringLiteral("b.txt")},
        {QStringLiteral("a.csv"), QStringLiteral("b.txt"), QStringLiteral("noext")},
    };
    // A failed check inside the lambda leaves just the lambda. Counting the finished rounds lets
    // the end of the test see that all three file types were reached.
    int checked = 0;
    ModalAnswers modal;
    modal.add(ModalAnswers::Run([&](QDialog* shown) {
        auto* d = static_cast<QFileDialog*>(shown);
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        d->setDirectory(dir_->path());
        QCOMPARE(combo->count(), expected.size());
        for (int i = 0; i < combo->count(); ++i) {
            // The first type is already chosen when the dialog opens, so the key is pressed from
            // the second round on. A key press makes the combo box act as it does for a user,
            // which is what applies the filter.
            if (i > 0) QTest::keyClick(combo, Qt::Key_Down);  // the user picks the next type
            QCOMPARE(combo->currentIndex(), i);
            // QTRY_COMPARE keeps running the event loop and repeats the comparison until it holds
            // or its time is up.
            QTRY_COMPARE(listed(d), expected.at(i));
            ++checked;
        }
        QTest::keyClick(d, Qt::Key_Escape);
    }));
    Action(form_.get(), "mnuOpen")->trigger();
    QCOMPARE(checked, expected.size());
}

// The name completer's list is a window of its own: after Enter has taken a
// name it offered and the file has opened, it must not stay over the main
// window, where it would take the next key.
void TstMainFormFile::completionListClosesWithTheDialog() {
    const QString path = CopyOfFixture("ui/other_titles.csv", "completed.csv");
    // A QPointer turns null when its widget is deleted, so the checks after the command cannot
    // touch a list that no longer exists.
    QPointer<QWidget> popup;
    bool offered = false;
    ModalAnswers modal;
    modal.add(ModalAnswers::Run([&](QDialog* d) {
        static_cast<QFileDialog*>(d)->setDirectory(dir_->path());
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit && edit->completer());
        edit->setFocus();
        // The field is emptied first, so that the completer sees just the typed text and not a
        // name already standing there.
        edit->clear();
        // Typed as a user does; the completer lists the folder in the background.
        QTest::keyClicks(edit, QStringLiteral("completed"));
        popup = edit->completer()->popup();
        // Waiting for the list to be visible is what makes the test real: without it, Enter could
        // be pressed before anything was offered.
        QTRY_VERIFY(popup->isVisible());
        offered = true;
        // The keys go to the list, which has the keyboard while it is open. The completer passes
        // letters on to the name field, so "completed" grows to "completed.csv" before Enter.
        QTest::keyClicks(popup, QStringLiteral(".csv"));
        QTest::keyClick(popup, Qt::Key_Return);
    }));
    Action(form_.get(), "mnuOpen")->trigger();
    QVERIFY(modal.allUsed());
    // A check that fails inside the lambda leaves this false, so a list that was never offered
    // cannot pass for one that closed properly.
    QVERIFY(offered);
    QVERIFY(errors_.messages.isEmpty());
    // This title comes from the file, so it shows that the completed name was really opened and
    // the dialog did not just close.
    QCOMPARE(form_->chartModel().bottomAxis().title(), QStringLiteral("時間 t"));
    // The list must still exist for the next line to ask it whether it is visible.
    QVERIFY(popup);
    QVERIFY(!popup->isVisible());
}

void TstMainFormFile::PressOnTheTable(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    StringGrid* grid = ParamGrid(form_.get());
    QWidget* target = grid->inplaceEditor() ? static_cast<QWidget*>(grid->inplaceEditor()) : grid;
    // A file dialog that closed leaves no window active; the user clicks back.
    form_->activateWindow();
    QApplication::setActiveWindow(form_.get());
    target->setFocus();
    QTest::keyClick(target, key, modifiers);
}

namespace {

QString Caption(const QString& name, bool modified) {
    const QString program = QStringLiteral("Zorvell Version 1.01");
    if (name.isEmpty()) return program;
    return name + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") + program;
}

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

// Ctrl+S writes the file the data belong to, without a dialog, byte for byte
// what Save As would write there; the caption loses its "*".
void TstMainFormFile::ctrlSWritesTheNamedFileAsSaveAsWould() {
    const QString named = TempPath("named.csv"), other = TempPath("other.csv");
    ModalAnswers modal;
    QCOMPARE(form_->windowTitle(), Caption({}, false));
    // No file yet: Ctrl+S is Save As, with its dialog.
    MarkModified();
    QCOMPARE(form_->windowTitle(), Caption({}, false));
    modal.add(ModalAnswers::TypeFileName(named));
    PressOnTheTable(Qt::Key_S, kCtrl);
    QCOMPARE(modal.seen(), QStringList{QStringLiteral("SaveDialog1")});
    QCOMPARE(form_->windowTitle(), Caption(QStringLiteral("named.csv"), false));
    const std::string first = test::ReadBytes(named.toStdString());

    // Typed, its editor still open: the caption says the data changed.
    TypeIntoCell(ParamGrid(form_.get()), 2, 3, QStringLiteral("44.5"));
    QCOMPARE(form_->windowTitle(), Caption(QStringLiteral("named.csv"), true));
    PressOnTheTable(Qt::Key_S, kCtrl);
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(modal.seen().size(), 1);  // no dialog
    QVERIFY(!ParamGrid(form_.get())->inplaceEditor());
    QVERIFY(!form_->modified());
    QCOMPARE(form_->windowTitle(), Caption(QStringLiteral("named.csv"), false));
    const std::string saved = test::ReadBytes(named.toStdString());
    QVERIFY(saved != first);
    QCOMPARE(ReadSections(named).at(QStringLiteral("出力y")).at(2), QStringLiteral("№3=44.5"));

    // Save As into another file writes the same bytes, and names that file.
    modal.add(ModalAnswers::TypeFileName(other));
    PressOnTheTable(Qt::Key_S, kCtrlShift);
    QCOMPARE(modal.seen(), (QStringList{QStringLiteral("SaveDialog1"), QStringLiteral("SaveDialog1")}));
    QCOMPARE(test::ReadBytes(other.toStdString()), saved);
    QCOMPARE(form_->windowTitle(), Caption(QStringLiteral("other.csv"), false));
    // From here on Ctrl+S writes that one.
    TypeIntoCell(ParamGrid(form_.get()), 2, 1, QStringLiteral("82"));
    QCOMPARE(form_->windowTitle(), Caption(QStringLiteral("other.csv"), true));
    PressOnTheTable(Qt::Key_S, kCtrl);
    QCOMPARE(modal.seen().size(), 2);
    QCOMPARE(test::ReadBytes(named.toStdString()), saved);
    QCOMPARE(ReadSections(other).at(QStringLiteral("出力y")).at(0), QStringLiteral("№1=82"));
    QVERIFY(modal.unexpected().isEmpty());
}

void TstMainFormFile::ctrlSAfterUndoingAnOpenWritesTheFileTheDataCameFrom_data() {
    QTest::addColumn<bool>("savedFirst");  // the data before the Open were saved as a.csv
    QTest::newRow("saved data") << true;
    QTest::newRow("the start-up data") << false;
}

// Undo of an Open brings back the data before it, and with them the file
// they belong to (none for data never saved): Ctrl+S never writes them into
// the file that was opened.
void TstMainFormFile::ctrlSAfterUndoingAnOpenWritesTheFileTheDataCameFrom() {
    QFETCH(bool, savedFirst);
    const QString a = TempPath("a.csv"), chosen = TempPath("chosen.csv");
    const QString b = CopyOfFixture("ui/other_titles.csv", "b.csv");
    const std::string bBytes = test::ReadBytes(b.toStdString());
    ModalAnswers modal;
    QStringList dialogs;
    if (savedFirst) {
        MarkModified();
        modal.add(ModalAnswers::TypeFileName(a));
        PressOnTheTable(Qt::Key_S, kCtrlShift);
        dialogs << QStringLiteral("SaveDialog1");
    }
    const QString before = savedFirst ? QStringLiteral("a.csv") : QString();
    modal.add(ModalAnswers::TypeFileName(b));
    PressOnTheTable(Qt::Key_O, kCtrl);
    dialogs << QStringLiteral("OpenDialog1");
    QCOMPARE(form_->windowTitle(), Caption(QStringLiteral("b.csv"), false));
    QCOMPARE(form_->chartModel().titleLines(),
             (QStringList{QStringLiteral("電圧の測定"), QStringLiteral("第二回")}));

    PressOnTheTable(Qt::Key_Z, kCtrl);
    QCOMPARE(form_->windowTitle(), Caption(before, false));
    QCOMPARE(form_->chartModel().titleLines(),
             QStringList{QStringLiteral("最小二乗法による近似式解析プログラム")});
    TypeIntoCell(ParamGrid(form_.get()), 2, 1, QStringLiteral("55"));
    if (!savedFirst) modal.add(ModalAnswers::TypeFileName(chosen));
    PressOnTheTable(Qt::Key_S, kCtrl);
    if (!savedFirst) dialogs << QStringLiteral("SaveDialog1");
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(modal.seen(), dialogs);
    QVERIFY(modal.allUsed());

    const QString written = savedFirst ? a : chosen;
    QCOMPARE(ReadSections(written).at(QStringLiteral("出力y")).at(0), QStringLiteral("№1=55"));
    QCOMPARE(test::ReadBytes(b.toStdString()), bBytes);
    QCOMPARE(form_->windowTitle(), Caption(QFileInfo(written).fileName(), false));
    // Redo of the Open is out of reach now; the file opened again names itself.
    modal.add(ModalAnswers::TypeFileName(b));
    PressOnTheTable(Qt::Key_O, kCtrl);
    QCOMPARE(form_->windowTitle(), Caption(QStringLiteral("b.csv"), false));
}

// A file of plain number columns opened as points names no file: Ctrl+S
// asks for one, and never writes a data file over the user's own text.
void TstMainFormFile::ctrlSAfterNumberColumnsIsSaveAs() {
    const QString a = TempPath("a.csv"), plain = TempPath("plain.csv");
    test::WriteBytes(plain.toStdString(), "1,2\n3,5\n4,9\n");
    ModalAnswers modal;
    MarkModified();
    modal.add(ModalAnswers::TypeFileName(a));
    PressOnTheTable(Qt::Key_S, kCtrlShift);
    QCOMPARE(form_->windowTitle(), Caption(QStringLiteral("a.csv"), false));

    modal.add(ModalAnswers::TypeFileName(plain));
    modal.add(ModalAnswers::Click(QMessageBox::Ok));
    PressOnTheTable(Qt::Key_O, kCtrl);
    QCOMPARE(form_->points().ParamCount, 3);
    QVERIFY(form_->modified());
    QCOMPARE(form_->windowTitle(), Caption({}, true));

    modal.add(ModalAnswers::Key(Qt::Key_Escape));
    PressOnTheTable(Qt::Key_S, kCtrl);
    QCOMPARE(modal.seen(),
             (QStringList{QStringLiteral("SaveDialog1"), QStringLiteral("OpenDialog1"),
                          QStringLiteral("PointColumnsQuestion"), QStringLiteral("SaveDialog1")}));
    QVERIFY(modal.allUsed());
    QCOMPARE(test::ReadBytes(plain.toStdString()), std::string("1,2\n3,5\n4,9\n"));
    QVERIFY(form_->modified());
    // Undo brings back the saved data, and the file they belong to.
    PressOnTheTable(Qt::Key_Z, kCtrl);
    QCOMPARE(form_->windowTitle(), Caption(QStringLiteral("a.csv"), false));
    QCOMPARE(errors_.messages, QStringList{});
}

void TstMainFormFile::captionNamesTheFile_data() {
    QTest::addColumn<QByteArray>("folder");  // under the test's folder, "" for none
    QTest::addColumn<QByteArray>("name");  // as the file system holds it
    QTest::addColumn<QString>("shown");
    QTest::newRow("a plain name") << QByteArray() << QByteArray("data.csv") << "data.csv";
    QTest::newRow("a Japanese name") << QByteArray() << QByteArray("電圧.csv") << "電圧.csv";
    QTest::newRow("no folders") << QByteArray("測定/2024") << QByteArray("x.csv") << "x.csv";
    QTest::newRow("code page 932, no UTF-8")
        << QByteArray() << QByteArray("\x82\xA0.csv") << "\\x82\\xA0.csv";
}

// The caption names the file as the window manager shows it, a "*" after it
// while the data are changed; New forgets it.
void TstMainFormFile::captionNamesTheFile() {
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    std::string path = dir_->path().toStdString() + "/";
    if (!folder.isEmpty()) {
        path += folder.toStdString() + "/";
        std::filesystem::create_directories(path);
    }
    path += name.toStdString();
    std::filesystem::copy_file(Fixture("ui/other_titles.csv").toStdString(), path);
    // The folder's own clean-up cannot name a file whose name is no UTF-8.
    const auto remove = qScopeGuard([&] { std::filesystem::remove(path); });
    // As the command line names it: bytes, whatever they are.
    form_->OpenFileAtStartUp(FilePath::FromBytes(path));
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->windowTitle(), Caption(shown, false));
    QCOMPARE(form_->windowHandle()->title(), Caption(shown, false));

    MarkModified();
    QCOMPARE(form_->windowTitle(), Caption(shown, true));
    PressOnTheTable(Qt::Key_Z, kCtrl);
    QCOMPARE(form_->windowTitle(), Caption(shown, false));
    PressOnTheTable(Qt::Key_Y, kCtrl);
    QCOMPARE(form_->windowTitle(), Caption(shown, true));

    // Ctrl+S writes it under its own bytes.
    PressOnTheTable(Qt::Key_S, kCtrl);
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->windowTitle(), Caption(shown, false));
    QVERIFY(QString::fromStdString(DecodeCp932(test::ReadBytes(path))).contains(QStringLiteral("№1=81\r\n")));

    ModalAnswers modal;
    PressOnTheTable(Qt::Key_N, kCtrl);
    QCOMPARE(form_->windowTitle(), Caption({}, false));
    QCOMPARE(form_->windowHandle()->title(), Caption({}, false));
    QVERIFY(modal.seen().isEmpty());
}

// This supplies main() with a QApplication, which widgets need. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstMainFormFile)
#include "tst_main_form_file.moc"
