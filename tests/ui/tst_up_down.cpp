#include "ui/up_down.h"

#include <QSignalSpy>
#include <QTest>

using zorvell::ui::UpDown;

namespace {

// Centre of the arrow that raises (up/right) or lowers (down/left) the position.
QPoint arrowCentre(const UpDown& control, bool raise) {
    const QRect r = control.rect();
    if (control.orientation() == Qt::Vertical)
        return raise ? QPoint(r.width() / 2, r.height() / 4) : QPoint(r.width() / 2, r.height() * 3 / 4);
    return raise ? QPoint(r.width() * 3 / 4, r.height() / 2) : QPoint(r.width() / 4, r.height() / 2);
}

}  // namespace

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
        QTest::newRow("up at maximum") << v << 4950 << true << 4950 << false;
        QTest::newRow("down at minimum") << v << 0 << false << 0 << false;
        QTest::newRow("right at maximum") << h << 4950 << true << 4950 << false;
        QTest::newRow("left at minimum") << h << 0 << false << 0 << false;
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

    void clicksAddUp() {
        UpDown control(Qt::Vertical);
        control.resize(17, 33);
        control.setMaximum(20);
        control.setPosition(5);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QSignalSpy spy(&control, &UpDown::click);
        for (int i = 0; i < 5; ++i) QTest::mouseClick(&control, Qt::LeftButton, {}, arrowCentre(control, true));
        QCOMPARE(control.position(), 20);
        QCOMPARE(spy.size(), 3);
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
        QVERIFY(spy.isEmpty());
    }

    void narrowingTheRangeMovesThePosition() {
        // A layout keeps a smaller range until start-up sets the real one.
        UpDown control(Qt::Vertical);
        control.setMinimum(0);
        control.setMaximum(1000);
        control.setPosition(150);
        control.setMaximum(100);
        QCOMPARE(control.position(), 100);
        control.setMinimum(120);
        QCOMPARE(control.minimum(), 120);
        QCOMPARE(control.maximum(), 120);
        QCOMPARE(control.position(), 120);
    }
};

QTEST_MAIN(UpDownTest)
#include "tst_up_down.moc"
