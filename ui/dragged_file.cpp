/*
 * Turns the single local address of a drag into a path, byte for byte.
 */
#include "ui/dragged_file.h"

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QUrl>

namespace zorvell::ui {

FilePath DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    // The fully encoded path is plain ASCII, so toLatin1() loses nothing before the percent
    // decoding.
    const QByteArray path = QByteArray::fromPercentEncoding(urls.first().path(QUrl::FullyEncoded).toLatin1());
    return FilePath::FromBytes(path.toStdString());
}

}  // namespace zorvell::ui
