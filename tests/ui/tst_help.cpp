// Help as the user meets it: the contents, the keyword index and its search
// field, the numbered topics, F1 on the main window, the title dialog's Help
// button, and a collection that is missing or lies where nothing may be written.

#include "tst_main_form_support.h"

#include "tests/io/io_test_support.h"
#include "ui/help_system.h"
#include "ui/help_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// Each test drives a real main form and reads the outcome from the widgets of the one help window.
// The collection path is state shared by the whole process: init() points it at the built file
// before the form appears, some tests move it, and cleanup() clears it. Help is asked for in two
// ways. Menu commands and F1 go through the form, whose failures collect in errors_.messages,
// while direct calls such as ShowHelpTopic() throw HelpUnavailable. The index fills in the
// background, so tests that search it wait first.
const QString kCollection = QStringLiteral(ZORVELL_HELP_COLLECTION);

// Looks the window up afresh on each call and ends the whole run if there is none. Where having no
// window is the expected result, call CurrentHelpWindow() instead.
HelpWindow* Help() {
    HelpWindow* window = CurrentHelpWindow();
    if (!window) qFatal("no help window");
    return window;
}

// These go through Help(), so they too end the run when no help window exists.
QTextBrowser* Browser() { return Child<QTextBrowser>(Help(), "helpBrowser"); }
QLineEdit* KeywordField() { return Child<QLineEdit>(Help(), "helpKeywordField"); }
QHelpIndexWidget* Index() { return Child<QHelpIndexWidget>(Help(), "helpIndex"); }
// Only the last part of the page's address is compared, so the tests do not depend on the folder
// the collection puts its pages in.
QString ShownPage() { return Help()->currentPage().fileName(); }
// The title comes from the loaded HTML, so a match shows that the page's content arrived, not
// merely that the address changed.
QString ShownTitle() { return Browser()->documentTitle(); }

// The index fills itself in the background after the collection opens.
bool WaitForIndex() {
    // The model is tested for null before its rows are counted. More than 20 rows tells a filled
    // index from an empty one; it is not the full count, which keywordCommand() puts above 60. A
    // timeout returns false, so callers wrap the call in QVERIFY.
    return QTest::qWaitFor([] { return Index()->model() && Index()->model()->rowCount() > 20; });
}

}  // namespace

class TstHelp : public MainFormTest {
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, but init() and cleanup() around every test and every data
    // row, so each row starts with a new form.
    void initTestCase();
    void init();
    void cleanup();

    void contentsCommand();
    void keywordCommand();
    // Qt Test pairs a slot ending in _data with the test of the same name; the two must be renamed
    // together.
    void numberedTopics_data();
    void numberedTopics();
    void anUnknownNumberIsReported();
    void typingAKeywordFindsItsTopic_data();
    void typingAKeywordFindsItsTopic();
    void keywordFieldKeepsEntriesHoldingTheTextAsThePageSays();
    void linksBetweenPagesStayInTheHelp();
    void f1OpensTheTopicOfTheFocusedControl_data();
    void f1OpensTheTopicOfTheFocusedControl();
    void f1OnACellEditorOpensTheTableTopic();
    void mainWindowStaysUsable();
    void escapeAndCtrlWCloseTheWindow_data();
    void escapeAndCtrlWCloseTheWindow();
    void titleDialogHelpButton();
    void collectionLiesBesideTheProgram();
    void aMissingCollectionIsReportedAndTheProgramGoesOn();
    void aReadOnlyCollectionOpens();
};

void TstHelp::initTestCase() {
    SetUpTestCase();
    // A failure here makes Qt Test skip the tests, so a collection that was not built shows up as
    // one clear message with its path.
    QVERIFY2(QFileInfo(kCollection).isFile(), qPrintable(kCollection));
}

void TstHelp::init() {
    // Set before the form exists, so that no help request can meet a path left by an earlier test.
    SetHelpCollectionFile(kCollection);
    InstallRecorders();
    ShowForm();
}

void TstHelp::cleanup() {
    // The help window has no parent, so destroying the form would not take it along; it has to be
    // closed separately.
    CloseHelpWindow();
    TearDownForm();
    // Qt Test calls cleanup() after a failed test too, so a path into a deleted temporary folder
    // does not outlive its test.
    SetHelpCollectionFile({});
}

void TstHelp::contentsCommand() {
    // The window is made on the first request, not together with the form.
    QVERIFY(!CurrentHelpWindow());
    Action(form_.get(), "mnuHelpIndex")->trigger();
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    QVERIFY(Help()->isVisible());
    QCOMPARE(ShownPage(), QStringLiteral("index.html"));
    QCOMPARE(ShownTitle(), QStringLiteral("Vexo ヘルプ 目次"));
    QVERIFY(Browser()->toPlainText().contains(QStringLiteral("最小二乗法")));
    auto* tabs = Child<QTabWidget>(Help(), "helpTabs");
    auto* contents = Child<QHelpContentWidget>(Help(), "helpContents");
    QCOMPARE(tabs->currentWidget(), contents);
    // The tree lists the topics and marks the page shown.
    QTRY_VERIFY(contents->model()->rowCount() == 1);
    const QModelIndex root = contents->model()->index(0, 0);
    // The row numbers used below depend on this order: under the root, row 4 is the 3D page and
    // row 8 is printing. A topic added before them shifts both.
    QCOMPARE(contents->model()->rowCount(root), 10);
    QTRY_COMPARE(contents->currentIndex(), root);

    // Choosing a topic in the tree shows it.
    const QModelIndex printing = contents->model()->index(8, 0, root);
    QCOMPARE(printing.data().toString(), QStringLiteral("印刷"));
    contents->setCurrentIndex(printing);
    // Return activates the current row, which is why the row is set first.
    QTest::keyClick(contents, Qt::Key_Return);
    QCOMPARE(ShownPage(), QStringLiteral("printing.html"));

    // A topic shown another way is marked in the tree too, and the contents
    // command goes back to the first page.
    ShowHelpTopic(10022);
    // Compared without waiting: the tree is already filled, so the mark must have moved by the
    // time ShowHelpTopic() returns.
    QCOMPARE(contents->currentIndex(), contents->model()->index(4, 0, root));
    // Qt keeps the current row and the selected rows apart, so one can move without the other;
    // both are checked.
    QVERIFY(contents->selectionModel()->isSelected(contents->model()->index(4, 0, root)));
    Action(form_.get(), "mnuHelpIndex")->trigger();
    QCOMPARE(ShownPage(), QStringLiteral("index.html"));
    QCOMPARE(contents->currentIndex(), root);
    QVERIFY(contents->selectionModel()->isSelected(root));
}

void TstHelp::keywordCommand() {
    Action(form_.get(), "mnuHelpIndex")->trigger();
    QVERIFY(WaitForIndex());
    // Leaves an old search behind, to show that the keyword command empties the field and lifts
    // the filter.
    KeywordField()->setText(QStringLiteral("前の検索"));

    Action(form_.get(), "mnuHelpKeyword")->trigger();
    QVERIFY(errors_.messages.isEmpty());
    // The field's direct parent must be the tab page itself. Putting the field inside another
    // container would break this comparison.
    QCOMPARE(Child<QTabWidget>(Help(), "helpTabs")->currentWidget(), KeywordField()->parentWidget());
    QCOMPARE(KeywordField()->text(), QString());
    // Focus arrives only once the window system has activated the window, hence the wait.
    QTRY_VERIFY(KeywordField()->hasFocus());
    // The whole index is listed again.
    QTRY_VERIFY(Index()->model()->rowCount() > 60);
}

void TstHelp::numberedTopics_data() {
    QTest::addColumn<int>("context");
    // A narrow literal streamed into a row is stored as a QString, so it fits this column.
    QTest::addColumn<QString>("title");
    QTest::newRow("main screen") << 10003 << "メイン画面";
    QTest::newRow("title dialog") << 10021 << "グラフタイトルの入力";
    QTest::newRow("3D display") << 10022 << "3次元表示";
    QTest::newRow("degree list") << 10023 << "次数の選択";
}

void TstHelp::numberedTopics() {
    QFETCH(int, context);
    QFETCH(QString, title);
    ShowHelpTopic(context);
    QVERIFY(Help()->isVisible());
    QCOMPARE(ShownTitle(), title);
    // The body has to open with its heading, and the colour check below relies on that, because it
    // looks at the first block only.
    QVERIFY(Browser()->toPlainText().startsWith(title));
    // The page's style sheet, which lies in the collection too, is applied:
    // the heading is navy.
    const QTextBlock heading = Browser()->document()->firstBlock();
    // The colour belongs to the character format of the first run of text, not to the block.
    QCOMPARE(heading.begin().fragment().charFormat().foreground().color(), QColor(0x00, 0x00, 0x80));
}

void TstHelp::anUnknownNumberIsReported() {
    // 10004 lies right after the valid 10003, so this also shows that a number is not matched to
    // its nearest neighbour.
    QVERIFY_THROWS_EXCEPTION(HelpUnavailable, ShowHelpTopic(10004));
    try {
        ShowHelpTopic(12345);
    } catch (const HelpUnavailable& e) {
        // The message must be UTF-8 and name the number asked for.
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("12345")));
    }
}

void TstHelp::typingAKeywordFindsItsTopic_data() {
    // Each row gives a fragment to type, the entry that must become current, and the page Return
    // must open. For example, 行追 selects 行追加, and Return shows table.html.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("page");
    QTest::newRow("print") << "印"
                           << "印刷"
                           << "printing.html";
    QTest::newRow("gradient") << "グラデ"
                              << "グラデーション"
                              << "colours.html";
    QTest::newRow("degree") << "次数選"
                            << "次数選択リスト"
                            << "degree.html";
    QTest::newRow("3D") << "3次"
                        << "3次元表示"
                        << "view3d.html";
    QTest::newRow("batch tool") << "zorvell-"
                                << "zorvell-fit"
                                << "batch.html";
    QTest::newRow("add row") << "行追"
                             << "行追加"
                             << "table.html";
}

void TstHelp::typingAKeywordFindsItsTopic() {
    QFETCH(QString, typed);
    QFETCH(QString, keyword);
    QFETCH(QString, page);

    ShowHelpKeywordSearch();
    // The index has to be filled before typing, or there would be no entry to match.
    QVERIFY(WaitForIndex());
    TypeText(KeywordField(), typed);
    // The current entry is read straight after typing, with no wait, so the selection must follow
    // the text at once. Return in the field then opens that entry.
    QCOMPARE(Index()->currentIndex().data().toString(), keyword);
    QTest::keyClick(KeywordField(), Qt::Key_Return);
    QCOMPARE(ShownPage(), page);
}

// The field keeps the entries that hold the typed text anywhere, not only
// those that begin with it, and the help page says so.
void TstHelp::keywordFieldKeepsEntriesHoldingTheTextAsThePageSays() {
    ShowHelpKeywordSearch();
    QVERIFY(WaitForIndex());
    // 色 begins 色の変更 but ends 開始色, so matching only the start of an entry would drop the second.
    TypeText(KeywordField(), QStringLiteral("色"));
    QStringList kept;
    // The widget's model holds just the rows left after filtering, so this loop collects what the
    // user sees.
    for (int row = 0; row < Index()->model()->rowCount(); ++row)
        kept << Index()->model()->index(row, 0).data().toString();
    QVERIFY2(kept.contains(QStringLiteral("色の変更")), qPrintable(kept.join(QLatin1Char('|'))));
    QVERIFY2(kept.contains(QStringLiteral("開始色")), qPrintable(kept.join(QLatin1Char('|'))));
    // The other direction: no entry without the text may remain.
    for (const QString& entry : kept) QVERIFY2(entry.contains(QStringLiteral("色")), qPrintable(entry));

    ShowHelpContents();
    QCOMPARE(ShownPage(), QStringLiteral("index.html"));
    const QString page = Browser()->toPlainText();
    // Ties the wording of the help page to the behaviour tested above. If the matching changes,
    // the page and both of these checks must change with it.
    QVERIFY2(page.contains(QStringLiteral("そのことばを含む索引項目に絞り込まれます")), qPrintable(page));
    QVERIFY(!page.contains(QStringLiteral("で始まる索引項目")));
}

void TstHelp::linksBetweenPagesStayInTheHelp() {
    ShowHelpTopic(10003);
    // Resolving against the current source is how a relative link is followed: from
    // main_screen.html it gives zoom.html in the same folder.
    Browser()->setSource(Browser()->source().resolved(QUrl(QStringLiteral("zoom.html"))));
    QCOMPARE(ShownTitle(), QStringLiteral("グラフ表示範囲"));
    // Works only if the topic opened by number also entered the browser's history.
    Browser()->backward();
    QCOMPARE(ShownPage(), QStringLiteral("main_screen.html"));
}

void TstHelp::f1OpensTheTopicOfTheFocusedControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("title");  // empty: no help opens
    QTest::newRow("degree list") << "cmbDim"
                                 << "次数の選択";
    QTest::newRow("3D check box") << "chk3D"
                                  << "3次元表示";
    QTest::newRow("parameter table") << "stgActual"
                                     << "メイン画面";
    QTest::newRow("result table") << "stgResolved"
                                  << "メイン画面";
    // A control without a topic of its own or from a parent: F1 must do nothing, and report
    // nothing.
    QTest::newRow("up-down, no number") << "udXMin"
                                        << "";
}

void TstHelp::f1OpensTheTopicOfTheFocusedControl() {
    QFETCH(QString, control);
    QFETCH(QString, title);

    auto* widget = Child<QWidget>(form_.get(), control.toLatin1().constData());
    // The policies are ordered numbers: NoFocus (0) is raised to TabFocus (1), while StrongFocus
    // (11) stays as it is.
    widget->setFocusPolicy(std::max(widget->focusPolicy(), Qt::TabFocus));
    form_->activateWindow();
    widget->setFocus();
    // A widget counts as focused only while its window is active, and activation takes time.
    QTRY_COMPARE(QApplication::focusWidget(), widget);
    QTest::keyClick(widget, Qt::Key_F1);
    QVERIFY(errors_.messages.isEmpty());
    if (title.isEmpty()) {
        QVERIFY(!CurrentHelpWindow());
    } else {
        QCOMPARE(ShownTitle(), title);
    }
}

void TstHelp::f1OnACellEditorOpensTheTableTopic() {
    StringGrid* grid = ParamGrid(form_.get());
    form_->activateWindow();
    // Typing into the cell is what brings up the in-place editor.
    TypeIntoCell(grid, 2, 1, QStringLiteral("1"));
    QLineEdit* editor = grid->inplaceEditor();
    QVERIFY(editor);
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    // Without a number on the editor itself, the topic can only come from further out, which is
    // the case this test is for.
    QVERIFY(!editor->property(kHelpContextProperty).isValid());
    QTest::keyClick(editor, Qt::Key_F1);
    QCOMPARE(ShownTitle(), QStringLiteral("メイン画面"));
}

void TstHelp::mainWindowStaysUsable() {
    Action(form_.get(), "mnuHelpIndex")->trigger();
    QVERIFY(Help()->isVisible());
    // Without a parent the help window is not held above the main window.
    QVERIFY(!Help()->parentWidget());
    QCOMPARE(Help()->windowModality(), Qt::NonModal);
    // With this attribute off, an open help window does not keep the program running after the
    // main window is closed.
    QVERIFY(!Help()->testAttribute(Qt::WA_QuitOnClose));
    // A click on the main window still works.
    auto* check = Child<QCheckBox>(form_.get(), "chk3D");
    QTest::mouseClick(check, Qt::LeftButton);
    // The box starts unchecked on a new form, so one click must leave it checked.
    QVERIFY(check->isChecked());
    // Asking again reuses the one window.
    HelpWindow* first = Help();
    Action(form_.get(), "mnuHelpKeyword")->trigger();
    QCOMPARE(Help(), first);
}

void TstHelp::escapeAndCtrlWCloseTheWindow_data() {
    QTest::addColumn<QString>("command");  // how the window was opened
    QTest::addColumn<QString>("focus");  // the control the key goes to
    // Keys and modifiers travel as plain int and are cast back in the test, which avoids
    // registering their Qt types.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const int none = int(Qt::NoModifier), ctrl = int(Qt::ControlModifier);
    QTest::newRow("Escape in the contents") << "mnuHelpIndex"
                                            << "helpContents" << int(Qt::Key_Escape) << none;
    QTest::newRow("Escape in the page") << "mnuHelpIndex"
                                        << "helpBrowser" << int(Qt::Key_Escape) << none;
    QTest::newRow("Escape in the keyword field") << "mnuHelpKeyword"
                                                 << "helpKeywordField" << int(Qt::Key_Escape) << none;
    QTest::newRow("Ctrl+W in the contents") << "mnuHelpIndex"
                                            << "helpContents" << int(Qt::Key_W) << ctrl;
    QTest::newRow("Ctrl+W in the keyword field") << "mnuHelpKeyword"
                                                 << "helpKeywordField" << int(Qt::Key_W) << ctrl;
}

// Closed from the keyboard like a dialog; the main window goes on, and the
// help opens again.
void TstHelp::escapeAndCtrlWCloseTheWindow() {
    QFETCH(QString, command);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Action(form_.get(), command.toLatin1().constData())->trigger();
    QVERIFY(Help()->isVisible());
    auto* control = Child<QWidget>(Help(), focus.toLatin1().constData());
    Help()->activateWindow();
    // The control can take focus only in an active window, so the key waits for activation.
    QTRY_VERIFY(Help()->isActiveWindow());
    control->setFocus();
    // With text in the field, a single Escape must still close the window, not merely clear the
    // field.
    if (focus == QLatin1String("helpKeywordField")) QTest::keyClicks(control, QStringLiteral("abc"));
    QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Closing only hides the window. Help() still finds it here and would end the run if it had
    // been deleted.
    QVERIFY(!Help()->isVisible());
    QVERIFY(form_->isVisible());
    QVERIFY(errors_.messages.isEmpty());
    Action(form_.get(), "mnuHelpIndex")->trigger();
    QVERIFY(Help()->isVisible());
}

void TstHelp::titleDialogHelpButton() {
    // Armed before the menu command, because trigger() does not return until the modal dialog has
    // closed. The lambda runs while the dialog is up.
    auto ran = WhenModalShows([&](QDialog* dialog) {
        auto* x = Child<QLineEdit>(dialog, "edtXTitle");
        x->setText(QStringLiteral("編集中"));
        QTest::mouseClick(Child<QPushButton>(dialog, "HelpBtn"), Qt::LeftButton);
        QVERIFY(errors_.messages.isEmpty());
        QCOMPARE(ShownTitle(), QStringLiteral("グラフタイトルの入力"));
        // The dialog stays open, keeps the edit, and the help window takes input.
        QVERIFY(dialog->isVisible());
        Help()->activateWindow();
        // A modal dialog normally blocks input to the other windows, so the second tab is reached
        // by a click at its centre, not by setting the index.
        QTest::mouseClick(Child<QTabWidget>(Help(), "helpTabs")->tabBar(), Qt::LeftButton, {},
                          Child<QTabWidget>(Help(), "helpTabs")->tabBar()->tabRect(1).center());
        QCOMPARE(Child<QTabWidget>(Help(), "helpTabs")->currentIndex(), 1);
        TypeText(KeywordField(), QStringLiteral("印"));
        QCOMPARE(KeywordField()->text(), QStringLiteral("印"));
        dialog->activateWindow();
        QCOMPARE(x->text(), QStringLiteral("編集中"));
        QVERIFY(dialog->isVisible());
        // Ends the dialog's loop and lets the trigger() call below return.
        dialog->reject();
    });
    Action(form_.get(), "mnuGrpTitle")->trigger();
    // Without this, the test would pass even if no dialog had appeared and none of the checks in
    // the lambda had run.
    QVERIFY(*ran);
}

void TstHelp::collectionLiesBesideTheProgram() {
    const QStringList candidates = HelpCollectionCandidates();
    // The folder of the program comes first in the search order.
    QCOMPARE(candidates.first(),
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vexo.qhc")));
    // cleanPath() folds the "..": /opt/bin/../share becomes /opt/share. The candidates are
    // expected in that folded form.
    QVERIFY(candidates.contains(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                QStringLiteral("/../share/zorvell/Vexo.qhc"))));
    // The build compiles it next to the program, with its documentation file.
    const QDir programDir = QFileInfo(kCollection).dir();
    // Looks in the folder of the built collection, not in the test's own folder, since the two may
    // differ.
    QVERIFY(QFileInfo(programDir.filePath(QStringLiteral("zorvell"))).isExecutable());
    QVERIFY(QFileInfo(programDir.filePath(QStringLiteral("Vexo.qch"))).isFile());
}

void TstHelp::aMissingCollectionIsReportedAndTheProgramGoesOn() {
    QTemporaryDir empty;
    // The folder exists but the file does not, so the path is well formed and only the collection
    // is missing.
    SetHelpCollectionFile(empty.filePath(QStringLiteral("Vexo.qhc")));
    for (const char* item : {"mnuHelpIndex", "mnuHelpKeyword"}) {
        // Cleared on each pass, so a size of 1 means that this command reported exactly once.
        errors_.messages.clear();
        Action(form_.get(), item)->trigger();
        QCOMPARE(errors_.messages.size(), 1);
        QVERIFY2(
            errors_.messages.first().contains(QStringLiteral("ヘルプファイル「Vexo.qhc」が見つからない")),
            qPrintable(errors_.messages.first()));
        // The message must also name the folder, so the user can tell where the file was expected.
        QVERIFY(errors_.messages.first().contains(empty.path()));
        QVERIFY(!CurrentHelpWindow());
    }
    // F1 too, and the window goes on working.
    errors_.messages.clear();
    auto* combo = DegreeCombo(form_.get());
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_F1);
    QCOMPARE(errors_.messages.size(), 1);
    Action(form_.get(), "mnuGrdColorDefault")->trigger();
    // An unrelated menu command still reaches its handler after the failures.
    QCOMPARE(QString::fromLatin1(handlers_.last), QStringLiteral("mnuGrdColorDefaultClick"));

    // Once the file is there, help opens.
    SetHelpCollectionFile(kCollection);
    // The same form is used on purpose: an earlier failure must not be remembered.
    errors_.messages.clear();
    Action(form_.get(), "mnuHelpIndex")->trigger();
    QVERIFY(errors_.messages.isEmpty());
    QCOMPARE(ShownPage(), QStringLiteral("index.html"));
}

void TstHelp::aReadOnlyCollectionOpens() {
    QTemporaryDir dir;
    const QDir built = QFileInfo(kCollection).dir();
    // Both files are copied because the collection only refers to the .qch file, which holds the
    // pages.
    for (const char* name : {"Vexo.qhc", "Vexo.qch"})
        QVERIFY(
            QFile::copy(built.filePath(QString::fromLatin1(name)), dir.filePath(QString::fromLatin1(name))));
    // Hidden entries are listed as well, so a stray lock or journal file would show. entryList()
    // sorts by name, so the two lists can be compared directly.
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    {
        // The block ends the life of readOnly before dir, declared outside it, removes the folder.
        zorvell::test::ReadOnlyPath readOnly(dir.path().toStdString());
        // A process with full rights may write in spite of the permissions, and then the test
        // would prove nothing.
        QVERIFY2(readOnly.Holds(), "the folder is still writable");
        SetHelpCollectionFile(dir.filePath(QStringLiteral("Vexo.qhc")));
        ShowHelpTopic(10022);
        QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
        QCOMPARE(ShownTitle(), QStringLiteral("3次元表示"));
        ShowHelpKeywordSearch();
        QVERIFY(WaitForIndex());
        // Closed while the folder is still read-only, so that closing is tested under the same
        // condition as opening.
        CloseHelpWindow();
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstHelp)
#include "tst_help.moc"
