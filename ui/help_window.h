#pragma once
// The help window: the help collection's contents and keyword index beside a
// page browser. A top-level window of its own, never modal, so the main
// window and the title dialog stay usable beside it.

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QHelpContentWidget;
class QHelpEngine;
class QHelpIndexWidget;
class QLineEdit;
class QTabWidget;

namespace zorvell::ui {

// Shows pages of the help collection; links between them stay inside it.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QHelpEngine* engine_;
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `engine`, which must be set up already.
    explicit HelpWindow(QHelpEngine* engine);

    QHelpEngine* engine() const { return engine_; }

    // The contents tab, with the first page.
    void ShowContents();
    // The keyword tab, its field empty and focused.
    void ShowKeywordSearch();
    // The page `page` (a file name of the collection) in the browser; false
    // when the collection has no such page.
    bool ShowPage(const QString& page);

    // The full address of `page` in the collection, empty when it has none.
    QUrl PageUrl(const QString& page) const;
    QUrl currentPage() const;

private:
    void ShowUrl(const QUrl& url);
    void SelectInContents(const QUrl& page);
    void Present();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QHelpEngine* engine_;
    QTabWidget* tabs_ = nullptr;
    QHelpContentWidget* contents_ = nullptr;
    QLineEdit* keywordField_ = nullptr;
    QHelpIndexWidget* index_ = nullptr;
    HelpBrowser* browser_ = nullptr;
};

}  // namespace zorvell::ui
