#include "ui/recent_files.h"

#include <QFileInfo>

namespace zorvell::ui {

namespace {

QString AbsolutePath(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

}  // namespace

QStringList WithRecentFile(const QStringList& files, const QString& file) {
    const QString path = AbsolutePath(file);
    QStringList list = WithoutRecentFile(files, path);
    list.prepend(path);
    while (list.size() > kRecentFileCount)
        list.removeLast();
    return list;
}

QStringList WithoutRecentFile(const QStringList& files, const QString& file) {
    const QString path = AbsolutePath(file);
    QStringList list;
    for (const QString& entry : files)
        if (!entry.isEmpty() && AbsolutePath(entry) != path && !list.contains(entry))
            list << entry;
    return list;
}

QString RecentFileItemText(int index, const QString& file) {
    QString name = QFileInfo(file).fileName();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(QString::number(index + 1), name);
}

}  // namespace zorvell::ui
