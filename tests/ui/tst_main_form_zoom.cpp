// The zoom commands and the up-down arrows as the user sees them: the axes'
// range after each, the positions kept within their bounds, one complete
// recalculation per change and none for an arrow at its bound, and Modified
// left alone.

#include "tst_main_form_support.h"

#include "ui/up_down.h"

#include <QSignalSpy>
#include <QToolBar>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

struct Range4 {
    double xMin, xMax, yMin, yMax;
};

// Where an arrow of an up-down is: the upper or right one raises the position.
QPoint Arrow(const UpDown& control, bool raise) {
    const QRect r = control.rect();
    if (control.orientation() == Qt::Vertical)
        return raise ? QPoint(r.width() / 2, r.height() / 4) : QPoint(r.width() / 2, r.height() * 3 / 4);
    return raise ? QPoint(r.width() * 3 / 4, r.height() / 2) : QPoint(r.width() / 4, r.height() / 2);
}

}  // namespace

Q_DECLARE_METATYPE(Range4)

class TstMainFormZoom : public MainFormTest {
    Q_OBJECT

private slots:
    void cleanup();

    void commandsFromStartUp_data();
    void commandsFromStartUp();
    void everyTwinZoomsAlike_data();
    void everyTwinZoomsAlike();
    void marginMovedAloneStaysApart();
    void arrowAtItsBoundChangesNothing();
    void zoomRecalculatesCompletely();
    void zoomLeavesModifiedAlone();

private:
    void checkAxes(const Range4& expected);
    QList<int> positions();
};

void TstMainFormZoom::cleanup() {
    QCOMPARE(errors_.messages, QStringList{});
    TearDownForm();
}

// What the chart's axes show, and what the view range holds.
void TstMainFormZoom::checkAxes(const Range4& e) {
    const chart::ChartModel& m = form_->chartModel();
    QCOMPARE(m.bottomAxis().minimum(), e.xMin);
    QCOMPARE(m.bottomAxis().maximum(), e.xMax);
    QCOMPARE(m.leftAxis().minimum(), e.yMin);
    QCOMPARE(m.leftAxis().maximum(), e.yMax);
    const ViewRange r = form_->viewRange();
    QCOMPARE(static_cast<double>(r.xMin), e.xMin);
    QCOMPARE(static_cast<double>(r.yMax), e.yMax);
}

QList<int> TstMainFormZoom::positions() {
    QList<int> p;
    for (const char* name : {"udXMin", "udXMax", "udYMin", "udYMax"})
        p << Child<UpDown>(form_.get(), name)->position();
    return p;
}

void TstMainFormZoom::commandsFromStartUp_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<Range4>("range");
    QTest::addColumn<QList<int>>("positions");  // udXMin, udXMax, udYMin, udYMax

    // The sample: x from -2 to 8, y from -10 to 162; start-up margins 50 %.
    const Range4 startUp{-7, 13, -96, 248};
    const Range4 extents{-2, 8, -10, 162};
    const Range4 smallest{-497, 503, -8524, 8676};
    const QList<int> maxView{4950, 0, 4950, 0};
    const QList<int> minView{0, 4950, 0, 4950};
    QTest::newRow("拡大") << QStringList{"mnuLarge"} << Range4{-4.5, 10.5, -53, 205}
                          << QList<int>{4925, 25, 4925, 25};
    QTest::newRow("縮小") << QStringList{"mnuSmall"} << Range4{-9.5, 15.5, -139, 291}
                          << QList<int>{4875, 75, 4875, 75};
    QTest::newRow("最大: the data extents") << QStringList{"mnuMax"} << extents << maxView;
    QTest::newRow("最小") << QStringList{"mnuMin"} << smallest << minView;
    QTest::newRow("拡大 after 最大 changes nothing")
        << QStringList{"mnuMax", "mnuLarge"} << extents << maxView;
    QTest::newRow("縮小 after 最小 changes nothing")
        << QStringList{"mnuMin", "mnuSmall"} << smallest << minView;
    QTest::newRow("two 拡大 equal 最大") << QStringList{"mnuLarge", "mnuLarge"} << extents << maxView;
    QTest::newRow("a third 拡大 changes nothing")
        << QStringList{"mnuLarge", "mnuLarge", "mnuLarge"} << extents << maxView;
    QTest::newRow("ﾃﾞﾌｫﾙﾄに戻す after 最小")
        << QStringList{"mnuMin", "mnuSizeDefault"} << startUp << QList<int>{4900, 50, 4900, 50};
    QTest::newRow("縮小 from 最大") << QStringList{"mnuMax", "mnuSmall"} << Range4{-4.5, 10.5, -53, 205}
                                    << QList<int>{4925, 25, 4925, 25};
}

void TstMainFormZoom::commandsFromStartUp() {
    QFETCH(QStringList, items);
    QFETCH(Range4, range);
    QFETCH(QList<int>, positions);
    for (const QString& item : items) Action(form_.get(), item.toLatin1().constData())->trigger();
    checkAxes(range);
    QCOMPARE(this->positions(), positions);
    QCOMPARE(form_->viewOptions().margins.xMin, positions.at(0));
    QCOMPARE(form_->viewOptions().margins.yMax, positions.at(3));
}

// The pop-up items and tool buttons do what their menu items do.
void TstMainFormZoom::everyTwinZoomsAlike_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<Range4>("range");
    const Range4 enlarged{-4.5, 10.5, -53, 205};
    const Range4 reduced{-9.5, 15.5, -139, 291};
    QTest::newRow("pumLarge") << "pumLarge" << enlarged;
    QTest::newRow("tbtnLarge") << "tbtnLarge" << enlarged;
    QTest::newRow("pumSmall") << "pumSmall" << reduced;
    QTest::newRow("tbtnSmall") << "tbtnSmall" << reduced;
    QTest::newRow("pumMax") << "pumMax" << Range4{-2, 8, -10, 162};
    QTest::newRow("pumMin") << "pumMin" << Range4{-497, 503, -8524, 8676};
    QTest::newRow("pumSizeDefault") << "pumSizeDefault" << Range4{-7, 13, -96, 248};
}

void TstMainFormZoom::everyTwinZoomsAlike() {
    QFETCH(QString, item);
    QFETCH(Range4, range);
    if (item == QLatin1String("pumSizeDefault")) Action(form_.get(), "mnuMin")->trigger();
    QAction* action = Action(form_.get(), item.toLatin1().constData());
    if (item.startsWith(QLatin1String("tbtn")))
        QTest::mouseClick(Child<QToolBar>(form_.get(), "ToolBar1")->widgetForAction(action), Qt::LeftButton);
    else
        action->trigger();
    checkAxes(range);
}

// The left margin moved with its own arrows keeps its distance when 拡大 and
// 縮小 move all four.
void TstMainFormZoom::marginMovedAloneStaysApart() {
    auto* udXMin = Child<UpDown>(form_.get(), "udXMin");
    for (int i = 0; i < 2; ++i) QTest::mouseClick(udXMin, Qt::LeftButton, {}, Arrow(*udXMin, true));
    QCOMPARE(positions(), (QList<int>{4910, 50, 4900, 50}));
    checkAxes({-6, 13, -96, 248});  // a 40 % margin on the left

    Action(form_.get(), "mnuLarge")->trigger();
    QCOMPARE(positions(), (QList<int>{4935, 25, 4925, 25}));
    checkAxes({-3.5, 10.5, -53, 205});
    Action(form_.get(), "mnuSmall")->trigger();
    Action(form_.get(), "mnuSmall")->trigger();
    QCOMPARE(positions(), (QList<int>{4885, 75, 4875, 75}));
}

// An arrow at its bound neither moves nor recalculates: the chart does not
// change at all.
void TstMainFormZoom::arrowAtItsBoundChangesNothing() {
    Action(form_.get(), "mnuMax")->trigger();
    handlers_.last.clear();
    QSignalSpy chartChanges(&form_->chartModel(), &chart::ChartModel::changed);
    const struct {
        const char* name;
        bool raise;
    } atBound[] = {{"udXMin", true}, {"udXMax", false}, {"udYMin", true}, {"udYMax", false}};
    for (const auto& a : atBound) {
        auto* control = Child<UpDown>(form_.get(), a.name);
        QTest::mouseClick(control, Qt::LeftButton, {}, Arrow(*control, a.raise));
    }
    QCOMPARE(positions(), (QList<int>{4950, 0, 4950, 0}));
    QCOMPARE(chartChanges.count(), 0);
    QCOMPARE(handlers_.last, QByteArray());

    // One step inwards does recalculate.
    auto* udXMax = Child<UpDown>(form_.get(), "udXMax");
    QTest::mouseClick(udXMax, Qt::LeftButton, {}, Arrow(*udXMax, true));
    QCOMPARE(handlers_.last, QByteArray("udXMinClick"));
    QVERIFY(chartChanges.count() > 0);
    checkAxes({-2, 8.5, -10, 162});
}

// A change of view is a complete recalculation: points changed since the last
// one are fitted and shown as well.
void TstMainFormZoom::zoomRecalculatesCompletely() {
    const QStringList before = ResultTexts(form_.get());
    SetPoints(*form_, {0, 1, 2, 3}, {1, 3, 5, 7});  // no recalculation yet
    QCOMPARE(ResultTexts(form_.get()), before);
    Action(form_.get(), "mnuLarge")->trigger();

    // What the view pipeline computes for the same state.
    const auto state = std::make_unique<WorkingState>(form_->state());
    const auto expected = std::make_unique<Recalculation>();
    zorvell::Recalculate(*state, *expected, form_->solver(), form_->viewOptions());
    QStringList texts;
    for (const auto& text : expected->coefText) texts << QString::fromLatin1(text);
    QCOMPARE(ResultTexts(form_.get()), texts);
    QVERIFY(texts != before);
    QCOMPARE(form_->measuredSeries().count(), 4);
    QCOMPARE(form_->calculatedSeries().count(), expected->curveCount);
    checkAxes({-0.75, 3.75, -0.5, 8.5});
}

void TstMainFormZoom::zoomLeavesModifiedAlone() {
    for (bool modified : {false, true}) {
        ChangeState(*form_, [&](WorkingState& s) { s.Modified = modified; });
        for (const char* item : {"mnuLarge", "mnuSmall", "mnuMax", "mnuMin", "mnuSizeDefault"}) {
            Action(form_.get(), item)->trigger();
            QCOMPARE(form_->modified(), modified);
        }
        auto* udYMax = Child<UpDown>(form_.get(), "udYMax");
        QTest::mouseClick(udYMax, Qt::LeftButton, {}, Arrow(*udYMax, true));
        QCOMPARE(form_->modified(), modified);
    }
}

QTEST_MAIN(TstMainFormZoom)
#include "tst_main_form_zoom.moc"
