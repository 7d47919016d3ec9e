// The archive container of project files: named entries in one zip archive, built and read in memory,
// or written to and read from a file entry by entry.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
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
// Whether an archive keeps the name whole: its UTF-8 takes at most MaxEntryNameBytes, which bytes gets when
// given. Held to when an entry is added and when a directory is read, so that an archive whose names could
// not be written again is not read either.
bool nameFits(const QString& name, qsizetype* bytes = nullptr);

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
    explicit UnpackBudget(qint64 bytes)
        : left_(bytes)
    {
    }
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
    // An entry as the directory lists it, with its first bytes.
    struct EntryHead {
        QString name;
        qint64 size = 0;
        QByteArray head;
    };
    // The entries of zip bytes as their directory lists them, in order, each with its first headBytes
    // bytes (fewer for a shorter entry), so that what an entry holds can be told before it is unpacked.
    // Nothing (with error) for bytes that are no archive, a directory beyond the limits' entry count or
    // entry size, or an entry whose first bytes cannot be read.
    static std::optional<std::vector<EntryHead>> entryHeads(const QByteArray& bytes, qint64 headBytes,
        QString* error = nullptr, const ArchiveLimits& limits = {});

private:
    std::vector<ArchiveEntry> entries_;
};

// Hands out the next bytes of an entry into `into` (at most `most`): how many, 0 at its end, -1 when it
// cannot go on (a failure or the user's Cancel).
using ByteSource = std::function<qint64(char* into, qint64 most)>;

// The bytes of source, read ahead on a thread of its own in pieces of pieceBytes, at most `pieces` of
// them waiting, while the caller works on those it was handed: for a big entry, unpacking it and using
// its bytes take the time of the longer of the two, not of both. The source is called on that thread
// only, from the first call on, and not at all once the last copy of what is returned is destroyed.
// Its failure (-1) and its end (0) come after the bytes it handed out before them; an exception it
// throws (running out of memory) is thrown to the caller in their place.
constexpr qint64 ReadAheadPieceBytes = qint64(1) << 20;
constexpr int ReadAheadPieces = 4;
ByteSource readAhead(
    ByteSource source, qint64 pieceBytes = ReadAheadPieceBytes, int pieces = ReadAheadPieces);

// An entry of a file being written: its bytes, or (when source is set) bytes made piece by piece while
// the file is written, so that a large entry is never held whole: exactly `size` of them, or, with a
// negative size, as many as the source hands out (their count need not be known before they are made).
struct FileEntry {
    QString name;
    QByteArray data;
    ByteSource source;
    qint64 size = 0;
};

// Writes the entries, in their order, as a zip archive at path (a new file; one there is replaced) and
// reads its directory back: every entry must be listed under its name and size (a source's, what it
// handed out). False with error set when libzip fails, a source fails or hands out another number of bytes
// than its size, or the directory differs.
// Nested archives are stored as they are; everything else is packed with the fastest deflate level.
bool writeArchiveFile(const QString& path, const std::vector<FileEntry>& entries, QString* error = nullptr);

// A zip archive open for reading, its directory read and checked against the limits; entries are
// unpacked one at a time, whole or in pieces.
class ArchiveReader {
public:
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Zip bytes, which must outlive the reader.
    static std::unique_ptr<ArchiveReader> fromBytes(
        const QByteArray& bytes, QString* error = nullptr, const ArchiveLimits& limits = {});
    // The file open at descriptor fd (a descriptor of its own is taken: fd stays the caller's).
    static std::unique_ptr<ArchiveReader> fromFile(
        int fd, QString* error = nullptr, const ArchiveLimits& limits = {});

    int count() const { return int(directory_.size()); }
    const QString& name(int index) const { return directory_[size_t(index)].name; }
    qint64 size(int index) const { return directory_[size_t(index)].size; }
    // The entry's bytes whole; nothing with error when they do not match the directory or their checksum.
    std::optional<QByteArray> read(int index, QString* error = nullptr);
    // The entry's first n bytes (fewer for a shorter entry), unpacking no more of it; nothing with error
    // when they cannot be read.
    std::optional<QByteArray> head(int index, qint64 n, QString* error = nullptr);
    // The entry's bytes in pieces, as a ByteSource: -1 when the entry is damaged (its checksum is checked
    // once all of it was read). The reader must outlive it.
    ByteSource stream(int index, QString* error = nullptr);

private:
    struct Entry {
        QString name;
        qint64 size = 0;
    };
    ArchiveReader() = default;
    static std::unique_ptr<ArchiveReader> open(void* source, const ArchiveLimits& limits, QString* error);
    void* zip_ = nullptr;
    std::vector<Entry> directory_;
};

} // namespace archive
