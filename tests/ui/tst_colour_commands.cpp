// The colour commands of the view menu as the user meets them: the shared
// colour dialog, what a pick changes on the chart and in Modified, and the
// four commands that restore a group of colours.

#include "tst_main_form_support.h"

#include "chart/chart_widget.h"
#include "chart/colour.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QImage>
#include <QStandardPaths>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// A colour none of the start-up colours has.
constexpr Colour kPicked = 0x3C2A91;

QList<Colour> StateColours(const ChartColours& c) {
    return {c.GradientStart,    c.GradientEnd, c.Title,      c.BottomAxis,
            c.BottomAxis,       c.LeftAxis,    c.LeftAxis,   c.ActualSeries,
            c.CalculatedSeries, c.BackWall,    c.BottomWall, c.LeftWall};
}

int PixelsOf(const QImage& image, Colour colour) {
    const QRgb wanted = chart::ToQColor(colour).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    return n;
}

}  // namespace

class TstColourCommands : public MainFormTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void pickCommands_data();
    void pickCommands();
    void axisPickSetsLabelsAndTitle_data();
    void axisPickSetsLabelsAndTitle();
    void cancelChangesNothing();
    void defaultCommandsLeaveModified_data();
    void defaultCommandsLeaveModified();
    void dialogOpensOnTheColourLastConfirmed();
    void customColoursStayOnlyWhenConfirmed();
    void chartRedrawsAtOnce();
    void okHoldsTheFocusAfterACancel();

private:
    // Triggers `item`, confirms the colour dialog with `colour` and returns
    // the colour the dialog showed when it opened.
    Colour PickWith(const char* item, Colour colour);
};

void TstColourCommands::initTestCase() {
    // The colour dialog keeps its custom colours in the user's settings; the
    // test's own stay in the test area.
    QStandardPaths::setTestModeEnabled(true);
    SetUpTestCase();
}

void TstColourCommands::cleanup() {
    form_.reset();
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    UninstallRecorders();
}

Colour TstColourCommands::PickWith(const char* item, Colour colour) {
    Colour shown = 0xFFFFFFFF;
    auto ran = WhenModalShows([&](QDialog* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(colours);
        QCOMPARE(colours->objectName(), QStringLiteral("ColorDialog1"));
        shown = chart::FromQColor(colours->currentColor());
        colours->setCurrentColor(chart::ToQColor(colour));
        colours->accept();
    });
    Action(form_.get(), item)->trigger();
    [&] { QVERIFY2(*ran, "the command showed no colour dialog"); }();
    return shown;
}

void TstColourCommands::pickCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<int>>("targets");  // indexes into the chart's colour list

    QTest::newRow("gradient start") << "mnuStartColor" << QList<int>{0};
    QTest::newRow("gradient end") << "mnuEndColor" << QList<int>{1};
    QTest::newRow("title") << "mnuTitleColor" << QList<int>{2};
    QTest::newRow("x axis") << "mnuXColor" << QList<int>{3, 4};
    QTest::newRow("y axis") << "mnuYColor" << QList<int>{5, 6};
    QTest::newRow("measured points") << "mnuActualColor" << QList<int>{7};
    QTest::newRow("fitted curve") << "mnuCalColor" << QList<int>{8};
    QTest::newRow("back wall") << "mnuBackWallColor" << QList<int>{9};
    QTest::newRow("floor") << "mnuFloorColor" << QList<int>{10};
    QTest::newRow("left wall") << "mnuLeftWallColor" << QList<int>{11};
}

void TstColourCommands::pickCommands() {
    QFETCH(QString, item);
    QFETCH(QList<int>, targets);
    const QByteArray name = item.toLatin1();

    // The colour the target already has: nothing changes, Modified stays false.
    const QList<Colour> before = ChartModelColours(*form_);
    PickWith(name.constData(), before[targets.first()]);
    QCOMPARE(form_->modified(), false);
    QCOMPARE(ChartModelColours(*form_), before);

    // A new colour: the targets change on the chart and in the state, and
    // nothing else; Modified is set.
    PickWith(name.constData(), kPicked);
    QList<Colour> expected = before;
    for (int i : targets) expected[i] = kPicked;
    QCOMPARE(ChartModelColours(*form_), expected);
    QCOMPARE(StateColours(form_->state().Appearance.Colours), expected);
    QCOMPARE(form_->modified(), true);
}

void TstColourCommands::axisPickSetsLabelsAndTitle_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("x") << "mnuXColor" << true;
    QTest::newRow("y") << "mnuYColor" << false;
}

void TstColourCommands::axisPickSetsLabelsAndTitle() {
    QFETCH(QString, item);
    QFETCH(bool, bottom);
    chart::ChartModel& m = form_->chartModel();
    const chart::Axis& axis = bottom ? m.bottomAxis() : m.leftAxis();
    const chart::Axis& other = bottom ? m.leftAxis() : m.bottomAxis();

    PickWith(item.toLatin1().constData(), axis.labelsColour());
    QCOMPARE(form_->modified(), false);

    PickWith(item.toLatin1().constData(), kPicked);
    QCOMPARE(axis.labelsColour(), kPicked);
    QCOMPARE(axis.titleColour(), kPicked);
    QCOMPARE(axis.labelsStyle().colour, kPicked);
    QCOMPARE(axis.titleStyle().colour, kPicked);
    QCOMPARE(other.labelsColour(), clBlack);
    QCOMPARE(other.titleColour(), clBlack);
    QCOMPARE(m.titleColour(), clBlack);
    QCOMPARE(form_->modified(), true);
}

void TstColourCommands::cancelChangesNothing() {
    const QList<Colour> before = ChartModelColours(*form_);
    for (bool closeBox : {false, true}) {
        auto ran = WhenModalShows([&](QDialog* dialog) {
            auto* colours = qobject_cast<QColorDialog*>(dialog);
            colours->setCurrentColor(chart::ToQColor(kPicked));
            if (closeBox)
                colours->close();
            else
                colours->reject();
        });
        Action(form_.get(), "mnuTitleColor")->trigger();
        QVERIFY(*ran);
        QCOMPARE(ChartModelColours(*form_), before);
        QCOMPARE(form_->modified(), false);
    }
    // The next opening shows the colour last confirmed, not the one cancelled.
    QCOMPARE(PickWith("mnuTitleColor", clBlack), clBlack);
}

void TstColourCommands::defaultCommandsLeaveModified_data() {
    QTest::addColumn<QString>("restore");
    QTest::addColumn<QList<int>>("restored");

    QTest::newRow("gradient") << "mnuGrdColorDefault" << QList<int>{0, 1};
    QTest::newRow("lettering") << "mnuLblColorDefault" << QList<int>{2, 3, 4, 5, 6};
    QTest::newRow("plots") << "mnuPlotColorDefault" << QList<int>{7, 8};
    QTest::newRow("walls") << "mnuWallColorDefault" << QList<int>{9, 10, 11};
}

void TstColourCommands::defaultCommandsLeaveModified() {
    QFETCH(QString, restore);
    QFETCH(QList<int>, restored);

    const QList<Colour> startUp = ChartModelColours(*form_);
    // Every colour changed by its pick command.
    const char* const all[] = {"mnuStartColor", "mnuEndColor",     "mnuTitleColor", "mnuXColor",
                               "mnuYColor",     "mnuActualColor",  "mnuCalColor",   "mnuBackWallColor",
                               "mnuFloorColor", "mnuLeftWallColor"};
    for (const char* item : all) PickWith(item, kPicked);
    QCOMPARE(ChartModelColours(*form_), QList<Colour>(startUp.size(), kPicked));

    for (bool modified : {false, true}) {
        // as after a save, or with unsaved edits
        ChangeState(*form_, [&](WorkingState& s) { s.Modified = modified; });
        Action(form_.get(), restore.toLatin1().constData())->trigger();
        QList<Colour> expected(startUp.size(), kPicked);
        for (int i : restored) expected[i] = startUp[i];
        QCOMPARE(ChartModelColours(*form_), expected);
        QCOMPARE(StateColours(form_->state().Appearance.Colours), expected);
        QCOMPARE(form_->modified(), modified);
    }
}

void TstColourCommands::dialogOpensOnTheColourLastConfirmed() {
    // Black at first, whatever the colour being edited (the floor is pale yellow).
    QCOMPARE(PickWith("mnuFloorColor", form_->state().Appearance.Colours.BottomWall), clBlack);
    // Then the colour confirmed last, even when it changed nothing.
    QCOMPARE(PickWith("mnuTitleColor", kPicked), form_->state().Appearance.Colours.BottomWall);
    QCOMPARE(PickWith("mnuFloorColor", clRed), kPicked);
    QCOMPARE(PickWith("mnuActualColor", clRed), clRed);
}

void TstColourCommands::customColoursStayOnlyWhenConfirmed() {
    const QColor first(0x11, 0x22, 0x33);
    const QColor second(0x44, 0x55, 0x66);
    QColorDialog::setCustomColor(0, first);

    auto ran = WhenModalShows([&](QDialog* dialog) {
        QColorDialog::setCustomColor(0, second);
        dialog->reject();
    });
    Action(form_.get(), "mnuTitleColor")->trigger();
    QVERIFY(*ran);
    QCOMPARE(QColorDialog::customColor(0), first);

    ran = WhenModalShows([&](QDialog* dialog) {
        QColorDialog::setCustomColor(0, second);
        dialog->accept();
    });
    Action(form_.get(), "mnuTitleColor")->trigger();
    QVERIFY(*ran);
    QCOMPARE(QColorDialog::customColor(0), second);
}

void TstColourCommands::chartRedrawsAtOnce() {
    auto* chart = Child<chart::ChartWidget>(form_.get(), "Chart1");
    QCOMPARE(PixelsOf(chart->grab().toImage(), kPicked), 0);

    PickWith("mnuBackWallColor", kPicked);
    // The back wall fills the plot: most of the plot shows the new colour.
    const QImage shown = chart->grab().toImage();
    const QRectF plot = chart->plotRect();
    QVERIFY2(PixelsOf(shown, kPicked) > plot.width() * plot.height() / 2,
             qPrintable(QString::number(PixelsOf(shown, kPicked))));

    Action(form_.get(), "mnuWallColorDefault")->trigger();
    QCOMPARE(PixelsOf(chart->grab().toImage(), kPicked), 0);
}

// The dialog opens with the focus on OK every time, also after キャンセル had
// it when the dialog last closed: Enter confirms.
void TstColourCommands::okHoldsTheFocusAfterACancel() {
    bool cancelled = false;
    auto ran = WhenModalShows([&](QDialog* d) {
        auto* buttons = d->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelled = !d->isVisible();
    });
    Action(form_.get(), "mnuTitleColor")->trigger();
    QVERIFY(*ran);
    QVERIFY(cancelled);

    QWidget* focused = nullptr;
    bool confirmed = false;
    ran = WhenModalShows([&](QDialog* d) {
        [&] {
            QTRY_VERIFY(d->isActiveWindow());
            focused = QApplication::focusWidget();
            auto* buttons = d->findChild<QDialogButtonBox*>();
            QCOMPARE(focused, static_cast<QWidget*>(buttons->button(QDialogButtonBox::Ok)));
            QTest::keyClick(focused, Qt::Key_Return);
            confirmed = !d->isVisible() && d->result() == QDialog::Accepted;
        }();
        if (d->isVisible()) d->reject();  // a failed step above must not leave it open
    });
    Action(form_.get(), "mnuTitleColor")->trigger();
    QVERIFY(*ran);
    QVERIFY2(confirmed, "Enter did not confirm the dialog");
    // Confirmed with black, the colour the dialog opened on: nothing changed.
    QVERIFY(!form_->modified());
    QCOMPARE(form_->chartModel().titleColour(), clBlack);
}

QTEST_MAIN(TstColourCommands)
#include "tst_colour_commands.moc"
