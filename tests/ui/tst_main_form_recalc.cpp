// The recalculation as the window shows it: the result table and the chart
// hold what the view pipeline computes for the same state, the axes accept
// every new range, and one recalculation repaints once.

#include "tst_main_form_support.h"

#include "ui/up_down.h"

#include <QSignalSpy>

#include <algorithm>
#include <cmath>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

using Values = QList<double>;

// QTest::addColumn and QFETCH pass the expected range through QVariant, so the type has to be
// known to the meta-type system. The macro specialises a Qt template, which is why it stands at
// global scope and spells the type in full.
Q_DECLARE_METATYPE(zorvell::ViewRange)

class TstMainFormRecalc : public MainFormTest {
    Q_OBJECT

private slots:
    // Qt Test finds a data function by name, the test's name plus "_data", and runs the test once
    // for each row it adds. Renaming one of a pair without the other leaves QFETCH with no data.
    void windowShowsTheViewResult_data();
    void windowShowsTheViewResult();
    void axesAcceptEveryNewRange_data();
    void axesAcceptEveryNewRange();
    void oneRecalculationRepaintsTheChartOnce();
    void recalculatingTwiceGivesTheSamePicture();

private:
    void setMargins(int xMin, int xMax, int yMin, int yMax);
    void loadPoints(const Values& xs, const Values& ys);
    void checkAxes(const ViewRange& expected);
};

void TstMainFormRecalc::setMargins(int xMin, int xMax, int yMin, int yMax) {
    // Braces refuse a narrowing conversion from int, hence the casts. The positions used here run
    // from 0 to 4950 and fit into 16 bits.
    form_->document().SetMargins({static_cast<std::int16_t>(xMin), static_cast<std::int16_t>(xMax),
                                  static_cast<std::int16_t>(yMin), static_cast<std::int16_t>(yMax)});
}

// An empty list keeps the sample data.
void TstMainFormRecalc::loadPoints(const Values& xs, const Values& ys) {
    if (xs.isEmpty()) {
        // The sample data are loaded afresh, not just left alone, so this also works after a call
        // that put other points in.
        ChangeState(*form_, [](WorkingState& s) {
            s.Points.LoadDefaultData();
            s.WritePointTexts();
        });
        return;
    }
    // SetPoints counts points from 1 and the lists from 0. Only the length of xs is looked at: ys
    // must hold at least as many values.
    SetPoints(
        *form_, static_cast<int>(xs.size()), [&](int i) { return xs[i - 1]; },
        [&](int i) { return ys[i - 1]; });
}

// The tolerance is relative for large values and absolute below 1: an expected -2.5e6 may be off
// by 0.0025, an expected 0 by 1e-9. A NaN fails, since no comparison with it is true.
static bool Near(double actual, double expected) {
    return std::fabs(actual - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

// The check macros return from this function only, so after a failure here the calling test still
// runs its remaining lines, though it is already marked as failed.
void TstMainFormRecalc::checkAxes(const ViewRange& expected) {
    const chart::Axis& x = form_->chartModel().bottomAxis();
    const chart::Axis& y = form_->chartModel().leftAxis();
    // Seventeen significant digits identify a double completely, so a failure message shows even a
    // difference in the last place.
    QVERIFY2(Near(x.minimum(), expected.xMin), qPrintable(QString::number(x.minimum(), 'g', 17)));
    QVERIFY2(Near(x.maximum(), expected.xMax), qPrintable(QString::number(x.maximum(), 'g', 17)));
    QVERIFY2(Near(y.minimum(), expected.yMin), qPrintable(QString::number(y.minimum(), 'g', 17)));
    QVERIFY2(Near(y.maximum(), expected.yMax), qPrintable(QString::number(y.maximum(), 'g', 17)));
    // The axes hold exactly the computed view range.
    const ViewRange view = form_->viewRange();
    QCOMPARE(x.minimum(), double(view.xMin));
    QCOMPARE(x.maximum(), double(view.xMax));
    QCOMPARE(y.minimum(), double(view.yMin));
    QCOMPARE(y.maximum(), double(view.yMax));
}

void TstMainFormRecalc::windowShowsTheViewResult_data() {
    QTest::addColumn<Values>("xs");  // empty: the sample data
    QTest::addColumn<QList<int>>("positions");  // udXMin, udXMax, udYMin, udYMax
    QTest::addColumn<int>("degree");

    // The two minimum positions count down from 4950 and the two maximum positions up from 0: 4900
    // and 50 both mean a margin of 50 %, 4950 and 0 mean none.
    const QList<int> startUp = {4900, 50, 4900, 50};
    const QList<int> none = {4950, 0, 4950, 0};
    QTest::newRow("start-up") << Values{} << startUp << 5;
    QTest::newRow("no margins, degree 2") << Values{} << none << 2;
    QTest::newRow("widest, degree 7") << Values{} << QList<int>{0, 4950, 0, 4950} << 7;
    QTest::newRow("margins on one side each") << Values{} << QList<int>{4850, 100, 4900, 0} << 3;
    // 100 curve samples: the hundredth step lands just past x = 10.
    QTest::newRow("0 ... 10, no margins") << Values{0, 10} << none << 1;
    // Both points lie at x = 4 with y = 0 and y = 2, so the x range has no width while the y range
    // has one.
    QTest::newRow("one x only") << Values{4, 4} << none << 1;
}

// The window shows exactly the view pipeline's result for its state.
void TstMainFormRecalc::windowShowsTheViewResult() {
    QFETCH(Values, xs);
    QFETCH(QList<int>, positions);
    QFETCH(int, degree);

    Values ys;
    // The values are 0, 2, 4 and so on. For the sample data the list stays empty, and loadPoints
    // does not look at it.
    for (int i = 0; i < xs.size(); ++i) ys << i * 2.0;
    loadPoints(xs, ys);
    setMargins(positions[0], positions[1], positions[2], positions[3]);
    ChangeState(
        *form_,
        [&](WorkingState& s) {
            // A polynomial of degree n has n + 1 coefficients, so the start-up row's degree 5 asks
            // for 6.
            s.Points.CoefCount = degree + 1;
            ClampCoefCount(s.Points, CoefLimit(s.Points));  // as the degree command lowers it
        },
        true);
    QVERIFY(errors_.messages.isEmpty());

    // The pipeline runs a second time on a copy of the window's state, with the window's own
    // solver and options. Any difference found below therefore comes from how the window shows the
    // result, not from other input.
    auto state = std::make_unique<WorkingState>(form_->state());
    auto expected = std::make_unique<Recalculation>();
    zorvell::Recalculate(*state, *expected, form_->solver(), form_->viewOptions());
    QVERIFY(!expected->failure);
    // The coefficient texts, range, points and curve compared below are only worth comparing if
    // the run got as far as the curve.
    QCOMPARE(expected->completed, RecalcStage::Curve);

    QStringList texts;
    for (const auto& text : expected->coefText) texts << QString::fromLatin1(text);
    QCOMPARE(ResultTexts(form_.get()), texts);

    const chart::Axis& x = form_->chartModel().bottomAxis();
    const chart::Axis& y = form_->chartModel().leftAxis();
    QCOMPARE(x.minimum(), double(expected->range.xMin));
    QCOMPARE(x.maximum(), double(expected->range.xMax));
    QCOMPARE(y.minimum(), double(expected->range.yMin));
    QCOMPARE(y.maximum(), double(expected->range.yMax));

    // The series keep their points in ascending x order.
    auto sorted = [](const PlotPoint* points, int count) {
        QList<QPointF> list;
        for (int i = 0; i < count; ++i) list << QPointF(points[i].x, points[i].y);
        // Points with the same x must stay in input order, as in the row "one x only" with (4, 0)
        // and (4, 2). A plain std::sort could swap them and fail the comparison.
        std::stable_sort(list.begin(), list.end(),
                         [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        return list;
    };
    QCOMPARE(SeriesPoints(form_->measuredSeries()), sorted(expected->points, expected->pointCount));
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), sorted(expected->curve, expected->curveCount));
}

void TstMainFormRecalc::axesAcceptEveryNewRange_data() {
    QTest::addColumn<Values>("oldXs");
    QTest::addColumn<Values>("oldYs");
    QTest::addColumn<Values>("newXs");
    QTest::addColumn<Values>("newYs");
    QTest::addColumn<ViewRange>("expected");

    // Start-up margins of 50 %; the sample data show x -7 ... 13, y -96 ... 248.
    const Values sample;
    // A margin is a share of the data's width: x spans 100, so 50 is added at each end, giving
    // -1050 ... -850. The new maximum lies below the old minimum -7, so an axis given its maximum
    // first would pass through a reversed range.
    QTest::newRow("wholly below") << sample << sample << Values{-1000, -900} << Values{-5000, -4000}
                                  << ViewRange{-1050, -850, -5500, -3500};
    // The opposite case: the new minimum 500 lies above the old maximum 13, so here setting the
    // minimum first would reverse the range.
    QTest::newRow("wholly above") << sample << sample << Values{1000, 2000} << Values{5000, 6000}
                                  << ViewRange{500, 2500, 4500, 6500};
    QTest::newRow("overlapping") << sample << sample << Values{5, 50} << Values{100, 300}
                                 << ViewRange{-17.5, 72.5, 0, 400};
    QTest::newRow("inside") << sample << sample << Values{0, 2} << Values{0, 20} << ViewRange{-1, 3, -10, 30};
    // Half of a zero width is zero, so the range stays a single value and minimum and maximum are
    // equal.
    QTest::newRow("zero width, inside")
        << sample << sample << Values{3, 3} << Values{7, 7} << ViewRange{3, 3, 7, 7};
    QTest::newRow("zero width, below")
        << sample << sample << Values{-50, -50} << Values{-500, -500} << ViewRange{-50, -50, -500, -500};
    QTest::newRow("zero width, above")
        << sample << sample << Values{50, 50} << Values{500, 500} << ViewRange{50, 50, 500, 500};
    QTest::newRow("from zero width to below it") << Values{3, 3} << Values{7, 7} << Values{-10, -5}
                                                 << Values{-20, -10} << ViewRange{-12.5, -2.5, -25, -5};
    QTest::newRow("from zero width to above it")
        << Values{3, 3} << Values{7, 7} << Values{10, 20} << Values{20, 40} << ViewRange{5, 25, 10, 50};
    QTest::newRow("from zero width to around it")
        << Values{3, 3} << Values{7, 7} << Values{0, 6} << Values{0, 14} << ViewRange{-3, 9, -7, 21};
    QTest::newRow("from far above to far below")
        << Values{1e6, 2e6} << Values{1e6, 2e6} << Values{-2e6, -1e6} << Values{-2e6, -1e6}
        << ViewRange{-2.5e6, -0.5e6, -2.5e6, -0.5e6};
    // Data from -10 to -8 get a margin of 1 and end at -7, just where the old x range began; y
    // likewise ends at -96. Equal limits are the border case between overlapping and wholly below.
    QTest::newRow("new maximum on the old minimum")
        << sample << sample << Values{-10, -8} << Values{-102, -98} << ViewRange{-11, -7, -104, -96};
}

void TstMainFormRecalc::axesAcceptEveryNewRange() {
    QFETCH(Values, oldXs);
    QFETCH(Values, oldYs);
    QFETCH(Values, newXs);
    QFETCH(Values, newYs);
    QFETCH(ViewRange, expected);

    // Behind the error boundary, so a refused axis change would show as a message.
    loadPoints(oldXs, oldYs);
    // This first run brings the axes to the old range, the starting point from which the second
    // run has to move them.
    RunHandler(form_.get(), [this] { form_->Recalculate(); });
    loadPoints(newXs, newYs);
    RunHandler(form_.get(), [this] { form_->Recalculate(); });
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    checkAxes(expected);
    // Points that coincide, as in the zero-width rows, still count one by one. Every row must name
    // its new points: an empty newXs would load the sample data and not match a size of 0.
    QCOMPARE(form_->measuredSeries().count(), newXs.size());
}

void TstMainFormRecalc::oneRecalculationRepaintsTheChartOnce() {
    QSignalSpy changed(&form_->chartModel(), &chart::ChartModel::changed);
    form_->Recalculate();
    QCOMPARE(changed.count(), 1);

    // A keystroke's recalculation too.
    changed.clear();
    // The text is a single character on purpose: the count of 1 is meant for one keystroke, and a
    // longer text would be several.
    TypeIntoCell(ParamGrid(form_.get()), 2, 2, QStringLiteral("4"));
    QCOMPARE(changed.count(), 1);
}

// The picture on show from start-up is the reference. A recalculation that added to the series or
// the table, where it should replace them, would differ from it after the first or second call.
void TstMainFormRecalc::recalculatingTwiceGivesTheSamePicture() {
    const QStringList results = ResultTexts(form_.get());
    const QList<QPointF> curve = SeriesPoints(form_->calculatedSeries());
    const QList<QPointF> measured = SeriesPoints(form_->measuredSeries());
    form_->Recalculate();
    form_->Recalculate();
    QCOMPARE(ResultTexts(form_.get()), results);
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), curve);
    QCOMPARE(SeriesPoints(form_->measuredSeries()), measured);
}

QTEST_MAIN(TstMainFormRecalc)
#include "tst_main_form_recalc.moc"
