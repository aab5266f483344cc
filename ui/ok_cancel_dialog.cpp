#include "ui/ok_cancel_dialog.h"

#include "ui/form_font.h"
#include "ui/window_placement.h"

#include <QFrame>
#include <QPushButton>

namespace zorvell::ui {

TOKBottomDlg::TOKBottomDlg(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("ダイアログ"));
    setFont(FormFont());
    setClientSize({313, 214});

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 297, 161);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(79, 180, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(159, 180, 75, 25);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(OKBtn, CancelBtn);
}

void TOKBottomDlg::setClientSize(const QSize& size) { setFixedSize(size); }

void TOKBottomDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
    // OK holds the focus whenever the dialog opens. The toolkit would give it
    // back to the control that had it when the dialog last closed, where Enter
    // breaks a line or a key replaces a selected text.
    OKBtn->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace zorvell::ui
