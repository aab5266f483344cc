// Save As of titles a data file cannot hold as they are: the question names
// each character, what it becomes and where it is; Cancel writes nothing;
// replacing saves what the file can hold, the window's titles become that as
// one undo step, and Modified is cleared. Titles the file holds ask nothing.

#include "modal_answers.h"
#include "tst_main_form_support.h"

#include "../io/io_test_support.h"
#include "io/cp932.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QTemporaryDir>

#include <memory>
#include <string>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// Drives the main form through its title dialog and its Save As command, with the answer to each
// modal dialog queued in modal_ before the call that opens it. EnterTitles makes the titles a real
// edit with its own undo step, SaveAs queues the file name and then the answer to the question,
// and the tests compare the file on disk with the chart model, the table headers, the modified
// flag and the Undo menu text. Each test gets its own form, temporary folder and answer queue from
// init, so nothing carries over between them.
const QString kTypedTitle = QStringLiteral("面積 [m²] µ");
// What kTypedTitle must become: ² and µ each turn into one "?", while the kanji, the brackets and
// the spaces stay, so the length does not change.
const QString kStoredTitle = QStringLiteral("面積 [m?] ?");

// Returns the raw key=value lines under [section], decoded from CP932 and in file order; the list
// is empty when the section is absent. Lines are split at CR LF only, the line ending the data
// file is expected to have.
QStringList KeyLines(const QString& path, const QString& section) {
    const QString text = QString::fromStdString(DecodeCp932(test::ReadBytes(path.toStdString())));
    QStringList lines;
    bool in = false;
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Any line that starts with "[" ends the section before it. A title with brackets does
        // not, because its line starts with the key: 主題0=面積 [m?] ?
        if (line.startsWith(QLatin1Char('[')))
            in = line == QLatin1Char('[') + section + QLatin1Char(']');
        else if (in)
            lines << line;
    }
    return lines;
}

}  // namespace

class TstMainFormSaveTexts : public MainFormTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void questionNamesEachCharacterAndItsPlace();
    void replacingSavesWhatTheFileHoldsAsOneUndoStep();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void titlesTheFileHoldsAskNothing();
    void openAfterwardsKeepsTheTableHeaders();

private:
    // Types the titles into the title dialog and confirms them.
    void EnterTitles(const QStringList& lines, const QString& x);
    // Save As through its dialog, with `answer` for the question that follows.
    void SaveAs(const QString& path, ModalAnswers::Answer answer);
    QString TempPath(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    QString Header(int col) const { return ParamGrid(form_.get())->cell(col, 0); }
    QString UndoText() const { return Action(form_.get(), "mnuUndo")->text(); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ModalAnswers> modal_;
};

void TstMainFormSaveTexts::init() {
    InstallRecorders();
    ShowForm();
    dir_ = std::make_unique<QTemporaryDir>();
    modal_ = std::make_unique<ModalAnswers>();
}

void TstMainFormSaveTexts::cleanup() {
    // Checked here once for every test, and before the reset that destroys the record.
    QCOMPARE(modal_->unexpected(), QStringList{});
    modal_.reset();
    // Deletes the folder along with the files the test saved.
    dir_.reset();
    TearDownForm();
}

// Replaces whatever the dialog shows by key events, as a user would, and returns once the chart
// model holds the lines.
void TstMainFormSaveTexts::EnterTitles(const QStringList& lines, const QString& x) {
    // The answer holds lines and x by reference, so it has to run before this function returns;
    // the wait for allUsed() below sees to that.
    modal_->add([&](QDialog* d) {
        auto* memo = Child<QPlainTextEdit>(d, "memMainTitle");
        memo->setFocus();
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        for (int i = 0; i < lines.size(); ++i) {
            // Return goes between lines only: two titles take one Return, and one after the last
            // would add an empty title.
            if (i > 0) QTest::keyClick(memo, Qt::Key_Return);
            TypeText(memo, lines[i]);
        }
        auto* edit = Child<QLineEdit>(d, "edtXTitle");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeText(edit, x);
        QTest::mouseClick(Child<QPushButton>(d, "OKBtn"), Qt::LeftButton);
    });
    Action(form_.get(), "mnuGrpTitle")->trigger();
    QTRY_VERIFY(modal_->allUsed());
    QCOMPARE(form_->chartModel().titleLines(), lines);
}

// Only for titles that raise the question: the answers are queued in the order the dialogs appear,
// and with storable titles the second would be left over. Tests of storable titles queue the file
// name alone.
void TstMainFormSaveTexts::SaveAs(const QString& path, ModalAnswers::Answer answer) {
    modal_->add(ModalAnswers::TypeFileName(path));
    modal_->add(std::move(answer));
    Action(form_.get(), "mnuSaveAs")->trigger();
    QCOMPARE(errors_.messages, QStringList{});
}

void TstMainFormSaveTexts::questionNamesEachCharacterAndItsPlace() {
    EnterTitles({QStringLiteral("最小二乗法"), kTypedTitle}, QStringLiteral("x〜 ²"));
    // The layout can be measured only while the box is open, so these checks run inside the
    // answer, which then has to close the box itself.
    SaveAs(TempPath("t.csv"), [](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        QVERIFY(box);
        // The whole question shows: its label is as tall as its wrapped text.
        auto* label = d->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QVERIFY2(
            label->heightForWidth(label->width()) <= label->height(),
            qPrintable(
                QStringLiteral("%1 > %2").arg(label->heightForWidth(label->width())).arg(label->height())));
        // A label tall enough for its text could still run past the edge of the dialog.
        QVERIFY(d->rect().contains(label->geometry()));
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    // The title dialog comes first because EnterTitles answers it through the same modal_.
    QCOMPARE(modal_->seen(),
             (QStringList{QStringLiteral("TitleDlg"), QStringLiteral("SaveDialog1"),
                          QStringLiteral("UnsavableTextBox")}));
    const MessageBoxSeen& box = modal_->messageBoxes().at(0);
    QCOMPARE(box.title, QStringLiteral("保存できない文字"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(
        box.text,
        QStringLiteral("タイトルに、データファイル（シフト JIS）に保存できない文字があります。\n\n"
                       "・主題 2 行目: 「²」→「?」、「µ」→「?」\n"
                       "・X軸ﾀｲﾄﾙ: 「〜」(U+301C)→「～」(U+FF5E)、「²」→「?」\n\n"
                       "置き換えて保存すると、タイトルも保存した内容になります（「元に戻す」で戻せます）。"));
    QCOMPARE(box.buttonTexts,
             (QStringList{QStringLiteral("置き換えて保存(&R)"), QStringLiteral("キャンセル")}));
    QCOMPARE(box.defaultButton, QMessageBox::Ok);
}

void TstMainFormSaveTexts::replacingSavesWhatTheFileHoldsAsOneUndoStep() {
    EnterTitles({kTypedTitle}, QStringLiteral("x²"));
    QCOMPARE(Header(1), QStringLiteral("x²"));
    QVERIFY(form_->modified());
    const QString path = TempPath("replaced.csv");
    SaveAs(path, ModalAnswers::Click(QMessageBox::Ok));

    // The file holds what it can, and the window shows just that.
    const QStringList basic = KeyLines(path, QStringLiteral("基本情報"));
    // Keys count from 0, so the first title is 主題0. On failure the message shows the whole
    // section.
    QVERIFY2(basic.contains(QStringLiteral("主題0=") + kStoredTitle), qPrintable(basic.join(u'|')));
    QVERIFY(basic.contains(QStringLiteral("X軸ﾀｲﾄﾙ=x?")));
    QCOMPARE(form_->chartModel().titleLines(), QStringList{kStoredTitle});
    QCOMPARE(Header(1), QStringLiteral("x?"));
    // The y header had nothing to replace and must stay as it was.
    QCOMPARE(Header(2), QStringLiteral("出力 y"));
    QVERIFY(!form_->modified());
    QCOMPARE(UndoText(), QStringLiteral("元に戻す: 保存できない文字の置き換え(&U)"));

    // Saving again asks nothing: the titles are what the file holds.
    modal_->add(ModalAnswers::TypeFileName(TempPath("again.csv")));
    Action(form_.get(), "mnuSaveAs")->trigger();
    QTRY_VERIFY(modal_->allUsed());
    // seen() covers the whole test, so the one box counted is that of the first save.
    QCOMPARE(modal_->seen().count(QStringLiteral("UnsavableTextBox")), 1);

    // One undo brings back the titles as typed; they are not in the file.
    Action(form_.get(), "mnuUndo")->trigger();
    QCOMPARE(form_->chartModel().titleLines(), QStringList{kTypedTitle});
    QCOMPARE(Header(1), QStringLiteral("x²"));
    QVERIFY(form_->modified());
    // After a single undo the next step is already the title edit, which shows that main title and
    // x title were replaced together.
    QCOMPARE(UndoText(), QStringLiteral("元に戻す: ｸﾞﾗﾌﾀｲﾄﾙの変更(&U)"));
    Action(form_.get(), "mnuRedo")->trigger();
    QCOMPARE(form_->chartModel().titleLines(), QStringList{kStoredTitle});
}

// "how" is an index into the answers array of cancelWritesNothing: 0 clicks Cancel, 1 presses Esc,
// 2 uses the close box. The two must be kept in step.
void TstMainFormSaveTexts::cancelWritesNothing_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("Cancel, new file") << 0 << false;
    QTest::newRow("Cancel over a file") << 0 << true;
    QTest::newRow("Esc over a file") << 1 << true;
    QTest::newRow("close box, new file") << 2 << false;
}

void TstMainFormSaveTexts::cancelWritesNothing() {
    QFETCH(int, how);
    QFETCH(bool, fileExists);
    const QString path = TempPath("kept.csv");
    const std::string before = "[基本情報]\r\n主題0=old\r\n";
    if (fileExists) test::WriteBytes(path.toStdString(), EncodeCp932(before));
    EnterTitles({kTypedTitle}, QStringLiteral("x"));
    const ModalAnswers::Answer answers[] = {ModalAnswers::Click(QMessageBox::Cancel),
                                            ModalAnswers::Key(Qt::Key_Escape), ModalAnswers::CloseBox()};
    if (fileExists) {
        // Straight to Save As's own step: the file dialog's question before a
        // file is replaced is the dialog's business.
        modal_->add(answers[how]);
        form_->SaveDataFile(path);
    } else {
        modal_->add(ModalAnswers::TypeFileName(path));
        modal_->add(answers[how]);
        Action(form_.get(), "mnuSaveAs")->trigger();
    }
    QTRY_VERIFY(modal_->allUsed());
    QCOMPARE(errors_.messages, QStringList{});
    QVERIFY(modal_->seen().contains(QStringLiteral("UnsavableTextBox")));

    if (fileExists)
        QCOMPARE(DecodeCp932(test::ReadBytes(path.toStdString())), before);
    else
        QVERIFY(!QFileInfo::exists(path));
    // Counting the files also catches a stray one under another name, which the check of path
    // alone would miss.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), fileExists ? 1 : 0);
    QCOMPARE(form_->chartModel().titleLines(), QStringList{kTypedTitle});
    QVERIFY(form_->modified());
    // The title edit is still the latest undo step, so the cancelled save added none.
    QCOMPARE(UndoText(), QStringLiteral("元に戻す: ｸﾞﾗﾌﾀｲﾄﾙの変更(&U)"));
}

void TstMainFormSaveTexts::titlesTheFileHoldsAskNothing() {
    // All of these are in CP932, including №, the half-width kana and ～ (U+FF5E), the form that 〜
    // is replaced with in the first test.
    EnterTitles({QStringLiteral("最小二乗法 №1 ～ ｱｲｳ")}, QStringLiteral("入力 x"));
    modal_->add(ModalAnswers::TypeFileName(TempPath("plain.csv")));
    Action(form_.get(), "mnuSaveAs")->trigger();
    QTRY_VERIFY(modal_->allUsed());
    QCOMPARE(modal_->seen(), (QStringList{QStringLiteral("TitleDlg"), QStringLiteral("SaveDialog1")}));
    QVERIFY(!form_->modified());
    QCOMPARE(form_->chartModel().titleLines(), QStringList{QStringLiteral("最小二乗法 №1 ～ ｱｲｳ")});
}

void TstMainFormSaveTexts::openAfterwardsKeepsTheTableHeaders() {
    EnterTitles({kTypedTitle}, QStringLiteral("x²"));
    const QString path = TempPath("headers.csv");
    SaveAs(path, ModalAnswers::Click(QMessageBox::Ok));
    QTRY_VERIFY(modal_->allUsed());

    // A new window, with the start-up headers, opens the file.
    form_.reset();
    ShowForm();
    // Taken before the file is opened, to compare with the header afterwards.
    const QString startUpX = Header(1);
    form_->OpenDataFile(path);
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->chartModel().titleLines(), QStringList{kStoredTitle});
    QCOMPARE(form_->state().Appearance.Titles.BottomAxis, std::string("x?"));
    // Opening sets the axis title to "x?" but leaves the table header alone; the literal below
    // pins what the start-up header is.
    QCOMPARE(Header(1), startUpX);
    QCOMPARE(Header(1), QStringLiteral("          入力x"));
}

QTEST_MAIN(TstMainFormSaveTexts)
#include "tst_main_form_save_texts.moc"
