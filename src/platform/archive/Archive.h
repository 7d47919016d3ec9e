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

// A zip entry's name is stored with a 16-bit length: a longer name would be cut, so it is refused.
constexpr qsizetype MaxEntryNameBytes = 65535;

// What a reader accepts at most; more is a damaged or hostile file, refused before anything is unpacked.
struct ArchiveLimits {
    int maxEntries = 1001;
    qint64 maxEntryBytes = qint64(512) * 1024 * 1024;
    // All the bytes one read unpacks: the archive's entries and those of every archive nested in it that
    // is read against the same UnpackBudget.
    qint64 maxTotalBytes = qint64(1024) * 1024 * 1024;
};

// The bytes a read may still unpack. An archive and the archives nested in it draw on one budget, so
// that many nested archives cannot together unpack more than one archive may.
class UnpackBudget {
public:
    explicit UnpackBudget(qint64 bytes) : left_(bytes) {}
    qint64 left() const { return left_; }
    // False, taking nothing, when fewer bytes are left.
    bool take(qint64 bytes);

private:
    qint64 left_;
};

// A size as a limit is named in messages: "512 MB", or "5000 bytes" for one that is no whole number of MB.
QString byteCountText(qint64 bytes);
// A name as a message shows it: a long one cut after its first 60 characters, so the message stays readable.
QString nameForMessage(const QString& name);

// Entries in the order they were added.
class Archive {
public:
    int count() const { return int(entries_.size()); }
    const std::vector<ArchiveEntry>& entries() const { return entries_; }
    // The name at a position counted from the entry added last (position 0), as the listing gives it.
    QString entryName(int position) const;
    // Refuses (false, with error saying why) an empty name, a name already present and a name of more
    // than MaxEntryNameBytes bytes in UTF-8.
    bool add(const QString& name, const QByteArray& data, QString* error = nullptr);
    // The bytes of the entry of that name, or nothing.
    std::optional<QByteArray> extract(const QString& name) const;

    // The archive as zip bytes; empty with error set when libzip fails, or when the directory read back
    // from the bytes made does not list every entry under its name and size. No entries gives a valid,
    // empty archive.
    QByteArray toBytes(QString* error = nullptr) const;
    // Reads zip bytes whole; nothing (with error) for bytes that are no archive, a truncated or damaged
    // one, one beyond the limits, or entries whose bytes do not match their checksum. The sizes of all
    // entries are checked against the limits and taken from budget (a budget of limits.maxTotalBytes
    // of its own when none is given) before anything is unpacked.
    static std::optional<Archive> fromBytes(const QByteArray& bytes, QString* error = nullptr,
        const ArchiveLimits& limits = {}, UnpackBudget* budget = nullptr);
    // What reading the bytes would unpack, from their directory alone (nothing is unpacked): the sum of
    // the entries' sizes. Nothing (with error) for bytes that are no archive or whose directory is beyond
    // the limits' entry count or entry size.
    static std::optional<qint64> unpackedSize(
        const QByteArray& bytes, QString* error = nullptr, const ArchiveLimits& limits = {});

private:
    std::vector<ArchiveEntry> entries_;
};

} // namespace archive
