// Opening a data file without the Open dialog: named on the command line at
// start-up, dropped on the window, or chosen from the ファイル menu's list of
// the four files opened or saved last, which is kept between runs.

#include "modal_answers.h"
#include "tst_main_form_support.h"

#include "ui/application.h"
#include "ui/recent_files.h"
#include "ui/settings.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QUrl>

#include <fstream>
#include <string>
#include <vector>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// The folder is a string literal defined by the build and joined to "/" at compile time. Names are
// read as Latin-1, so fixture names should stay plain ASCII.
QString Fixture(const char* name) {
    return QStringLiteral(ZORVELL_TEST_DATA "/") + QString::fromLatin1(name);
}

// The sample data have one title line and the fixture other_titles.csv has two others, so the
// chart's title tells the tests which data the window holds.
const QStringList kSampleTitle{QStringLiteral("最小二乗法による近似式解析プログラム")};
const QStringList kOtherTitles{QStringLiteral("電圧の測定"), QStringLiteral("第二回")};

// The recent-file items as the menu shows them: the texts of the visible
// items, in order.
QStringList RecentItems(QObject* form) {
    QStringList texts;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        // The items are looked up by object name, mnuRecent1 upwards. The pointer from constData()
        // stays valid because the temporary byte array lives until the whole expression has ended.
        QAction* item = Action(form, ("mnuRecent" + QByteArray::number(i)).constData());
        if (item->isVisible()) texts << item->text();
    }
    return texts;
}

// The tests expect the separator to be visible just when the list has an item, so that an empty
// list leaves no stray line in the menu.
bool RecentSeparatorShown(QObject* form) { return Action(form, "mnuRecentSeparator")->isVisible(); }

// What a file manager hands over when files are dragged onto the window.
std::unique_ptr<QMimeData> Dragged(const QList<QUrl>& urls, const QString& text = {}) {
    auto data = std::make_unique<QMimeData>();
    if (!urls.isEmpty()) data->setUrls(urls);
    if (!text.isEmpty()) data->setText(text);
    return data;
}

}  // namespace

class TstMainFormRecent : public MainFormTest {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function and every data row, so each row
    // starts with a new window, an empty folder and an empty recent list.
    void init();
    void cleanup();

    void fileArgument_data();
    void fileArgument();
    void startUpOpensTheNamedFile();
    void startUpWithARefusedFileKeepsTheSampleData();
    void nameThatIsNoUtf8OpensByItsBytes();
    void refusedNameThatIsNoUtf8IsShownByItsBytes();
    void dragTakesOneLocalFileOnly_data();
    void dragTakesOneLocalFileOnly();
    void dropOpensTheFileAfterAsking_data();
    void dropOpensTheFileAfterAsking();
    void recentFilesNewestFirstAtMostFourAndKeptBetweenRuns();
    void recentItemOpensItsFile_data();
    void recentItemOpensItsFile();
    void missingRecentFileIsReportedAndDropped();
    void recentListRules();
    void hugeRecentListIsCutWhenRead();
    void longRecentNameLosesItsMiddle();

private:
    void MarkModified();
    QString CopyOfFixture(const char* name, const QString& as);
    void Drop(const QString& path);

    // Holds the files of the running test. Its destructor deletes the folder with all that is in
    // it.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TstMainFormRecent::init() {
    InstallRecorders();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    TestSettingsFolder();
    // The list is emptied before the window is shown, because a window fills its menu from the
    // setting when it is created. Tests that write the setting later have to build a new window to
    // see it.
    SetRecentFilesSetting({});
    ShowForm();
}

void TstMainFormRecent::cleanup() {
    // The window goes before the folder, so no window is left that still refers to files already
    // deleted.
    TearDownForm();
    dir_.reset();
}

// Changes y of the first point, the cell that the drop test compares after Cancel. Closing the
// cell editor ends the edit, so the tests go on with a settled change and no open editor.
void TstMainFormRecent::MarkModified() {
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, 2, 1, QStringLiteral("81"));
    grid->closeInplaceEditor();
    QVERIFY(form_->modified());
}

QString TstMainFormRecent::CopyOfFixture(const char* name, const QString& as) {
    const QString path = dir_->filePath(as);
    // QFile::copy refuses to overwrite, so an earlier copy of that name has to go first. The check
    // macros return without a value and cannot be used in a function that returns a path; a failed
    // copy therefore ends the program.
    QFile::remove(path);
    if (!QFile::copy(Fixture(name), path)) qFatal("cannot copy %s", name);
    return path;
}

// Drags the file onto the window and drops it, as a file manager does.
void TstMainFormRecent::Drop(const QString& path) {
    const auto data = Dragged({QUrl::fromLocalFile(path)});
    const QPoint at = form_->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    QVERIFY(drop.isAccepted());
}

void TstMainFormRecent::fileArgument_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    // The expected name is held as bytes, not as text, because a name that is no UTF-8 would not
    // survive the conversion. Empty means that no file was named.
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("none") << QByteArrayList{} << QByteArray();
    QTest::newRow("a file") << QByteArrayList{"data.csv"} << QByteArray("data.csv");
    QTest::newRow("a path in Japanese")
        << QByteArrayList{"/tmp/測定/電圧.csv"} << QByteArray("/tmp/測定/電圧.csv");
    // A name in code page 932 keeps its bytes: no UTF-8 decoding on the way.
    QTest::newRow("a name that is no UTF-8")
        << QByteArrayList{"/tmp/\x82\xA0.csv"} << QByteArray("/tmp/\x82\xA0.csv");
    QTest::newRow("the first of two") << QByteArrayList{"a.csv", "b.csv"} << QByteArray("a.csv");
    // An option carries its value in the same argument, as in "-style=windows", so passing over
    // everything with a leading dash is enough to reach a.csv.
    QTest::newRow("toolkit options are no file")
        << QByteArrayList{"-reverse", "-style=windows", "a.csv"} << QByteArray("a.csv");
    QTest::newRow("only options") << QByteArrayList{"-reverse"} << QByteArray();
    // After "--" a leading dash no longer marks an option, which is the only way here to name a
    // file such as -a.csv.
    QTest::newRow("a name with a dash after --") << QByteArrayList{"--", "-a.csv"} << QByteArray("-a.csv");
    QTest::newRow("empty argument") << QByteArrayList{"", "a.csv"} << QByteArray("a.csv");
}

void TstMainFormRecent::fileArgument() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, file);
    // The program's own name takes place 0, as in main. All byte arrays are stored before the
    // first pointer is taken, since a later push_back could move them to new memory.
    std::vector<QByteArray> bytes{QByteArray("zorvell")};
    for (const QByteArray& a : arguments) bytes.push_back(a);
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    // As in main, a null pointer ends the array and is not part of the count, which is taken from
    // bytes and not from argv.
    argv.push_back(nullptr);
    QCOMPARE(QByteArray::fromStdString(FileArgument(static_cast<int>(bytes.size()), argv.data()).bytes()),
             file);
}

void TstMainFormRecent::startUpOpensTheNamedFile() {
    const QString path = CopyOfFixture("ui/other_titles.csv", QStringLiteral("電圧.csv"));
    form_->OpenFileAtStartUp(path);
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->chartModel().titleLines(), kOtherTitles);
    QVERIFY(!form_->modified());
    QCOMPARE(form_->windowTitle(), QStringLiteral("電圧.csv - Zorvell Version 1.01"));
    // The "&" marks the digit as the item's access key, so the first file can be chosen by typing
    // 1.
    QCOMPARE(RecentItems(form_.get()), QStringList{QStringLiteral("&1 電圧.csv")});
    QVERIFY(RecentSeparatorShown(form_.get()));
}

void TstMainFormRecent::startUpWithARefusedFileKeepsTheSampleData() {
    const QString path = CopyOfFixture("cli/no_basic_section.csv", QStringLiteral("refused.csv"));
    // The cells are noted before the file is opened, x and y of each row in turn: row 3 is found
    // at places 4 and 5. They are compared below to show that a refused file changed none of them.
    const QStringList cells = [&] {
        QStringList c;
        for (int row = 1; row <= 8; ++row)
            c << ParamGrid(form_.get())->cell(1, row) << ParamGrid(form_.get())->cell(2, row);
        return c;
    }();
    form_->OpenFileAtStartUp(path);
    QCOMPARE(errors_.messages.size(), 1);
    // The message Open gives for the same file.
    {
        // This recorder takes the messages over from errors_, so the one from Open is caught on
        // its own. errors_ must be installed again before the block ends, as this recorder is then
        // gone.
        ErrorRecorder fromOpen;
        fromOpen.install();
        ModalAnswers modal;
        // The answer is queued before the action is triggered: the dialog is modal, and trigger()
        // does not return until it has been closed.
        modal.add(ModalAnswers::TypeFileName(path));
        Action(form_.get(), "mnuOpen")->trigger();
        QCOMPARE(fromOpen.messages.size(), 1);
        QCOMPARE(errors_.messages.first(), fromOpen.messages.first());
        errors_.install();
    }
    QCOMPARE(form_->points().ParamCount, 8);
    QCOMPARE(form_->coefCount(), 6);
    QCOMPARE(form_->chartModel().titleLines(), kSampleTitle);
    for (int row = 1; row <= 8; ++row) {
        QCOMPARE(ParamGrid(form_.get())->cell(1, row), cells.at(2 * (row - 1)));
        QCOMPARE(ParamGrid(form_.get())->cell(2, row), cells.at(2 * (row - 1) + 1));
    }
    QVERIFY(!form_->modified());
    // A file that could not be opened must not enter the recent list, and so the separator stays
    // hidden as well.
    QCOMPARE(RecentItems(form_.get()), QStringList{});
    QVERIFY(!RecentSeparatorShown(form_.get()));
    QVERIFY(form_->isVisible());
}

// "あ.csv" written in code page 932, as an old Windows disk or archive
// leaves it: the bytes 82 A0 are no UTF-8, and toolkit text cannot hold them.
void TstMainFormRecent::nameThatIsNoUtf8OpensByItsBytes() {
    // The path is built as bytes. Only the folder's part comes from toolkit text, turned by
    // encodeName into the form the file system uses.
    const std::string path = QFile::encodeName(dir_->path()).toStdString() + "/\x82\xA0.csv";
    {
        // A standard stream takes the name as bytes, whereas QFile would need it as a QString. The
        // inner block closes the stream, so all the content is on disk before the window reads it.
        std::ofstream out(path, std::ios::binary);
        QFile fixture(Fixture("ui/other_titles.csv"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray bytes = fixture.readAll();
        out.write(bytes.constData(), bytes.size());
    }
    // Named on the command line.
    std::vector<QByteArray> arguments{QByteArray("zorvell"), QByteArray::fromStdString(path)};
    std::vector<char*> argv{arguments[0].data(), arguments[1].data(), nullptr};
    form_->OpenFileAtStartUp(FileArgument(2, argv.data()));
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->chartModel().titleLines(), kOtherTitles);
    QVERIFY(!form_->modified());
    // The menu could not open it again by a toolkit name: it is not listed.
    QCOMPARE(RecentItems(form_.get()), QStringList{});

    // Dropped: the address carries the bytes percent-encoded.
    form_.reset();
    form_ = NewShownForm();
    QCOMPARE(form_->chartModel().titleLines(), kSampleTitle);
    // Every byte outside the unreserved characters is encoded, so 82 A0 becomes %82%A0. The "/" is
    // exempted, as the folders in the address must stay separate.
    const QUrl url = QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
    QVERIFY(url.isLocalFile());
    const auto data = Dragged({url});
    const QPoint at = form_->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    // The file is opened after the drop event has been handled, so the title is polled and not
    // compared at once.
    QTRY_COMPARE(form_->chartModel().titleLines(), kOtherTitles);
    QCOMPARE(errors_.messages, QStringList{});
}

void TstMainFormRecent::refusedNameThatIsNoUtf8IsShownByItsBytes() {
    const QByteArray folder = QFile::encodeName(dir_->path());
    // No file of this name is created. The message must name it even so, with each byte that is no
    // UTF-8 written as \x and two hexadecimal digits.
    const std::string missing = folder.toStdString() + "/\x82\xA0.csv";
    form_->OpenFileAtStartUp(FilePath::FromBytes(missing));
    QCOMPARE(errors_.messages, QStringList{dir_->path() + QStringLiteral("/\\x82\\xA0.csv を開けません")});

    // A file that is neither a data file nor columns of numbers: its name,
    // and why neither, in one message.
    errors_.messages.clear();
    const std::string refused = folder.toStdString() + "/\x82\xA2.csv";
    {
        std::ofstream out(refused, std::ios::binary);
        out << "x,y\n1,2\n3,\x01\n";
    }
    form_->OpenFileAtStartUp(FilePath::FromBytes(refused));
    QCOMPARE(errors_.messages,
             QStringList{dir_->path() +
                         QStringLiteral("/\\x82\\xA2.csv: このプログラムのデータファイルではありません "
                                        "([基本情報] がありません)\n数値の列としても読めません "
                                        "(3 行目: '\\x01' は浮動小数点数ではありません)")});
    QCOMPARE(form_->chartModel().titleLines(), kSampleTitle);
    QCOMPARE(form_->points().ParamCount, 8);
}

void TstMainFormRecent::dragTakesOneLocalFileOnly_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.csv"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b.csv"));
    QTest::newRow("one local file") << QList<QUrl>{a} << "" << true;
    QTest::newRow("two files") << QList<QUrl>{a, b} << "" << false;
    QTest::newRow("a web address") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.csv"))} << ""
                                   << false;
    // The data hold text and no address list at all, unlike a drag that has addresses of the wrong
    // kind.
    QTest::newRow("text") << QList<QUrl>{} << "1\t2" << false;
}

void TstMainFormRecent::dragTakesOneLocalFileOnly() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    const auto data = Dragged(urls, text);
    const QPoint at = form_->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The flag starts cleared, so if it is set afterwards, the window's own handling has set it.
    enter.setAccepted(false);
    QApplication::sendEvent(form_.get(), &enter);
    QCOMPARE(enter.isAccepted(), taken);
    // sendEvent hands the event over directly, whatever this property says. Real drags reach a
    // widget only if it accepts drops, so that has to be checked separately.
    QVERIFY(form_->acceptDrops());
}

void TstMainFormRecent::dropOpensTheFileAfterAsking_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("answer");  // to the discard question; empty: no question
    QTest::addColumn<bool>("opened");
    QTest::newRow("unchanged data: no question") << false << "" << true;
    QTest::newRow("changed data, OK") << true << "ok" << true;
    QTest::newRow("changed data, Cancel") << true << "cancel" << false;
}

void TstMainFormRecent::dropOpensTheFileAfterAsking() {
    QFETCH(bool, modified);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    if (modified) MarkModified();
    // Read after the change, so it holds the edited value. Cancel must keep the edit, not bring
    // back the value from before it.
    const QString y1 = ParamGrid(form_.get())->cell(2, 1);
    const QString path = CopyOfFixture("ui/other_titles.csv", QStringLiteral("dropped.csv"));

    ModalAnswers modal;
    if (!answer.isEmpty())
        modal.add(ModalAnswers::Click(answer == QLatin1String("ok") ? QMessageBox::Ok : QMessageBox::Cancel));
    Drop(path);
    // The drop ends first; the question and the opening follow.
    QTRY_VERIFY(modal.allUsed());
    QTRY_COMPARE(form_->chartModel().titleLines(), opened ? kOtherTitles : kSampleTitle);
    QCOMPARE(modal.seen(),
             answer.isEmpty() ? QStringList{} : QStringList{QStringLiteral("ConfirmDiscardBox")});
    QCOMPARE(modal.unexpected(), QStringList{});
    QCOMPARE(errors_.messages, QStringList{});
    // Opening a file clears the mark and Cancel keeps it. This fits all three rows, since the
    // unchanged data are always opened.
    QCOMPARE(form_->modified(), !opened);
    if (!opened) {
        QCOMPARE(ParamGrid(form_.get())->cell(2, 1), y1);
        QCOMPARE(RecentItems(form_.get()), QStringList{});
    } else {
        QCOMPARE(RecentItems(form_.get()), QStringList{QStringLiteral("&1 dropped.csv")});
    }
}

void TstMainFormRecent::recentFilesNewestFirstAtMostFourAndKeptBetweenRuns() {
    QVERIFY(!RecentSeparatorShown(form_.get()));
    QCOMPARE(RecentItems(form_.get()), QStringList{});

    const QString a = CopyOfFixture("io/eight_points.csv", QStringLiteral("a.csv"));
    const QString b = CopyOfFixture("io/eight_points.csv", QStringLiteral("b.csv"));
    // The name holds what the menu and the settings file treat specially: "&" marks an access key,
    // and a comma separates the entries of a list.
    const QString c = CopyOfFixture("ui/other_titles.csv", QStringLiteral("c&d, 測定.csv"));
    ModalAnswers modal;
    for (const QString& path : {a, b}) {
        modal.add(ModalAnswers::TypeFileName(path));
        Action(form_.get(), "mnuOpen")->trigger();
    }
    form_->OpenFileAtStartUp(c);
    // Saved files count as well.
    modal.add(ModalAnswers::TypeFileName(dir_->filePath(QStringLiteral("saved.csv"))));
    Action(form_.get(), "mnuSaveAs")->trigger();
    QVERIFY(modal.allUsed());
    QCOMPARE(errors_.messages, QStringList{});
    // The files were used in the order a, b, c, saved and are listed backwards. In the item "&" is
    // doubled, as a single one would vanish and underline the next letter.
    QCOMPARE(RecentItems(form_.get()),
             (QStringList{QStringLiteral("&1 saved.csv"), QStringLiteral("&2 c&&d, 測定.csv"),
                          QStringLiteral("&3 b.csv"), QStringLiteral("&4 a.csv")}));
    QVERIFY(RecentSeparatorShown(form_.get()));

    // Opening a file of the list again moves it to the top; a fifth file
    // pushes the oldest out.
    modal.add(ModalAnswers::TypeFileName(b));
    Action(form_.get(), "mnuOpen")->trigger();
    Drop(CopyOfFixture("io/eight_points.csv", QStringLiteral("e.csv")));
    QTRY_COMPARE(RecentItems(form_.get()),
                 (QStringList{QStringLiteral("&1 e.csv"), QStringLiteral("&2 b.csv"),
                              QStringLiteral("&3 saved.csv"), QStringLiteral("&4 c&&d, 測定.csv")}));
    // The item shows just the file name, so the status tip has to give the whole path, here with a
    // single "&".
    QCOMPARE(Action(form_.get(), "mnuRecent4")->statusTip(), c);

    // The next run shows the same list.
    form_.reset();
    form_ = NewShownForm();
    QCOMPARE(RecentItems(form_.get()),
             (QStringList{QStringLiteral("&1 e.csv"), QStringLiteral("&2 b.csv"),
                          QStringLiteral("&3 saved.csv"), QStringLiteral("&4 c&&d, 測定.csv")}));
    // The setting holds whole paths, not item texts, so the digits and doubled "&" are made anew
    // for each menu.
    QCOMPARE(RecentFilesSetting(),
             (QStringList{dir_->filePath(QStringLiteral("e.csv")), b,
                          dir_->filePath(QStringLiteral("saved.csv")), c}));
    // What the menu shows: the item reads as the file's name, its "&" shown.
    auto* menu = Child<QMenu>(form_.get(), "mnuFile");
    // popup() returns at once, unlike exec(), so the test can wait for the menu and measure it. An
    // action without a place in the menu would have an empty geometry.
    menu->popup(form_->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(menu->actionGeometry(Action(form_.get(), "mnuRecent4")).height() > 0);
    menu->hide();
    QCOMPARE(errors_.messages, QStringList{});
}

void TstMainFormRecent::recentItemOpensItsFile_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("unchanged data") << false << "" << true;
    QTest::newRow("changed data, OK") << true << "ok" << true;
    QTest::newRow("changed data, Cancel") << true << "cancel" << false;
}

void TstMainFormRecent::recentItemOpensItsFile() {
    QFETCH(bool, modified);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    const QString titled = CopyOfFixture("ui/other_titles.csv", QStringLiteral("titled.csv"));
    const QString plain = CopyOfFixture("io/eight_points.csv", QStringLiteral("plain.csv"));
    // The titled file is put second, so the test can see it move to the top when it is opened from
    // the list.
    SetRecentFilesSetting({plain, titled});
    form_.reset();
    form_ = NewShownForm();
    QCOMPARE(RecentItems(form_.get()),
             (QStringList{QStringLiteral("&1 plain.csv"), QStringLiteral("&2 titled.csv")}));
    if (modified) MarkModified();

    ModalAnswers modal;
    if (!answer.isEmpty())
        modal.add(ModalAnswers::Click(answer == QLatin1String("ok") ? QMessageBox::Ok : QMessageBox::Cancel));
    Action(form_.get(), "mnuRecent2")->trigger();
    // Unlike a drop, a menu item does its work before trigger() returns, question included, so
    // nothing has to be waited for here.
    QVERIFY(modal.allUsed());
    QCOMPARE(modal.unexpected(), QStringList{});
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->chartModel().titleLines(), opened ? kOtherTitles : kSampleTitle);
    QCOMPARE(form_->modified(), !opened);
    // After Cancel the order must stay as it was: only a file that has really been opened moves
    // up.
    QCOMPARE(RecentItems(form_.get()),
             opened ? (QStringList{QStringLiteral("&1 titled.csv"), QStringLiteral("&2 plain.csv")})
                    : (QStringList{QStringLiteral("&1 plain.csv"), QStringLiteral("&2 titled.csv")}));
}

void TstMainFormRecent::missingRecentFileIsReportedAndDropped() {
    const QString gone = CopyOfFixture("ui/other_titles.csv", QStringLiteral("gone.csv"));
    const QString kept = CopyOfFixture("io/eight_points.csv", QStringLiteral("kept.csv"));
    SetRecentFilesSetting({gone, kept});
    form_.reset();
    form_ = NewShownForm();
    // The file is removed only after the window has listed it, so this tests a file that
    // disappears while the program is running.
    QVERIFY(QFile::remove(gone));

    Action(form_.get(), "mnuRecent1")->trigger();
    QCOMPARE(errors_.messages, QStringList{gone + QStringLiteral(" を開けません")});
    QCOMPARE(form_->chartModel().titleLines(), kSampleTitle);
    // The remaining file moves up and takes the digit 1. The setting loses the missing file at the
    // same time, so the next run does not offer it again.
    QCOMPARE(RecentItems(form_.get()), QStringList{QStringLiteral("&1 kept.csv")});
    QCOMPARE(RecentFilesSetting(), QStringList{kept});
}

void TstMainFormRecent::recentListRules() {
    const QString d = dir_->path();
    const auto at = [&](const char* name) { return d + QLatin1Char('/') + QString::fromLatin1(name); };
    QStringList list;
    // Each call puts its file in front and cuts the list to four, so the fifth call pushes out
    // 1.csv.
    for (const char* name : {"1.csv", "2.csv", "3.csv", "4.csv", "5.csv"})
        list = WithRecentFile(list, at(name));
    QCOMPARE(list, (QStringList{at("5.csv"), at("4.csv"), at("3.csv"), at("2.csv")}));
    // The same file named another way is one entry.
    list = WithRecentFile(list, d + QStringLiteral("/sub/../3.csv"));
    QCOMPARE(list, (QStringList{at("3.csv"), at("5.csv"), at("4.csv"), at("2.csv")}));
    QCOMPARE(WithoutRecentFile(list, at("5.csv")), (QStringList{at("3.csv"), at("4.csv"), at("2.csv")}));
    // The index counts from 0 and the digit shown from 1.
    QCOMPARE(RecentFileItemText(0, at("a&b.csv")), QStringLiteral("&1 a&&b.csv"));
    // A "%1" within a name must come through unchanged. Text put together with QString::arg could
    // take it for a placeholder if another value were filled in after the name.
    QCOMPARE(RecentFileItemText(3, QStringLiteral("/x/%1.csv")), QStringLiteral("&4 %1.csv"));
    // A tab would open the shortcut column, a line break a second line.
    QCOMPARE(RecentFileItemText(0, QStringLiteral("/x/a\tb\nc.csv")), QStringLiteral("&1 a\\x09b\\x0Ac.csv"));
    // Repeats and empty entries go, in one pass whatever the length.
    QCOMPARE(WithoutRecentFile({at("1.csv"), QString(), at("2.csv"), at("1.csv")}, at("9.csv")),
             (QStringList{at("1.csv"), at("2.csv")}));
}

// A settings file with a recent list of 100 000 entries (hand-edited, or
// written by a faulty program) is cut as soon as it is read: the menu and
// every later Open work on the few entries the menu can use, and the file
// keeps only those.
void TstMainFormRecent::hugeRecentListIsCutWhenRead() {
    QStringList huge;
    for (int i = 0; i < 100000; ++i) huge << dir_->filePath(QStringLiteral("f%1.csv").arg(i));
    {
        // Written as the settings file holds a list, in one piece: through
        // QSettings a list this long takes minutes under the sanitizers.
        QFile direct(SettingsFileName());
        QVERIFY(direct.open(QIODevice::WriteOnly | QIODevice::Truncate));
        direct.write("[Files]\nRecent=" + huge.join(QStringLiteral(", ")).toUtf8() + "\n");
    }
    // Reading the whole list back shows that the file written by hand is understood as 100 000
    // entries. If it were not, the short list found after the window starts would prove nothing.
    QCOMPARE(QSettings(SettingsFileName(), QSettings::IniFormat)
                 .value(QStringLiteral("Files/Recent"))
                 .toStringList(),
             huge);
    form_.reset();
    form_ = NewShownForm();
    QCOMPARE(RecentItems(form_.get()),
             (QStringList{QStringLiteral("&1 f0.csv"), QStringLiteral("&2 f1.csv"),
                          QStringLiteral("&3 f2.csv"), QStringLiteral("&4 f3.csv")}));
    // Starting the window is enough to shorten the file; nothing has been opened yet. A new
    // QSettings object reads what is stored now.
    QCOMPARE(QSettings(SettingsFileName(), QSettings::IniFormat)
                 .value(QStringLiteral("Files/Recent"))
                 .toStringList(),
             huge.mid(0, kRecentFilesKept));

    // Opening a file puts it first and keeps the menu's four.
    const QString opened = CopyOfFixture("io/eight_points.csv", QStringLiteral("opened.csv"));
    form_->OpenFileAtStartUp(opened);
    QCOMPARE(errors_.messages, QStringList{});
    // The opened file and the first three of the old entries make up the four; f3.csv has to make
    // room.
    QCOMPARE(RecentFilesSetting(), (QStringList{opened, huge.at(0), huge.at(1), huge.at(2)}));
}

// A name of 200 characters would make the menu wider than the screen: the
// item shows its start and its end, the status bar the whole path.
void TstMainFormRecent::longRecentNameLosesItsMiddle() {
    // The repeats give 96 + 40 + 8 characters. In UTF-8 the Japanese ones take three bytes each,
    // so the name has 224 bytes and stays below the limit of 255 common to Linux file systems.
    const QString name = QStringLiteral("measurement-").repeated(8) + QStringLiteral("測定").repeated(20) +
        QStringLiteral("-end.csv");
    const QString path = CopyOfFixture("io/eight_points.csv", name);
    form_->OpenFileAtStartUp(path);
    QCOMPARE(errors_.messages, QStringList{});
    QAction* item = Action(form_.get(), "mnuRecent1");
    auto* menu = Child<QMenu>(form_.get(), "mnuFile");
    const QString text = item->text();
    QVERIFY2(text.startsWith(QStringLiteral("&1 measurement-")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("-end.csv")), qPrintable(text));
    // U+2026 is the ellipsis that stands for the part left out. With the checks on start and end
    // it shows that the cut was made in the middle.
    QVERIFY2(text.contains(QChar(0x2026)), qPrintable(text));
    const QFontMetrics metrics(menu->font());
    // mid(3) leaves out "&1 ", so the limit applies to the name alone. It is measured in average
    // characters of the menu's own font, and so it follows the font size.
    QVERIFY(metrics.horizontalAdvance(text.mid(3)) <=
            metrics.averageCharWidth() * kRecentItemWidthInCharacters);
    QCOMPARE(item->statusTip(), path);

    // What the user sees: the menu fits on the screen with room to spare.
    menu->popup(form_->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // The limit on the item's text says little about the finished menu, which adds margins and a
    // shortcut column. Its real width is therefore checked against half the usable screen.
    QVERIFY2(menu->width() < menu->screen()->availableGeometry().width() / 2,
             qPrintable(QString::number(menu->width())));
    QVERIFY(menu->actionGeometry(item).right() <= menu->width());
    menu->hide();
}

// Supplies main() with an application object and runs the private slots as tests. The .moc file
// has to be included after it because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(TstMainFormRecent)
#include "tst_main_form_recent.moc"
