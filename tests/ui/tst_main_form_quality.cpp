// The fit-quality line below the two tables: n, R², the RMS residual and the
// largest residual of the shown fit, and how many digits of it are right.
// The expected figures are computed here from the points and the shown
// coefficients, in a way of their own (explicit powers, SS_tot from the sums
// of y and y²), not by the program's code.

#include "tst_main_form_support.h"

#include "core/number_text.h"
#include "tests/core/accurate_cases.h"
#include "ui/fit_quality_line.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>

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

}  // namespace

class TstMainFormQuality : public MainFormTest {
    Q_OBJECT

private slots:
    void init();

    void lineSitsInTheBandBelowTheTables();
    void sampleFiguresMatchAnIndependentComputation();
    void measuredAfterTheChartRepaint();
    void perfectFitEqualYAndFailure_data();
    void perfectFitEqualYAndFailure();
    void digitsWarnUnderTheProgramsArithmetic();
    void newEmptiesTheLine();
    void linkSwitchesToTheAccurateSolverForYears();
    void theSamplesRedDigitCountLeadsToTheAccurateSolver();
    void coefficientCellsTellTheirUncertainty();
    void centredCopyUnderTheAccurateSolver();
    void refusalForPowersOfXIsAFailureWithACentredForm();
    void lineSaysWhenShownCoefficientsCannotReproduceTheFit();

private:
    void loadCase(const char* family, const char* name);
    QLabel* line() { return Child<QLabel>(form_.get(), "lblFitQuality"); }
    // What the line says, as plain text with its blanks.
    QString lineText();
    // Lets the event loop work off what is queued: the repaint, then the line.
    void settle();
    void loadReference(const char* name);
};

void TstMainFormQuality::init() {
    NewShownForm();  // settles the settings folder before it is cleared
    OpenSettings()->clear();
    InstallRecorders();
    ShowForm();
    settle();
}

QString TstMainFormQuality::lineText() {
    return QTextDocumentFragment::fromHtml(line()->text())
        .toPlainText()
        .replace(QChar(0xA0), QLatin1Char(' '));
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
    SetPoints(
        *form_, static_cast<int>(xs.size()), [&](int i) { return xs[i - 1]; },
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

    // Long figures still fit on the line: the blanks between them narrow.
    FitReport longest;
    longest.measured = true;
    longest.quality = {1000, true, -0.0012345678L, 1.23456789e-18L, 1.23456789e-18L, 1000};
    longest.sharedDigits = 15;
    const QString rich = FitQualityRichText(longest, label->font(), label->width());
    const QString plain =
        QTextDocumentFragment::fromHtml(rich).toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
    QCOMPARE(
        plain,
        QStringLiteral("n=1000 R²=-0.0012345678 RMS=1.2346E-18 最大残差=1.2346E-18 (№1000) 一致桁数 15"));
    QVERIFY2(label->fontMetrics().horizontalAdvance(plain) <= label->width(),
             qPrintable(QString::number(label->fontMetrics().horizontalAdvance(plain))));
    // And the line's text renders in full: its last character is on screen.
    QVERIFY(lineText().endsWith(QStringLiteral("一致桁数 3")));
    QVERIFY(label->sizeHint().width() <= label->width());

    // With the link beside the longest figures the letters shrink a little
    // rather than the link being cut off, and the line stays one line.
    longest.sharedDigits = 0;
    longest.accurateFitsBetter = true;
    const QString withLink = FitQualityRichText(longest, label->font(), label->width());
    const QString shownBefore = label->text();
    label->setText(withLink);
    QVERIFY(QTextDocumentFragment::fromHtml(withLink).toPlainText().endsWith(
        QStringLiteral("高精度計算に切り替え")));
    QVERIFY2(label->sizeHint().width() <= label->width(),
             qPrintable(QString::number(label->sizeHint().width())));
    QVERIFY(label->sizeHint().height() <= label->height());
    // The plain figures keep the label's own size.
    QVERIFY(!rich.contains(QStringLiteral("font-size")));
    label->setText(shownBefore);
}

void TstMainFormQuality::sampleFiguresMatchAnIndependentComputation() {
    const Figures expected = Independent(form_->points());
    static const QRegularExpression pattern(
        QStringLiteral("^n=(\\d+)  R²=(\\S+)  RMS=(\\S+)  最大残差=(\\S+) \\(№(\\d+)\\)  一致桁数 (\\d+)$"));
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
    QTest::addColumn<QString>("typedY1");  // typed into y of point 1 at the end, if any
    QTest::addColumn<QString>("expected");

    QTest::newRow("points on a line") << QList<double>{0, 1, 2, 3} << QList<double>{1, 3, 5, 7} << QString()
                                      << QStringLiteral("n=4  R²=1  RMS=0  最大残差=0 (№1)  一致桁数 15");
    QTest::newRow("every y the same")
        << QList<double>{0, 1, 2} << QList<double>{5, 5, 5} << QString()
        << QStringLiteral(
               "n=3  R²=—  RMS=3.8917E-7  最大残差=4.3098E-7 (№3)  一致桁数 7  高精度計算に切り替え");
    QTest::newRow("a y beyond the fit's range: the fit fails")
        << QList<double>{0, 1, 2} << QList<double>{1, 2, 3} << QStringLiteral("1E4000")
        << QStringLiteral(
               "近似に失敗: 浮動小数点数のオーバーフロー  次数を下げるか、高精度計算に切り替えてください");
}

void TstMainFormQuality::perfectFitEqualYAndFailure() {
    QFETCH(QList<double>, xs);
    QFETCH(QList<double>, ys);
    QFETCH(QString, typedY1);
    QFETCH(QString, expected);
    SetPoints(
        *form_, static_cast<int>(xs.size()), [&](int i) { return xs[i - 1]; },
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
    QVERIFY2(lineText().contains(QRegularExpression(QStringLiteral(" 一致桁数 0 +高精度計算に切り替え$"))),
             qPrintable(lineText()));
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

void TstMainFormQuality::loadCase(const char* family, const char* name) {
    for (const test::AccurateCase& c : test::ReadAccurateCases(family)) {
        if (c.name != name) continue;
        std::vector<long double> xs, ys;
        for (int i = 0; i < c.PointCount(); ++i) {
            xs.push_back(ParseNumber(c.xTexts[static_cast<size_t>(i)]));
            ys.push_back(ParseNumber(c.yTexts[static_cast<size_t>(i)]));
        }
        SetPoints(
            *form_, c.PointCount(), [&](int i) { return xs[static_cast<size_t>(i - 1)]; },
            [&](int i) { return ys[static_cast<size_t>(i - 1)]; });
        Action(form_.get(), QStringLiteral("mnuDim%1").arg(c.degree).toLatin1().constData())->trigger();
        settle();
        return;
    }
    QFAIL(name);
}

// Years as x (2000 … 2010) at degree 3: the program's own arithmetic gives a
// curve nowhere near the points. The line offers the accurate solver as a
// link that the keyboard reaches; Enter on it switches once, leaving the
// data's Modified alone.
void TstMainFormQuality::linkSwitchesToTheAccurateSolverForYears() {
    loadCase("offset", "years_a_d3");
    QVERIFY(errors_.messages.isEmpty());
    QVERIFY(lineText().endsWith(QStringLiteral("高精度計算に切り替え")));
    QVERIFY(line()->text().contains(QStringLiteral("<a href=")));
    QVERIFY(line()->focusPolicy() & Qt::TabFocus);
    QVERIFY(line()->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);

    for (const bool modified : {false, true}) {
        ChangeState(*form_, [&](WorkingState& s) { s.Modified = modified; });
        QCOMPARE(form_->solver(), FitSolver::Standard);
        QSignalSpy changed(&form_->chartModel(), &chart::ChartModel::changed);
        // Ctrl+Tab leaves the result table for the link, selected: Enter follows it.
        ResultGrid(form_.get())->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(ResultGrid(form_.get()), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(line()));
        QTest::keyClick(line(), Qt::Key_Return);
        QCOMPARE(form_->solver(), FitSolver::Accurate);
        QVERIFY(Action(form_.get(), "mnuAccurate")->isChecked());
        QCOMPARE(changed.count(), 1);
        // Before the line is measured again, the old link must not switch back.
        QTest::keyClick(line(), Qt::Key_Return);
        QCOMPARE(form_->solver(), FitSolver::Accurate);
        QCOMPARE(form_->modified(), modified);
        settle();
        QVERIFY(!lineText().contains(QStringLiteral("切り替え")));
        QVERIFY(!(line()->focusPolicy() & Qt::TabFocus));
        QVERIFY(!line()->hasFocus());
        Action(form_.get(), "mnuAccurate")->trigger();
        settle();
    }
    QVERIFY(errors_.messages.isEmpty());
}

// The sample shares 3 digits with the accurate fit and leaves the same
// residual sum to eight digits: no offer to switch, but the red digit count
// is itself a link the keyboard reaches, drawn red, and Enter on it switches.
void TstMainFormQuality::theSamplesRedDigitCountLeadsToTheAccurateSolver() {
    QVERIFY(lineText().endsWith(QStringLiteral("一致桁数 3")));
    QVERIFY(!lineText().contains(QStringLiteral("切り替え")));
    QCOMPARE(line()->text().count(QStringLiteral("<a href=")), 1);
    QVERIFY(line()->focusPolicy() & Qt::TabFocus);
    QVERIFY(line()->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
    // The count is drawn red, not in the link colour.
    const QImage drawn = line()->grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
        }
    QVERIFY(red > 10);

    ResultGrid(form_.get())->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(ResultGrid(form_.get()), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(line()));
    QTest::keyClick(line(), Qt::Key_Return);
    QCOMPARE(form_->solver(), FitSolver::Accurate);
    QVERIFY(!form_->modified());
    settle();
    QVERIFY(!line()->text().contains(QStringLiteral("<a")));
    QVERIFY(!(line()->focusPolicy() & Qt::TabFocus));
    Action(form_.get(), "mnuAccurate")->trigger();
    settle();
    QVERIFY(errors_.messages.isEmpty());
}

// Each coefficient's tooltip gives its standard error and 95 % interval,
// also under the program's own arithmetic; past the degree there is none.
void TstMainFormQuality::coefficientCellsTellTheirUncertainty() {
    StringGrid* grid = ResultGrid(form_.get());
    auto tip = [&](int row) { return grid->model()->index(row - 1, 0).data(Qt::ToolTipRole).toString(); };
    for (int row = 1; row <= 6; ++row)
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^高精度計算の係数 A%1 = [0-9.E-]+、標準誤差 [0-9.E-]+、95% 信頼区間 "
                                    "[0-9.E-]+ ～ [0-9.E-]+$")
                         .arg(row - 1))
                     .match(tip(row))
                     .hasMatch(),
                 qPrintable(tip(row)));
    QVERIFY(tip(7).isEmpty() || tip(7) == grid->toolTip());
    // Three points at degree 2: nothing left to estimate the scatter from.
    SetPoints(*form_, {0, 1, 2}, {1, 3, 2});
    Action(form_.get(), "mnuDim2")->trigger();
    settle();
    QVERIFY(tip(1).startsWith(QStringLiteral("標準誤差 —, 95% 信頼区間 —\n")));
}

void TstMainFormQuality::centredCopyUnderTheAccurateSolver() {
    QAction* copy = Action(form_.get(), "pumCopyCentred");
    QCOMPARE(copy->text(), QStringLiteral("中心化した係数をコピー(&Z)"));
    QVERIFY(Child<QMenu>(form_.get(), "pumResolved")->actions().contains(copy));
    QVERIFY(!copy->isEnabled());
    Action(form_.get(), "mnuAccurate")->trigger();
    QVERIFY(copy->isEnabled());
    copy->trigger();
    const QStringList lines =
        QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3 + 6);
    QCOMPARE(lines[0], QStringLiteral("formula\ty = Σ b_k ((x − c)/s)^k"));
    QVERIFY(lines[1].startsWith(QStringLiteral("c\t")));
    QVERIFY(lines[2].startsWith(QStringLiteral("s\t")));
    QVERIFY(lines[8].startsWith(QStringLiteral("b5\t")));
    Action(form_.get(), "mnuAccurate")->trigger();
    QVERIFY(!copy->isEnabled());
}

// Smooth y at x = 1 + 1e-12 i: the polynomial is known in its own basis but
// not in powers of x. The error box says so and what to do; the centred
// form can still be copied.
void TstMainFormQuality::refusalForPowersOfXIsAFailureWithACentredForm() {
    Action(form_.get(), "mnuAccurate")->trigger();
    const test::AccurateCase c = test::ReadAccurateCases("refuse_mapping").front();
    loadCase("refuse_mapping", c.name.c_str());
    QVERIFY(!errors_.messages.isEmpty());
    QVERIFY(errors_.messages.last().contains(QStringLiteral("次数を下げてください")));
    QVERIFY(errors_.messages.last().contains(QStringLiteral("中心化した係数をコピー")));
    QAction* copy = Action(form_.get(), "pumCopyCentred");
    QVERIFY(copy->isEnabled());
    copy->trigger();
    const QStringList lines =
        QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3 + c.degree + 1);
    QCOMPARE(lines[1].section(QLatin1Char('\t'), 1).toDouble(), c.centre);
    QCOMPARE(lines[2].section(QLatin1Char('\t'), 1).toDouble(), c.scale);
}

// x near 1e9: the accurate fit is right, but its 15-digit coefficients of
// powers of x are not: the line says so in red, and its tooltip says why
// and what to copy instead.
void TstMainFormQuality::lineSaysWhenShownCoefficientsCannotReproduceTheFit() {
    Action(form_.get(), "mnuAccurate")->trigger();
    settle();
    QVERIFY(!lineText().contains(QStringLiteral("再現不可")));
    loadCase("offset", "near_1e9_d3");
    QVERIFY(errors_.messages.isEmpty());
    QVERIFY(lineText().endsWith(QStringLiteral("高精度計算  表示係数では再現不可")) ||
            lineText().endsWith(QStringLiteral("高精度計算 表示係数では再現不可")));
    QVERIFY(line()->toolTip().contains(QStringLiteral("中心化した係数をコピー")));
    QVERIFY(RedPixels(line()->grab().toImage()) > 20);
}

QTEST_MAIN(TstMainFormQuality)
#include "tst_main_form_quality.moc"
