// Open of a data file whose last save was cut off while the file was being
// rewritten in place (it has a second name): the save's whole content waits
// beside it, and Open says so and offers it. The tests cut the save off
// themselves, by a write fault that ends the saving process or fails the
// disk's writes; neither depends on permissions, so both hold for root.

#include "modal_answers.h"
#include "tst_main_form_support.h"

#include "../io/io_test_support.h"
#include "../io/write_fault.h"
#include "commands/file_commands.h"
#include "io/data_file.h"
#include "io/file_save.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <csignal>
#include <exception>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// The bytes of a data file up to and with "ﾊﾟﾗﾒｰﾀ数=5\r\n": a save cut off
// there gives the file the new point count over the old points.
constexpr std::size_t kBytesBeforeTheCut = 38;

// A working state of `count` points (i, 10 i) with one title line, unchanged.
void ShowPoints(TMainForm& form, int count, const char* title) {
    SetPoints(
        form, count, [](int i) { return i; }, [](int i) { return 10 * i; });
    ChangeState(
        form,
        [title](WorkingState& s) {
            s.Appearance.Titles.Lines = {title};
            s.Modified = false;
        },
        true);
}

ModalAnswers::Answer ClickButton(const char* name) {
    return [name](QDialog* d) {
        auto* button = d->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

}  // namespace

class TstMainFormInterruptedSave : public MainFormTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openSaysSoAndOffersTheSavedContent();
    void openTheFileAsItIs();
    void cancelOpensNothing();
    void failedSaveNamesTheCompanionAndOpenRecoversIt();

private:
    // Saves three points titled "A" to data.csv, gives the file a second
    // name, then saves five points titled "B" from a process that is killed
    // while it rewrites the file. The window then shows two points titled "C".
    void LeaveInterruptedSave();
    std::string TitleOnChart() const { return form_->chartModel().titleLines().join(u'|').toStdString(); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ModalAnswers> modal_;
    std::string path_, other_, companion_;
    std::string savedBytes_;  // the companion's: the whole of "B"
    std::string cutBytes_;  // the file's after the cut
};

void TstMainFormInterruptedSave::init() {
    InstallRecorders();
    ShowForm();
    dir_ = std::make_unique<QTemporaryDir>();
    modal_ = std::make_unique<ModalAnswers>();
    path_ = dir_->filePath(QStringLiteral("data.csv")).toStdString();
    other_ = dir_->filePath(QStringLiteral("other.csv")).toStdString();
    companion_ = path_ + kSaveCompanionSuffix;
}

void TstMainFormInterruptedSave::cleanup() {
    QCOMPARE(modal_->unexpected(), QStringList{});
    modal_.reset();
    dir_.reset();
    TearDownForm();
}

void TstMainFormInterruptedSave::LeaveInterruptedSave() {
    ShowPoints(*form_, 3, "A");
    form_->SaveDataFile(QString::fromStdString(path_));
    QCOMPARE(::link(path_.c_str(), other_.c_str()), 0);
    const std::string oldBytes = test::ReadBytes(path_);

    ShowPoints(*form_, 5, "B");
    auto state = std::make_unique<WorkingState>(form_->state());
    std::vector<std::string> coefTexts;
    for (const QString& text : ResultTexts(form_.get())) coefTexts.push_back(text.toStdString());
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const test::WriteFault kill(path_, kBytesBeforeTheCut, test::WriteFault::Kind::Kill);
        try {
            SaveWorkingState(QString::fromStdString(path_), *state, coefTexts);
        } catch (...) {
        }
        ::_exit(0);  // not reached: the fault ends the process
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    savedBytes_ = test::ReadBytes(companion_);
    cutBytes_ = test::ReadBytes(path_);
    QCOMPARE(ReadDataFile(FilePath::FromBytes(companion_)).Appearance.Titles.Lines,
             std::vector<std::string>{"B"});
    QVERIFY(cutBytes_ != oldBytes && cutBytes_ != savedBytes_);
    QCOMPARE(test::ReadBytes(other_), cutBytes_);
    ShowPoints(*form_, 2, "C");
}

void TstMainFormInterruptedSave::openSaysSoAndOffersTheSavedContent() {
    LeaveInterruptedSave();
    QString defaultButton;
    modal_->add(ModalAnswers::TypeFileName(QString::fromStdString(path_)));
    modal_->add([&defaultButton](QDialog* d) {
        defaultButton = qobject_cast<QMessageBox*>(d)->defaultButton()->objectName();
        ClickButton("btnOpenSavedContent")(d);
    });
    Action(form_.get(), "mnuOpen")->trigger();
    QTRY_VERIFY(modal_->allUsed());
    QCOMPARE(errors_.messages, QStringList{});

    QCOMPARE(modal_->seen(),
             (QStringList{QStringLiteral("OpenDialog1"), QStringLiteral("InterruptedSaveBox")}));
    const MessageBoxSeen& box = modal_->messageBoxes().at(0);
    QCOMPARE(box.title, QStringLiteral("保存が中断されたファイル"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text,
             QStringLiteral("%1 の保存が途中で終わっています。ファイルの内容が壊れているかもしれません。\n"
                            "保存しようとした内容は、すべて %2 に残っています。\n\n"
                            "「保存された内容を開く」を選ぶと、その内容でファイルを完成させてから開きます。")
                 .arg(QString::fromStdString(path_), QString::fromStdString(companion_)));
    // In the order the platform's button layout gives their roles.
    QStringList buttons = box.buttonTexts;
    buttons.sort();
    QCOMPARE(buttons,
             (QStringList{QStringLiteral("キャンセル"), QStringLiteral("ファイルをそのまま開く(&F)"),
                          QStringLiteral("保存された内容を開く(&S)")}));
    QCOMPARE(defaultButton, QStringLiteral("btnOpenSavedContent"));

    // The save is finished: both names hold its content, the companion has gone.
    QCOMPARE(test::ReadBytes(path_), savedBytes_);
    QCOMPARE(test::ReadBytes(other_), savedBytes_);
    QVERIFY(!FindInterruptedSave(path_));
    QCOMPARE(TitleOnChart(), std::string("B"));
    QCOMPARE(form_->points().ParamCount, 5);
    QCOMPARE(ParamGrid(form_.get())->cell(2, 5), QStringLiteral("50"));
    QVERIFY(!form_->modified());
}

void TstMainFormInterruptedSave::openTheFileAsItIs() {
    LeaveInterruptedSave();
    modal_->add(ClickButton("btnOpenFileAsItIs"));
    form_->OpenDataFile(FilePath::FromBytes(path_));
    QTRY_VERIFY(modal_->allUsed());

    // The new count over the old points: what the file holds, as it is.
    const DataFileContent asItIs = ReadDataFile(FilePath::FromBytes(path_));
    QCOMPARE(asItIs.ParamCount, 5);
    QCOMPARE(form_->points().ParamCount, 5);
    QCOMPARE(TitleOnChart(), std::string("A"));
    QCOMPARE(ParamGrid(form_.get())->cell(2, 3), QStringLiteral("30"));
    QCOMPARE(ParamGrid(form_.get())->cell(2, 5), QStringLiteral("0"));
    // Nothing is lost: the companion stays, and the next Open asks again.
    QCOMPARE(test::ReadBytes(path_), cutBytes_);
    QCOMPARE(test::ReadBytes(companion_), savedBytes_);
    modal_->add(ModalAnswers::Click(QMessageBox::Cancel));
    form_->OpenDataFile(FilePath::FromBytes(path_));
    QTRY_VERIFY(modal_->allUsed());
    QCOMPARE(modal_->seen().count(QStringLiteral("InterruptedSaveBox")), 2);
}

void TstMainFormInterruptedSave::cancelOpensNothing() {
    LeaveInterruptedSave();
    const QStringList cellsBefore = ResultTexts(form_.get());
    for (const ModalAnswers::Answer& answer :
         {ModalAnswers::Click(QMessageBox::Cancel), ModalAnswers::Key(Qt::Key_Escape)}) {
        modal_->add(answer);
        form_->OpenDataFile(FilePath::FromBytes(path_));
        QTRY_VERIFY(modal_->allUsed());
        QCOMPARE(TitleOnChart(), std::string("C"));
        QCOMPARE(form_->points().ParamCount, 2);
        QCOMPARE(ResultTexts(form_.get()), cellsBefore);
        QCOMPARE(test::ReadBytes(path_), cutBytes_);
        QCOMPARE(test::ReadBytes(companion_), savedBytes_);
    }
    QCOMPARE(errors_.messages, QStringList{});
}

// A disk that fails while the file is rewritten, and fails again when the old
// content is put back: the file is broken, the error says where the content is.
void TstMainFormInterruptedSave::failedSaveNamesTheCompanionAndOpenRecoversIt() {
    ShowPoints(*form_, 3, "A");
    form_->SaveDataFile(QString::fromStdString(path_));
    QCOMPARE(::link(path_.c_str(), other_.c_str()), 0);
    ShowPoints(*form_, 5, "B");
    ChangeState(*form_, [](WorkingState& s) { s.Modified = true; });
    QString message;  // what the error box shows
    {
        const test::WriteFault fault(path_, kBytesBeforeTheCut, test::WriteFault::Kind::Fail);
        try {
            form_->SaveDataFile(QString::fromStdString(path_));
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
    }
    QCOMPARE(message,
             QString::fromStdString(path_ +
                                    " に書き込めません\n予期しないエラーが起きました (EIO)\n保存する内容は " +
                                    companion_ + " に残っています"));
    QVERIFY(form_->modified());
    QVERIFY(FindInterruptedSave(path_));

    ShowPoints(*form_, 2, "C");
    modal_->add(ClickButton("btnOpenSavedContent"));
    form_->OpenDataFile(FilePath::FromBytes(path_));
    QTRY_VERIFY(modal_->allUsed());
    QCOMPARE(TitleOnChart(), std::string("B"));
    QCOMPARE(form_->points().ParamCount, 5);
    QCOMPARE(ReadDataFile(FilePath::FromBytes(other_)).Appearance.Titles.Lines,
             std::vector<std::string>{"B"});
    QVERIFY(!FindInterruptedSave(path_));
}

QTEST_MAIN(TstMainFormInterruptedSave)
#include "tst_main_form_interrupted_save.moc"
