// Shared by the fuzz targets: the input as Qt bytes, and a private file for readers that only take a path.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace fuzzsupport {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input written to one file in a folder of this process's own, made once; the readers of .xls and
// .mdb files open a path.
inline QString inputFile(const uint8_t* data, size_t size, const char* suffix)
{
    static const QString folder = [] {
        QByteArray pattern = qgetenv("TMPDIR");
        if (pattern.isEmpty())
            pattern = "/tmp";
        pattern += "/orvex-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            abort();
        return QString::fromLocal8Bit(pattern);
    }();
    const QString path = folder + QStringLiteral("/input") + QString::fromLatin1(suffix);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        abort();
    return path;
}

} // namespace fuzzsupport
