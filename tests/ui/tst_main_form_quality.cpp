// The fit-quality line below the two tables: n, R², the RMS residual and the
// largest residual of the shown fit, and how many digits of it are right.
// The expected figures are computed here from the points and the shown
// coefficients, in a way of their own (explicit powers, SS_tot from the sums
// of y and y²), not by the program's code.

#include "tst_main_form_support.h"

#include "core/number_text.h"
#include "ui/fit_quality_line.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextStream>

#include <cmath>
#include <vector>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

struct Figures {
    int n = 0;
    long double rSquared = 0;
    long double rms = 0;
    long double largest = 0;
    int largestPoint = 0;
};

// From the table's points and coefficients: each power multiplied out, the
// total sum of squares as sum y² - (sum y)² / n.
Figures Independent(const PointTable& t) {
    Figures f;
    f.n = t.ParamCount;
    long double ssRes = 0, sumY = 0, sumY2 = 0;
    for (int i = 1; i <= t.ParamCount; ++i) {
        long double p = 0;
        for (int k = 0; k < t.CoefCount; ++k) {
            long double power = 1;
            for (int j = 0; j < k; ++j) power *= t.X(i);
            p += t.Coef[k] * power;
        }
        const long double r = t.Y(i) - p;
        ssRes += r * r;
        sumY += t.Y(i);
        sumY2 += t.Y(i) * t.Y(i);
        if (std::fabs(r) > f.largest) {
            f.largest = std::fabs(r);
            f.largestPoint = i;
        }
    }
    f.rSquared = 1 - ssRes / (sumY2 - sumY * sumY / t.ParamCount);
    f.rms = std::sqrt(ssRes / t.ParamCount);
    return f;
}

bool Near(long double shown, long double expected, long double relative) {
    return std::fabs(shown - expected) <= relative * std::fabs(expected);
}

// Red as the warning draws it: clRed, anti-aliased at the edges.
int RedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) ++count;
        }
    return count;
}

}  // namespace

class TstMainFormQuality : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lineSitsInTheBandBelowTheTables();
    void sampleFiguresMatchAnIndependentComputation();
    void measuredAfterTheChartRepaint();
    void perfectFitEqualYAndFailure_data();
    void perfectFitEqualYAndFailure();
    void digitsWarnUnderTheProgramsArithmetic();
    void newEmptiesTheLine();

private:
    QLabel* line() { return Child<QLabel>(form_.get(), "lblFitQuality"); }
    // What the line says, as plain text with its blanks.
    QString lineText();
    // Lets the event loop work off what is queued: the repaint, then the line.
    void settle();
    void loadReference(const char* name);

    std::unique_ptr<TMainForm> form_;
    ErrorRecorder errors_;
};

void TstMainFormQuality::initTestCase() {
    SetupFloatingPointEnvironment();
    QuietenOffscreenPlatform();
}

void TstMainFormQuality::init() {
    NewShownForm();  // settles the settings folder before it is cleared
    OpenSettings()->clear();
    errors_.install();
    form_ = NewShownForm();
    settle();
}

void TstMainFormQuality::cleanup() {
    form_.reset();
    ErrorRecorder::uninstall();
}

QString TstMainFormQuality::lineText() {
    return QTextDocumentFragment::fromHtml(line()->text()).toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
}

void TstMainFormQuality::settle() {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

void TstMainFormQuality::loadReference(const char* name) {
    QFile file(QString::fromUtf8(ZORVELL_TEST_DATA "/reference-fits/") + QString::fromLatin1(name));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<long double> xs, ys;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString text = in.readLine();
        if (text.startsWith(QLatin1Char('#')) || text.trimmed().isEmpty()) continue;
        const QStringList fields = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        xs.push_back(ParseNumber(fields[0].toStdString()));
        ys.push_back(ParseNumber(fields[1].toStdString()));
    }
    SetPoints(*form_, static_cast<int>(xs.size()), [&](int i) { return xs[i - 1]; },
              [&](int i) { return ys[i - 1]; });
}

void TstMainFormQuality::lineSitsInTheBandBelowTheTables() {
    QLabel* label = line();
    const QRect place = label->geometry();
    QCOMPARE(label->parentWidget(), ParamGrid(form_.get())->parentWidget());
    // The described controls keep their places; the line spans both tables below them.
    QCOMPARE(ParamGrid(form_.get())->geometry(), QRect(8, 384, 281, 137));
    QCOMPARE(ResultGrid(form_.get())->geometry(), QRect(288, 384, 241, 137));
    QVERIFY(place.top() >= 384 + 137);
    QCOMPARE(place.left(), 8);
    QCOMPARE(place.right(), 288 + 241 - 1);
    QVERIFY2(place.bottom() < label->parentWidget()->height(), "inside the client area");
    QCOMPARE(form_->frameGeometry().size().height(), kLaidOutWindowHeight);
    QVERIFY(label->focusPolicy() == Qt::NoFocus);

    // Long figures still fit on the line: the blanks between them narrow.
    FitReport longest;
    longest.measured = true;
    longest.quality = {1000, true, -0.0012345678L, 1.23456789e-18L, 1.23456789e-18L, 1000};
    longest.sharedDigits = 15;
    const QString rich = FitQualityRichText(longest, label->fontMetrics(), label->width());
    const QString plain = QTextDocumentFragment::fromHtml(rich).toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
    QCOMPARE(plain, QStringLiteral("n=1000 R²=-0.0012345678 RMS=1.2346E-18 最大残差=1.2346E-18 (№1000) 一致桁数 15"));
    QVERIFY2(label->fontMetrics().horizontalAdvance(plain) <= label->width(),
             qPrintable(QString::number(label->fontMetrics().horizontalAdvance(plain))));
    // And the line's text renders in full: its last character is on screen.
    QVERIFY(lineText().endsWith(QStringLiteral("一致桁数 3")));
    QVERIFY(label->sizeHint().width() <= label->width());
}

void TstMainFormQuality::sampleFiguresMatchAnIndependentComputation() {
    const Figures expected = Independent(form_->points());
    static const QRegularExpression pattern(QStringLiteral(
        "^n=(\\d+)  R²=(\\S+)  RMS=(\\S+)  最大残差=(\\S+) \\(№(\\d+)\\)  一致桁数 (\\d+)$"));
    const QRegularExpressionMatch m = pattern.match(lineText());
    QVERIFY2(m.hasMatch(), qPrintable(lineText()));
    QCOMPARE(m.captured(1).toInt(), 8);
    QVERIFY(Near(ParseNumber(m.captured(2).toStdString()), expected.rSquared, 1e-8L));
    QVERIFY(Near(ParseNumber(m.captured(3).toStdString()), expected.rms, 1e-4L));
    QVERIFY(Near(ParseNumber(m.captured(4).toStdString()), expected.largest, 1e-4L));
    QCOMPARE(m.captured(5).toInt(), expected.largestPoint);
    // Against a figure worked out by hand as a plausibility check: the
    // sample's degree-5 fit leaves its largest residual at point 3.
    QCOMPARE(expected.largestPoint, 3);
    QVERIFY(expected.rSquared > 0.98L && expected.rSquared < 0.99L);
}

void TstMainFormQuality::measuredAfterTheChartRepaint() {
    // Records what the line said whenever the chart was painted.
    struct PaintWatch : QObject {
        QLabel* label = nullptr;
        QStringList linesAtPaint;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) linesAtPaint << label->text();
            return false;
        }
    } watch;
    watch.label = line();
    QWidget* chart = Child<QWidget>(form_.get(), "Chart1");
    chart->installEventFilter(&watch);

    const QString before = line()->text();
    Action(form_.get(), "mnuDim3")->trigger();
    // The command has returned: the table shows the new fit, the line not yet.
    QCOMPARE(ResultTexts(form_.get())[4], QStringLiteral("0"));
    QCOMPARE(line()->text(), before);
    settle();
    chart->removeEventFilter(&watch);
    QVERIFY(line()->text() != before);
    // The chart was repainted first, with the line still as it was.
    QVERIFY(!watch.linesAtPaint.isEmpty());
    QCOMPARE(watch.linesAtPaint.first(), before);

    // Typing: each keystroke refits, the line follows once things settle.
    TypeIntoCell(ParamGrid(form_.get()), 2, 1, QStringLiteral("81"));
    settle();
    const Figures expected = Independent(form_->points());
    QVERIFY(lineText().contains(QStringLiteral("(№%1)").arg(expected.largestPoint)));
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormQuality::perfectFitEqualYAndFailure_data() {
    QTest::addColumn<QList<double>>("xs");
    QTest::addColumn<QList<double>>("ys");
    QTest::addColumn<QString>("typedY1");   // typed into y of point 1 at the end, if any
    QTest::addColumn<QString>("expected");

    QTest::newRow("points on a line")
        << QList<double>{0, 1, 2, 3} << QList<double>{1, 3, 5, 7} << QString()
        << QStringLiteral("n=4  R²=1  RMS=0  最大残差=0 (№1)  一致桁数 15");
    QTest::newRow("every y the same")
        << QList<double>{0, 1, 2} << QList<double>{5, 5, 5} << QString()
        << QStringLiteral("n=3  R²=—  RMS=3.8917E-7  最大残差=4.3098E-7 (№3)  一致桁数 7");
    QTest::newRow("a y beyond the fit's range: the fit fails")
        << QList<double>{0, 1, 2} << QList<double>{1, 2, 3} << QStringLiteral("1E4000") << QString();
}

void TstMainFormQuality::perfectFitEqualYAndFailure() {
    QFETCH(QList<double>, xs);
    QFETCH(QList<double>, ys);
    QFETCH(QString, typedY1);
    QFETCH(QString, expected);
    SetPoints(*form_, static_cast<int>(xs.size()), [&](int i) { return xs[i - 1]; },
              [&](int i) { return ys[i - 1]; });
    Action(form_.get(), "mnuDim1")->trigger();
    settle();
    if (!typedY1.isEmpty()) {
        QVERIFY(!lineText().isEmpty());
        TypeIntoCell(ParamGrid(form_.get()), 2, 1, typedY1);
        settle();
    }
    QCOMPARE(lineText(), expected);
    QCOMPARE(line()->toolTip().isEmpty(), expected.isEmpty());
}

// Wampler1: y = 1 + x + ... + x^5 at x = 0 ... 20. The program's own
// arithmetic gets no digit of it right and the line says so in red; the
// accurate solver's coefficients are right and the line says which solver.
void TstMainFormQuality::digitsWarnUnderTheProgramsArithmetic() {
    loadReference("wampler1.txt");
    Action(form_.get(), "mnuDim5")->trigger();
    settle();
    QVERIFY2(lineText().endsWith(QStringLiteral("  一致桁数 0")), qPrintable(lineText()));
    QVERIFY(RedPixels(line()->grab().toImage()) > 20);
    QVERIFY(line()->toolTip().contains(QStringLiteral("単精度")));
    QVERIFY(line()->toolTip().contains(QStringLiteral("高精度計算")));

    Action(form_.get(), "mnuAccurate")->trigger();
    settle();
    QVERIFY2(lineText().endsWith(QStringLiteral("  高精度計算")), qPrintable(lineText()));
    QVERIFY(lineText().contains(QStringLiteral("R²=1  RMS=0  最大残差=0 (№1)")));
    QCOMPARE(RedPixels(line()->grab().toImage()), 0);
    QVERIFY(!line()->toolTip().contains(QStringLiteral("単精度")));

    // Enough digits: the count shows without the warning's colour.
    Action(form_.get(), "mnuAccurate")->trigger();
    SetPoints(*form_, {0, 1, 2, 3}, {1, 3, 5, 7});
    Action(form_.get(), "mnuDim1")->trigger();
    settle();
    QVERIFY(lineText().endsWith(QStringLiteral("  一致桁数 15")));
    QCOMPARE(RedPixels(line()->grab().toImage()), 0);
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormQuality::newEmptiesTheLine() {
    QVERIFY(!lineText().isEmpty());
    Action(form_.get(), "mnuNew")->trigger();
    settle();
    QCOMPARE(lineText(), QString());
    // The next fit fills it again.
    TypeIntoCell(ParamGrid(form_.get()), 1, 2, QStringLiteral("1"));
    settle();
    QVERIFY(lineText().startsWith(QStringLiteral("n=2  R²=—")));
}

QTEST_MAIN(TstMainFormQuality)
#include "tst_main_form_quality.moc"
