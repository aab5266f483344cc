// The application object as the program starts it: the toolkit takes none of
// its own command-line options, and its texts (editor menus, dialog buttons,
// the file list's sizes, types and dates) are Japanese like the rest of the
// window, also without a Japanese locale in the environment, while the
// program's figures stay free of any locale.

#include "tst_main_form_support.h"

#include "ui/application.h"
#include "ui/file_filter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QTreeView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QWindow>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

class TstApplication : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void toolkitOptionsOnTheCommandLineAreNotTaken();
    void toolkitTextsAreJapanese_data();
    void toolkitTextsAreJapanese();
    void missingTranslationIsNoError();
    void fileListIsJapaneseAndUncut();
    void figuresTakeNothingFromTheLocale();
    void desktopFileNameIsTheMenuEntry();
};

void TstApplication::initTestCase() {
    SetupFloatingPointEnvironment();
    QuietenOffscreenPlatform();
}

void TstApplication::toolkitOptionsOnTheCommandLineAreNotTaken() {
    // main() below started the application with "-reverse", "-qwindowtitle"
    // and "-style": none of them has an effect.
    QCOMPARE(QApplication::arguments(), QStringList{QStringLiteral("zorvell")});
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QVERIFY(QApplication::style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0);

    const std::unique_ptr<TMainForm> form = NewShownForm();
    QVERIFY(!form->isRightToLeft());
    QCOMPARE(form->windowTitle(), QStringLiteral("Zorvell Version 1.01"));
    QCOMPARE(form->windowHandle()->title(), QStringLiteral("Zorvell Version 1.01"));
    // Not mirrored: the check box stays left of the degree box.
    QVERIFY(Child<QWidget>(form.get(), "chk3D")->x() < DegreeCombo(form.get())->x());
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Zorvell"));
}

void TstApplication::toolkitTextsAreJapanese_data() {
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");
    QTest::newRow("undo") << "&Undo"
                          << "元に戻す(&U)";
    QTest::newRow("cut") << "Cu&t"
                         << "切り取り(&T)";
    QTest::newRow("copy") << "&Copy"
                          << "コピー(&C)";
    QTest::newRow("paste") << "&Paste"
                           << "貼り付け(&P)";
    QTest::newRow("select all") << "Select All"
                                << "すべてを選択";
}

void TstApplication::toolkitTextsAreJapanese() {
    QFETCH(QString, english);
    QFETCH(QString, japanese);

    // The context menu of a cell editor, as the user opens it.
    QLineEdit editor;
    editor.setText(QStringLiteral("12.5"));
    const std::unique_ptr<QMenu> menu(editor.createStandardContextMenu());
    QStringList captions;
    for (const QAction* action : menu->actions()) captions << action->text().section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(captions.contains(japanese), qPrintable(captions.join(QLatin1Char('|'))));
    QVERIFY(!captions.contains(english));

    // The buttons of the message and colour dialogs.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

void TstApplication::missingTranslationIsNoError() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // Whatever the toolkit would say about it is recorded here.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages << message; });
    const bool fromEmptyFolder = InstallToolkitTranslation(QStringLiteral("qtbase"), empty.path());
    const bool unknown = InstallToolkitTranslation(QStringLiteral("no_such_catalogue"));
    qInstallMessageHandler(previous);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QVERIFY(!fromEmptyFolder);
    QVERIFY(!unknown);

    // The texts loaded at start-up stay.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

void TstApplication::fileListIsJapaneseAndUncut() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("measured.csv"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(QByteArray(407, '1')), qint64(407));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("older")));

    std::unique_ptr<QFileDialog> dialog(NewFileDialog(nullptr, "OpenDialog1", QStringLiteral("t"),
                                                      QString::fromUtf8(kDataFileFilter),
                                                      QStringLiteral("csv")));
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setDirectory(dir.path());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view && view->isVisible());
    // The folder is listed in the background.
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
    QTest::qWait(50);  // and the columns sized to what it found

    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QMap<QString, QStringList> rows;  // name -> size, type, date as shown
    for (int row = 0; row < 2; ++row) {
        const QString name = view->model()->index(row, 0, view->rootIndex()).data().toString();
        for (int col = 1; col <= 3; ++col) {
            const QString text = view->model()->index(row, col, view->rootIndex()).data().toString();
            rows[name] << text;
            // Nothing cut off: the column holds the text and the margins the
            // style draws beside it.
            const int margins =
                2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            QVERIFY2(view->fontMetrics().horizontalAdvance(text) + margins <= view->columnWidth(col),
                     qPrintable(QStringLiteral("%1 in %2 pixels").arg(text).arg(view->columnWidth(col))));
        }
    }
    const QStringList measured = rows.value(QStringLiteral("measured.csv"));
    QCOMPARE(measured.value(0), QStringLiteral("407 バイト"));
    QVERIFY2(measured.value(1).contains(QStringLiteral("ドキュメント")), qPrintable(measured.value(1)));
    QCOMPARE(measured.value(2), japanese.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
    QVERIFY2(measured.value(2).contains(QLatin1Char('/')),
             qPrintable(measured.value(2)));  // "2024/12/16 9:05"
    QCOMPARE(rows.value(QStringLiteral("older")).value(1), QStringLiteral("フォルダー"));
    for (const QStringList& texts : rows)
        for (const QString& text : texts)
            QVERIFY2(
                !text.contains(QRegularExpression(QStringLiteral("bytes|Folder|document|[A-Z][a-z][a-z] "))),
                qPrintable(text));
}

// The program's default locale is Japanese, which groups digits in its own
// number texts ("1,234,567.5"); the figures the window shows take nothing
// from it.
void TstApplication::figuresTakeNothingFromTheLocale() {
    QCOMPARE(QLocale().language(), QLocale::Japanese);
    QCOMPARE(QLocale().toString(1234567), QStringLiteral("1,234,567"));

    const std::unique_ptr<TMainForm> form = NewShownForm();
    SetPoints(
        *form, 6, [](int i) { return 1234.5 * i; }, [](int i) { return -2500000.25 * i + i * i; });
    // a line: the single-precision sums of higher powers would overflow
    ChangeState(*form, [](WorkingState& s) { s.Points.CoefCount = 2; });
    form->Recalculate();
    QStringList figures;
    for (int row = 1; row <= 6; ++row)
        figures << ParamGrid(form.get())->cell(1, row) << ParamGrid(form.get())->cell(2, row);
    figures << ResultTexts(form.get());
    QCOMPARE(figures.at(0), QStringLiteral("1234.5"));
    QCOMPARE(figures.at(1), QStringLiteral("-2499999.25"));
    auto* line = Child<QLabel>(form.get(), "lblFitQuality");
    QTRY_VERIFY(!line->text().isEmpty());
    figures << line->text();
    for (const QString& figure : figures)
        QVERIFY2(!figure.contains(QLatin1Char(',')) && !figure.contains(QChar(0x3001)), qPrintable(figure));
}

void TstApplication::desktopFileNameIsTheMenuEntry() {
    // A Wayland desktop finds the window's name and icon in the menu entry
    // whose file name the application gives; the AppStream entry has the
    // same name.
    const QString id = QGuiApplication::desktopFileName();
    QCOMPARE(id, QStringLiteral("io.github.zorvell.Zorvell"));
    const QString desktop = QStringLiteral(ZORVELL_TEST_DATA "/../../resources/desktop/");
    QVERIFY2(QFileInfo::exists(desktop + id + QStringLiteral(".desktop")), qPrintable(id));
    QVERIFY2(QFileInfo::exists(desktop + id + QStringLiteral(".metainfo.xml")), qPrintable(id));
}

int main(int argc, char** argv) {
    // As on a server or from a launcher without a Japanese locale.
    for (const char* variable : {"LANG", "LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LANGUAGE"})
        qunsetenv(variable);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The command line a user might type: toolkit options the program must ignore.
    char name[] = "zorvell";
    char reverse[] = "-reverse";
    char titleOption[] = "-qwindowtitle";
    char title[] = "X";
    char styleOption[] = "-style";
    char style[] = "windows";
    char* commandLine[] = {name, reverse, titleOption, title, styleOption, style, nullptr};
    const std::unique_ptr<QApplication> app = NewApplication(6, commandLine);
    SetUpApplication(*app);

    TstApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
