/*
 * Keeps the recent files list as plain functions from one list to another, and builds the menu
 * texts for it. Files are compared by absolute path, without asking whether they exist; storing
 * the list is left to the caller.
 */
#include "ui/recent_files.h"

#include "core/visible_text.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QSet>

namespace zorvell::ui {

namespace {

QString AbsolutePath(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

// The name as a menu item shows it: control characters as "\xNN", the tab
// too, as a menu takes it for the start of the shortcut column.
QString ShownName(const QString& file) {
    QString name = QString::fromStdString(VisibleText(QFileInfo(file).fileName().toStdString()));
    return name.replace(QLatin1Char('\t'), QStringLiteral("\\x09"));
}

QString ItemText(int index, QString name) {
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Both values go in with one arg call, so a "%1" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("&%1 %2").arg(QString::number(index + 1), name);
}

}  // namespace

QStringList WithRecentFile(const QStringList& files, const QString& file) {
    const QString path = AbsolutePath(file);
    // Removing first makes a known file move up without pushing another out: C put into A, B, C, D
    // gives C, A, B, D, while a new E gives E, A, B, C.
    QStringList list = WithoutRecentFile(files, path);
    list.prepend(path);
    while (list.size() > kRecentFileCount) list.removeLast();
    return list;
}

QStringList WithoutRecentFile(const QStringList& files, const QString& file) {
    const QString path = AbsolutePath(file);
    QStringList list;
    QSet<QString> seen;
    for (const QString& entry : files) {
        if (entry.isEmpty() || seen.contains(entry) || AbsolutePath(entry) == path) continue;
        seen.insert(entry);
        list << entry;
    }
    return list;
}

QString RecentFileItemText(int index, const QString& file) { return ItemText(index, ShownName(file)); }

QString RecentFileItemText(int index, const QString& file, const QFontMetrics& metrics) {
    const int width = metrics.averageCharWidth() * kRecentItemWidthInCharacters;
    // The name is cut before ItemText doubles each "&", so the cut cannot split a pair.
    return ItemText(index, metrics.elidedText(ShownName(file), Qt::ElideMiddle, width));
}

}  // namespace zorvell::ui
