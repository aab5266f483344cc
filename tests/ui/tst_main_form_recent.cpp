// Opening a data file without the Open dialog: named on the command line at
// start-up, dropped on the window, or chosen from the ファイル menu's list of
// the four files opened or saved last, which is kept between runs.

#include "modal_answers.h"
#include "tst_main_form_support.h"

#include "ui/application.h"
#include "ui/recent_files.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(ZORVELL_TEST_DATA "/") + QString::fromLatin1(name);
}

const QStringList kSampleTitle{QStringLiteral("最小二乗法による近似式解析プログラム")};
const QStringList kOtherTitles{QStringLiteral("電圧の測定"), QStringLiteral("第二回")};

// The recent-file items as the menu shows them: the texts of the visible
// items, in order.
QStringList RecentItems(QObject* form) {
    QStringList texts;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QAction* item = Action(form, ("mnuRecent" + QByteArray::number(i)).constData());
        if (item->isVisible()) texts << item->text();
    }
    return texts;
}

bool RecentSeparatorShown(QObject* form) { return Action(form, "mnuRecentSeparator")->isVisible(); }

// What a file manager hands over when files are dragged onto the window.
std::unique_ptr<QMimeData> Dragged(const QList<QUrl>& urls, const QString& text = {}) {
    auto data = std::make_unique<QMimeData>();
    if (!urls.isEmpty()) data->setUrls(urls);
    if (!text.isEmpty()) data->setText(text);
    return data;
}

}  // namespace

class TstMainFormRecent : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileArgument_data();
    void fileArgument();
    void startUpOpensTheNamedFile();
    void startUpWithARefusedFileKeepsTheSampleData();
    void dragTakesOneLocalFileOnly_data();
    void dragTakesOneLocalFileOnly();
    void dropOpensTheFileAfterAsking_data();
    void dropOpensTheFileAfterAsking();
    void recentFilesNewestFirstAtMostFourAndKeptBetweenRuns();
    void recentItemOpensItsFile_data();
    void recentItemOpensItsFile();
    void missingRecentFileIsReportedAndDropped();
    void recentListRules();

private:
    void MarkModified();
    QString CopyOfFixture(const char* name, const QString& as);
    void Drop(const QString& path);

    std::unique_ptr<TMainForm> form_;
    std::unique_ptr<QTemporaryDir> dir_;
    ErrorRecorder errors_;
};

void TstMainFormRecent::initTestCase() {
    SetupFloatingPointEnvironment();
    QuietenOffscreenPlatform();
}

void TstMainFormRecent::init() {
    errors_.install();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    TestSettingsFolder();
    SetRecentFilesSetting({});
    form_ = NewShownForm();
}

void TstMainFormRecent::cleanup() {
    form_.reset();
    dir_.reset();
    ErrorRecorder::uninstall();
}

void TstMainFormRecent::MarkModified() {
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, 2, 1, QStringLiteral("81"));
    grid->closeInplaceEditor();
    QVERIFY(form_->modified());
}

QString TstMainFormRecent::CopyOfFixture(const char* name, const QString& as) {
    const QString path = dir_->filePath(as);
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
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("a file") << QStringList{"data.csv"} << "data.csv";
    QTest::newRow("a path in Japanese") << QStringList{"/tmp/測定/電圧.csv"} << "/tmp/測定/電圧.csv";
    QTest::newRow("the first of two") << QStringList{"a.csv", "b.csv"} << "a.csv";
    QTest::newRow("toolkit options are no file") << QStringList{"-reverse", "-style=windows", "a.csv"} << "a.csv";
    QTest::newRow("only options") << QStringList{"-reverse"} << "";
    QTest::newRow("a name with a dash after --") << QStringList{"--", "-a.csv"} << "-a.csv";
    QTest::newRow("empty argument") << QStringList{"", "a.csv"} << "a.csv";
}

void TstMainFormRecent::fileArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    std::vector<QByteArray> bytes{QByteArray("zorvell")};
    for (const QString& a : arguments) bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    QCOMPARE(FileArgument(static_cast<int>(bytes.size()), argv.data()), file);
}

void TstMainFormRecent::startUpOpensTheNamedFile() {
    const QString path = CopyOfFixture("ui/other_titles.csv", QStringLiteral("電圧.csv"));
    form_->OpenFileAtStartUp(path);
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->chartModel().titleLines(), kOtherTitles);
    QVERIFY(!form_->modified());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Zorvell Version 1.01"));
    QCOMPARE(RecentItems(form_.get()), QStringList{QStringLiteral("&1 電圧.csv")});
    QVERIFY(RecentSeparatorShown(form_.get()));
}

void TstMainFormRecent::startUpWithARefusedFileKeepsTheSampleData() {
    const QString path = CopyOfFixture("cli/no_basic_section.csv", QStringLiteral("refused.csv"));
    const QStringList cells = [&] {
        QStringList c;
        for (int row = 1; row <= 8; ++row) c << ParamGrid(form_.get())->cell(1, row) << ParamGrid(form_.get())->cell(2, row);
        return c;
    }();
    form_->OpenFileAtStartUp(path);
    QCOMPARE(errors_.messages.size(), 1);
    // The message Open gives for the same file.
    {
        ErrorRecorder fromOpen;
        fromOpen.install();
        ModalAnswers modal;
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
    QCOMPARE(RecentItems(form_.get()), QStringList{});
    QVERIFY(!RecentSeparatorShown(form_.get()));
    QVERIFY(form_->isVisible());
}

void TstMainFormRecent::dragTakesOneLocalFileOnly_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.csv"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b.csv"));
    QTest::newRow("one local file") << QList<QUrl>{a} << "" << true;
    QTest::newRow("two files") << QList<QUrl>{a, b} << "" << false;
    QTest::newRow("a web address") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.csv"))} << "" << false;
    QTest::newRow("text") << QList<QUrl>{} << "1\t2" << false;
}

void TstMainFormRecent::dragTakesOneLocalFileOnly() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    const auto data = Dragged(urls, text);
    const QPoint at = form_->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(form_.get(), &enter);
    QCOMPARE(enter.isAccepted(), taken);
    QVERIFY(form_->acceptDrops());
}

void TstMainFormRecent::dropOpensTheFileAfterAsking_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("answer");   // to the discard question; empty: no question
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
    const QString y1 = ParamGrid(form_.get())->cell(2, 1);
    const QString path = CopyOfFixture("ui/other_titles.csv", QStringLiteral("dropped.csv"));

    ModalAnswers modal;
    if (!answer.isEmpty())
        modal.add(ModalAnswers::Click(answer == QLatin1String("ok") ? QMessageBox::Ok : QMessageBox::Cancel));
    Drop(path);
    // The drop ends first; the question and the opening follow.
    QTRY_VERIFY(modal.allUsed());
    QTRY_COMPARE(form_->chartModel().titleLines(), opened ? kOtherTitles : kSampleTitle);
    QCOMPARE(modal.seen(), answer.isEmpty() ? QStringList{} : QStringList{QStringLiteral("ConfirmDiscardBox")});
    QCOMPARE(modal.unexpected(), QStringList{});
    QCOMPARE(errors_.messages, QStringList{});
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
    QCOMPARE(RecentItems(form_.get()), (QStringList{QStringLiteral("&1 saved.csv"), QStringLiteral("&2 c&&d, 測定.csv"),
                                                    QStringLiteral("&3 b.csv"), QStringLiteral("&4 a.csv")}));
    QVERIFY(RecentSeparatorShown(form_.get()));

    // Opening a file of the list again moves it to the top; a fifth file
    // pushes the oldest out.
    modal.add(ModalAnswers::TypeFileName(b));
    Action(form_.get(), "mnuOpen")->trigger();
    Drop(CopyOfFixture("io/eight_points.csv", QStringLiteral("e.csv")));
    QTRY_COMPARE(RecentItems(form_.get()), (QStringList{QStringLiteral("&1 e.csv"), QStringLiteral("&2 b.csv"),
                                                        QStringLiteral("&3 saved.csv"), QStringLiteral("&4 c&&d, 測定.csv")}));
    QCOMPARE(Action(form_.get(), "mnuRecent4")->statusTip(), c);

    // The next run shows the same list.
    form_.reset();
    form_ = NewShownForm();
    QCOMPARE(RecentItems(form_.get()), (QStringList{QStringLiteral("&1 e.csv"), QStringLiteral("&2 b.csv"),
                                                    QStringLiteral("&3 saved.csv"), QStringLiteral("&4 c&&d, 測定.csv")}));
    QCOMPARE(RecentFilesSetting(), (QStringList{dir_->filePath(QStringLiteral("e.csv")), b,
                                                dir_->filePath(QStringLiteral("saved.csv")), c}));
    // What the menu shows: the item reads as the file's name, its "&" shown.
    auto* menu = Child<QMenu>(form_.get(), "mnuFile");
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
    SetRecentFilesSetting({plain, titled});
    form_.reset();
    form_ = NewShownForm();
    QCOMPARE(RecentItems(form_.get()), (QStringList{QStringLiteral("&1 plain.csv"), QStringLiteral("&2 titled.csv")}));
    if (modified) MarkModified();

    ModalAnswers modal;
    if (!answer.isEmpty())
        modal.add(ModalAnswers::Click(answer == QLatin1String("ok") ? QMessageBox::Ok : QMessageBox::Cancel));
    Action(form_.get(), "mnuRecent2")->trigger();
    QVERIFY(modal.allUsed());
    QCOMPARE(modal.unexpected(), QStringList{});
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->chartModel().titleLines(), opened ? kOtherTitles : kSampleTitle);
    QCOMPARE(form_->modified(), !opened);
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
    QVERIFY(QFile::remove(gone));

    Action(form_.get(), "mnuRecent1")->trigger();
    QCOMPARE(errors_.messages, QStringList{gone + QStringLiteral(" を開けません")});
    QCOMPARE(form_->chartModel().titleLines(), kSampleTitle);
    QCOMPARE(RecentItems(form_.get()), QStringList{QStringLiteral("&1 kept.csv")});
    QCOMPARE(RecentFilesSetting(), QStringList{kept});
}

void TstMainFormRecent::recentListRules() {
    const QString d = dir_->path();
    const auto at = [&](const char* name) { return d + QLatin1Char('/') + QString::fromLatin1(name); };
    QStringList list;
    for (const char* name : {"1.csv", "2.csv", "3.csv", "4.csv", "5.csv"}) list = WithRecentFile(list, at(name));
    QCOMPARE(list, (QStringList{at("5.csv"), at("4.csv"), at("3.csv"), at("2.csv")}));
    // The same file named another way is one entry.
    list = WithRecentFile(list, d + QStringLiteral("/sub/../3.csv"));
    QCOMPARE(list, (QStringList{at("3.csv"), at("5.csv"), at("4.csv"), at("2.csv")}));
    QCOMPARE(WithoutRecentFile(list, at("5.csv")), (QStringList{at("3.csv"), at("4.csv"), at("2.csv")}));
    QCOMPARE(RecentFileItemText(0, at("a&b.csv")), QStringLiteral("&1 a&&b.csv"));
    QCOMPARE(RecentFileItemText(3, QStringLiteral("/x/%1.csv")), QStringLiteral("&4 %1.csv"));
}

QTEST_MAIN(TstMainFormRecent)
#include "tst_main_form_recent.moc"
