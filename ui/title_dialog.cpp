#include "ui/title_dialog.h"

#include "ui/accelerator_label.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zorvell::ui {

namespace {

// At its laid-out place and never smaller than its caption needs.
AcceleratorLabel* NewLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* label = new AcceleratorLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(QRect(geometry.topLeft(), geometry.size().expandedTo(label->sizeHint())));
    return label;
}

}  // namespace

TTitleDlg::TTitleDlg(QWidget* parent) : TOKBottomDlg(parent) {
    setObjectName(QStringLiteral("TitleDlg"));
    setWindowTitle(QStringLiteral("ｸﾞﾗﾌﾀｲﾄﾙの入力"));
    setClientSize({345, 214});
    Bevel1->setGeometry(8, 8, 329, 161);

    // The labels have no focus target: their accelerators move no focus.
    Label1 = NewLabel(this, "Label1", QStringLiteral("主題(&M)"), {24, 32, 41, 12});

    memMainTitle = new QPlainTextEdit(this);
    memMainTitle->setObjectName(QStringLiteral("memMainTitle"));
    memMainTitle->setGeometry(72, 24, 241, 49);
    memMainTitle->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memMainTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memMainTitle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Label2 = NewLabel(this, "Label2", QStringLiteral("X軸ﾀｲﾄﾙ(&X)"), {24, 96, 61, 12});

    edtXTitle = new QLineEdit(this);
    edtXTitle->setObjectName(QStringLiteral("edtXTitle"));
    edtXTitle->setGeometry(96, 90, 217, 20);

    Label3 = NewLabel(this, "Label3", QStringLiteral("Y軸ﾀｲﾄﾙ(&Y)"), {24, 136, 61, 12});

    edtYTitle = new QLineEdit(this);
    edtYTitle->setObjectName(QStringLiteral("edtYTitle"));
    edtYTitle->setGeometry(96, 130, 217, 20);

    OKBtn->setGeometry(102, 180, 75, 25);
    CancelBtn->setGeometry(182, 180, 75, 25);

    HelpBtn = new QPushButton(QStringLiteral("ヘルプ(&H)"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(262, 180, 75, 25);
    HelpBtn->setAutoDefault(false);

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);
    setTabOrder(HelpBtn, memMainTitle);
    setTabOrder(memMainTitle, edtXTitle);
    setTabOrder(edtXTitle, edtYTitle);
}

}  // namespace zorvell::ui
