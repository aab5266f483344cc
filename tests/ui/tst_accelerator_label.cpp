// Labels with an accelerator, as the user sees them: the "&" is not shown,
// the accelerator letter is underlined, and the whole caption fits.

#include "tst_main_form_support.h"

#include "ui/accelerator_label.h"
#include "ui/title_dialog.h"

#include <QImage>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

bool IsInk(QRgb c) { return qGray(c) < 128; }

// The ink's extent along x in the label's picture, -1 ... -1 when blank.
std::pair<int, int> InkColumns(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (IsInk(image.pixel(x, y))) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

}  // namespace

class TstAcceleratorLabel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheCaptionWithTheAcceleratorUnderlined_data();
    void showsTheCaptionWithTheAcceleratorUnderlined();
};

void TstAcceleratorLabel::initTestCase() {
    QuietenOffscreenPlatform();
    MainForm = nullptr;
}

void TstAcceleratorLabel::showsTheCaptionWithTheAcceleratorUnderlined_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");  // the caption without the "&"
    QTest::addColumn<int>("accelerator");  // index of the underlined letter in `shown`

    QTest::newRow("main window, degree") << "MainForm"
                                         << "Label2"
                                         << "次数(N)：" << 3;
    QTest::newRow("title dialog, main title") << "TitleDlg"
                                              << "Label1"
                                              << "主題(M)" << 3;
    QTest::newRow("title dialog, x title") << "TitleDlg"
                                           << "Label2"
                                           << "X軸ﾀｲﾄﾙ(X)" << 7;
    QTest::newRow("title dialog, y title") << "TitleDlg"
                                           << "Label3"
                                           << "Y軸ﾀｲﾄﾙ(Y)" << 7;
}

void TstAcceleratorLabel::showsTheCaptionWithTheAcceleratorUnderlined() {
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(int, accelerator);

    TMainForm main;
    MainForm = &main;
    TTitleDlg title(&main);
    QWidget* owner = form == QLatin1String("MainForm") ? static_cast<QWidget*>(&main) : &title;
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner));
    auto* label = Child<QLabel>(owner, name.toLatin1().constData());
    QVERIFY(qobject_cast<AcceleratorLabel*>(label));

    QImage image = label->grab().toImage();
    const QFontMetrics fm = label->fontMetrics();
    const int shownWidth = fm.horizontalAdvance(shown);
    const int ampersand = fm.horizontalAdvance(QStringLiteral("&"));
    QVERIFY(ampersand >= 4);

    // The caption as shown fits, with nothing cut at the right or the bottom.
    QVERIFY2(label->width() >= shownWidth, qPrintable(QString::number(label->width())));
    QVERIFY(label->height() >= fm.height());
    const auto [first, last] = InkColumns(image);
    QVERIFY(first >= 0);
    QVERIFY2(last < label->width() - 1 || label->width() > shownWidth,
             "the ink reaches the label's right edge: the caption is cut");
    // A literal "&" would push the ink one ampersand further right.
    QVERIFY2(
        last - first < shownWidth,
        qPrintable(QStringLiteral("ink %1 ... %2, caption %3 wide").arg(first).arg(last).arg(shownWidth)));

    // The accelerator letter is underlined: a row under the baseline is inked
    // across most of that letter and nowhere under the letters before it.
    const int from = fm.horizontalAdvance(shown.left(accelerator));
    const int to = fm.horizontalAdvance(shown.left(accelerator + 1));
    bool underlined = false;
    for (int y = fm.ascent(); y < image.height() && !underlined; ++y) {
        int under = 0, before = 0;
        for (int x = from; x < to; ++x) under += IsInk(image.pixel(x, y));
        for (int x = 0; x < from; ++x) before += IsInk(image.pixel(x, y));
        underlined = under >= (to - from) * 2 / 3 && before < from / 3;
    }
    QVERIFY2(underlined, "no underline under the accelerator letter");
}

QTEST_MAIN(TstAcceleratorLabel)
#include "tst_accelerator_label.moc"
