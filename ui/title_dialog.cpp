#include "ui/title_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zorvell::ui {

TTitleDlg::TTitleDlg(QWidget* parent) : TOKBottomDlg(parent)
{
    setObjectName(QStringLiteral("TitleDlg"));
    setWindowTitle(QStringLiteral("ｸﾞﾗﾌﾀｲﾄﾙの入力"));
    setClientSize({345, 214});
    Bevel1->setGeometry(8, 8, 329, 161);

    // The labels have no focus target: their accelerators move no focus.
    Label1 = new QLabel(QStringLiteral("主題(&M)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(24, 32, 41, 12);

    memMainTitle = new QPlainTextEdit(this);
    memMainTitle->setObjectName(QStringLiteral("memMainTitle"));
    memMainTitle->setGeometry(72, 24, 241, 49);
    memMainTitle->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memMainTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memMainTitle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Label2 = new QLabel(QStringLiteral("X軸ﾀｲﾄﾙ(&X)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(24, 96, 61, 12);

    edtXTitle = new QLineEdit(this);
    edtXTitle->setObjectName(QStringLiteral("edtXTitle"));
    edtXTitle->setGeometry(96, 90, 217, 20);

    Label3 = new QLabel(QStringLiteral("Y軸ﾀｲﾄﾙ(&Y)"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(24, 136, 61, 12);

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
