#pragma once
// File-type filters of the open and save dialogs, kept in the one-text form
// "shown|pattern|shown|pattern…" and turned into what Qt's own dialog takes.

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace zorvell::ui {

// The filters of both data-file dialogs; the first is the initial one.
inline constexpr char kDataFileFilter[] = "ﾃﾞｰﾀﾌｧｲﾙ(*.csv)|*.csv|ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|すべてのﾌｧｲﾙ(*.*)|*.*";
inline constexpr char kDataFileSuffix[] = "csv";

// One Qt name filter per entry: "shown (pattern)". Shown with the dialog's
// HideNameFilterDetails option, the list reads exactly the given texts while
// the dialog matches the patterns. "*.*" becomes "*": on Qt's side it means
// "names with a dot", where the filter stands for every file.
QStringList QtNameFilters(const QString& filter);

// Qt's own file dialog (the same on every desktop, and one tests can drive),
// named `name`, showing the filters of `filter` and adding `suffix` to a
// name typed without one.
QFileDialog* NewFileDialog(QWidget* owner, const char* name, const QString& title, const QString& filter,
                           const QString& suffix);

}  // namespace zorvell::ui
