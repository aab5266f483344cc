/*
 * Converts file names between toolkit text and the raw bytes kept inside.
 */
#include "io/file_path.h"

#include "core/visible_text.h"

#include <QFile>

#include <utility>

namespace zorvell {

FilePath::FilePath(const QString& name) : bytes_(QFile::encodeName(name).toStdString()) {}

FilePath FilePath::FromBytes(std::string bytes) {
    FilePath path;
    path.bytes_ = std::move(bytes);
    return path;
}

std::string FilePath::Shown() const { return VisibleText(bytes_); }

std::optional<QString> FilePath::ToQString() const {
    const QByteArray bytes = QByteArray::fromStdString(bytes_);
    QString name = QFile::decodeName(bytes);
    // Encoding the decoded name again reveals a loss: a byte that became a replacement character
    // no longer matches the original.
    if (QFile::encodeName(name) != bytes) return std::nullopt;
    return name;
}

}  // namespace zorvell
