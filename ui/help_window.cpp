/*
 * Shows the help pages in a browser beside two tabs, the table of contents and a keyword index.
 * Choices in either tab go through ShowUrl() to the browser, whose sourceChanged signal in turn
 * marks the page in the contents. The browser fetches page data from the help engine, which the
 * window shares with it and owns. The Show functions look a page up by file name, load it and
 * bring the window to the front.
 */
#include "ui/help_window.h"

#include "ui/form_font.h"
#include "ui/help_topics.h"

#include <QCoreApplication>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zorvell::ui {

HelpBrowser::HelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), engine_(engine) {
    // Clicked links load in this browser itself and are not handed to the desktop's web browser.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // A style sheet or picture named by a page comes relative to that page.
    QUrl url = name;
    if (url.isRelative()) {
        // While a page is being loaded the document may have no base URL yet; the page's own
        // address then serves. A page in folder "doc" that names "style.css" thus gets
        // "doc/style.css".
        const QUrl base = document()->baseUrl().isEmpty() ? source() : document()->baseUrl();
        url = base.resolved(name);
    }
    if (url.scheme() == QLatin1String("qthelp")) return engine_->fileData(url);
    // The base class gets the name as it came, since it resolves relative names by its own rules.
    return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(QHelpEngine* engine) : QWidget(nullptr, Qt::Window), engine_(engine) {
    // Takes ownership: the engine is destroyed with the window.
    engine_->setParent(this);
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Zorvell ヘルプ"));
    setFont(FormFont());
    // The run ends with the main window, whether or not help is still open.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(860, 600);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("helpSplitter"));
    splitter->setChildrenCollapsible(false);

    tabs_ = new QTabWidget(splitter);
    tabs_->setObjectName(QStringLiteral("helpTabs"));

    contents_ = engine_->contentWidget();
    contents_->setObjectName(QStringLiteral("helpContents"));
    tabs_->addTab(contents_, QStringLiteral("目次(&C)"));

    auto* keywordPage = new QWidget;
    keywordPage->setObjectName(QStringLiteral("helpKeywordPage"));
    auto* keywordLayout = new QVBoxLayout(keywordPage);
    auto* prompt = new QLabel(QStringLiteral("探すキーワード(&W):"), keywordPage);
    prompt->setObjectName(QStringLiteral("helpKeywordPrompt"));
    prompt->setWordWrap(true);
    keywordField_ = new QLineEdit(keywordPage);
    keywordField_->setObjectName(QStringLiteral("helpKeywordField"));
    keywordField_->setClearButtonEnabled(true);
    // The buddy makes Alt+W, from the prompt's "&W", put the cursor in the field.
    prompt->setBuddy(keywordField_);
    index_ = engine_->indexWidget();
    index_->setObjectName(QStringLiteral("helpIndex"));
    keywordLayout->addWidget(prompt);
    keywordLayout->addWidget(keywordField_);
    keywordLayout->addWidget(index_, 1);
    tabs_->addTab(keywordPage, QStringLiteral("キーワード(&K)"));

    browser_ = new HelpBrowser(engine_, splitter);
    browser_->setObjectName(QStringLiteral("helpBrowser"));

    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    // Extra width goes to pane 1, the browser, when the window is widened. The starting sizes, 260
    // and 600, add up to the window's width of 860.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 600});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // Escape and Ctrl+W close it, as they close a dialog or a document window.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    connect(contents_, &QHelpContentWidget::linkActivated, this, &HelpWindow::ShowUrl);
    connect(index_, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { ShowUrl(document.url); });
    // A keyword of several pages shows the first of them.
    connect(index_, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty()) ShowUrl(documents.first().url);
            });
    // The field narrows the index to the keywords holding what was typed and
    // selects the best one; Enter opens it.
    connect(keywordField_, &QLineEdit::textChanged, index_,
            [this](const QString& text) { index_->filterIndices(text); });
    connect(keywordField_, &QLineEdit::returnPressed, index_, &QHelpIndexWidget::activateCurrentItem);
    // Sends the field's key presses through eventFilter() below before the field sees them.
    keywordField_->installEventFilter(this);
    // The contents arrive after the window is built; mark the page shown then.
    connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, this,
            [this] { SelectInContents(browser_->source()); });
    // Told before source() has the new page.
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::SelectInContents);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys in the keyword field move through the index.
    if (watched == keywordField_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        // The index gets the key directly while the focus stays in the field, so typing can go on.
        // Returning true keeps the field from acting on the key as well.
        case Qt::Key_PageDown: QCoreApplication::sendEvent(index_, event); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Compares file names only and ignores folders, so if two registered documentations both hold
// "index.html", the first one found wins. An empty URL means that no page has the name.
QUrl HelpWindow::PageUrl(const QString& page) const {
    for (const QString& name : engine_->registeredDocumentations())
        for (const QUrl& url : engine_->files(name, QString(), QStringLiteral("html")))
            if (url.fileName() == page) return url;
    return {};
}

QUrl HelpWindow::currentPage() const { return browser_->source(); }

// The type is given outright, so the browser need not work it out from the URL's suffix.
void HelpWindow::ShowUrl(const QUrl& url) { browser_->setSource(url, QTextDocument::HtmlResource); }

void HelpWindow::SelectInContents(const QUrl& page) {
    // The index is invalid for a page the contents do not list, and also while the contents are
    // still being built; the old selection then stays. The contentsCreated connection repeats the
    // call once they are there.
    const QModelIndex item = contents_->indexOf(page);
    if (item.isValid()) contents_->setCurrentIndex(item);
}

// show() alone would leave a minimised window minimised, hence showNormal(). Raising and
// activating also bring forward a window that is open behind others.
void HelpWindow::Present() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void HelpWindow::ShowContents() {
    ShowPage(QString::fromLatin1(kHelpContentsPage));
    // Comes after ShowPage(), which has made the window visible and active, so that the focus
    // lands in the contents.
    tabs_->setCurrentWidget(contents_);
    contents_->setFocus();
}

void HelpWindow::ShowKeywordSearch() {
    // The contents page is loaded only into an empty browser; a page already being read stays
    // beside the index.
    if (browser_->source().isEmpty()) ShowUrl(PageUrl(QString::fromLatin1(kHelpContentsPage)));
    Present();
    tabs_->setCurrentWidget(keywordField_->parentWidget());
    // Clearing typed text emits textChanged, which also lifts the filter from the index, so the
    // search starts from the full list.
    keywordField_->clear();
    keywordField_->setFocus();
}

bool HelpWindow::ShowPage(const QString& page) {
    const QUrl url = PageUrl(page);
    // Leaves the browser and the window as they were; ShowHelpTopic() turns this false into
    // HelpUnavailable.
    if (url.isEmpty()) return false;
    ShowUrl(url);
    Present();
    return true;
}

}  // namespace zorvell::ui
