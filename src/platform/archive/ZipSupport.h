// What the archive's files share of libzip: its errors, handles, entries added, and directories and
// entries read.
#pragma once

#include "platform/archive/Archive.h"

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <memory>
#include <optional>
#include <vector>

namespace archive::libzip {

void setArchiveError(QString* error, const QString& why);
QString zipErrorText(zip_error_t* e);

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

inline zip_t* archiveOf(void* zip)
{
    return static_cast<zip_t*>(zip);
}

// Adds data (taken over; freed when it cannot be added) as the entry name. The fastest deflate level packs
// the parts nearly as tight as the slowest at a fraction of the time; a nested archive is compressed
// already and is stored as it is.
bool addEntry(zip_t* z, const QString& name, zip_source_t* data, bool nested, QString* error);

// A source over zip bytes, which must outlive it; null (with the reason) when there are none.
zip_source_t* bytesSource(const QByteArray& bytes, QString* error);

// Opens an archive for reading from src, which it takes over (freed when the archive cannot be opened).
zip_t* openSource(zip_source_t* src, QString* error);

// Opens zip bytes for reading; the bytes must outlive the handle.
ZipHandle openZipBytes(const QByteArray& bytes, QString* error);

// The bytes of entry index, which the directory says unpack to size bytes: all of them and not one more
// (the checksum is checked at the end). They are taken as they come, not at the stated size at once,
// which a damaged archive may state without holding it.
std::optional<QByteArray> readEntryWhole(zip_t* z, qint64 index, qint64 size, QString* error);

// Up to n of the first bytes of entry index, which the directory says unpack to size bytes.
std::optional<QByteArray> readEntryHead(zip_t* z, qint64 index, qint64 size, qint64 n, QString* error);

struct DirectoryEntry {
    QString name;
    qint64 size = 0;
};

// The directory of an open archive, its entry count and every entry's size checked against the limits.
std::optional<std::vector<DirectoryEntry>> readDirectory(
    zip_t* z, const ArchiveLimits& limits, QString* error);

// Zip bytes opened with their directory read and checked; the bytes must outlive it.
struct OpenedZip {
    ZipHandle zip;
    std::vector<DirectoryEntry> directory;
};
std::optional<OpenedZip> openWithDirectory(
    const QByteArray& bytes, const ArchiveLimits& limits, QString* error);

qint64 directoryBytes(const std::vector<DirectoryEntry>& directory);

} // namespace archive::libzip
