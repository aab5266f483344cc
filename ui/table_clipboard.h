#pragma once
// The point table and the clipboard as text: the table copied as
// tab-separated lines, points read from what another program copied, and the
// notes on what a paste or an import left out and on a row command that
// could do nothing.

#include "core/working_state.h"
#include "io/point_columns.h"

#include <QString>
#include <QStringList>

#include <cstddef>

namespace zorvell::ui {

// How long the note beside the table stays up.
inline constexpr int kTableNoticeMilliseconds = 8000;

// The header row's texts without the blanks that place them in their cells,
// then every row's x and y texts as typed, a tab between, a line each.
QString TableText(const WorkingState& state);

// The clipboard's text as a block of at most `maxRows` rows; a text larger
// than a file the program would open, or no block, throws, naming "貼り付け".
PointColumns ReadClipboardColumns(std::size_t maxRows);

// What the table holds after a paste: its point count, and the old rows left
// below the pasted ones, which the fit uses too.
QStringList PastedTableNotice(int pointCount, int oldRowsBelow);

// What a paste or an import of `block` left out (columns beyond two, rows
// beyond the table's limit) when it took `rowsTaken` rows, then `more`; empty
// when there is nothing to say.
QString TableNoticeText(const PointColumns& block, std::size_t rowsTaken, const QStringList& more = {});

// Why the row command `command` (行追加, 行挿入, 行削除) changed nothing at
// `pointCount` points: the table is full, or down to its fewest rows.
QString RowLimitNotice(const QString& command, int pointCount);

}  // namespace zorvell::ui
