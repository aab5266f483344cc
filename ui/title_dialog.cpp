#include "ui/title_dialog.h"

#include "ui/accelerator_label.h"
#include "ui/error_boundary.h"
#include "ui/help_system.h"
#include "ui/main_form.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

#include <string>
#include <vector>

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

// The labels' accelerators (Alt+M, Alt+X, Alt+Y) have no action, and no
// other Alt key types into a box either: the text boxes would otherwise
// take the letter as typed text. Alt keys that stand for a button (Alt+H)
// are shortcuts, which run before a key reaches the box.
class AltKeysTypeNothing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const Qt::KeyboardModifiers mods = static_cast<QKeyEvent*>(event)->modifiers();
            // Ctrl+Alt is AltGr on some keyboards, which does type characters.
            if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier)) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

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
    memMainTitle->setTabChangesFocus(true);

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

    // OK does its own work before it closes the dialog.
    disconnect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(OKBtn, &QPushButton::clicked, this, &TTitleDlg::OKBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TTitleDlg::HelpBtnClick);

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);
    setTabOrder(HelpBtn, memMainTitle);
    setTabOrder(memMainTitle, edtXTitle);
    setTabOrder(edtXTitle, edtYTitle);

    auto* altKeys = new AltKeysTypeNothing(this);
    for (QWidget* box : std::initializer_list<QWidget*>{memMainTitle, edtXTitle, edtYTitle})
        box->installEventFilter(altKeys);
}

TTitleDlg::~TTitleDlg() {
    if (TitleDlg == this) TitleDlg = nullptr;
}

int TTitleDlg::ShowModal() {
    // exec() forgets the modality when it returns, so it is set every time.
    setWindowModality(Qt::WindowModal);
    return exec();
}

void TTitleDlg::showEvent(QShowEvent* event) {
    TOKBottomDlg::showEvent(event);
    // Only on showing: coming back from the help window keeps the user's edits.
    FormActivate();
}

void TTitleDlg::FormActivate() { ShowTitles(); }

void TTitleDlg::LoadTitles(const Titles& titles) {
    titles_ = titles;
    ShowTitles();
}

void TTitleDlg::ShowTitles() {
    QStringList lines;
    for (const std::string& line : titles_.lines) lines << QString::fromStdString(line);
    QString text = lines.join(QLatin1Char('\n'));
    // A last title line that is empty needs a line break after it, or the
    // memo would give it back as no line at all.
    if (!lines.isEmpty() && lines.last().isEmpty()) text += QLatin1Char('\n');
    memMainTitle->setPlainText(text);
    edtXTitle->setText(QString::fromStdString(titles_.bottomAxis));
    edtYTitle->setText(QString::fromStdString(titles_.leftAxis));
}

QStringList TTitleDlg::MemoLines() const {
    QStringList lines;
    for (QTextBlock block = memMainTitle->document()->begin(); block.isValid(); block = block.next())
        lines << block.text().split(QChar::LineSeparator);  // Shift+Enter breaks a line too
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

Titles TTitleDlg::EditedTitles() const {
    Titles edited;
    for (const QString& line : MemoLines()) edited.lines.push_back(line.toStdString());
    edited.bottomAxis = edtXTitle->text().toStdString();
    edited.leftAxis = edtYTitle->text().toStdString();
    return edited;
}

bool TTitleDlg::TitlesChanged() const {
    const Titles edited = EditedTitles();
    return edited.lines != titles_.lines || edited.bottomAxis != titles_.bottomAxis ||
        edited.leftAxis != titles_.leftAxis;
}

// The window takes the titles from the dialog once it has closed with OK.
void TTitleDlg::OKBtnClick() { accept(); }

void TTitleDlg::HelpBtnClick() {
    // The help window opens beside the dialog, which stays open.
    RunHandler(this, [] { ShowHelpTopic(kHelpTitleDialog); });
}

}  // namespace zorvell::ui
