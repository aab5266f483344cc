/*
 * Finds the help collection, opens it in a single help window and routes requests for contents,
 * keywords and numbered topics to that window. The requests go through OpenWindow(), which reuses
 * the existing window or builds one, and throws HelpUnavailable when the collection cannot be
 * used. The window pointer and the path override are function-local statics shared by these
 * functions. Context numbers come from a widget property and are mapped to pages by the topic
 * table.
 */
#include "ui/help_system.h"

#include "core/product.h"
#include "ui/help_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEngine>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace zorvell::ui {

namespace {

QString& CollectionOverride() {
    static QString path;
    return path;
}

// A QPointer turns null by itself when the window is deleted. Closing the window only hides it, so
// the same one is found here and shown again.
QPointer<HelpWindow>& Window() {
    static QPointer<HelpWindow> window;
    return window;
}

// The help widgets' own texts (context menus, the index's messages) in Japanese.
void LoadHelpWidgetTexts() {
    static bool loaded = false;
    if (loaded) return;
    // Set before the attempt, so a missing translation is not looked for again each time the
    // window is rebuilt.
    loaded = true;
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qt_help_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

QString LocateCollection() {
    if (!CollectionOverride().isEmpty()) return CollectionOverride();
    for (const QString& candidate : HelpCollectionCandidates())
        if (QFileInfo(candidate).isFile()) return candidate;
    return {};
}

// The pointer is stored only after the collection has opened, so after a failure the next request
// tries again from the start.
HelpWindow& OpenWindow() {
    if (Window()) return *Window();

    const QString path = LocateCollection();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // An empty path means that no candidate exists, and all are listed; otherwise the one path
        // that was not a file is named.
        const QStringList places = path.isEmpty() ? HelpCollectionCandidates() : QStringList{path};
        throw HelpUnavailable(
            QStringLiteral("ヘルプファイル「%1」が見つからないため、ヘルプを表示できません。\n"
                           "ヘルプ以外の機能はこのまま使えます。\n\n探した場所:\n%2")
                .arg(HelpCollectionFileName(), places.join(QLatin1Char('\n')))
                .toStdString());
    }

    // Read-only: nothing is written next to the collection, so the program
    // needs no write access where it is installed.
    auto engine = std::make_unique<QHelpEngine>(path);
    engine->setReadOnly(true);
    if (!engine->setupData() || engine->registeredDocumentations().isEmpty()) {
        throw HelpUnavailable(QStringLiteral("ヘルプファイル「%1」を開けません。\n%2")
                                  .arg(QDir::toNativeSeparators(path), engine->error())
                                  .toStdString());
    }

    LoadHelpWidgetTexts();
    // Until here the unique_ptr frees the engine if something throws; from here the window owns
    // it.
    Window() = new HelpWindow(engine.release());
    // The static initialiser runs once, so a window opened again after CloseHelpWindow() adds no
    // second connection. Quitting deletes the window while the QApplication still exists, as a
    // widget requires.
    static const bool closesAtExit = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &CloseHelpWindow);
        return true;
    }();
    (void)closesAtExit;
    return *Window();
}

}  // namespace

// Only the last suffix is replaced: "a.b.hlp" would give "a.b.qhc".
QString HelpCollectionFileName() {
    return QFileInfo(QString::fromLatin1(HelpFileName)).completeBaseName() + QStringLiteral(".qhc");
}

QStringList HelpCollectionCandidates() {
    const QString name = HelpCollectionFileName();
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList candidates = {
        QDir(programDir).filePath(name),
        QDir::cleanPath(programDir + QStringLiteral("/../share/zorvell/") + name),
        QDir::cleanPath(QStringLiteral(ZORVELL_INSTALL_DATADIR "/zorvell/") + name),
    };
    // Two places can be the same once cleaned: from "/usr/bin" the second becomes
    // "/usr/share/zorvell/", which is also the third if the data folder is "/usr/share".
    candidates.removeDuplicates();
    return candidates;
}

void SetHelpCollectionFile(const QString& path) { CollectionOverride() = path; }

void ShowHelpContents() { OpenWindow().ShowContents(); }

void ShowHelpKeywordSearch() { OpenWindow().ShowKeywordSearch(); }

void ShowHelpTopic(int context) {
    HelpWindow& window = OpenWindow();
    const char* page = HelpTopicPage(context);
    if (!page || !window.ShowPage(QString::fromLatin1(page)))
        throw HelpUnavailable(
            QStringLiteral("ヘルプファイルにトピック %1 がありません。").arg(context).toStdString());
}

HelpWindow* CurrentHelpWindow() { return Window(); }

void CloseHelpWindow() {
    delete Window().data();
    Window() = nullptr;
}

// A widget without the property reads as 0, and the search goes on to its parent. The window's own
// number is still read before the loop stops there.
int HelpContextOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int context = w->property(kHelpContextProperty).toInt();
        if (context > 0) return context;
        if (w->isWindow()) break;  // a dialog does not borrow its owner's number
    }
    return 0;
}

void ShowHelpOfFocus() {
    if (const int context = HelpContextOf(QApplication::focusWidget())) ShowHelpTopic(context);
}

}  // namespace zorvell::ui
