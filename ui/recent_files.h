#pragma once
// The ファイル menu's list of the files opened or saved last: newest first,
// each file once, at most kRecentFileCount of them.

#include <QString>
#include <QStringList>

class QFontMetrics;

namespace zorvell::ui {

inline constexpr int kRecentFileCount = 4;

// Widest name a recent item shows, in average characters of the menu's
// font: a longer name loses its middle, so the menu, whose shortcut column
// holds Ctrl+Shift+S, stays narrow.
inline constexpr int kRecentItemWidthInCharacters = 44;

// `files` with `file` put first: named by its absolute path, an earlier
// entry of the same file removed, the oldest dropped beyond the limit.
QStringList WithRecentFile(const QStringList& files, const QString& file);

// `files` without `file`, without empty entries and without repeats.
QStringList WithoutRecentFile(const QStringList& files, const QString& file);

// The text of the menu item at `index` (0 for the newest): "&1 name", the
// file's name without its folder, an "&" in it doubled so that it shows and
// each control character (a tab would start the shortcut column) written
// as "\xNN".
QString RecentFileItemText(int index, const QString& file);

// The same with the name's middle replaced by "…" where it is wider than
// kRecentItemWidthInCharacters in `metrics`.
QString RecentFileItemText(int index, const QString& file, const QFontMetrics& metrics);

}  // namespace zorvell::ui
