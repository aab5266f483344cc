// The settings file as the program meets it: anything but a regular file is
// refused before it is opened (the program starts with its defaults and says
// so once on standard error), one the user may not write is read but never
// rewritten, and in both cases the settings changed during the run are kept
// in memory. Each test has a settings folder of its own.

#include "tst_main_form_support.h"

#include "io/regular_file.h"
#include "ui/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// Watches a FIFO while the program runs: a reader blocked in opening it lets
// a writer open it without waiting. The watch then opens and closes it,
// which frees the reader, and records that it had to.
class FifoWatch {
public:
    explicit FifoWatch(const QString& fifo) : path_(QFile::encodeName(fifo).toStdString()) {
        thread_ = std::thread([this] {
            while (!done_) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    blocked_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~FifoWatch() {
        done_ = true;
        thread_.join();
    }
    bool readerWasBlocked() const { return blocked_; }

private:
    std::string path_;
    std::atomic<bool> done_{false};
    std::atomic<bool> blocked_{false};
    std::thread thread_;
};

// What the program writes to standard error while `work` runs.
template <typename Work>
QByteArray StandardErrorOf(Work work) {
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    FILE* capture = std::tmpfile();
    ::dup2(::fileno(capture), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::rewind(capture);
    QByteArray text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, capture)) > 0;)
        text.append(buffer, static_cast<qsizetype>(n));
    std::fclose(capture);
    return text;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t ModeOf(const QString& path) {
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

QString RefusalLine(const QString& file, const QString& why) {
    return QStringLiteral("zorvell: 設定ファイル %1 を使いません (%2)。既定の設定で続けます\n")
        .arg(file, why);
}

}  // namespace

class TstSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileIsWhereTheToolkitKeepsIt();
    void specialFilesAreRefusedWithoutBlocking_data();
    void specialFilesAreRefusedWithoutBlocking();
    void windowStartsOverAFifo();
    void programStartsOverAFifo();
    void readOnlyFileIsNeverRewritten();

private:
    QString settingsFile() const { return folder_->filePath(QStringLiteral("Zorvell.ini")); }

    std::unique_ptr<QTemporaryDir> folder_;
    ErrorRecorder errors_;
};

void TstSettings::initTestCase() {
    SetupFloatingPointEnvironment();
    QuietenOffscreenPlatform();
    TestSettingsFolder();  // the windows' own folder is set once, then each test sets its own
}

void TstSettings::init() {
    errors_.install();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    SetSettingsFolder(folder_->path());
}

void TstSettings::cleanup() {
    SetSettingsFolder(TestSettingsFolder());
    folder_.reset();
    ErrorRecorder::uninstall();
}

void TstSettings::fileIsWhereTheToolkitKeepsIt() {
    QCOMPARE(SettingsFileName(), settingsFile());
    // Without a folder of its own: the user's configuration folder, where the
    // toolkit keeps an application's INI settings.
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_->filePath(QStringLiteral("config"))));
    SetSettingsFolder(QString());
    const QString toolkits = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zorvell"),
                                       QStringLiteral("Zorvell"))
                                 .fileName();
    const QString ours = SettingsFileName();
    if (home.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", home);
    QCOMPARE(ours, toolkits);
    QCOMPARE(ours, folder_->filePath(QStringLiteral("config/Zorvell/Zorvell.ini")));
}

void TstSettings::specialFilesAreRefusedWithoutBlocking_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("FIFO") << "fifo" << QStringLiteral("通常のファイルではありません");
    QTest::newRow("folder") << "folder" << QStringLiteral("通常のファイルではありません");
    QTest::newRow("link to a device") << "device" << QStringLiteral("通常のファイルではありません");
    QTest::newRow("beyond the file-size limit")
        << "large" << QStringLiteral("33554433 バイトあり、上限の 33554432 バイトを超えています");
}

void TstSettings::specialFilesAreRefusedWithoutBlocking() {
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const QByteArray path = QFile::encodeName(settingsFile());
    if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(path.constData(), 0644), 0);
    if (kind == QLatin1String("folder")) QCOMPARE(::mkdir(path.constData(), 0755), 0);
    if (kind == QLatin1String("device")) QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
    if (kind == QLatin1String("large")) {
        QFile large(settingsFile());
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(static_cast<qint64>(kMaxFileBytes) + 1));
    }
    const mode_t mode = ModeOf(settingsFile());

    std::unique_ptr<FifoWatch> watch;
    if (kind == QLatin1String("fifo")) watch = std::make_unique<FifoWatch>(settingsFile());
    bool accurate = true;
    QStringList recent{QStringLiteral("unread")};
    const QByteArray said = StandardErrorOf([&] {
        accurate = AccurateSolverSetting();
        recent = RecentFilesSetting();
        // Changes during the run are kept in memory.
        SetAccurateSolverSetting(true);
        SetRecentFilesSetting({QStringLiteral("/tmp/a.csv")});
    });
    if (watch) QVERIFY2(!watch->readerWasBlocked(), "the settings file was opened");
    QVERIFY(!accurate);
    QCOMPARE(recent, QStringList{});
    QVERIFY(AccurateSolverSetting());
    QCOMPARE(RecentFilesSetting(), QStringList{QStringLiteral("/tmp/a.csv")});
    // One line, however often the settings were looked at.
    QCOMPARE(QString::fromUtf8(said), RefusalLine(settingsFile(), why));
    QCOMPARE(ModeOf(settingsFile()), mode);
    QVERIFY(!OpenSettings());
}

void TstSettings::windowStartsOverAFifo() {
    QCOMPARE(::mkfifo(QFile::encodeName(settingsFile()).constData(), 0644), 0);
    FifoWatch watch(settingsFile());
    std::unique_ptr<TMainForm> form;
    const QByteArray said = StandardErrorOf([&] { form = NewShownForm(); });
    QVERIFY2(!watch.readerWasBlocked(), "the settings file was opened");
    QVERIFY(form->isVisible());
    QVERIFY(!Action(form.get(), "mnuAccurate")->isChecked());
    QVERIFY(!Action(form.get(), "mnuRecentSeparator")->isVisible());
    QCOMPARE(QString::fromUtf8(said),
             RefusalLine(settingsFile(), QStringLiteral("通常のファイルではありません")));
    // The choice works for the rest of the run.
    Action(form.get(), "mnuAccurate")->trigger();
    QCOMPARE(form->solver(), FitSolver::Accurate);
    QVERIFY(S_ISFIFO(ModeOf(settingsFile())));
    QCOMPARE(errors_.messages, QStringList{});
}

// The program itself, started as the user starts it, with a FIFO where its
// settings file belongs: it says so and runs on.
void TstSettings::programStartsOverAFifo() {
    const QString config = folder_->filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config + QStringLiteral("/Zorvell")));
    const QString fifo = config + QStringLiteral("/Zorvell/Zorvell.ini");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    FifoWatch watch(fifo);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZORVELL_APP), {});
    QVERIFY(program.waitForStarted());
    // Hung in opening the FIFO, it would never say anything.
    QByteArray said;
    const QByteArray expected = RefusalLine(fifo, QStringLiteral("通常のファイルではありません")).toUtf8();
    for (int waited = 0; !said.contains(expected) && waited < 60000 && program.state() == QProcess::Running;
         waited += 100) {
        program.waitForReadyRead(100);
        said += program.readAllStandardError();
    }
    QVERIFY2(said.contains(expected), said.constData());
    QVERIFY(!watch.readerWasBlocked());
    QCOMPARE(program.state(), QProcess::Running);  // the window is up, waiting for the user
    program.terminate();
    QVERIFY(program.waitForFinished());
    QVERIFY(S_ISFIFO(ModeOf(fifo)));
}

// A settings file without any write bit: the program reads it and never
// replaces it. Root may write any file, so the program decides by the bits.
void TstSettings::readOnlyFileIsNeverRewritten() {
    QStringList many;
    for (int i = 0; i < 20; ++i) many << folder_->filePath(QStringLiteral("f%1.csv").arg(i));
    {
        QSettings write(settingsFile(), QSettings::IniFormat);
        write.setValue(QStringLiteral("Fit/Accurate"), true);
        write.setValue(QStringLiteral("Files/Recent"), many);
    }
    QVERIFY(QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray bytes = FileBytes(settingsFile());
    const mode_t mode = ModeOf(settingsFile());

    std::unique_ptr<TMainForm> form;
    const QByteArray said = StandardErrorOf([&] { form = NewShownForm(); });
    QCOMPARE(said, QByteArray());  // nothing refused: it is read
    QVERIFY(Action(form.get(), "mnuAccurate")->isChecked());
    QCOMPARE(RecentFilesSetting(), many.mid(0, kRecentFilesKept));

    // Turned off, and a file opened: in memory only.
    Action(form.get(), "mnuAccurate")->trigger();
    QVERIFY(!AccurateSolverSetting());
    const QString opened = folder_->filePath(QStringLiteral("opened.csv"));
    QVERIFY(QFile::copy(QStringLiteral(ZORVELL_TEST_DATA "/io/eight_points.csv"), opened));
    form->OpenFileAtStartUp(opened);
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(RecentFilesSetting().value(0), opened);
    QCOMPARE(Action(form.get(), "mnuRecent1")->statusTip(), opened);

    QCOMPARE(FileBytes(settingsFile()), bytes);
    QCOMPARE(ModeOf(settingsFile()), mode);
    QCOMPARE(mode & 0777, mode_t{0444});
}

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
