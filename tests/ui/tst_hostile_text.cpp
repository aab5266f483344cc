// Text from the user or from a file is shown as it stands: markup, control
// characters and the longest title lines appear literally in the chart, the
// table headers and the message boxes, and survive a save and an open.

#include "modal_answers.h"
#include "tst_main_form_support.h"

#include "../io/io_test_support.h"
#include "chart/chart_model.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

const QString kMarkup = QStringLiteral("<b>x</b>");
const QString kImage = QStringLiteral("<img src=\"file:///etc/passwd\">&amp;");
const QString kControl = QStringLiteral(
    "a\x01"
    "b\x7f"
    "c");
// 2047 bytes in the data file: 1023 two-byte characters and one more byte.
const QString kLongest = QString(1023, QChar(0x3042)) + QLatin1Char('z');

QString Header(TMainForm* form, int col) { return ParamGrid(form)->cell(col, 0); }

}  // namespace

class TstHostileText : public MainFormTest {
    Q_OBJECT

private slots:
    void titlesAreShownAsTyped();
    void messageBoxShowsAFileNameLiterally();

private:
    void SetTitles(const QString& main, const QString& x, const QString& y);
};

void TstHostileText::SetTitles(const QString& main, const QString& x, const QString& y) {
    ModalAnswers modal;
    modal.add(ModalAnswers::Run([&](QDialog* d) {
        Child<QPlainTextEdit>(d, "memMainTitle")->setPlainText(main);
        Child<QLineEdit>(d, "edtXTitle")->setText(x);
        Child<QLineEdit>(d, "edtYTitle")->setText(y);
        QTest::mouseClick(Child<QPushButton>(d, "OKBtn"), Qt::LeftButton);
    }));
    Action(form_.get(), "mnuGrpTitle")->trigger();
    QVERIFY(modal.allUsed());
    QVERIFY(modal.unexpected().isEmpty());
}

// The titles reach the chart and the header cells unchanged, and come back
// unchanged from a saved file.
void TstHostileText::titlesAreShownAsTyped() {
    SetTitles(kMarkup + QLatin1Char('\n') + kImage + QLatin1Char('\n') + kLongest, kControl + kMarkup,
              kLongest);
    const QStringList lines{kMarkup, kImage, kLongest};
    QCOMPARE(form_->chartModel().titleLines(), lines);
    QCOMPARE(form_->chartModel().bottomAxis().title(), kControl + kMarkup);
    QCOMPARE(form_->chartModel().leftAxis().title(), kLongest);
    QCOMPARE(Header(form_.get(), 1), kControl + kMarkup);
    QCOMPARE(Header(form_.get(), 2), kLongest);
    // The chart paints with the titles in place (nothing may throw or hang).
    QVERIFY(!form_->grab().isNull());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.csv"));
    {
        ModalAnswers modal;
        modal.add(ModalAnswers::TypeFileName(path));
        Action(form_.get(), "mnuSaveAs")->trigger();
        QVERIFY(modal.allUsed());
    }
    SetTitles(QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("y"));
    {
        ModalAnswers modal;
        modal.add(ModalAnswers::Click(QMessageBox::Ok));  // the titles changed: go on
        modal.add(ModalAnswers::TypeFileName(path));
        Action(form_.get(), "mnuOpen")->trigger();
        QVERIFY(modal.allUsed());
    }
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    QCOMPARE(form_->chartModel().titleLines(), lines);
    QCOMPARE(form_->chartModel().bottomAxis().title(), kControl + kMarkup);
    QCOMPARE(form_->chartModel().leftAxis().title(), kLongest);
}

// The error box shows a file name holding markup as the characters it has:
// a plain-text label as wide as the literal text, not a bold "x".
void TstHostileText::messageBoxShowsAFileNameLiterally() {
    ErrorRecorder::uninstall();  // the real error box this time
    QTemporaryDir dir;
    const QString name = QStringLiteral("<b>x<i>.csv");  // a file name holds no "/"
    const QString path = dir.filePath(name);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old\n");
    }
    const test::ReadOnlyPath readOnly(path.toStdString());  // the save fails
    QVERIFY(readOnly.Holds());
    QString shown;
    Qt::TextFormat format = Qt::RichText;
    int width = 0, literalWidth = 0;
    ModalAnswers modal;
    modal.add(ModalAnswers::TypeFileName(path));
    modal.add(ModalAnswers::Click(QMessageBox::Yes));  // replace the existing file
    // The save dialog may show once more while it closes; the answer waits
    // for the error box.
    std::function<void(QDialog*)> inspect = [&](QDialog* d) {
        if (!qobject_cast<QMessageBox*>(d)) {
            modal.add(inspect);
            return;
        }
        auto* label = d->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shown = label->text();
        format = label->textFormat();
        width = label->sizeHint().width();
        literalWidth = label->fontMetrics().horizontalAdvance(name);
        d->accept();
    };
    modal.add(inspect);
    Action(form_.get(), "mnuSaveAs")->trigger();
    QVERIFY(modal.allUsed());
    QVERIFY2(shown.contains(name), qPrintable(shown));
    QCOMPARE(format, Qt::PlainText);
    QVERIFY2(width >= literalWidth, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(literalWidth)));
}

QTEST_MAIN(TstHostileText)
#include "tst_hostile_text.moc"
