// The three-dimensional view as the user switches it: the check box, the menu
// item and the pop-up item keep each other, the chart, the track bar and the
// window width in step; the angle follows the track bar and survives the
// switch; nothing is recalculated and Modified is left alone.

#include "tst_main_form_support.h"

#include "chart/chart_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// The style option a vertical or horizontal QSlider paints with, filled in
// from its public state as the slider fills it in itself.
QStyleOptionSlider OptionOf(QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.maximum = slider->maximum();
    option.minimum = slider->minimum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.upsideDown = slider->orientation() == Qt::Horizontal
        ? slider->invertedAppearance() != (option.direction == Qt::RightToLeft)
        : !slider->invertedAppearance();
    option.direction = Qt::LeftToRight;  // the slider's own option never mirrors
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    if (slider->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return option;
}

// Where the track bar draws its thumb.
QRect ThumbRect(QSlider* slider) {
    const QStyleOptionSlider option = OptionOf(slider);
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

}  // namespace

class TstMainForm3D : public MainFormTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsFlat();
    void everyToggleKeepsTheControlsInStep_data();
    void everyToggleKeepsTheControlsInStep();
    void narrowAfterEveryEvenNumberOfToggles();
    void menuTicksFollowOnlyTheCheckBox();
    void trackBarRunsFromTopToBottom();
    void keysMoveTheAngle_data();
    void keysMoveTheAngle();
    void angleSurvivesSwitchingOffAndOn();
    void chartShowsTheBoxOnlyWhileSwitchedOn();
    void switchingNeitherRecalculatesNorModifies();

private:
    // The user's way of doing each toggle.
    void toggle(const QString& by);
    void checkState(bool on);

    QCheckBox* chk3D_ = nullptr;
    QSlider* trb3D_ = nullptr;
};

void TstMainForm3D::init() {
    InstallRecorders();
    ShowForm();
    chk3D_ = Child<QCheckBox>(form_.get(), "chk3D");
    trb3D_ = Child<QSlider>(form_.get(), "trb3D");
}

void TstMainForm3D::cleanup() {
    QCOMPARE(errors_.messages, QStringList{});
    TearDownForm();
}

void TstMainForm3D::toggle(const QString& by) {
    if (by == QLatin1String("chk3D"))
        QTest::mouseClick(chk3D_, Qt::LeftButton, {}, QPoint(8, chk3D_->height() / 2));
    else if (by == QLatin1String("chk3D key")) {
        form_->activateWindow();
        QApplication::setActiveWindow(form_.get());
        QWidget* table = Child<QWidget>(form_.get(), "stgActual");
        table->setFocus();
        const bool before = chk3D_->isChecked();
        QTest::keyClick(table, Qt::Key_A, Qt::AltModifier);  // its accelerator "3次元表示(&A)"
        // The accelerator presses the box visibly and lets go a moment later.
        QTRY_VERIFY(chk3D_->isChecked() != before);
    } else
        Action(form_.get(), by.toLatin1().constData())->trigger();
}

void TstMainForm3D::checkState(bool on) {
    QCOMPARE(chk3D_->isChecked(), on);
    QCOMPARE(form_->chartModel().view3D(), on);
    QCOMPARE(trb3D_->isVisible(), on);
    QCOMPARE(Action(form_.get(), "mnu3D")->isChecked(), on);
    QCOMPARE(Action(form_.get(), "pum3D")->isChecked(), on);
    QCOMPARE(form_->outerSize().width(), on ? kWideWindowWidth : kNarrowWindowWidth);
}

void TstMainForm3D::startsFlat() {
    checkState(false);
    QCOMPARE(trb3D_->minimum(), kAngle3DMinimum);
    QCOMPARE(trb3D_->maximum(), kAngle3DMaximum);
    QCOMPARE(trb3D_->value(), 345);
    QCOMPARE(form_->chartModel().elevation(), 345);
    QCOMPARE(form_->chartModel().rotation(), 345);
    QCOMPARE(form_->chartModel().depthPercent(), 10);
    QVERIFY(!form_->chartModel().orthogonal());
}

// Any mix of check box, menu item and pop-up item: each toggle flips the view
// and everything that shows it.
void TstMainForm3D::everyToggleKeepsTheControlsInStep_data() {
    QTest::addColumn<QStringList>("toggles");
    QTest::newRow("check box") << QStringList{"chk3D", "chk3D"};
    QTest::newRow("check box by its key") << QStringList{"chk3D key", "chk3D key"};
    QTest::newRow("menu") << QStringList{"mnu3D", "mnu3D"};
    QTest::newRow("pop-up") << QStringList{"pum3D", "pum3D"};
    QTest::newRow("menu, then check box") << QStringList{"mnu3D", "chk3D"};
    QTest::newRow("check box, then pop-up") << QStringList{"chk3D", "pum3D"};
    QTest::newRow("pop-up, then menu, then check box") << QStringList{"pum3D", "mnu3D", "chk3D", "mnu3D"};
}

void TstMainForm3D::everyToggleKeepsTheControlsInStep() {
    QFETCH(QStringList, toggles);
    bool on = false;
    for (const QString& by : toggles) {
        toggle(by);
        on = !on;
        checkState(on);
    }
}

// Whatever width the user gave the window by hand, an even number of toggles
// leaves it 545 wide and an odd one 590.
void TstMainForm3D::narrowAfterEveryEvenNumberOfToggles() {
    const QStringList by{"chk3D", "mnu3D", "pum3D", "chk3D", "pum3D", "mnu3D"};
    const int handWidths[] = {700, 500, 620, 545, 590, 800};
    for (int i = 0; i < by.size(); ++i) {
        form_->setOuterSize({handWidths[i], form_->outerSize().height()});
        toggle(by.at(i));
        QCOMPARE(form_->outerSize().width(), i % 2 == 0 ? kWideWindowWidth : kNarrowWindowWidth);
    }
    QCOMPARE(form_->outerSize().height(), kLaidOutWindowHeight);
}

// Triggering a menu item does not tick it by itself: its tick is the check
// box's state, also when the check box is changed directly.
void TstMainForm3D::menuTicksFollowOnlyTheCheckBox() {
    QAction* mnu3D = Action(form_.get(), "mnu3D");
    QAction* pum3D = Action(form_.get(), "pum3D");
    chk3D_->setChecked(true);
    QVERIFY(mnu3D->isChecked() && pum3D->isChecked());
    mnu3D->trigger();
    QVERIFY(!chk3D_->isChecked());
    QVERIFY(!mnu3D->isChecked() && !pum3D->isChecked());
    chk3D_->setChecked(false);  // already clear: no event, nothing changes
    QVERIFY(!mnu3D->isChecked());
    QCOMPARE(form_->outerSize().width(), kNarrowWindowWidth);
}

// 320 at the top end, 360 at the bottom end, and the angle of the chart at
// each end.
void TstMainForm3D::trackBarRunsFromTopToBottom() {
    toggle("chk3D");
    QCOMPARE(trb3D_->tickPosition(), QSlider::TicksRight);
    QCOMPARE(trb3D_->tickInterval(), 1);
    trb3D_->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(trb3D_->value(), 320);
    const QRect top = ThumbRect(trb3D_);
    QCOMPARE(form_->chartModel().elevation(), 320);
    QCOMPARE(form_->chartModel().rotation(), 320);
    trb3D_->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(trb3D_->value(), 360);
    const QRect bottom = ThumbRect(trb3D_);
    QCOMPARE(form_->chartModel().elevation(), 360);
    QCOMPARE(form_->chartModel().rotation(), 360);
    QVERIFY2(top.center().y() < trb3D_->height() / 4, "320 is at the top");
    QVERIFY2(bottom.center().y() > trb3D_->height() * 3 / 4, "360 is at the bottom");

    // A click on the track above the thumb moves it up, towards 320.
    const int before = trb3D_->value();
    QTest::mouseClick(trb3D_, Qt::LeftButton, {}, QPoint(ThumbRect(trb3D_).center().x(), 4));
    QVERIFY(trb3D_->value() < before);
    QCOMPARE(form_->chartModel().elevation(), trb3D_->value());
}

void TstMainForm3D::keysMoveTheAngle_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("angle");
    // The arrow and page keys move the thumb the way they point.
    QTest::newRow("up") << int(Qt::Key_Up) << 344;
    QTest::newRow("down") << int(Qt::Key_Down) << 346;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 343;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 347;
    QTest::newRow("home") << int(Qt::Key_Home) << 320;
    QTest::newRow("end") << int(Qt::Key_End) << 360;
}

void TstMainForm3D::keysMoveTheAngle() {
    QFETCH(int, key);
    QFETCH(int, angle);
    toggle("chk3D");
    trb3D_->setFocus();
    QTest::keyClick(trb3D_, static_cast<Qt::Key>(key));
    QCOMPARE(trb3D_->value(), angle);
    QCOMPARE(form_->chartModel().elevation(), angle);
    QCOMPARE(form_->chartModel().rotation(), angle);
}

void TstMainForm3D::angleSurvivesSwitchingOffAndOn() {
    toggle("chk3D");
    trb3D_->setValue(330);
    toggle("mnu3D");
    QCOMPARE(trb3D_->value(), 330);
    toggle("pum3D");
    QCOMPARE(trb3D_->value(), 330);
    QCOMPARE(form_->chartModel().elevation(), 330);
    QCOMPARE(form_->chartModel().rotation(), 330);
    QCOMPARE(trb3D_->minimum(), kAngle3DMinimum);
    QCOMPARE(trb3D_->maximum(), kAngle3DMaximum);
}

// What the chart shows: the box with its left wall while on, and exactly the
// flat picture again once off.
void TstMainForm3D::chartShowsTheBoxOnlyWhileSwitchedOn() {
    auto* chart = Child<chart::ChartWidget>(form_.get(), "Chart1");
    // A left wall colour used nowhere else, so its pixels show the wall.
    const QColor leftWall(0x20, 0x60, 0xA0);
    form_->chartModel().setLeftWallColour(chart::FromQColor(leftWall));
    auto leftWallPixels = [&] {
        const QImage image = chart->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += QColor(image.pixel(x, y)) == leftWall;
        return n;
    };
    const QImage flat = chart->grab().toImage();
    QCOMPARE(leftWallPixels(), 0);
    toggle("chk3D");
    QVERIFY(leftWallPixels() > 200);
    const QImage at345 = chart->grab().toImage();
    trb3D_->setValue(320);
    QVERIFY(chart->grab().toImage() != at345);
    toggle("chk3D");
    QCOMPARE(chart->grab().toImage(), flat);
}

// The switch and the angle are presentation only: the result table, the
// series and the axes keep the last fit even when the points have changed
// since, and Modified keeps its value.
void TstMainForm3D::switchingNeitherRecalculatesNorModifies() {
    Action(form_.get(), "mnuLarge")->trigger();
    const QStringList results = ResultTexts(form_.get());
    const QList<QPointF> measured = SeriesPoints(form_->measuredSeries());
    const QList<QPointF> curve = SeriesPoints(form_->calculatedSeries());
    const chart::ChartModel& m = form_->chartModel();
    const QList<double> axes{m.bottomAxis().minimum(), m.bottomAxis().maximum(), m.leftAxis().minimum(),
                             m.leftAxis().maximum()};
    SetPoints(*form_, {0, 1, 2, 3}, {1, 3, 5, 7});  // a recalculation would show these

    for (bool modified : {false, true}) {
        ChangeState(*form_, [&](WorkingState& s) { s.Modified = modified; });
        toggle("chk3D");
        trb3D_->setValue(333);
        toggle("mnu3D");
        toggle("pum3D");
        trb3D_->triggerAction(QAbstractSlider::SliderPageStepAdd);
        toggle("chk3D");
        QCOMPARE(form_->modified(), modified);
        QCOMPARE(ResultTexts(form_.get()), results);
        QCOMPARE(SeriesPoints(form_->measuredSeries()), measured);
        QCOMPARE(SeriesPoints(form_->calculatedSeries()), curve);
        QCOMPARE((QList<double>{m.bottomAxis().minimum(), m.bottomAxis().maximum(), m.leftAxis().minimum(),
                                m.leftAxis().maximum()}),
                 axes);
    }
}

QTEST_MAIN(TstMainForm3D)
#include "tst_main_form_3d.moc"
