// The about box as the user sees it: logo, product name and version, the
// rights notices, the fonts, and the ways to close it.

#include "tst_main_form_support.h"

#include "chart/colour.h"
#include "ui/window_placement.h"

#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

QLabel* Label(QWidget* box, const char* name) { return Child<QLabel>(box, name); }

// Pixels of `image` close to `colour` (each channel within 40).
int PixelsNear(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each comparison adds 0 or 1. The limit is strict: for navy, 0,0,128, a blue of 89 to
            // 167 counts, so pure blue at 255 does not.
            n += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40;
        }
    return n;
}

}  // namespace

// Qt Test runs init and cleanup around every test function and every data row, so each starts with
// a new form and a visible box; the four rows of fontsAndColours build it four times.
class TstAboutBox : public MainFormTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsProductNameAndVersion();
    void fontsAndColours_data();
    void fontsAndColours();
    void everyTextFitsInsideThePanel();
    void legalNoticeWrapsIntoThreeLines();
    void showsOurLogo();
    void okEnterAndCloseBoxCloseIt();
    void centredWheneverShown();
};

void TstAboutBox::init() {
    // The recorders go in before the form is shown, so that errors raised during its start-up are
    // caught too.
    InstallRecorders();
    ShowForm();
    AboutBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
}

void TstAboutBox::cleanup() {
    form_.reset();
    QVERIFY(errors_.messages.isEmpty());
    UninstallRecorders();
}

void TstAboutBox::showsProductNameAndVersion() {
    QCOMPARE(AboutBox->windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(Label(AboutBox, "ProductName")->text(), QStringLiteral("Zorvell"));
    QCOMPARE(Label(AboutBox, "Version")->text(), QStringLiteral("Version 1.01"));
    QCOMPARE(Label(AboutBox, "ProgramIcon")->toolTip(), QStringLiteral("ロゴ"));
    // The panel holds the logo and the four texts.
    auto* panel = Child<QFrame>(AboutBox, "Panel1");
    QCOMPARE(panel->geometry(), QRect(8, 8, 305, 185));
    for (const char* name : {"ProgramIcon", "ProductName", "Version", "Copyright", "Comments"})
        QCOMPARE(Label(AboutBox, name)->parentWidget(), panel);
    QVERIFY(Label(AboutBox, "Copyright")->text().contains(QStringLiteral("Copyright")));
    QVERIFY(Label(AboutBox, "Comments")->text().contains(QStringLiteral("著作権")));
}

void TstAboutBox::fontsAndColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("navy");

    QTest::newRow("product name") << "ProductName" << true << false << 16 << true;
    QTest::newRow("version") << "Version" << true << true << 16 << true;
    QTest::newRow("rights") << "Copyright" << false << false << 12 << false;
    QTest::newRow("legal notice") << "Comments" << false << false << 12 << false;
}

void TstAboutBox::fontsAndColours() {
    QFETCH(QString, name);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(int, pixels);
    QFETCH(bool, navy);

    QLabel* label = Label(AboutBox, name.toLatin1().constData());
    // QFontInfo describes the font the system really matched, while label->font() is the one asked
    // for. Bold and italic are checked on the first, the size on the second, where pixelSize()
    // would be -1 if the size had been set in points.
    const QFontInfo info(label->font());
    // A font that is really there stands in for a missing Windows one.
    QVERIFY2(info.exactMatch() || !info.family().isEmpty(), qPrintable(info.family()));
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);
    QCOMPARE(label->font().pixelSize(), pixels);
    const QColor text = label->palette().color(QPalette::WindowText);
    // Two truth values are compared, so the rows with navy false also prove that their text is not
    // navy.
    QCOMPARE(text == chart::ToQColor(clNavy), navy);

    // What the user sees: the text is drawn, in its colour when navy.
    const QImage shown = label->grab().toImage();
    QVERIFY(PixelsNear(shown, navy ? chart::ToQColor(clNavy) : QColor(Qt::black)) > 10);
}

void TstAboutBox::everyTextFitsInsideThePanel() {
    auto* panel = Child<QFrame>(AboutBox, "Panel1");
    // The labels are children of the panel, so their geometry and this rectangle share one
    // coordinate system. contentsRect leaves out the frame's border.
    const QRect inside = panel->contentsRect();
    QList<QLabel*> labels;
    for (const char* name : {"ProgramIcon", "ProductName", "Version", "Copyright", "Comments"})
        labels << Label(AboutBox, name);
    // The width check skips the picture, which has no caption to measure, and the wrapping label,
    // whose text breaks instead of being cut.
    for (QLabel* a : labels) {
        QVERIFY2(inside.contains(a->geometry()), qPrintable(a->objectName()));
        if (a->objectName() != QLatin1String("ProgramIcon") && !a->wordWrap()) {
            // Sized to its text: nothing cut at the right.
            const int needed = a->fontMetrics().horizontalAdvance(a->text());
            QVERIFY2(a->width() >= needed, qPrintable(a->objectName()));
        }
        for (QLabel* b : labels)
            if (a != b)
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + QStringLiteral(" overlaps ") + b->objectName()));
    }
    // The button sits below the panel.
    QVERIFY(Child<QPushButton>(AboutBox, "OKButton")->geometry().top() > panel->geometry().bottom());
}

void TstAboutBox::legalNoticeWrapsIntoThreeLines() {
    QLabel* notice = Label(AboutBox, "Comments");
    QVERIFY(notice->wordWrap());
    QCOMPARE(notice->width(), 285);
    const QRect wrapped = notice->fontMetrics().boundingRect(QRect(0, 0, notice->width(), 1000),
                                                             Qt::TextWordWrap, notice->text());
    // Half a line is added before the division to round to the nearest count. With a line spacing
    // of 14, a height of 40 gives (40 + 7) / 14 = 3, where plain division would give 2.
    const int lines =
        (wrapped.height() + notice->fontMetrics().lineSpacing() / 2) / notice->fontMetrics().lineSpacing();
    QCOMPARE(lines, 3);
    QVERIFY(notice->height() >= wrapped.height());
}

void TstAboutBox::showsOurLogo() {
    QLabel* icon = Label(AboutBox, "ProgramIcon");
    // The position is relative to the panel, which itself starts at 8, 8 in the box.
    QCOMPARE(icon->geometry(), QRect(8, 8, 80, 80));
    QVERIFY(!icon->pixmap().isNull());
    // The logo: blue measured points and the red fitted curve on yellow and green.
    const QImage shown = icon->grab().toImage();
    QVERIFY(PixelsNear(shown, Qt::blue) > 30);
    QVERIFY(PixelsNear(shown, Qt::red) > 30);
    // This pale yellow has a blue of 180, so white, at 255, is 75 off and does not count towards
    // the 300.
    QVERIFY(PixelsNear(shown, QColor(0xff, 0xff, 0xb4)) > 300);
}

void TstAboutBox::okEnterAndCloseBoxCloseIt() {
    // init left the box open without a modal loop; it is hidden so that the menu command has to
    // show it.
    AboutBox->hide();
    const std::function<void(QDialog*)> closers[] = {
        [](QDialog* d) { QTest::mouseClick(Child<QPushButton>(d, "OKButton"), Qt::LeftButton); },
        [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); },
        [](QDialog* d) { d->close(); },
    };
    for (const auto& close : closers) {
        // The callback has to be in place before the trigger, because it is what closes the box
        // the command opens. The flag is checked afterwards, since a box that never opened would
        // also be invisible.
        auto ran = WhenModalShows([&](QDialog* d) {
            QCOMPARE(d, static_cast<QDialog*>(AboutBox));
            QCOMPARE(Label(d, "Version")->text(), QStringLiteral("Version 1.01"));
            close(d);
            QVERIFY(!d->isVisible());
        });
        Action(form_.get(), "mnuAbout")->trigger();
        QVERIFY(*ran);
        QVERIFY(!AboutBox->isVisible());
    }
}

void TstAboutBox::centredWheneverShown() {
    // The box is moved to the corner and hidden first, so the centred position can only come from
    // the next show.
    AboutBox->move(0, 0);
    AboutBox->hide();
    AboutBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
    const QSize screen = AboutBox->screen()->geometry().size();
    QCOMPARE(AboutBox->frameGeometry().topLeft(),
             CentredWindowPosition(screen, AboutBox->frameGeometry().size()));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output is included below; without it
// the meta-object code would be missing at link time.
QTEST_MAIN(TstAboutBox)
#include "tst_about_box.moc"
