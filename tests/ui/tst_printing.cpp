// The print command: one landscape page holding the chart as vector drawing,
// on the printer the window keeps, and a clear error when there is no printer.

#include "pdf_file.h"
#include "tst_main_form_support.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

class TstPrinting : public MainFormTest {
    Q_OBJECT

private slots:
    void printsOneLandscapePageOfVectors_data();
    void printsOneLandscapePageOfVectors();
    void noPrinterIsAnErrorAndKeepsTheOrientation_data();
    void noPrinterIsAnErrorAndKeepsTheOrientation();

private:
    QTemporaryDir dir_;
};

void TstPrinting::printsOneLandscapePageOfVectors_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("colourMode");  // what the printer states of itself
    QTest::newRow("menu") << "mnuPrint" << int(QPrinter::Color);
    QTest::newRow("tool button") << "tbtnPrint" << int(QPrinter::Color);
    // A printer that does not state that it prints colour still gets colour.
    QTest::newRow("menu, printer in grey") << "mnuPrint" << int(QPrinter::GrayScale);
}

void TstPrinting::printsOneLandscapePageOfVectors() {
    QFETCH(QString, command);
    QFETCH(int, colourMode);
    const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setColorMode(QPrinter::ColorMode(colourMode));
    form_->setPrinter(std::move(printer));

    if (command.startsWith(QLatin1String("tbtn"))) {
        auto* bar = Child<QToolBar>(form_.get(), "ToolBar1");
        QTest::mouseClick(bar->widgetForAction(Action(form_.get(), "tbtnPrint")), Qt::LeftButton);
    } else {
        Action(form_.get(), "mnuPrint")->trigger();
    }
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    QCOMPARE(QString::fromLatin1(handlers_.last), QStringLiteral("mnuPrintClick"));
    // The printer is left in the orientation it had.
    QCOMPARE(form_->printer().pageLayout().orientation(), QPageLayout::Portrait);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Pdf pdf(file.readAll());
    QCOMPARE(pdf.pages(), 1);
    const QSizeF page = pdf.mediaBox();
    QVERIFY2(page.width() > page.height(), "the page is not landscape");
    // The document's name, in UTF-16 up to the closing parenthesis.
    QVERIFY(pdf.text.contains(QByteArray::fromHex("00430068006100720074003129")));
    // Vectors and text, no bitmap.
    QVERIFY(!QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))
                 .match(QString::fromLatin1(pdf.text))
                 .hasMatch());
    QVERIFY(!pdf.drawing.contains(" Do"));  // no picture drawn from elsewhere
    QVERIFY(pdf.drawing.contains(" re\n") || pdf.drawing.contains(" re "));
    QVERIFY(pdf.drawing.contains(" l\n") || pdf.drawing.contains(" l "));
    QVERIFY(pdf.drawing.contains("BT"));
    // The measured points' blue and the curve's red are painted.
    QVERIFY2(QRegularExpression(QStringLiteral("(^|\\s)0 0 1 (rg|RG|scn|SCN)"))
                 .match(QString::fromLatin1(pdf.drawing))
                 .hasMatch(),
             "no blue");
    QVERIFY2(QRegularExpression(QStringLiteral("(^|\\s)1 0 0 (rg|RG|scn|SCN)"))
                 .match(QString::fromLatin1(pdf.drawing))
                 .hasMatch(),
             "no red");
}

void TstPrinting::noPrinterIsAnErrorAndKeepsTheOrientation_data() {
    QTest::addColumn<int>("orientation");
    QTest::newRow("portrait") << int(QPageLayout::Portrait);
    QTest::newRow("landscape") << int(QPageLayout::Landscape);
}

void TstPrinting::noPrinterIsAnErrorAndKeepsTheOrientation() {
    QFETCH(int, orientation);
    // What the toolkit gives the window when the system has no printer: a
    // printer with nowhere to print to.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString());
    printer->setPageOrientation(QPageLayout::Orientation(orientation));
    QPrinter* kept = printer.get();
    form_->setPrinter(std::move(printer));

    Action(form_.get(), "mnuPrint")->trigger();
    QCOMPARE(errors_.messages.size(), 1);
    QVERIFY2(errors_.messages.first().contains(QStringLiteral("プリンタがインストールされていません")),
             qPrintable(errors_.messages.first()));
    QCOMPARE(&form_->printer(), kept);
    QCOMPARE(int(kept->pageLayout().orientation()), orientation);

    // The program goes on: another command works, and printing can be tried again.
    Action(form_.get(), "mnuGrdColorDefault")->trigger();
    QCOMPARE(QString::fromLatin1(handlers_.last), QStringLiteral("mnuGrdColorDefaultClick"));
    Action(form_.get(), "mnuPrint")->trigger();
    QCOMPARE(errors_.messages.size(), 2);
}

QTEST_MAIN(TstPrinting)
#include "tst_printing.moc"
