#pragma once
// A PDF file as far as the window tests read it: the objects' dictionaries,
// the unpacked drawing operators of its streams, and its pages.

#include <QByteArray>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>

#include <zlib.h>

namespace zorvell::ui::testing {

inline QByteArray Inflate(const QByteArray& data) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    QByteArray out;
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : QByteArray();
}

// A PDF file as far as these tests read it: its objects' dictionaries and the
// drawing operators of its streams, unpacked.
struct Pdf {
    QByteArray text;  // the file with every stream left out
    QByteArray drawing;  // the unpacked streams

    explicit Pdf(const QByteArray& file) {
        qsizetype at = 0;
        while (true) {
            const qsizetype start = file.indexOf("stream\n", at);
            if (start < 0) {
                text += file.mid(at);
                break;
            }
            const qsizetype end = file.indexOf("endstream", start);
            text += file.mid(at, start - at);
            const QByteArray raw = file.mid(start + 7, end - start - 7);
            const QByteArray unpacked = Inflate(raw);
            drawing += unpacked.isEmpty() ? raw : unpacked;
            drawing += '\n';
            at = end + 9;
        }
    }

    int pages() const {
        return static_cast<int>(
            QString::fromLatin1(text).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
    }
    QSizeF mediaBox() const {
        const auto m =
            QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"))
                .match(QString::fromLatin1(text));
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }
};

}  // namespace zorvell::ui::testing
