// The application object as the program starts it: the toolkit takes none of
// its own command-line options, and its texts (editor menus, dialog buttons)
// are Japanese like the rest of the window.

#include "tst_main_form_support.h"

#include "ui/application.h"

#include <QApplication>
#include <QDialogButtonBox>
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
};

void TstApplication::initTestCase()
{
    SetupFloatingPointEnvironment();
    QuietenOffscreenPlatform();
}

void TstApplication::toolkitOptionsOnTheCommandLineAreNotTaken()
{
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

void TstApplication::toolkitTextsAreJapanese_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");
    QTest::newRow("undo") << "&Undo" << "元に戻す(&U)";
    QTest::newRow("cut") << "Cu&t" << "切り取り(&T)";
    QTest::newRow("copy") << "&Copy" << "コピー(&C)";
    QTest::newRow("paste") << "&Paste" << "貼り付け(&P)";
    QTest::newRow("select all") << "Select All" << "すべてを選択";
}

void TstApplication::toolkitTextsAreJapanese()
{
    QFETCH(QString, english);
    QFETCH(QString, japanese);

    // The context menu of a cell editor, as the user opens it.
    QLineEdit editor;
    editor.setText(QStringLiteral("12.5"));
    const std::unique_ptr<QMenu> menu(editor.createStandardContextMenu());
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << action->text().section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(captions.contains(japanese), qPrintable(captions.join(QLatin1Char('|'))));
    QVERIFY(!captions.contains(english));

    // The buttons of the message and colour dialogs.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

void TstApplication::missingTranslationIsNoError()
{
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

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
