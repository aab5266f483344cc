// 図をファイルに出力: the chart written as a PNG picture at twice the screen's
// pixels, or as an SVG or PDF drawing, through Qt's own save dialog; a file
// that cannot be written is named in the error, and Modified never changes.

#include "modal_answers.h"
#include "pdf_file.h"
#include "tst_main_form_support.h"

#include "../io/io_test_support.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

const QString kChartTitle = QStringLiteral("最小二乗法による近似式解析プログラム");

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The SVG as XML: whether it parses, its root element's attributes and the
// texts of its <text> elements.
struct SvgDocument {
    bool wellFormed = false;
    QString root;
    QXmlStreamAttributes rootAttributes;
    QStringList texts;

    explicit SvgDocument(const QByteArray& bytes) {
        QXmlStreamReader xml(bytes);
        QString text;
        bool inText = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (root.isEmpty()) {
                    root = xml.name().toString();
                    rootAttributes = xml.attributes();
                }
                if (xml.name() == QLatin1String("text")) {
                    inText = true;
                    text.clear();
                }
            } else if (xml.isCharacters() && inText) {
                text += xml.text();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("text")) {
                inText = false;
                texts << text.trimmed();
            }
        }
        wellFormed = !xml.hasError();
    }
};

}  // namespace

class TstMainFormExport : public MainFormTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialogAsSetUp();
    void writesEachFormat_data();
    void writesEachFormat();
    void chosenFileTypeGivesTheSuffix_data();
    void chosenFileTypeGivesTheSuffix();
    void failedWriteNamesTheFileAndKeepsIt();
    void cancelWritesNothing();
    void svgNamesTheFontThatLaidTheTextOut();
    void svgTitleLooksTheSameInAnotherViewer();

private:
    void MarkModified();
    QByteArray Export(const char* name);
    QSize ChartPixels() const { return Child<QWidget>(form_.get(), "Chart1")->contentsRect().size(); }

    std::unique_ptr<QTemporaryDir> dir_;
};

void TstMainFormExport::init() {
    InstallRecorders();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    ShowForm();
}

void TstMainFormExport::cleanup() {
    TearDownForm();
    dir_.reset();
}

void TstMainFormExport::MarkModified() {
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, 2, 1, QStringLiteral("81"));
    grid->closeInplaceEditor();
    QVERIFY(form_->modified());
}

void TstMainFormExport::dialogAsSetUp() {
    auto* dialog = Child<QFileDialog>(form_.get(), "ExportDialog1");
    QCOMPARE(dialog->windowTitle(), QStringLiteral("図をファイルに出力"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("png"));
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));

    QStringList items;
    ModalAnswers modal;
    modal.add(ModalAnswers::Run([&](QDialog* shown) {
        auto* combo = shown->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(combo);
        items = ComboItems(combo);
        QCOMPARE(combo->currentIndex(), 0);
        QTest::keyClick(shown, Qt::Key_Escape);
    }));
    Action(form_.get(), "mnuExport")->trigger();
    QCOMPARE(modal.seen(), QStringList{QStringLiteral("ExportDialog1")});
    QCOMPARE(items,
             (QStringList{QStringLiteral("PNG 画像(*.png)"), QStringLiteral("SVG 画像(*.svg)"),
                          QStringLiteral("PDF 文書(*.pdf)")}));
}

void TstMainFormExport::writesEachFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("modified");
    QTest::newRow("png") << "chart.png" << false;
    QTest::newRow("png, data changed") << "chart.png" << true;
    QTest::newRow("svg") << "chart.svg" << false;
    QTest::newRow("svg, data changed") << "chart.svg" << true;
    QTest::newRow("pdf") << "chart.pdf" << false;
    QTest::newRow("pdf, data changed") << "chart.pdf" << true;
}

void TstMainFormExport::writesEachFormat() {
    QFETCH(QString, name);
    QFETCH(bool, modified);
    if (modified) MarkModified();
    const QString path = dir_->filePath(name);

    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(path));
    Action(form_.get(), "mnuExport")->trigger();
    QVERIFY(modal.allUsed());
    QCOMPARE(modal.unexpected(), QStringList{});
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->modified(), modified);
    const QByteArray bytes = ReadAll(path);
    QVERIFY2(!bytes.isEmpty(), "nothing written");

    const QSize chart = ChartPixels();
    if (name.endsWith(QLatin1String(".png"))) {
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QCOMPARE(image.size(), chart * 2);
        // Twice the dots per inch of the screen, so it prints at the screen's size.
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 192);
        // The same chart as the screen's: a picture of the screen's drawing
        // doubled matches it closely away from the lettering.
        const QImage screen = Child<QWidget>(form_.get(), "Chart1")->grab().toImage();
        const QImage doubled =
            screen.copy(QRect(QPoint(1, 1), chart)).scaled(chart * 2).convertToFormat(image.format());
        int differing = 0;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7) {
                const QColor a = image.pixelColor(x, y), b = doubled.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                        std::abs(a.blue() - b.blue()) >
                    30)
                    ++differing;
            }
        const int sampled = ((image.height() + 6) / 7) * ((image.width() + 6) / 7);
        QVERIFY2(differing * 10 < sampled,
                 qPrintable(QStringLiteral("%1 of %2 differ").arg(differing).arg(sampled)));
    } else if (name.endsWith(QLatin1String(".svg"))) {
        const SvgDocument svg(bytes);
        QVERIFY(svg.wellFormed);
        QCOMPARE(svg.root, QStringLiteral("svg"));
        QCOMPARE(svg.rootAttributes.value(QLatin1String("viewBox")).toString(),
                 QStringLiteral("0 0 %1 %2").arg(chart.width()).arg(chart.height()));
        // The toolkit writes a run of text in pieces of one script each
        // (kanji, kana, Latin), one after the other.
        const QString allText = svg.texts.join(QString());
        QVERIFY2(allText.contains(kChartTitle), qPrintable(svg.texts.join(QLatin1Char('|'))));
        QVERIFY(allText.contains(QStringLiteral("入力x")));
        QVERIFY(allText.contains(QStringLiteral("出力y")));
        QVERIFY(!bytes.contains("<image"));  // vectors, no picture
        QVERIFY(QSvgRenderer(bytes).isValid());
    } else {
        QVERIFY(bytes.startsWith("%PDF-"));
        const Pdf pdf(bytes);
        QCOMPARE(pdf.pages(), 1);
        // The page is the chart's shape, at the screen's size.
        const QSizeF page = pdf.mediaBox();
        QVERIFY(qAbs(page.width() - chart.width() * 0.75) < 1);
        QVERIFY(qAbs(page.height() - chart.height() * 0.75) < 1);
        // Text and vectors, no picture.
        QVERIFY(pdf.drawing.contains("BT"));
        QVERIFY(pdf.text.contains("/ToUnicode"));  // the text can be selected and copied
        QVERIFY(!QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))
                     .match(QString::fromLatin1(pdf.text))
                     .hasMatch());
        QVERIFY(pdf.drawing.contains(" l\n") || pdf.drawing.contains(" l "));
    }
}

// A name without a suffix takes the chosen file type's; a name with one of
// the three suffixes is written in that format whatever type is chosen.
void TstMainFormExport::chosenFileTypeGivesTheSuffix_data() {
    QTest::addColumn<int>("downs");  // presses of the down key in the file-type list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("svg chosen") << 1 << "drawing"
                                << "drawing.svg" << QByteArray("<?xml");
    QTest::newRow("pdf chosen") << 2 << "drawing"
                                << "drawing.pdf" << QByteArray("%PDF-");
    QTest::newRow("png chosen") << 0 << "drawing"
                                << "drawing.png" << QByteArray("\x89PNG");
    QTest::newRow("suffix wins") << 0 << "drawing.PDF"
                                 << "drawing.PDF" << QByteArray("%PDF-");
}

void TstMainFormExport::chosenFileTypeGivesTheSuffix() {
    QFETCH(int, downs);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);

    ModalAnswers modal;
    modal.add(ModalAnswers::Run([&](QDialog* shown) {
        auto* combo = shown->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(combo);
        for (int i = 0; i < downs; ++i) QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), downs);
        ModalAnswers::TypeFileName(dir_->filePath(typed))(shown);
    }));
    Action(form_.get(), "mnuExport")->trigger();
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{written});
    QVERIFY(ReadAll(dir_->filePath(written)).startsWith(start));
}

void TstMainFormExport::failedWriteNamesTheFileAndKeepsIt() {
    const QString path = dir_->filePath(QStringLiteral("old.png"));
    test::WriteBytes(path.toStdString(), "old picture");
    MarkModified();

    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(path));
    modal.add(ModalAnswers::Click(QMessageBox::Yes));  // replace the existing file
    {
        const test::FileSizeLimit limit(64);
        Action(form_.get(), "mnuExport")->trigger();
    }
    QVERIFY(modal.allUsed());
    QCOMPARE(errors_.messages,
             QStringList{path + QStringLiteral(" に書き込めません\nファイルの大きさが上限を超えます")});
    QCOMPARE(test::ReadBytes(path.toStdString()), std::string("old picture"));
    QVERIFY(form_->modified());

    // The program goes on: the same export succeeds without the limit.
    modal.add(ModalAnswers::TypeFileName(path));
    modal.add(ModalAnswers::Click(QMessageBox::Yes));
    Action(form_.get(), "mnuExport")->trigger();
    QCOMPARE(errors_.messages.size(), 1);
    QVERIFY(ReadAll(path).startsWith("\x89PNG"));
}

QByteArray TstMainFormExport::Export(const char* name) {
    const QString path = dir_->filePath(QString::fromLatin1(name));
    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(path));
    Action(form_.get(), "mnuExport")->trigger();
    if (!modal.allUsed() || !errors_.messages.isEmpty()) return {};
    return ReadAll(path);
}

// Every text names the family it was laid out with, as the toolkit resolved
// the form's font, then a generic family, so another viewer sets it in the
// same font or in a like one.
void TstMainFormExport::svgNamesTheFontThatLaidTheTextOut() {
    const QByteArray bytes = Export("fonts.svg");
    QVERIFY(!bytes.isEmpty());
    const QString laidOutWith = QFontInfo(Child<QWidget>(form_.get(), "Chart1")->font()).family();
    QVERIFY(!laidOutWith.isEmpty());
    QVERIFY(laidOutWith != QStringLiteral("ＭＳ Ｐゴシック"));  // the substitute the screen uses
    // The family in force where each <text> element stands.
    QXmlStreamReader xml(bytes);
    QStringList inForce{QString()};
    QSet<QString> families;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            inForce << (a.hasAttribute(QLatin1String("font-family"))
                            ? a.value(QLatin1String("font-family")).toString()
                            : inForce.last());
            if (xml.name() == QLatin1String("text")) families.insert(inForce.last());
        } else if (xml.isEndElement()) {
            inForce.removeLast();
        }
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(families, QSet<QString>{QStringLiteral("'%1', sans-serif").arg(laidOutWith)});
    QVERIFY(QSvgRenderer(bytes).isValid());
}

// The SVG as librsvg draws it, beside the PNG export: the chart's title takes
// the same width in both, so other viewers set the text where the layout put
// it and nothing overlaps.
void TstMainFormExport::svgTitleLooksTheSameInAnotherViewer() {
    const QByteArray png = Export("title.png");
    const QByteArray svg = Export("title.svg");
    QVERIFY(!png.isEmpty() && !svg.isEmpty());
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("--zoom=2"), QStringLiteral("--format=png"),
                dir_->filePath(QStringLiteral("title.svg"))});
    QVERIFY2(rsvg.waitForFinished(60000),
             "rsvg-convert did not finish (scripts/deps.sh installs librsvg2-bin)");
    QCOMPARE(rsvg.exitCode(), 0);
    QImage drawnByOthers;
    QVERIFY(drawnByOthers.loadFromData(rsvg.readAllStandardOutput(), "PNG"));
    QImage drawnByUs;
    QVERIFY(drawnByUs.loadFromData(png, "PNG"));
    QCOMPARE(drawnByOthers.size(), drawnByUs.size());

    // The title's dark pixels in the band above the plot, left and right ends.
    const auto titleExtent = [](const QImage& image) {
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height() / 12; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair{left, right};
    };
    const auto [otherLeft, otherRight] = titleExtent(drawnByOthers);
    const auto [ourLeft, ourRight] = titleExtent(drawnByUs);
    QVERIFY2(ourRight - ourLeft > drawnByUs.width() / 4, "no title found in the PNG export");
    const QString sides = QStringLiteral("librsvg %1 ... %2, PNG %3 ... %4")
                              .arg(otherLeft)
                              .arg(otherRight)
                              .arg(ourLeft)
                              .arg(ourRight);
    QVERIFY2(std::abs(otherLeft - ourLeft) <= 4 && std::abs(otherRight - ourRight) <= 4, qPrintable(sides));
}

void TstMainFormExport::cancelWritesNothing() {
    ModalAnswers modal;
    modal.add(ModalAnswers::Key(Qt::Key_Escape));
    Action(form_.get(), "mnuExport")->trigger();
    QVERIFY(modal.allUsed());
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{});
    QVERIFY(!form_->modified());
}

QTEST_MAIN(TstMainFormExport)
#include "tst_main_form_export.moc"
