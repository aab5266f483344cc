/*
 * Lays out a fixed-size dialog by pixel coordinates: an etched panel holding the logo, two navy
 * titles and the rights notices, with an OK button below it. The constructor first registers the
 * logo resource and the substitute fonts, because the labels made after that draw on both. Showing
 * the dialog places it on the screen, and OK closes it as accepted. The destructor clears the
 * shared AboutBox pointer if it refers to this dialog.
 */
#include "ui/about_box.h"

#include "chart/colour.h"
#include "ui/form_font.h"
#include "ui/product.h"
#include "ui/window_placement.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

// Q_INIT_RESOURCE declares the resource initialiser in the namespace it is used in,
// so it has to run from a function outside any namespace.
static void InitLogoResource() { Q_INIT_RESOURCE(about); }

namespace zorvell::ui {

namespace {

// The ":/" prefix makes this a Qt resource path, so it can be read only after the resource holding
// it is registered.
const QString kLogoFile = QStringLiteral(":/logo/zorvell-logo.svg");

// Neither Windows font of the box is found on a Linux desktop; these stand in,
// the first one installed winning.
void RegisterFontSubstitutes() {
    // The substitution table belongs to the whole application, so a static initialiser fills it
    // once however many boxes are built.
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("HG丸ｺﾞｼｯｸM-PRO"),
                                   {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                                   {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        return true;
    }();
    (void)done;
}

// A label that sizes itself to its text, in navy.
QLabel* NewNavyLabel(QWidget* parent, const char* name, const QPoint& place, const QFont& font,
                     const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    // A changed copy of the palette is set back on the label; WindowText is the role a QLabel
    // draws its text in.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, chart::ToQColor(clNavy));
    label->setPalette(palette);
    label->move(place);
    // Comes after the font and text are set, since the size is worked out from them.
    label->adjustSize();
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint) {
    // Runs once per process, and before the logo is loaded further down.
    static const bool resourcesReady = [] {
        InitLogoResource();
        return true;
    }();
    (void)resourcesReady;
    RegisterFontSubstitutes();

    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFont(FormFont());
    // The fixed coordinates below fit this size: the panel ends at 313 by 193, and the button ends
    // 3 pixels above the bottom edge (196 + 25 = 221).
    setFixedSize(319, 224);

    // Etched: the outer edge lowered, the inner one raised.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    Panel1->setGeometry(8, 8, 305, 185);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 80, 80);
    ProgramIcon->setScaledContents(true);
    // Rendered for the screen's pixel ratio so the logo stays sharp: at a ratio of 2, the 80 by 80
    // label gets 160 by 160 pixels.
    ProgramIcon->setPixmap(QIcon(kLogoFile).pixmap(ProgramIcon->size(), devicePixelRatio()));
    ProgramIcon->setToolTip(QStringLiteral("ロゴ"));

    QFont nameFont(QStringLiteral("HG丸ｺﾞｼｯｸM-PRO"));
    // Sized in pixels, not points, so that the text keeps its proportion to the pixel layout
    // around it.
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    ProductName = NewNavyLabel(Panel1, "ProductName", {120, 16}, nameFont, QString::fromUtf8(ProductTitle));

    QFont versionFont(QStringLiteral("Times New Roman"));
    versionFont.setStyleHint(QFont::Serif);
    versionFont.setPixelSize(16);
    versionFont.setBold(true);
    versionFont.setItalic(true);
    Version = NewNavyLabel(Panel1, "Version", {152, 40}, versionFont,
                           QStringLiteral("Version") + ProductVersionText());

    Copyright = new QLabel(QStringLiteral("Copyright (C) 2025-2026 Zorvell 開発チーム"), Panel1);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    Copyright->move(8, 104);
    Copyright->adjustSize();

    Comments = new QLabel(QStringLiteral("本製品は日本国の著作権法および国際条約により保護されています。"
                                         "本製品の全部または一部を無断で複製し、"
                                         "または複製物を頒布することは、権利の侵害となります。"),
                          Panel1);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Comments->setGeometry(8, 120, 285, 48);
    // As tall as the wrapped text needs, never shorter than laid out.
    Comments->resize(285, std::max(48, Comments->heightForWidth(285)));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(119, 196, 82, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    // The panel was created first and would lead the focus chain; this puts the button ahead of
    // it.
    setTabOrder(OKButton, Panel1);
}

TAboutBox::~TAboutBox() {
    // Destroying some other instance leaves the shared pointer alone.
    if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::OKButtonClick() { accept(); }

// Placed at each show, not in the constructor, so a box that was moved and closed does not reopen
// where it was left.
void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

}  // namespace zorvell::ui
