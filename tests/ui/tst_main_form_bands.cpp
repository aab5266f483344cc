// 信頼帯 and 残差表示 in the 表示 menu: the 95 % bands around the curve and
// the residual view. Both are view settings: off at first, no undo steps,
// and only the bands are remembered for the next run.

#include "tst_main_form_support.h"

#include "chart/chart_layout.h"
#include "chart/chart_widget.h"
#include "core/fit_quality.h"
#include "ui/settings.h"

#include <QCheckBox>
#include <QTextDocumentFragment>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

// Switches the band and residual items on a live form and reads the outcome from the chart model,
// its legend, the left axis, the fit-quality line and pixel images of the chart. Expected limits
// and residuals are calculated again from the form's current state and points, with the solver the
// form is using. The model holds the curve as series 0 and the points as series 1, and the two
// bands follow as 2 and 3 while they are shown. Settings are cleared before each form is built,
// because a stored band choice would otherwise carry over into the next test.
class TstMainFormBands : public MainFormTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void bothItemsAreOffAtFirst();
    void bandsAddExactlyTwoLegendEntries();
    void bandsOffLeaveTheChartAsItWas();
    void bandsHoldThePipelinesLimits();
    void bandsFollowTheCurvesColour();
    void noUndoStepAndModifiedStays();
    void onlyTheBandsAreRemembered();
    void residualViewShowsExactlyTheResiduals();
    void residualViewLeavesTheFitQualityLine();
    void theBoxLeavesTheBandsOut();
    void bandsThatCannotBeDrawnAreNotNamedAndTheLineSaysWhy();
    void residualViewTitlesItsYAxisAndKeepsTheUsersTitle();

private:
    QImage chartImage() const { return Child<QWidget>(form_.get(), "Chart1")->grab().toImage(); }
    std::vector<chart::LegendEntry> legend() const {
        // The layout is computed for a fixed rectangle, so the legend does not depend on the
        // window's size. Each entry points to its series in the model, so read the kind of a band
        // entry before a command takes the bands away.
        return chart::ComputeLayout(form_->chartModel(), QRectF(0, 0, 503, 327)).legend;
    }
    void restart() {
        // The first form has to be gone before the second is built, so that the new one starts
        // from what is stored and not beside a living window.
        form_.reset();
        form_ = NewShownForm();
    }
};

// Guards the clear in init: the settings must lie in a test folder that really has a name before
// anything is wiped.
void TstMainFormBands::initTestCase() {
    SetUpTestCase();
    QVERIFY(!TestSettingsFolder().isEmpty());
    QVERIFY(OpenSettings()->fileName().startsWith(TestSettingsFolder()));
}

void TstMainFormBands::init() {
    OpenSettings()->clear();
    InstallRecorders();
    ShowForm();
}

void TstMainFormBands::bothItemsAreOffAtFirst() {
    for (const char* name : {"mnuBands", "mnuResiduals"}) {
        QAction* item = Action(form_.get(), name);
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        QVERIFY(Child<QMenu>(form_.get(), "mnuView")->actions().contains(item));
    }
    QCOMPARE(form_->chartModel().seriesCount(), 2);
    QVERIFY(!form_->viewOptions().bands);
    QVERIFY(!form_->viewOptions().residuals);
}

void TstMainFormBands::bandsAddExactlyTwoLegendEntries() {
    const std::vector<chart::LegendEntry> before = legend();
    QCOMPARE(before.size(), std::size_t{2});
    Action(form_.get(), "mnuBands")->trigger();
    QVERIFY(Action(form_.get(), "mnuBands")->isChecked());
    const std::vector<chart::LegendEntry> after = legend();
    QCOMPARE(after.size(), std::size_t{4});
    QCOMPARE(after[0].text, before[0].text);
    QCOMPARE(after[1].text, before[1].text);
    // The titles are collected and sorted because the order of the two bands is left open. 予
    // (U+4E88) sorts before 信 (U+4FE1), which puts the prediction band first in the expected list.
    QStringList bandTitles;
    for (std::size_t i = 2; i < after.size(); ++i) {
        QCOMPARE(after[i].series->kind(), chart::Series::Kind::Band);
        bandTitles << after[i].text;
    }
    bandTitles.sort();
    QCOMPARE(bandTitles, (QStringList{QStringLiteral("95% 予測帯"), QStringLiteral("95% 信頼帯")}));
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormBands::bandsOffLeaveTheChartAsItWas() {
    const QList<QPointF> curve = SeriesPoints(form_->calculatedSeries());
    const QList<QPointF> points = SeriesPoints(form_->measuredSeries());
    const QImage image = chartImage();
    QAction* item = Action(form_.get(), "mnuBands");
    item->trigger();
    // Proves that the bands are visible in the picture; without it, the equal images at the end
    // would also pass if the item drew nothing.
    QVERIFY(chartImage() != image);
    item->trigger();
    QVERIFY(!item->isChecked());
    const chart::ChartModel& m = form_->chartModel();
    QCOMPARE(m.seriesCount(), 2);
    // Addresses are compared, not contents: the form's own two series must still be the objects in
    // the model, with the curve before the points.
    QCOMPARE(&m.series(0), &form_->calculatedSeries());
    QCOMPARE(&m.series(1), &form_->measuredSeries());
    QCOMPARE(m.series(0).title(), QStringLiteral("計算値"));
    QCOMPARE(m.series(1).title(), QStringLiteral("実測値"));
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), curve);
    QCOMPARE(SeriesPoints(form_->measuredSeries()), points);
    QCOMPARE(chartImage(), image);
}

void TstMainFormBands::bandsHoldThePipelinesLimits() {
    Action(form_.get(), "mnuBands")->trigger();
    for (const FitSolver solver : {FitSolver::Standard, FitSolver::Accurate}) {
        // The item toggles, so it is triggered only when the solver differs: not in the first
        // pass, once in the second. The bands are already on by then and have to follow the change
        // of solver.
        if (form_->solver() != solver) Action(form_.get(), "mnuAccurate")->trigger();
        auto state = std::make_unique<WorkingState>(form_->state());
        auto expected = std::make_unique<Recalculation>();
        ViewOptions options;
        options.bands = true;
        zorvell::Recalculate(*state, *expected, solver, options);
        QVERIFY(expected->bandsDefined);
        const chart::ChartModel& m = form_->chartModel();
        QCOMPARE(m.seriesCount(), 4);
        const chart::Series* confidence = nullptr;
        const chart::Series* prediction = nullptr;
        // Bands may stand in either order, so the title decides which is which. If neither or both
        // carried the confidence title, one pointer would stay null and the check after the loop
        // would fail.
        for (int i = 2; i < 4; ++i)
            (m.series(i).title() == QStringLiteral("95% 信頼帯") ? confidence : prediction) = &m.series(i);
        QVERIFY(confidence && prediction);
        QCOMPARE(confidence->count(), expected->curveCount);
        QCOMPARE(prediction->count(), expected->curveCount);
        // One index serves all the arrays: limits i belong to curve point i, so a band has as many
        // points as the curve.
        for (int i = 0; i < expected->curveCount; ++i) {
            const BandLimits& b = expected->bands[i];
            const chart::BandPoint& c = confidence->bandPoints()[static_cast<std::size_t>(i)];
            const chart::BandPoint& p = prediction->bandPoints()[static_cast<std::size_t>(i)];
            QCOMPARE(c.x, expected->curve[i].x);
            QCOMPARE(c.low, b.confidenceLow);
            QCOMPARE(c.high, b.confidenceHigh);
            QCOMPARE(p.low, b.predictionLow);
            QCOMPARE(p.high, b.predictionHigh);
        }
    }
}

// The colour changes while the bands are already shown, so it is not enough for them to take the
// curve's colour when they are switched on.
void TstMainFormBands::bandsFollowTheCurvesColour() {
    Action(form_.get(), "mnuBands")->trigger();
    ChangeState(*form_, [](WorkingState& s) { s.Appearance.Colours.CalculatedSeries = 0x123456; });
    const chart::ChartModel& m = form_->chartModel();
    for (int i = 0; i < m.seriesCount(); ++i)
        if (m.series(i).kind() == chart::Series::Kind::Band) QCOMPARE(m.series(i).colour(), Colour{0x123456});
}

void TstMainFormBands::noUndoStepAndModifiedStays() {
    QAction* undo = Action(form_.get(), "mnuUndo");
    // One step to take back, so that a new one would change the item's text.
    Action(form_.get(), "mnuAddRow")->trigger();
    const QString undoText = undo->text();
    QVERIFY(undo->isEnabled());
    const bool modified = form_->modified();
    // The four triggers pass through each combination: bands alone, both, residuals alone,
    // neither.
    for (const char* name : {"mnuBands", "mnuResiduals", "mnuBands", "mnuResiduals"}) {
        Action(form_.get(), name)->trigger();
        QCOMPARE(undo->text(), undoText);
        QCOMPARE(form_->modified(), modified);
    }
    // Undo takes back the row, not a view setting.
    Action(form_.get(), "mnuBands")->trigger();
    undo->trigger();
    QVERIFY(Action(form_.get(), "mnuBands")->isChecked());
    // Taking back the row must leave the bands drawn as well as ticked: two series and two bands
    // make 4.
    QCOMPARE(form_->chartModel().seriesCount(), 4);
}

void TstMainFormBands::onlyTheBandsAreRemembered() {
    Action(form_.get(), "mnuBands")->trigger();
    Action(form_.get(), "mnuResiduals")->trigger();
    restart();
    QVERIFY(Action(form_.get(), "mnuBands")->isChecked());
    QVERIFY(!Action(form_.get(), "mnuResiduals")->isChecked());
    // The count shows that the remembered bands are drawn at the start, not merely ticked in the
    // menu.
    QCOMPARE(form_->chartModel().seriesCount(), 4);
    Action(form_.get(), "mnuBands")->trigger();
    restart();
    QVERIFY(!Action(form_.get(), "mnuBands")->isChecked());
    QCOMPARE(form_->chartModel().seriesCount(), 2);
}

void TstMainFormBands::residualViewShowsExactlyTheResiduals() {
    QAction* item = Action(form_.get(), "mnuResiduals");
    for (const FitSolver solver : {FitSolver::Standard, FitSolver::Accurate}) {
        if (form_->solver() != solver) Action(form_.get(), "mnuAccurate")->trigger();
        // Switched on in the first pass and left on, so in the second pass the solver changes
        // under an open residual view, which must then show the new residuals.
        if (!item->isChecked()) item->trigger();
        QVERIFY(item->isChecked());
        const PointTable& t = form_->points();
        // Residuals are stored from 0 and points are numbered from 1, so residuals[0] belongs to
        // X(1).
        long double residuals[kMaxPoints];
        if (solver == FitSolver::Accurate) {
            // Each solver's residuals come from its own coefficients: fit.basis as filled by
            // FitAccurately, or the table's Coef for the standard fit.
            AccurateFit fit;
            FitAccurately(t, fit);
            FitResiduals(t, fit.basis, residuals);
        } else {
            FitResiduals(t, t.Coef, residuals);
        }
        QList<QPointF> expected;
        for (int i = 1; i <= t.ParamCount; ++i)
            expected << QPointF(static_cast<double>(t.X(i)), static_cast<double>(residuals[i - 1]));
        QList<QPointF> shown = SeriesPoints(form_->measuredSeries());
        // The chart's points are in order of x while the table's need not be. The stable sort
        // keeps points with the same x in table order, so repeated measurements still match one by
        // one.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        QCOMPARE(shown, expected);
        for (const QPointF& p : SeriesPoints(form_->calculatedSeries())) QCOMPARE(p.y(), 0.0);
        QCOMPARE(form_->measuredSeries().title(), QStringLiteral("残差"));
        QCOMPARE(form_->calculatedSeries().title(), QStringLiteral("ゼロ線"));
        // The y axis spans the residuals, not the points.
        const chart::Axis& left = form_->chartModel().leftAxis();
        for (const QPointF& p : shown) {
            QVERIFY(p.y() >= left.minimum());
            QVERIFY(p.y() <= left.maximum());
        }
        QVERIFY(left.maximum() - left.minimum() < 100);
    }
    item->trigger();
    QCOMPARE(form_->measuredSeries().title(), QStringLiteral("実測値"));
    QCOMPARE(form_->calculatedSeries().title(), QStringLiteral("計算値"));
    QCOMPARE(SeriesPoints(form_->measuredSeries()).first(), QPointF(-2, 80));
}

void TstMainFormBands::residualViewLeavesTheFitQualityLine() {
    auto* line = Child<QLabel>(form_.get(), "lblFitQuality");
    // The line may be filled only after the event loop has run, so the text is waited for before
    // it is kept for comparison.
    QTRY_VERIFY(!line->text().isEmpty());
    const QString text = line->text();
    Action(form_.get(), "mnuResiduals")->trigger();
    // Gives a late update time to arrive. Without the wait, the comparison would succeed at once
    // on the old text and miss a change that came afterwards.
    QTest::qWait(50);
    QTRY_COMPARE(line->text(), text);
}

void TstMainFormBands::theBoxLeavesTheBandsOut() {
    Action(form_.get(), "mnuBands")->trigger();
    QCOMPARE(legend().size(), std::size_t{4});
    Child<QCheckBox>(form_.get(), "chk3D")->setChecked(true);
    // The bands item is still ticked: the legend drops from 4 entries to 2 because of the box
    // alone.
    QCOMPARE(legend().size(), std::size_t{2});
    // The residuals take the points' place in the box too.
    Action(form_.get(), "mnuResiduals")->trigger();
    QVERIFY(form_->chartModel().view3D());
    QCOMPARE(form_->measuredSeries().title(), QStringLiteral("残差"));
    QCOMPARE(form_->chartModel().seriesCount(), 2);
    QVERIFY(errors_.messages.isEmpty());
}

// The main function needs only the class declaration above. The tests defined after it run too,
// since Qt Test finds them through the declared slots.
QTEST_MAIN(TstMainFormBands)
// As many points as coefficients leave no spread to measure: the bands are
// not drawn, the legend names neither, and the fit-quality line says why.
// One point more and both come back.
void TstMainFormBands::bandsThatCannotBeDrawnAreNotNamedAndTheLineSaysWhy() {
    auto* line = Child<QLabel>(form_.get(), "lblFitQuality");
    // The label's text is read as HTML and reduced to plain text, so that tags or entities inside
    // the sentence cannot hide the words.
    const auto said = [line](const QString& words) {
        return QTextDocumentFragment::fromHtml(line->text()).toPlainText().contains(words);
    };
    const QString why = QStringLiteral("信頼帯なし: 点の数が係数の数と同じ");
    Action(form_.get(), "mnuBands")->trigger();
    QTRY_VERIFY(!line->text().isEmpty());
    QVERIFY(!said(QStringLiteral("信頼帯なし")));
    QCOMPARE(legend().size(), std::size_t{4});

    SetPoints(*form_, {0, 1, 2}, {1, 3, 2});
    // SetPoints only changes the points; the degree command makes the fit. Degree 2 has 3
    // coefficients, so 3 points leave 3 - 3 = 0 degrees of freedom and no spread for a band.
    Action(form_.get(), "mnuDim2")->trigger();
    QCOMPARE(form_->coefCount(), 3);
    QTRY_VERIFY(said(why));
    const std::vector<chart::LegendEntry> named = legend();
    QCOMPARE(named.size(), std::size_t{2});
    for (const chart::LegendEntry& entry : named) QVERIFY(entry.series->kind() != chart::Series::Kind::Band);

    SetPoints(*form_, {0, 1, 2, 3}, {1, 3, 2, 5});
    // Four points leave 4 - 3 = 1 degree of freedom, enough for both bands to return without the
    // item being touched.
    Action(form_.get(), "mnuDim2")->trigger();
    QTRY_VERIFY(!said(QStringLiteral("信頼帯なし")));
    QCOMPARE(legend().size(), std::size_t{4});
    // Without the bands asked for, nothing is said of them.
    Action(form_.get(), "mnuBands")->trigger();
    SetPoints(*form_, {0, 1, 2}, {1, 3, 2});
    Action(form_.get(), "mnuDim2")->trigger();
    QTRY_VERIFY(!line->text().isEmpty());
    QVERIFY(!said(QStringLiteral("信頼帯なし")));
    QVERIFY(errors_.messages.isEmpty());
}

// The residual view's y axis says it shows residuals, drawn so; the title
// the data keep (and Save As writes) stays the user's, and comes back.
void TstMainFormBands::residualViewTitlesItsYAxisAndKeepsTheUsersTitle() {
    // This reference follows the live axis, so each later title() gives what the chart shows at
    // that moment, while own keeps a copy of the first title.
    const chart::Axis& left = form_->chartModel().leftAxis();
    const QString own = left.title();
    QCOMPARE(own, QStringLiteral("出力 y"));
    const QImage flat = chartImage();
    Action(form_.get(), "mnuResiduals")->trigger();
    QCOMPARE(left.title(), QStringLiteral("残差 (y − 近似式)"));
    // The axis and the state are checked separately: the residual title may reach the chart's axis
    // but not the title kept in the state.
    QCOMPARE(QString::fromStdString(form_->state().Appearance.Titles.LeftAxis), own);
    QVERIFY(!form_->modified());
    QVERIFY(chartImage() != flat);
    Action(form_.get(), "mnuResiduals")->trigger();
    QCOMPARE(left.title(), own);
    QCOMPARE(chartImage(), flat);
    QVERIFY(errors_.messages.isEmpty());
}

#include "tst_main_form_bands.moc"
