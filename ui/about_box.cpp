#include "ui/about_box.h"

#include "chart/colour.h"
#include "ui/form_font.h"
#include "ui/product.h"
#include "ui/window_placement.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace zorvell::ui {

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const QRect& geometry, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, chart::ToQColor(clNavy));
    label->setPalette(palette);
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFont(FormFont());
    setFixedSize(319, 224);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 305, 185);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 80, 80);
    ProgramIcon->setToolTip(QStringLiteral("ロゴ"));

    QFont nameFont(QStringLiteral("HG丸ｺﾞｼｯｸM-PRO"));
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    ProductName = NewLabel(Panel1, "ProductName", {120, 16, 154, 16}, nameFont);
    ProductName->setText(QString::fromUtf8(ProductTitle));

    QFont versionFont(QStringLiteral("Times New Roman"));
    versionFont.setPixelSize(16);
    versionFont.setBold(true);
    versionFont.setItalic(true);
    Version = NewLabel(Panel1, "Version", {152, 40, 84, 19}, versionFont);
    Version->setText(QStringLiteral("Version") + ProductVersionText());

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(119, 196, 82, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

}  // namespace zorvell::ui
