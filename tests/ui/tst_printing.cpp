// The print command: one landscape page holding the chart as vector drawing,
// on the printer the window keeps, and a clear error when there is no printer.

#include "tst_main_form_support.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>

#include <zlib.h>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

QByteArray Inflate(const QByteArray& data)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    QByteArray out;
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : QByteArray();
}

// A PDF file as far as these tests read it: its objects' dictionaries and the
// drawing operators of its streams, unpacked.
struct Pdf {
    QByteArray text;       // the file with every stream left out
    QByteArray drawing;    // the unpacked streams

    explicit Pdf(const QByteArray& file)
    {
        qsizetype at = 0;
        while (true) {
            const qsizetype start = file.indexOf("stream\n", at);
            if (start < 0) {
                text += file.mid(at);
                break;
            }
            const qsizetype end = file.indexOf("endstream", start);
            text += file.mid(at, start - at);
            const QByteArray raw = file.mid(start + 7, end - start - 7);
            const QByteArray unpacked = Inflate(raw);
            drawing += unpacked.isEmpty() ? raw : unpacked;
            drawing += '\n';
            at = end + 9;
        }
    }

    int pages() const
    {
        return static_cast<int>(QString::fromLatin1(text).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
    }
    QSizeF mediaBox() const
    {
        const auto m = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"))
                           .match(QString::fromLatin1(text));
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }
};

}  // namespace

class TstPrinting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void printsOneLandscapePageOfVectors_data();
    void printsOneLandscapePageOfVectors();
    void noPrinterIsAnErrorAndKeepsTheOrientation_data();
    void noPrinterIsAnErrorAndKeepsTheOrientation();

private:
    std::unique_ptr<TMainForm> form_;
    ErrorRecorder errors_;
    HandlerRecorder handlers_;
    QTemporaryDir dir_;
};

void TstPrinting::initTestCase()
{
    SetupFloatingPointEnvironment();
    QuietenOffscreenPlatform();
}

void TstPrinting::init()
{
    errors_.install();
    handlers_.install();
    form_ = NewShownForm();
}

void TstPrinting::cleanup()
{
    form_.reset();
    ErrorRecorder::uninstall();
    HandlerRecorder::uninstall();
}

void TstPrinting::printsOneLandscapePageOfVectors_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("menu") << "mnuPrint";
    QTest::newRow("tool button") << "tbtnPrint";
}

void TstPrinting::printsOneLandscapePageOfVectors()
{
    QFETCH(QString, command);
    const QString path = dir_.filePath(command + QStringLiteral(".pdf"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageOrientation(QPageLayout::Portrait);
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
    QVERIFY(!QRegularExpression(QStringLiteral("/Subtype\\s*/Image")).match(QString::fromLatin1(pdf.text)).hasMatch());
    QVERIFY(!pdf.drawing.contains(" Do"));   // no picture drawn from elsewhere
    QVERIFY(pdf.drawing.contains(" re\n") || pdf.drawing.contains(" re "));
    QVERIFY(pdf.drawing.contains(" l\n") || pdf.drawing.contains(" l "));
    QVERIFY(pdf.drawing.contains("BT"));
    // The measured points' blue and the curve's red are painted.
    QVERIFY2(QRegularExpression(QStringLiteral("(^|\\s)0 0 1 (rg|RG|scn|SCN)")).match(QString::fromLatin1(pdf.drawing)).hasMatch(),
             "no blue");
    QVERIFY2(QRegularExpression(QStringLiteral("(^|\\s)1 0 0 (rg|RG|scn|SCN)")).match(QString::fromLatin1(pdf.drawing)).hasMatch(),
             "no red");
}

void TstPrinting::noPrinterIsAnErrorAndKeepsTheOrientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::newRow("portrait") << int(QPageLayout::Portrait);
    QTest::newRow("landscape") << int(QPageLayout::Landscape);
}

void TstPrinting::noPrinterIsAnErrorAndKeepsTheOrientation()
{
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
