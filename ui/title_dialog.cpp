#include "ui/title_dialog.h"

#include "io/cp932.h"
#include "ui/accelerator_label.h"
#include "ui/error_boundary.h"
#include "ui/help_system.h"
#include "ui/main_form.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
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

// No Alt key types into a box: the text boxes would otherwise take the
// letter as typed text. Alt keys that stand for a label (Alt+M, Alt+X,
// Alt+Y, which move the focus to its box) or a button (Alt+H) are
// shortcuts, which run before a key reaches the box.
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

// The marks of a character a data file cannot hold.
const QColor kUnsavableGround(255, 200, 200);
const QColor kUnsavableLine(Qt::red);

// A run of UTF-16 units of a text.
struct TextRange {
    int start = 0;
    int length = 0;
};

// The characters of `text` that code page 932 lacks, as positions in the text.
std::vector<TextRange> UnsavableRanges(const QString& text) {
    std::vector<TextRange> ranges;
    const QByteArray utf8 = text.toUtf8();
    const std::vector<Cp932Miss> misses =
        FindCp932Misses(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    std::size_t byte = 0;
    std::size_t next = 0;
    for (int i = 0; i < text.size() && next < misses.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const int units = pair ? 2 : 1;
        if (byte == misses[next].offset) {
            ranges.push_back({i, units});
            ++next;
        }
        // A lone surrogate becomes the three bytes of U+FFFD.
        byte += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        i += units;
    }
    return ranges;
}

// A one-line edit box that marks runs of its text. Painted over the box, so
// that nothing reaches the text's own formats, which an input method uses
// while the user composes a word.
class MarkedLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    void SetMarks(std::vector<TextRange> marks) {
        marks_ = std::move(marks);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (marks_.empty()) return;
        // The cursor's place on screen against its place in the text gives
        // where the text starts, however far the box has scrolled it. The
        // cursor's rectangle reaches five pixels left of the cursor.
        const QFontMetrics fm(font());
        const QString shown = text();
        const int origin = cursorRect().left() + 5 - fm.horizontalAdvance(shown.left(cursorPosition()));
        const QRect line = cursorRect();
        QPainter p(this);
        p.setClipRect(contentsRect());
        for (const TextRange& r : marks_) {
            const int left = origin + fm.horizontalAdvance(shown.left(r.start));
            const int right = origin + fm.horizontalAdvance(shown.left(r.start + r.length));
            const QRect box(left, line.top(), std::max(right - left, 2), line.height());
            p.setCompositionMode(QPainter::CompositionMode_Multiply);
            p.fillRect(box, kUnsavableGround);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.fillRect(QRect(box.left(), box.bottom() - 1, box.width(), 2), kUnsavableLine);
        }
    }

private:
    std::vector<TextRange> marks_;
};

QTextCharFormat UnsavableFormat() {
    QTextCharFormat f;
    f.setBackground(kUnsavableGround);
    f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    f.setUnderlineColor(kUnsavableLine);
    return f;
}

}  // namespace

TTitleDlg::TTitleDlg(QWidget* parent) : TOKBottomDlg(parent) {
    setObjectName(QStringLiteral("TitleDlg"));
    setWindowTitle(QStringLiteral("ｸﾞﾗﾌﾀｲﾄﾙの入力"));
    setClientSize({345, 214});
    Bevel1->setGeometry(8, 8, 329, 161);

    // Each label's accelerator moves the focus to the box below or beside it.
    Label1 = NewLabel(this, "Label1", QStringLiteral("主題(&M)"), {24, 32, 41, 12});

    memMainTitle = new QPlainTextEdit(this);
    memMainTitle->setObjectName(QStringLiteral("memMainTitle"));
    memMainTitle->setGeometry(72, 24, 241, 49);
    memMainTitle->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memMainTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memMainTitle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memMainTitle->setTabChangesFocus(true);

    Label2 = NewLabel(this, "Label2", QStringLiteral("X軸ﾀｲﾄﾙ(&X)"), {24, 96, 61, 12});

    edtXTitle = new MarkedLineEdit(this);
    edtXTitle->setObjectName(QStringLiteral("edtXTitle"));
    edtXTitle->setGeometry(96, 90, 217, 20);

    Label3 = NewLabel(this, "Label3", QStringLiteral("Y軸ﾀｲﾄﾙ(&Y)"), {24, 136, 61, 12});

    edtYTitle = new MarkedLineEdit(this);
    edtYTitle->setObjectName(QStringLiteral("edtYTitle"));
    edtYTitle->setGeometry(96, 130, 217, 20);
    Label1->setBuddy(memMainTitle);
    Label2->setBuddy(edtXTitle);
    Label3->setBuddy(edtYTitle);

    // Below the boxes, inside the frame: names what Save As could not keep.
    lblUnsavable = new QLabel(this);
    lblUnsavable->setObjectName(QStringLiteral("lblUnsavable"));
    lblUnsavable->setGeometry(24, 152, 289, 15);
    lblUnsavable->setTextFormat(Qt::PlainText);
    QPalette red = lblUnsavable->palette();
    red.setColor(QPalette::WindowText, kUnsavableLine);
    lblUnsavable->setPalette(red);
    lblUnsavable->hide();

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

    connect(memMainTitle, &QPlainTextEdit::textChanged, this, &TTitleDlg::MarkUnsavableCharacters);
    connect(edtXTitle, &QLineEdit::textChanged, this, &TTitleDlg::MarkUnsavableCharacters);
    connect(edtYTitle, &QLineEdit::textChanged, this, &TTitleDlg::MarkUnsavableCharacters);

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

void TTitleDlg::LoadTitles(const ChartTitles& titles) {
    titles_ = titles;
    ShowTitles();
}

void TTitleDlg::ShowTitles() {
    QStringList lines;
    for (const std::string& line : titles_.Lines) lines << QString::fromStdString(line);
    QString text = lines.join(QLatin1Char('\n'));
    // A last title line that is empty needs a line break after it, or the
    // memo would give it back as no line at all.
    if (!lines.isEmpty() && lines.last().isEmpty()) text += QLatin1Char('\n');
    memMainTitle->setPlainText(text);
    edtXTitle->setText(QString::fromStdString(titles_.BottomAxis));
    edtYTitle->setText(QString::fromStdString(titles_.LeftAxis));
}

void TTitleDlg::MarkUnsavableCharacters() {
    QString named;  // each character once, in the order of the boxes
    const auto name = [&named](const QString& text, const std::vector<TextRange>& ranges) {
        for (const TextRange& r : ranges) {
            const QString ch = text.mid(r.start, r.length);
            if (!named.contains(ch)) named += ch;
        }
    };

    QList<QTextEdit::ExtraSelection> marks;
    for (QTextBlock block = memMainTitle->document()->begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));  // a line break, not a character of a line
        const std::vector<TextRange> ranges = UnsavableRanges(text);
        name(text, ranges);
        for (const TextRange& r : ranges) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(block);
            mark.cursor.setPosition(block.position() + r.start);
            mark.cursor.setPosition(block.position() + r.start + r.length, QTextCursor::KeepAnchor);
            mark.format = UnsavableFormat();
            marks << mark;
        }
    }
    memMainTitle->setExtraSelections(marks);
    for (QLineEdit* edit : {edtXTitle, edtYTitle}) {
        std::vector<TextRange> ranges = UnsavableRanges(edit->text());
        name(edit->text(), ranges);
        static_cast<MarkedLineEdit*>(edit)->SetMarks(std::move(ranges));
    }

    if (named.isEmpty()) {
        lblUnsavable->hide();
        return;
    }
    QStringList shown;
    for (int i = 0; i < named.size();) {
        const int units = named[i].isHighSurrogate() && i + 1 < named.size() ? 2 : 1;
        shown << named.mid(i, units);
        i += units;
    }
    const QString text = QStringLiteral("保存できない文字: ") + shown.join(QLatin1Char(' '));
    lblUnsavable->setText(
        lblUnsavable->fontMetrics().elidedText(text, Qt::ElideRight, lblUnsavable->width()));
    lblUnsavable->setToolTip(text +
                             QStringLiteral("\n名前を付けて保存のとき、置き換えて保存するか確かめます"));
    lblUnsavable->show();
}

QStringList TTitleDlg::MemoLines() const {
    QStringList lines;
    for (QTextBlock block = memMainTitle->document()->begin(); block.isValid(); block = block.next())
        lines << block.text().split(QChar::LineSeparator);  // Shift+Enter breaks a line too
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

ChartTitles TTitleDlg::EditedTitles() const {
    ChartTitles edited;
    edited.Lines.clear();
    for (const QString& line : MemoLines()) edited.Lines.push_back(line.toStdString());
    edited.BottomAxis = edtXTitle->text().toStdString();
    edited.LeftAxis = edtYTitle->text().toStdString();
    return edited;
}

bool TTitleDlg::TitlesChanged() const { return !(EditedTitles() == titles_); }

// The window takes the titles from the dialog once it has closed with OK.
void TTitleDlg::OKBtnClick() { accept(); }

void TTitleDlg::HelpBtnClick() {
    // The help window opens beside the dialog, which stays open.
    RunHandler(this, [] { ShowHelpTopic(kHelpTitleDialog); });
}

}  // namespace zorvell::ui
