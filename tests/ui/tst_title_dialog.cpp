// The title dialog as the user meets it: what OK changes on the chart, in the
// parameter table's header and in Modified; how the memo's lines are read;
// the keys; and that it blocks the main window only.

#include "tst_main_form_support.h"

#include "ui/accelerator_label.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// The start-up header cells are padded and have no space before the letter, while the axis titles
// read "入力 x" and "出力 y". That difference lets the tests tell a header left alone from one
// rewritten out of an unchanged axis title, so keep the two spellings apart.
const QString kHeaderX = QStringLiteral("          入力x");
const QString kHeaderY = QStringLiteral("          出力y");

QPlainTextEdit* Memo(QWidget* dialog) { return Child<QPlainTextEdit>(dialog, "memMainTitle"); }
QLineEdit* XTitle(QWidget* dialog) { return Child<QLineEdit>(dialog, "edtXTitle"); }
QLineEdit* YTitle(QWidget* dialog) { return Child<QLineEdit>(dialog, "edtYTitle"); }
QPushButton* Button(QWidget* dialog, const char* name) { return Child<QPushButton>(dialog, name); }

// Replaces the text of a one-line edit box the way a user does.
void Retype(QLineEdit* edit, const QString& text) {
    // The text goes in through key events rather than setText(), so whatever the dialog does on a
    // key or a text change happens here too. Selecting all before Delete empties the box wherever
    // the cursor stood.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
}

// The red line under a character a data file cannot hold, smoothed at its
// edges; not its pale ground, not black text.
bool IsMarkRed(const QColor& c) { return c.red() > 200 && c.green() < 150 && c.blue() < 150; }

// Renders the box into an image and counts the pixels that pass IsMarkRed. The tests rely only on
// zero against more than zero, because the exact count depends on the font and the smoothing.
int MarkPixels(QWidget* box) {
    const QImage image = box->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += IsMarkRed(image.pixelColor(x, y));
    return n;
}

// Columns of the box's image that hold marking red.
QList<int> MarkColumns(QWidget* box) {
    const QImage image = box->grab().toImage();
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (IsMarkRed(image.pixelColor(x, y))) {
                columns << x;
                // One red pixel is enough for a column, so each column is entered once and in
                // ascending order. theMarkSitsUnderItsCharacter needs that order to take first()
                // and last() as the two ends of the mark.
                break;
            }
    return columns;
}

// The lines the memo shows on screen, wrapped ones counted one by one.
int DisplayedLines(QPlainTextEdit* memo) {
    // A text block is one line as typed, and its layout knows how many rows it was wrapped into.
    // Two title lines of which the first wraps into three rows give 3 + 1 = 4.
    int n = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        n += b.layout() ? b.layout()->lineCount() : 0;
    return n;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, feeds a slot with the rows of the slot of
// the same name plus "_data", and calls cleanup() after every test and every row. The class needs
// no list of tests beyond these declarations.
class TstTitleDialog : public MainFormTest {
    Q_OBJECT

private slots:
    void cleanup();

    void okWithoutEditChangesNothing();
    void editingTheXTitleOnly();
    void editingTheMainTitleRewritesBothHeaderCells();
    void anUndoneEditIsNoChange();
    void aLongUneditedLineIsNoChange();
    void memoLines_data();
    void memoLines();
    void anEmptyMemoGivesNoTitleLine();
    void lastEmptyTitleLineSurvivesAnUneditedOk();
    void cancelEscAndCloseBoxChangeNothing();
    void enterConfirmsInAnEditBoxAndBreaksTheLineInTheMemo();
    void everyOpeningReloadsTheTitles();
    void okHoldsTheFocusAtEveryOpening_data();
    void okHoldsTheFocusAtEveryOpening();
    void altKeysOfTheLabelsMoveTheFocusAndTypeNothing_data();
    void altKeysOfTheLabelsMoveTheFocusAndTypeNothing();
    void blocksTheMainWindowOnly();
    void controlsDoNotOverlap();
    void charactersAFileCannotHoldAreMarkedAsTyped();
    void theMarkSitsUnderItsCharacter();

private:
    // Opens the dialog with its menu command and runs `act` on it while it is open.
    void WithDialog(const std::function<void(TTitleDlg*)>& act);
    // cell() takes the column first; row 0 is the header, with the x title in column 1 and the y
    // title in column 2.
    QString Header(int col) const { return ParamGrid(form_.get())->cell(col, 0); }
    // Read from the chart model and not from the state, so a comparison shows that a title reached
    // the chart itself.
    QStringList ChartTitle() const { return form_->chartModel().titleLines(); }
};

void TstTitleDialog::cleanup() {
    // The form goes first, so that messages recorded while it is torn down are still part of the
    // check on the next line.
    form_.reset();
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    UninstallRecorders();
}

void TstTitleDialog::WithDialog(const std::function<void(TTitleDlg*)>& act) {
    // The callback has to be registered before the command is triggered, since *ran is read as
    // soon as trigger() returns and must be true by then. Capturing by reference is enough because
    // act runs inside this call.
    auto ran = WhenModalShows([&](QDialog* dialog) {
        auto* title = qobject_cast<TTitleDlg*>(dialog);
        QVERIFY(title);
        // A failed QVERIFY or QCOMPARE inside act returns from act only. Control comes back here,
        // the dialog gets closed, and the lines of the test that follow WithDialog still run.
        act(title);
        if (dialog->isVisible()) dialog->reject();  // a failed step above must not leave it open
    });
    Action(form_.get(), "mnuGrpTitle")->trigger();
    QVERIFY2(*ran, "the title command showed no dialog");
    // Closing hides the dialog but does not destroy it, so TitleDlg can still be asked here, and a
    // test may read d->result() after the dialog has closed.
    QVERIFY(!TitleDlg->isVisible());
}

void TstTitleDialog::okWithoutEditChangesNothing() {
    WithDialog([&](TTitleDlg* d) {
        QCOMPARE(Memo(d)->toPlainText(), QStringLiteral("最小二乗法による近似式解析プログラム"));
        QCOMPARE(XTitle(d)->text(), QStringLiteral("入力 x"));
        QCOMPARE(YTitle(d)->text(), QStringLiteral("出力 y"));
        // The focus arrives with the dialog's activation, which a busy
        // machine may deliver after the dialog shows.
        QTRY_VERIFY(Button(d, "OKBtn")->hasFocus());
        QTest::mouseClick(Button(d, "OKBtn"), Qt::LeftButton);
    });
    QCOMPARE(form_->modified(), false);
    // The chart and the header would look alike after a needless rewrite if only the axis titles
    // were compared. The padded start-up text shows that OK did not write the header at all.
    QCOMPARE(Header(1), kHeaderX);
    QCOMPARE(Header(2), kHeaderY);
    QCOMPARE(ChartTitle(), QStringList{QStringLiteral("最小二乗法による近似式解析プログラム")});
}

void TstTitleDialog::editingTheXTitleOnly() {
    WithDialog([&](TTitleDlg* d) {
        Retype(XTitle(d), QStringLiteral("x"));
        QTest::mouseClick(Button(d, "OKBtn"), Qt::LeftButton);
    });
    QCOMPARE(form_->chartModel().bottomAxis().title(), QStringLiteral("x"));
    QCOMPARE(form_->chartModel().leftAxis().title(), QStringLiteral("出力 y"));
    QCOMPARE(form_->state().Appearance.Titles.BottomAxis, std::string("x"));
    QCOMPARE(form_->modified(), true);
    QCOMPARE(Header(1), QStringLiteral("x"));
    // Only x was edited, yet the y cell changes too, from the padded start-up text to the plain
    // axis title. One changed title makes OK write both cells.
    QCOMPARE(Header(2), QStringLiteral("出力 y"));
    QCOMPARE(ChartTitle(), QStringList{QStringLiteral("最小二乗法による近似式解析プログラム")});
}

void TstTitleDialog::editingTheMainTitleRewritesBothHeaderCells() {
    WithDialog([&](TTitleDlg* d) {
        Memo(d)->setFocus();
        // Ctrl+End puts the cursor behind the last character, so the typed digit is appended and
        // does not land in the middle of the title.
        QTest::keyClick(Memo(d), Qt::Key_End, Qt::ControlModifier);
        TypeText(Memo(d), QStringLiteral("２"));
        QTest::mouseClick(Button(d, "OKBtn"), Qt::LeftButton);
    });
    QCOMPARE(ChartTitle(), QStringList{QStringLiteral("最小二乗法による近似式解析プログラム２")});
    QCOMPARE(form_->modified(), true);
    // Neither axis title was touched, but a change to the main title alone is enough to replace
    // both padded cells with the axis titles.
    QCOMPARE(Header(1), QStringLiteral("入力 x"));
    QCOMPARE(Header(2), QStringLiteral("出力 y"));
}

void TstTitleDialog::anUndoneEditIsNoChange() {
    WithDialog([&](TTitleDlg* d) {
        YTitle(d)->setFocus();
        QTest::keyClick(YTitle(d), Qt::Key_End);
        TypeText(YTitle(d), QStringLiteral("z"));
        QTest::keyClick(YTitle(d), Qt::Key_Backspace);
        Memo(d)->setFocus();
        TypeText(Memo(d), QStringLiteral("a"));
        QTest::keyClick(Memo(d), Qt::Key_Backspace);
        // The change is judged by the content of the boxes, not by whether they were ever edited.
        // "出力 y" became "出力 yz" and then "出力 y" again, which counts as unchanged.
        QVERIFY(!d->TitlesChanged());
        QTest::mouseClick(Button(d, "OKBtn"), Qt::LeftButton);
    });
    QCOMPARE(form_->modified(), false);
    QCOMPARE(Header(1), kHeaderX);
}

void TstTitleDialog::aLongUneditedLineIsNoChange() {
    // Far wider than the memo, which wraps it on screen.
    const QString longLine =
        QStringLiteral("測定値の最小二乗近似による多項式の係数とその曲線を示すグラフの主題です");
    ChangeState(*form_, [&](WorkingState& s) {
        s.Appearance.Titles.Lines = {longLine.toStdString(), "二行目"};
    });

    WithDialog([&](TTitleDlg* d) {
        // The title has two lines, so more than two rows on screen proves that at least one is
        // wrapped. Without wrapping, the checks below would pass without testing anything.
        QVERIFY2(DisplayedLines(Memo(d)) > 2, "the memo does not wrap the long line");
        // MemoLines() must return the lines as typed. If it returned the wrapped rows, the long
        // line would come back in pieces and a plain OK would count as a change.
        QCOMPARE(d->MemoLines(), (QStringList{longLine, QStringLiteral("二行目")}));
        QTest::mouseClick(Button(d, "OKBtn"), Qt::LeftButton);
    });
    QCOMPARE(form_->modified(), false);
    QCOMPARE(ChartTitle(), (QStringList{longLine, QStringLiteral("二行目")}));
    QCOMPARE(Header(1), kHeaderX);
}

void TstTitleDialog::memoLines_data() {
    QTest::addColumn<QString>("typed");  // typed at the end of the start-up title
    QTest::addColumn<QStringList>("lines");

    const QString title = QStringLiteral("最小二乗法による近似式解析プログラム");
    // A line break ends a line and does not start an empty one after it. One break behind the
    // title therefore still gives one line, and only a second break adds an empty line.
    QTest::newRow("line break at the end") << "\n" << QStringList{title};
    QTest::newRow("two line breaks at the end") << "\n\n" << QStringList{title, QString()};
    QTest::newRow("a second line") << "\n2行目" << QStringList{title, QStringLiteral("2行目")};
    // \x01 is never typed; memoLines turns it into ten presses of the Left key. The title has 18
    // characters, so the cursor moves from position 18 to 8, just behind "最小二乗法による", and the break
    // splits the title there.
    QTest::newRow("a line break in the middle")
        << "\x01\n"
        << QStringList{QStringLiteral("最小二乗法による"), QStringLiteral("近似式解析プログラム")};
}

void TstTitleDialog::memoLines() {
    QFETCH(QString, typed);
    QFETCH(QStringList, lines);

    WithDialog([&](TTitleDlg* d) {
        QPlainTextEdit* memo = Memo(d);
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        for (QChar c : typed) {
            if (c == QLatin1Char('\x01')) {  // to the middle of the title
                for (int i = 0; i < 10; ++i) QTest::keyClick(memo, Qt::Key_Left);
            } else if (c == QLatin1Char('\n')) {
                // The break is sent as a press of Return, so it takes the same path as a user's
                // key, which in a dialog could also reach the default button.
                QTest::keyClick(memo, Qt::Key_Return);
            } else {
                TypeText(memo, QString(c));
            }
        }
        QVERIFY2(d->isVisible(), "Enter in the memo closed the dialog");
        QTest::mouseClick(Button(d, "OKBtn"), Qt::LeftButton);
    });
    QCOMPARE(ChartTitle(), lines);
    // The state keeps its titles as UTF-8 std::string, so the expected lines are converted before
    // they are compared.
    std::vector<std::string> expected;
    for (const QString& line : lines) expected.push_back(line.toStdString());
    QCOMPARE(form_->state().Appearance.Titles.Lines, expected);
    // The one row that expects a single line expects the start-up title itself, which is no
    // change. The other rows expect two lines, so the number of lines alone decides whether
    // Modified must be set.
    QCOMPARE(form_->modified(), lines.size() != 1);
}

void TstTitleDialog::anEmptyMemoGivesNoTitleLine() {
    WithDialog([&](TTitleDlg* d) {
        Memo(d)->setFocus();
        QTest::keyClick(Memo(d), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Memo(d), Qt::Key_Delete);
        QTest::mouseClick(Button(d, "OKBtn"), Qt::LeftButton);
    });
    // An empty memo means a list with no entries, which differs from a list holding one empty
    // line.
    QCOMPARE(ChartTitle(), QStringList{});
    QVERIFY(form_->state().Appearance.Titles.Lines.empty());
    QCOMPARE(form_->modified(), true);

    // Opened again, the empty title stays empty.
    ChangeState(*form_, [](WorkingState& s) { s.Modified = false; });
    WithDialog([&](TTitleDlg* d) { QTest::mouseClick(Button(d, "OKBtn"), Qt::LeftButton); });
    // The first OK had set Modified, so this check only says something because the flag was
    // cleared before the dialog was opened again.
    QCOMPARE(form_->modified(), false);
}

void TstTitleDialog::lastEmptyTitleLineSurvivesAnUneditedOk() {
    // A data file may give the title an empty last line.
    ChangeState(*form_, [](WorkingState& s) { s.Appearance.Titles.Lines = {"上", ""}; });
    // By the rule tested in memoLines, a memo text of "上" with a single break behind it would read
    // back as one line. The empty last line has to survive both the loading and the reading for OK
    // to find nothing changed.
    WithDialog([&](TTitleDlg* d) { QTest::mouseClick(Button(d, "OKBtn"), Qt::LeftButton); });
    QCOMPARE(form_->modified(), false);
    QCOMPARE(ChartTitle(), (QStringList{QStringLiteral("上"), QString()}));
}

void TstTitleDialog::cancelEscAndCloseBoxChangeNothing() {
    // Escape is sent once to an edit box and once to the memo, because the key goes to the control
    // first and must get through to the dialog from both.
    const std::function<void(TTitleDlg*)> closers[] = {
        [](TTitleDlg* d) { QTest::mouseClick(Button(d, "CancelBtn"), Qt::LeftButton); },
        [](TTitleDlg* d) { QTest::keyClick(XTitle(d), Qt::Key_Escape); },
        [](TTitleDlg* d) { QTest::keyClick(Memo(d), Qt::Key_Escape); },
        [](TTitleDlg* d) { d->close(); },
    };
    // The four ways out share one form, so a title that leaked through on one pass would also show
    // in the passes after it.
    for (const auto& close : closers) {
        WithDialog([&](TTitleDlg* d) {
            Retype(XTitle(d), QStringLiteral("取り消す"));
            Memo(d)->setFocus();
            TypeText(Memo(d), QStringLiteral("取り消す"));
            close(d);
            // This must be checked inside act. WithDialog rejects a dialog that is still open,
            // which would hide a closer that did nothing.
            QVERIFY(!d->isVisible());
            QCOMPARE(d->result(), int(QDialog::Rejected));
        });
        QCOMPARE(form_->modified(), false);
        QCOMPARE(form_->chartModel().bottomAxis().title(), QStringLiteral("入力 x"));
        QCOMPARE(ChartTitle(), QStringList{QStringLiteral("最小二乗法による近似式解析プログラム")});
        QCOMPARE(Header(1), kHeaderX);
    }
}

void TstTitleDialog::enterConfirmsInAnEditBoxAndBreaksTheLineInTheMemo() {
    for (const char* box : {"edtXTitle", "edtYTitle"}) {
        WithDialog([&](TTitleDlg* d) {
            auto* edit = Child<QLineEdit>(d, box);
            // The object name of the box doubles as the text typed into it, so the header checks
            // after the loop also show that each text went to its own column.
            Retype(edit, QString::fromLatin1(box));
            QTest::keyClick(edit, Qt::Key_Return);
            QVERIFY2(!d->isVisible(), "Enter in an edit box did not confirm");
            QCOMPARE(d->result(), int(QDialog::Accepted));
        });
        QCOMPARE(form_->modified(), true);
    }
    QCOMPARE(Header(1), QStringLiteral("edtXTitle"));
    QCOMPARE(Header(2), QStringLiteral("edtYTitle"));

    WithDialog([&](TTitleDlg* d) {
        Memo(d)->setFocus();
        QTest::keyClick(Memo(d), Qt::Key_Return);
        QVERIFY2(d->isVisible(), "Enter in the memo closed the dialog");
        // The title was a single block, and Return split off a second one. The dialog is left open
        // here for WithDialog to reject, so the break does not reach the chart.
        QCOMPARE(Memo(d)->document()->blockCount(), 2);
    });
}

void TstTitleDialog::everyOpeningReloadsTheTitles() {
    WithDialog([&](TTitleDlg* d) {
        Retype(XTitle(d), QStringLiteral("捨てる"));
        d->reject();
    });
    // The y title changes in the state behind the dialog's back, while the x box still held
    // discarded text when it closed. The next opening must show the state for both: the old x
    // title and the new y title.
    ChangeState(*form_, [](WorkingState& s) { s.Appearance.Titles.LeftAxis = "よそで変わった"; });
    WithDialog([&](TTitleDlg* d) {
        QCOMPARE(XTitle(d)->text(), QStringLiteral("入力 x"));
        QCOMPARE(YTitle(d)->text(), QStringLiteral("よそで変わった"));
    });
}

void TstTitleDialog::okHoldsTheFocusAtEveryOpening_data() {
    // The control that had the focus when the dialog closed last.
    QTest::addColumn<QString>("lastFocus");
    QTest::newRow("main title") << "memMainTitle";
    QTest::newRow("x-axis title") << "edtXTitle";
    QTest::newRow("y-axis title") << "edtYTitle";
    QTest::newRow("Cancel") << "CancelBtn";
}

// Enter at the second opening is OK, as at the first: no line break in the
// title, no axis title replaced, nothing modified.
void TstTitleDialog::okHoldsTheFocusAtEveryOpening() {
    QFETCH(QString, lastFocus);
    // A Qt window remembers its focus widget while hidden and gives the focus back to it when
    // shown again. This first opening leaves the focus on a control other than OK, so that the
    // later ones have something to override.
    WithDialog([&](TTitleDlg* d) {
        auto* control = Child<QWidget>(d, lastFocus.toLatin1().constData());
        control->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(control->hasFocus());
        d->reject();
    });
    // The second opening follows a cancelled dialog, the third one that was confirmed with Enter,
    // so both ways of closing are covered.
    for (int opening = 2; opening <= 3; ++opening) {
        WithDialog([&](TTitleDlg* d) {
            // The application has a focus widget in this dialog only once its window is active, so
            // the activation is awaited before focusWidget() is read.
            QTRY_VERIFY(d->isActiveWindow());
            QCOMPARE(QApplication::focusWidget(), Button(d, "OKBtn"));
            // The key goes to whatever holds the focus and not to OK by name. With the focus left
            // in the memo, it would break the title's line and leave the dialog open.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY2(!d->isVisible(), "Enter did not close the dialog");
            QCOMPARE(d->result(), int(QDialog::Accepted));
        });
        QCOMPARE(form_->modified(), false);
        QCOMPARE(ChartTitle(), QStringList{QStringLiteral("最小二乗法による近似式解析プログラム")});
        QCOMPARE(form_->chartModel().bottomAxis().title(), QStringLiteral("入力 x"));
        QCOMPARE(form_->chartModel().leftAxis().title(), QStringLiteral("出力 y"));
        QCOMPARE(Header(1), kHeaderX);
    }
}

// Each label's letter moves the focus to its box, and no Alt key types.
void TstTitleDialog::altKeysOfTheLabelsMoveTheFocusAndTypeNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("focus");  // the box that has the focus afterwards
    QTest::newRow("Alt+M in the memo") << "memMainTitle" << int(Qt::Key_M) << false << "memMainTitle";
    QTest::newRow("Alt+X in the x-axis title") << "edtXTitle" << int(Qt::Key_X) << false << "edtXTitle";
    QTest::newRow("Alt+Y in the y-axis title") << "edtYTitle" << int(Qt::Key_Y) << false << "edtYTitle";
    // With the whole title selected, a letter that got through would replace all of it, so the
    // text comparison would fail at once.
    QTest::newRow("Alt+X over a selected title") << "edtYTitle" << int(Qt::Key_X) << true << "edtXTitle";
    QTest::newRow("Alt+M over the selected main title")
        << "memMainTitle" << int(Qt::Key_M) << true << "memMainTitle";
    QTest::newRow("Alt+Y from the memo") << "memMainTitle" << int(Qt::Key_Y) << false << "edtYTitle";
    QTest::newRow("Alt+M from the y-axis title") << "edtYTitle" << int(Qt::Key_M) << false << "memMainTitle";
    QTest::newRow("Alt+X from the OK button") << "OKBtn" << int(Qt::Key_X) << false << "edtXTitle";
    // No label uses Q, so the focus must stay where it is, and the letter must still not be typed.
    QTest::newRow("another Alt key") << "edtXTitle" << int(Qt::Key_Q) << false << "edtXTitle";
}

void TstTitleDialog::altKeysOfTheLabelsMoveTheFocusAndTypeNothing() {
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(bool, selectAll);
    QFETCH(QString, focus);
    WithDialog([&](TTitleDlg* d) {
        // Qt matches Alt shortcuts only in the active window, so a key sent before the activation
        // would go nowhere.
        QTRY_VERIFY(d->isActiveWindow());
        auto* control = Child<QWidget>(d, box.toLatin1().constData());
        control->setFocus();
        // Ctrl+A leaves everything selected; End leaves no selection and the cursor at the end of
        // the line. On the OK button End has no text to act on, so that row starts from the button
        // unchanged.
        QTest::keyClick(control, selectAll ? Qt::Key_A : Qt::Key_End,
                        selectAll ? Qt::ControlModifier : Qt::NoModifier);
        QTest::keyClick(control, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(Memo(d)->toPlainText(), QStringLiteral("最小二乗法による近似式解析プログラム"));
        QCOMPARE(XTitle(d)->text(), QStringLiteral("入力 x"));
        QCOMPARE(YTitle(d)->text(), QStringLiteral("出力 y"));
        QVERIFY(d->isVisible());
        auto* target = Child<QWidget>(d, focus.toLatin1().constData());
        QVERIFY2(target->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
        // Plain keys still type, into the box that has the focus.
        QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key(key));
        // The same letter without Alt must change a title, which shows that the box is editable
        // and that only the Alt key was held back. Cancel then throws the letter away, so Modified
        // stays false.
        QVERIFY(d->TitlesChanged());
        QTest::mouseClick(Button(d, "CancelBtn"), Qt::LeftButton);
    });
    QCOMPARE(form_->modified(), false);
}

void TstTitleDialog::blocksTheMainWindowOnly() {
    auto* check = Child<QCheckBox>(form_.get(), "chk3D");
    // Clicks as the window system delivers them, so that modality applies.
    const auto click = [](QWidget* w) {
        // The event goes to the native window, so the centre of the widget is translated into that
        // window's coordinates. A click sent straight to the widget would skip the check that
        // holds back input to a blocked window.
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(w->window(), w->rect().center()));
    };
    // Twice: the second opening must be as modal as the first.
    for (int i = 0; i < 2; ++i) {
        WithDialog([&](TTitleDlg* d) {
            // Window modality blocks the parent window and its ancestors but not unrelated
            // windows. It therefore depends on the dialog having the form as its parent, which the
            // next line checks.
            QCOMPARE(d->windowModality(), Qt::WindowModal);
            QCOMPARE(d->parentWidget(), form_.get());
            // A click on the main window goes nowhere ...
            click(check);
            QVERIFY2(!check->isChecked(), "the main window took input while the dialog was open");
            // ... while a window of its own with no parent takes input.
            QPushButton other(QStringLiteral("other"));
            bool clicked = false;
            connect(&other, &QPushButton::clicked, [&] { clicked = true; });
            other.show();
            // The new window must be on screen before it is clicked, or a click that never arrived
            // would look like a blocked one.
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            click(&other);
            QVERIFY2(clicked, "a parentless window was blocked too");
        });
    }
    // Closed, the main window takes input again.
    click(check);
    // The box was unchecked after each blocked click, so a single click that gets through leaves
    // it checked.
    QVERIFY(check->isChecked());
}

void TstTitleDialog::controlsDoNotOverlap() {
    // Shown directly and not through the menu command, since only the layout matters here and no
    // modal loop is needed.
    TitleDlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(TitleDlg));
    const QList<QWidget*> controls = {Child<QWidget>(TitleDlg, "Label1"), Memo(TitleDlg),
                                      Child<QWidget>(TitleDlg, "Label2"), XTitle(TitleDlg),
                                      Child<QWidget>(TitleDlg, "Label3"), YTitle(TitleDlg),
                                      Button(TitleDlg, "OKBtn"),          Button(TitleDlg, "CancelBtn"),
                                      Button(TitleDlg, "HelpBtn")};
    // geometry() is measured from a widget's parent, so these rectangles can be compared with each
    // other and with the dialog's own rectangle only as long as the controls are direct children
    // of the dialog.
    const QRect client = TitleDlg->rect();
    for (QWidget* a : controls) {
        QVERIFY2(client.contains(a->geometry()), qPrintable(a->objectName()));
        for (QWidget* b : controls)
            if (a != b)
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + QStringLiteral(" overlaps ") + b->objectName()));
    }
    // The button captions fit.
    for (const char* name : {"OKBtn", "CancelBtn", "HelpBtn"}) {
        QPushButton* b = Button(TitleDlg, name);
        // TextShowMnemonic leaves the ampersand of the shortcut out of the measured width. A
        // button 75 pixels wide may hold a caption of at most 70.
        QVERIFY2(b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() < b->width() - 4, name);
    }
    TitleDlg->hide();
}

void TstTitleDialog::charactersAFileCannotHoldAreMarkedAsTyped() {
    WithDialog([&](TTitleDlg* d) {
        auto* label = Child<QLabel>(d, "lblUnsavable");
        QVERIFY(!label->isVisible());
        QCOMPARE(Memo(d)->extraSelections().size(), 0);
        // The untouched boxes must give zero, otherwise the later counts could come from something
        // red that is no mark.
        QCOMPARE(MarkPixels(Memo(d)), 0);
        QCOMPARE(MarkPixels(XTitle(d)), 0);

        Memo(d)->setFocus();
        QTest::keyClick(Memo(d), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(Memo(d), Qt::Key_Return);
        TypeText(Memo(d), QStringLiteral("面積 [m²] µ"));
        Retype(XTitle(d), QStringLiteral("x〜"));
        // Each character on its own: "²" and "µ" in the memo's second line.
        const QList<QTextEdit::ExtraSelection> marks = Memo(d)->extraSelections();
        QCOMPARE(marks.size(), 2);
        QCOMPARE(marks[0].cursor.selectedText(), QStringLiteral("²"));
        QCOMPARE(marks[1].cursor.selectedText(), QStringLiteral("µ"));
        QCOMPARE(marks[0].format.underlineStyle(), QTextCharFormat::WaveUnderline);
        QVERIFY(MarkPixels(Memo(d)) > 0);
        // A QLineEdit offers no list of extra selections to inspect, so its mark can only be found
        // in the rendered image.
        QVERIFY(MarkPixels(XTitle(d)) > 0);
        QCOMPARE(MarkPixels(YTitle(d)), 0);
        QVERIFY(label->isVisible());
        // The label gathers the characters of all boxes in one list, those of the memo before
        // those of the x title.
        QCOMPARE(label->text(), QStringLiteral("保存できない文字: ² µ 〜"));
        QVERIFY(d->rect().contains(label->geometry()));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());

        // Taken out again, nothing is marked.
        Retype(XTitle(d), QStringLiteral("x"));
        QCOMPARE(MarkPixels(XTitle(d)), 0);
        QCOMPARE(label->text(), QStringLiteral("保存できない文字: ² µ"));
        // The memo's second line ends in "²] µ", and four presses take away "µ", the space, "]"
        // and "²" in that order. What remains, "面積 [m", holds no marked character.
        for (int i = 0; i < 4; ++i) QTest::keyClick(Memo(d), Qt::Key_Backspace);  // "] µ" and "²"
        QCOMPARE(Memo(d)->extraSelections().size(), 0);
        QCOMPARE(MarkPixels(Memo(d)), 0);
        QVERIFY(!label->isVisible());
        d->reject();
    });
}

void TstTitleDialog::theMarkSitsUnderItsCharacter() {
    WithDialog([&](TTitleDlg* d) {
        QLineEdit* edit = XTitle(d);
        Retype(edit, QStringLiteral("abc²def"));
        const QList<int> columns = MarkColumns(edit);
        // first() and last() below need a list that is not empty.
        QVERIFY(!columns.isEmpty());
        // Where the box draws the text: the cursor at the end stands after "f".
        const QFontMetrics fm(edit->font());
        edit->setCursorPosition(0);
        // The text is far shorter than the box, so moving the cursor to the front does not scroll
        // it and the columns must stay the same.
        const QList<int> atStart = MarkColumns(edit);
        QCOMPARE(atStart, columns);  // moving the cursor does not move the mark
        // The mark should begin where "abc" ends and be about as wide as "²". For a width of 5,
        // the check below accepts a span of 4 to 7 columns, which leaves room for smoothed edges.
        const int before = fm.horizontalAdvance(QStringLiteral("abc"));
        const int width = fm.horizontalAdvance(QStringLiteral("²"));
        const int first = columns.first();
        const int last = columns.last();
        QVERIFY2(last - first + 1 >= width - 1 && last - first + 1 <= width + 2,
                 qPrintable(QStringLiteral("%1..%2 for %3").arg(first).arg(last).arg(width)));
        // Three characters in from the text's start, which lies in the box's margin.
        QVERIFY2(first >= before && first <= before + 8, qPrintable(QString::number(first)));
        d->reject();
    });
}

QTEST_MAIN(TstTitleDialog)
#include "tst_title_dialog.moc"
