/*
 * Builds the tab-separated text of the point table, reads clipboard text back into point columns,
 * and words the notices for the user. The functions share no state. A block from
 * ReadClipboardColumns can go to TableNoticeText with the number of rows taken, and the lines of
 * PastedTableNotice fit its `more` argument.
 */
#include "ui/table_clipboard.h"

#include "core/point_table.h"
#include "io/regular_file.h"
#include "io/state_file.h"

#include <QClipboard>
#include <QGuiApplication>

#include <stdexcept>
#include <string>
#include <string_view>

namespace zorvell::ui {

namespace {

// What messages about pasted text call it, where a file's name would stand.
constexpr char kPasteName[] = "貼り付け";

QString TabSeparatedLine(const QStringList& cells) {
    return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

}  // namespace

QString TableText(const WorkingState& state) {
    QString text = TabSeparatedLine({QString::fromStdString(state.XColumnHeader).trimmed(),
                                     QString::fromStdString(state.YColumnHeader).trimmed()});
    // XTexts sets the row count and YTexts is read at the same index, so it must be at least as
    // long. A row with both texts empty still gives a line, a lone tab.
    for (std::size_t k = 0; k < state.XTexts.size(); ++k)
        text += TabSeparatedLine(
            {QString::fromStdString(state.XTexts[k]), QString::fromStdString(state.YTexts[k])});
    return text;
}

PointColumns ReadClipboardColumns(std::size_t maxRows) {
    // Read where the toolkit holds it: no copy of a text that may be large.
    const QString text = QGuiApplication::clipboard()->text();
    // The view borrows the buffer of `text`, which must stay alive and unchanged until the parsing
    // ends.
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    // As large as a file the program would open, and no larger.
    if (const std::size_t bytes = Utf8Length(view); bytes > kMaxFileBytes) {
        FileContent tooLarge;
        tooLarge.status = FileStatus::TooLarge;
        tooLarge.size = bytes;
        tooLarge.sizeKnown = true;
        throw std::runtime_error(FileRefusal(tooLarge, kPasteName));
    }
    try {
        return ReadPointColumns(view, maxRows);
    } catch (const PointColumnsError& e) {
        // Throws what Named() returns instead of rethrowing `e`, so the message names the paste as
        // its source.
        throw e.Named(kPasteName);
    }
}

QStringList PastedTableNotice(int pointCount, int oldRowsBelow) {
    QStringList lines{QStringLiteral("表は %1 点になりました").arg(pointCount)};
    if (oldRowsBelow > 0)
        lines << QStringLiteral("貼り付けた行の下に元の %1 行が残っています").arg(oldRowsBelow);
    return lines;
}

QString TableNoticeText(const PointColumns& block, std::size_t rowsTaken, const QStringList& more) {
    QStringList lines;
    if (const std::string note = WideBlockNote(block); !note.empty()) lines << QString::fromStdString(note);
    // With 120 rows in the block and 100 taken the line appears; with equal counts it does not.
    if (rowsTaken < block.rowCount)
        lines << QStringLiteral("%1 行のうち最初の %2 行を読み込みました (表は %3 行まで)")
                     .arg(block.rowCount)
                     .arg(rowsTaken)
                     .arg(kMaxPoints);
    lines << more;
    return lines.join(QLatin1Char('\n'));
}

QString RowLimitNotice(const QString& command, int pointCount) {
    // Any count below kMaxPoints gets the minimum-rows message, so call this only after a command
    // was refused.
    if (pointCount >= kMaxPoints)
        return QStringLiteral("%1できません: 表は %2 行までです").arg(command).arg(kMaxPoints);
    return QStringLiteral("%1できません: 表には少なくとも %2 行が要ります").arg(command).arg(kMinPoints);
}

}  // namespace zorvell::ui
