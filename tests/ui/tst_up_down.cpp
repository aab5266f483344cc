/*
 * Drives an UpDown control with simulated mouse clicks and keys, then compares its position and
 * its click signals with expected values. The table-driven tests take start, range and result from
 * their data slots, and a QSignalSpy counts the signals. Across the tests two rules hold together:
 * a user's move stays within minimum and maximum, and click is emitted once for a move and not at
 * all when the position stays put. The tests build their own controls, so no position or range
 * carries over from one to the next.
 */
#include "ui/up_down.h"

#include <QSignalSpy>
#include <QTest>

using zorvell::ui::UpDown;

namespace {

// Centre of the arrow that raises (up/right) or lowers (down/left) the position.
QPoint arrowCentre(const UpDown& control, bool raise) {
    // The point is derived from the control's current size, so resize it before asking. At 17 by
    // 33 the raising half gives (8, 8) and the lowering half (8, 24); at 32 by 17 they are (24, 8)
    // and (8, 8).
    const QRect r = control.rect();
    if (control.orientation() == Qt::Vertical)
        return raise ? QPoint(r.width() / 2, r.height() / 4) : QPoint(r.width() / 2, r.height() * 3 / 4);
    return raise ? QPoint(r.width() * 3 / 4, r.height() / 2) : QPoint(r.width() / 4, r.height() / 2);
}

}  // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first, to supply the
// rows for the slot of the same name.
class UpDownTest : public QObject {
    Q_OBJECT

private slots:
    void arrowClicks_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("raise");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("clicked");
        const int v = Qt::Vertical;
        const int h = Qt::Horizontal;
        QTest::newRow("up arrow") << v << 50 << true << 55 << true;
        QTest::newRow("down arrow") << v << 4900 << false << 4895 << true;
        QTest::newRow("right arrow") << h << 50 << true << 55 << true;
        QTest::newRow("left arrow") << h << 4900 << false << 4895 << true;
        // At a limit the click has nowhere to go: the position stays and no signal is expected.
        QTest::newRow("up at maximum") << v << 4950 << true << 4950 << false;
        QTest::newRow("down at minimum") << v << 0 << false << 0 << false;
        QTest::newRow("right at maximum") << h << 4950 << true << 4950 << false;
        QTest::newRow("left at minimum") << h << 0 << false << 0 << false;
        // A step that would overshoot is cut to the limit but still counts as a move: 4948 + 5 =
        // 4953 becomes 4950, and in the next row 3 - 5 = -2 becomes 0, each with one signal.
        QTest::newRow("up short of maximum") << v << 4948 << true << 4950 << true;
        QTest::newRow("left short of minimum") << h << 3 << false << 0 << true;
    }
    void arrowClicks() {
        QFETCH(int, orientation);
        QFETCH(int, start);
        QFETCH(bool, raise);
        QFETCH(int, expected);
        QFETCH(bool, clicked);

        // Sizes of the controls on the main window; the increment is left at its default.
        UpDown control{Qt::Orientation(orientation)};
        control.resize(orientation == Qt::Vertical ? QSize(17, 33) : QSize(32, 17));
        // The range is set before the start position because setPosition clamps to the range in
        // force.
        control.setMinimum(0);
        control.setMaximum(4950);
        control.setPosition(start);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QSignalSpy spy(&control, &UpDown::click);

        QTest::mouseClick(&control, Qt::LeftButton, {}, arrowCentre(control, raise));

        QCOMPARE(control.position(), expected);
        QCOMPARE(spy.size(), clicked ? 1 : 0);
        if (clicked) QCOMPARE(spy.at(0).at(0).toBool(), raise);
    }

    void arrowKeys_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("raised");  // click(up) for a move; -1 for none
        const int v = Qt::Vertical;
        const int h = Qt::Horizontal;
        QTest::newRow("up key, up arrow") << v << int(Qt::Key_Up) << 50 << 55 << true;
        QTest::newRow("down key, down arrow") << v << int(Qt::Key_Down) << 50 << 45 << false;
        QTest::newRow("right key, right arrow") << h << int(Qt::Key_Right) << 50 << 55 << true;
        QTest::newRow("left key, left arrow") << h << int(Qt::Key_Left) << 50 << 45 << false;
        // Up and Right raise, Down and Left lower, whichever way the arrows lie.
        QTest::newRow("up key on side arrows") << h << int(Qt::Key_Up) << 50 << 55 << true;
        QTest::newRow("left key on stacked arrows") << v << int(Qt::Key_Left) << 50 << 45 << false;
        // In rows where expected equals start no signal may come, so their last value is not read.
        QTest::newRow("up key at maximum") << v << int(Qt::Key_Up) << 4950 << 4950 << true;
        QTest::newRow("left key at minimum") << h << int(Qt::Key_Left) << 0 << 0 << false;
        QTest::newRow("another key") << v << int(Qt::Key_PageUp) << 50 << 50 << true;
    }
    void arrowKeys() {
        QFETCH(int, orientation);
        QFETCH(int, key);
        QFETCH(int, start);
        QFETCH(int, expected);
        QFETCH(bool, raised);
        UpDown control{Qt::Orientation(orientation)};
        // The minimum keeps its default, which must be 0 for the row that presses Left at 0 to
        // stay there.
        control.setMaximum(4950);
        control.setPosition(start);
        QSignalSpy spy(&control, &UpDown::click);
        QTest::keyClick(&control, Qt::Key(key));
        QCOMPARE(control.position(), expected);
        QCOMPARE(spy.size(), expected == start ? 0 : 1);
        if (!spy.isEmpty()) QCOMPARE(spy.at(0).at(0).toBool(), raised);
    }

    // Tab reaches the control and a frame shows that it has the focus.
    void tabGivesTheFocusAndAFrameShowsIt() {
        QWidget window;
        auto* first = new UpDown(Qt::Vertical, &window);
        first->setGeometry(0, 0, 17, 33);
        auto* second = new UpDown(Qt::Horizontal, &window);
        second->setGeometry(30, 0, 33, 17);
        QCOMPARE(first->focusPolicy(), Qt::TabFocus);
        window.show();
        // Keyboard focus needs an active window; without it hasFocus would be false after the Tab
        // key.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Taken while the focus is elsewhere, as the baseline for the frame's pixels.
        const QImage unfocused = second->grab().toImage();
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(second->hasFocus());
        const QImage focused = second->grab().toImage();
        // The frame runs round the edge in the selection colour.
        const QColor frame = second->palette().color(QPalette::Highlight);
        // One point near the middle of each side, one pixel in from the edge of the 33 by 17
        // control. The unfocused image must differ there, or a control always painted in that
        // colour would pass.
        for (const QPoint& at : {QPoint(1, 8), QPoint(16, 1), QPoint(31, 8), QPoint(16, 15)}) {
            QCOMPARE(QColor(focused.pixel(at)), frame);
            QVERIFY(QColor(unfocused.pixel(at)) != frame);
        }
    }

    void clicksAddUp() {
        UpDown control(Qt::Vertical);
        control.resize(17, 33);
        control.setMaximum(20);
        control.setPosition(5);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QSignalSpy spy(&control, &UpDown::click);
        // The position goes 5, 10, 15, 20, and the last two clicks do nothing, hence three signals
        // from five clicks.
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(&control, Qt::LeftButton, {}, arrowCentre(control, true));
        QCOMPARE(control.position(), 20);
        QCOMPARE(spy.size(), 3);
        // A new increment applies from the next click: 20 - 7 = 13.
        control.setIncrement(7);
        QTest::mouseClick(&control, Qt::LeftButton, {}, arrowCentre(control, false));
        QCOMPARE(control.position(), 13);
        QCOMPARE(spy.size(), 4);
    }

    void positionStaysWithinRange_data() {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 0 << 4950 << 4900 << 4900;
        QTest::newRow("above") << 0 << 4950 << 4975 << 4950;
        QTest::newRow("below") << 0 << 4950 << -25 << 0;
        QTest::newRow("far above") << 0 << 4950 << 32767 << 4950;
        QTest::newRow("shifted range") << 100 << 200 << 50 << 100;
    }
    void positionStaysWithinRange() {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, set);
        QFETCH(int, expected);
        UpDown control(Qt::Horizontal);
        control.setMinimum(minimum);
        control.setMaximum(maximum);
        QSignalSpy spy(&control, &UpDown::click);
        control.setPosition(set);
        QCOMPARE(control.position(), expected);
        // Setting the position from code is silent even when the value is clamped; click reports
        // only user input.
        QVERIFY(spy.isEmpty());
    }

    void narrowingTheRangeMovesThePosition() {
        // A layout keeps a smaller range until start-up sets the real one.
        UpDown control(Qt::Vertical);
        control.setMinimum(0);
        control.setMaximum(1000);
        control.setPosition(150);
        // Lowering the maximum below the position pulls it along, from 150 to 100.
        control.setMaximum(100);
        QCOMPARE(control.position(), 100);
        // A minimum above the maximum lifts the maximum too, so the range shrinks to the single
        // value 120 and the position follows.
        control.setMinimum(120);
        QCOMPARE(control.minimum(), 120);
        QCOMPARE(control.maximum(), 120);
        QCOMPARE(control.position(), 120);
    }
};

QTEST_MAIN(UpDownTest)
#include "tst_up_down.moc"
