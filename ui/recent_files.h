#pragma once
// The ファイル menu's list of the files opened or saved last: newest first,
// each file once, at most kRecentFileCount of them.

#include <QString>
#include <QStringList>

namespace zorvell::ui {

inline constexpr int kRecentFileCount = 4;

// `files` with `file` put first: named by its absolute path, an earlier
// entry of the same file removed, the oldest dropped beyond the limit.
QStringList WithRecentFile(const QStringList& files, const QString& file);

// `files` without `file`.
QStringList WithoutRecentFile(const QStringList& files, const QString& file);

// The text of the menu item at `index` (0 for the newest): "&1 name", the
// file's name without its folder, an "&" in it doubled so that it shows.
QString RecentFileItemText(int index, const QString& file);

}  // namespace zorvell::ui
