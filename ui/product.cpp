/*
 * Builds the version text and puts it into the window caption, after the file's name when there is
 * one.
 */
#include "ui/product.h"

#include "core/number_text.h"

#include <string>

namespace zorvell::ui {

QString ProductVersionText() {
    return QStringLiteral(" ") + QString::fromStdString(FormatFixed(ProductVersion, 2));
}

QString MainWindowCaption(const FilePath& fileName, bool modified) {
    const QString program =
        QString::fromUtf8(ProductTitle) + QStringLiteral(" Version") + ProductVersionText();
    if (fileName.empty()) return program;
    // Bytes that are no UTF-8 show as "\xNN", as in every message.
    const std::string& bytes = fileName.bytes();
    // "/tmp/a.txt" has its last slash at 4, so the name starts at 5. Without a slash, npos + 1
    // wraps to 0 and the whole name stays.
    const std::string shown = FilePath::FromBytes(bytes.substr(bytes.find_last_of('/') + 1)).Shown();
    return QString::fromStdString(shown) + (modified ? QStringLiteral("*") : QString()) +
        QStringLiteral(" - ") + program;
}

}  // namespace zorvell::ui
