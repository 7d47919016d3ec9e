// The archive container of project files: named entries in one zip archive, built and read in memory.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace archive {

// An entry is a name and its bytes. The name is only a key: it is never turned into a file path, so
// "../x" or "/etc/x" are names like any other. An entry's bytes may themselves be an archive (nesting).
struct ArchiveEntry {
    QString name;
    QByteArray data;
    bool operator==(const ArchiveEntry&) const = default;
};

// What a reader accepts at most; more is a damaged or hostile file, refused before anything is unpacked.
struct ArchiveLimits {
    int maxEntries = 1001;
    qint64 maxEntryBytes = qint64(512) * 1024 * 1024;
    qint64 maxTotalBytes = qint64(1024) * 1024 * 1024;
};

// Entries in the order they were added. Adding a second entry of a name already present is refused.
class Archive {
public:
    int count() const { return int(entries_.size()); }
    const std::vector<ArchiveEntry>& entries() const { return entries_; }
    // The name at a position counted from the entry added last (position 0), as the listing gives it.
    QString entryName(int position) const;
    bool add(const QString& name, const QByteArray& data);
    // The bytes of the entry of that name, or nothing.
    std::optional<QByteArray> extract(const QString& name) const;

    // The archive as zip bytes; empty with error set when libzip fails. No entries gives a valid,
    // empty archive.
    QByteArray toBytes(QString* error = nullptr) const;
    // Reads zip bytes whole; nothing (with error) for bytes that are no archive, a truncated or damaged
    // one, one beyond the limits, or entries whose bytes do not match their checksum.
    static std::optional<Archive> fromBytes(
        const QByteArray& bytes, QString* error = nullptr, const ArchiveLimits& limits = {});

private:
    std::vector<ArchiveEntry> entries_;
};

} // namespace archive
