// The archive container on libzip: archives built and read whole in memory, and a reader of an archive's
// entries one at a time, from bytes or from a file.
#include "platform/archive/Archive.h"

#include "platform/archive/ZipSupport.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace archive {

using namespace libzip;

// Builds zip archives in memory, reads them back whole, and opens them for reading one entry at a
// time. Archive keeps names and bytes in the order added; toBytes writes them through libzip and
// checks the result by reading its directory again, while fromBytes reads the directory, charges
// the total to an UnpackBudget and then unpacks. A refused charge, including a negative one,
// leaves the budget unchanged. ArchiveReader keeps the libzip handle open between calls, so the
// streams it hands out depend on it. Failures come back as an empty result, with the reason passed
// to setArchiveError.
bool UnpackBudget::take(qint64 bytes)
{
    if (bytes < 0 || bytes > left_)
        return false;
    left_ -= bytes;
    return true;
}

QString byteCountText(qint64 bytes)
{
    constexpr qint64 mb = qint64(1024) * 1024;
    // Only whole megabytes are shortened: 1048576 gives "1 MB", but 1572864 (one and a half) stays
    // "1572864 bytes", so no size is rounded.
    if (bytes >= mb && bytes % mb == 0)
        return QStringLiteral("%1 MB").arg(bytes / mb);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString nameForMessage(const QString& name)
{
    constexpr qsizetype shown = 60;
    return name.size() <= shown ? name : name.left(shown) + QStringLiteral("...");
}

QString Archive::entryName(int position) const
{
    if (position < 0 || position >= count())
        return {};
    // Positions run backwards through entries_: with three entries, position 0 is index 2 and
    // position 2 is index 0.
    return entries_[size_t(count() - 1 - position)].name;
}

bool nameFits(const QString& name, qsizetype* bytes)
{
    // The limit counts UTF-8 bytes, not characters: a Hangul syllable takes 3, so 21845 of them
    // just fit. The count is handed out even when the name does not fit, which lets add quote it
    // in its message.
    const qsizetype n = name.toUtf8().size();
    if (bytes)
        *bytes = n;
    return n <= MaxEntryNameBytes;
}

bool Archive::add(const QString& name, const QByteArray& data, QString* error)
{
    if (name.isEmpty()) {
        setArchiveError(error, QStringLiteral("an entry needs a name"));
        return false;
    }
    if (qsizetype bytes = 0; !nameFits(name, &bytes)) {
        setArchiveError(error,
            QStringLiteral("the entry name \"%1\" takes %2 bytes; an archive keeps names of at most %3 bytes")
                .arg(nameForMessage(name), QString::number(bytes), QString::number(MaxEntryNameBytes)));
        return false;
    }
    // This tests whether an entry was found, not whether it has bytes, so an entry with empty data
    // still blocks its name.
    if (extract(name)) {
        setArchiveError(error,
            QStringLiteral("the archive holds an entry named \"%1\" already").arg(nameForMessage(name)));
        return false;
    }
    entries_.push_back({ name, data });
    return true;
}

std::optional<QByteArray> Archive::extract(const QString& name) const
{
    for (const ArchiveEntry& e : entries_)
        if (e.name == name)
            return e.data;
    return std::nullopt;
}

// Writes into a growable memory source, closes the archive to complete it, reads the bytes out of
// that source and finally compares their directory with entries_. Each early return has to drop
// the references to src held at that point.
QByteArray Archive::toBytes(QString* error) const
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!src) {
        setArchiveError(error, zipErrorText(&ze));
        zip_error_fini(&ze);
        return {};
    }
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &ze);
    if (!z) {
        setArchiveError(error, zipErrorText(&ze));
        // A failed open does not take over the source, so it is still ours to free; after a
        // successful open the archive owns it.
        zip_source_free(src);
        zip_error_fini(&ze);
        return {};
    }
    zip_error_fini(&ze);
    // zip_close drops the archive's own reference to src; without this extra one the finished
    // bytes would be freed with it. From here on, every path must call zip_source_free once.
    zip_source_keep(src); // the bytes are read from it after the archive is closed
    ZipHandle archive(z);
    for (const ArchiveEntry& e : entries_) {
        // libzip copies nothing: the entry's bytes must live until zip_close, which they do (entries_).
        zip_source_t* data = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        // The four bytes are the signature of a zip local file header, which marks an entry that
        // is itself an archive with content. The flag passes that on to addEntry, as packing such
        // data again gains little.
        if (!addEntry(z, e.name, data, e.data.startsWith(QByteArrayLiteral("PK\x03\x04")), error)) {
            // This gives back only the extra reference; the archive is still held by its handle,
            // which has not been released here.
            zip_source_free(src);
            return {};
        }
    }
    // zip_close frees the archive when it succeeds, so the handle must give it up first. When it
    // fails the archive stays allocated, and zip_discard has to free it by hand.
    if (zip_close(archive.release()) < 0) {
        setArchiveError(error, QStringLiteral("the archive could not be completed"));
        zip_discard(z);
        zip_source_free(src);
        return {};
    }
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(src, &st) == 0 && zip_source_open(src) == 0) {
        out.resize(qsizetype(st.size));
        const zip_int64_t got = zip_source_read(src, out.data(), st.size);
        zip_source_close(src);
        // A short read is treated like no read at all: the cleared buffer leads to the error below
        // instead of returning a cut archive.
        if (got != zip_int64_t(st.size))
            out.clear();
    }
    zip_source_free(src);
    // An archive with no entries is a valid 22-byte file; libzip writes nothing at all for it.
    if (entries_.empty() && out.isEmpty())
        out = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    if (out.isEmpty()) {
        setArchiveError(error, QStringLiteral("the archive could not be read back from memory"));
        return {};
    }
    // A name or size the zip format cannot hold would be cut without a word: the directory of the bytes
    // made must list every entry as it was given before anyone relies on them.
    QString why;
    ArchiveLimits unlimited;
    // The check looks for differences, not for size, so the default limits are lifted; otherwise
    // an archive of more than 1001 entries would be refused after being written correctly.
    unlimited.maxEntries = std::numeric_limits<int>::max();
    unlimited.maxEntryBytes = std::numeric_limits<qint64>::max();
    const std::optional<OpenedZip> written = openWithDirectory(out, unlimited, &why);
    if (!written) {
        setArchiveError(error, QStringLiteral("the archive made does not read back (%1)").arg(why));
        return {};
    }
    const std::vector<DirectoryEntry>& directory = written->directory;
    if (directory.size() != entries_.size()) {
        setArchiveError(error,
            QStringLiteral("the archive made lists %1 entries instead of %2")
                .arg(directory.size())
                .arg(entries_.size()));
        return {};
    }
    // Comparing by position works because the entries were added in the order of entries_ and the
    // counts are known to be equal.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (directory[i].name != entries_[i].name || directory[i].size != entries_[i].data.size()) {
            setArchiveError(error,
                QStringLiteral("the entry \"%1\" does not read back as it was written")
                    .arg(nameForMessage(entries_[i].name)));
            return {};
        }
    }
    return out;
}

std::optional<qint64> Archive::unpackedSize(
    const QByteArray& bytes, QString* error, const ArchiveLimits& limits)
{
    const std::optional<OpenedZip> opened = openWithDirectory(bytes, limits, error);
    if (!opened)
        return std::nullopt;
    // The sum is returned without being compared to limits.maxTotalBytes; that comparison happens
    // in fromBytes through the budget.
    return directoryBytes(opened->directory);
}

std::optional<std::vector<Archive::EntryHead>> Archive::entryHeads(
    const QByteArray& bytes, qint64 headBytes, QString* error, const ArchiveLimits& limits)
{
    const std::optional<OpenedZip> opened = openWithDirectory(bytes, limits, error);
    if (!opened)
        return std::nullopt;
    std::vector<EntryHead> out;
    for (size_t i = 0; i < opened->directory.size(); ++i) {
        const DirectoryEntry& e = opened->directory[i];
        // The position in the directory is also the index libzip knows the entry by. One
        // unreadable head gives up the whole list.
        std::optional<QByteArray> head
            = readEntryHead(opened->zip.get(), qint64(i), e.size, headBytes, error);
        if (!head)
            return std::nullopt;
        out.push_back({ e.name, e.size, std::move(*head) });
    }
    return out;
}

std::optional<Archive> Archive::fromBytes(
    const QByteArray& bytes, QString* error, const ArchiveLimits& limits, UnpackBudget* budget)
{
    const std::optional<OpenedZip> opened = openWithDirectory(bytes, limits, error);
    if (!opened)
        return std::nullopt;
    zip_t* z = opened->zip.get();
    const std::vector<DirectoryEntry>& directory = opened->directory;
    UnpackBudget own(limits.maxTotalBytes);
    // With a caller's budget the charge stays in force after this call, so archives nested in this
    // one can draw on what is left. Without one, the limit applies to this archive alone.
    UnpackBudget& spend = budget ? *budget : own;
    const qint64 total = directoryBytes(directory);
    // The whole total is taken before the first entry is unpacked, so an archive that is too large
    // costs no unpacking. It is not given back if an entry fails later.
    if (!spend.take(total)) {
        const QString limit = byteCountText(limits.maxTotalBytes);
        setArchiveError(error,
            spend.left() == limits.maxTotalBytes
                ? QStringLiteral("the archive unpacks to %1 bytes, more than the %2 one read may unpack")
                      .arg(total)
                      .arg(limit)
                : QStringLiteral("the archive unpacks to %1 bytes, more than the %2 bytes left of the %3 one "
                                 "read may unpack")
                      .arg(total)
                      .arg(spend.left())
                      .arg(limit));
        return std::nullopt;
    }
    Archive out;
    for (size_t i = 0; i < directory.size(); ++i) {
        const DirectoryEntry& entry = directory[i];
        const std::optional<QByteArray> data = readEntryWhole(z, qint64(i), entry.size, error);
        if (!data)
            return std::nullopt;
        // add is called without error because its own message would lack the entry's position,
        // which is what identifies an entry without a name.
        if (!out.add(entry.name, *data)) {
            setArchiveError(error, QStringLiteral("entry %1 has no name or repeats a name").arg(i));
            return std::nullopt;
        }
    }
    return out;
}

ArchiveReader::~ArchiveReader()
{
    if (zip_)
        zip_discard(archiveOf(zip_));
}

std::unique_ptr<ArchiveReader> ArchiveReader::open(void* source, const ArchiveLimits& limits, QString* error)
{
    zip_t* z = openSource(static_cast<zip_source_t*>(source), error);
    if (!z)
        return nullptr;
    std::unique_ptr<ArchiveReader> reader(new ArchiveReader);
    // The reader owns the handle before the directory is read, so when readDirectory fails,
    // destroying the reader also discards the archive.
    reader->zip_ = z;
    std::optional<std::vector<DirectoryEntry>> directory = readDirectory(z, limits, error);
    if (!directory)
        return nullptr;
    for (DirectoryEntry& e : *directory)
        reader->directory_.push_back({ std::move(e.name), e.size });
    return reader;
}

std::unique_ptr<ArchiveReader> ArchiveReader::fromBytes(
    const QByteArray& bytes, QString* error, const ArchiveLimits& limits)
{
    zip_source_t* src = bytesSource(bytes, error);
    return src ? open(src, limits, error) : nullptr;
}

std::unique_ptr<ArchiveReader> ArchiveReader::fromFile(int fd, QString* error, const ArchiveLimits& limits)
{
    struct stat st;
    // Nothing is duplicated yet at this point, so returning needs no cleanup.
    if (::fstat(fd, &st) != 0 || st.st_size == 0) {
        setArchiveError(error, QStringLiteral("the file is empty"));
        return nullptr;
    }
    // Not inherited by a child process started meanwhile.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    // A successful fdopen makes the FILE the owner of the descriptor; only when it fails must own
    // be closed directly. The duplicate shares its file offset with fd, so reading here also moves
    // the caller's position.
    FILE* file = own >= 0 ? ::fdopen(own, "rb") : nullptr;
    if (!file) {
        if (own >= 0)
            ::close(own);
        setArchiveError(error, QStringLiteral("the file cannot be read"));
        return nullptr;
    }
    ::rewind(file);
    zip_error_t ze;
    zip_error_init(&ze);
    // Start 0 and length -1 cover the file to its end. On success the source owns the FILE and
    // closes it when freed; on failure the FILE is still ours to close.
    zip_source_t* src = zip_source_filep_create(file, 0, -1, &ze);
    if (!src) {
        ::fclose(file);
        setArchiveError(error, zipErrorText(&ze));
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);
    return open(src, limits, error);
}

std::optional<QByteArray> ArchiveReader::read(int index, QString* error)
{
    // The index is not checked here or in size(), so it must lie between 0 and count() - 1.
    return readEntryWhole(archiveOf(zip_), index, size(index), error);
}

std::optional<QByteArray> ArchiveReader::head(int index, qint64 n, QString* error)
{
    return readEntryHead(archiveOf(zip_), index, size(index), n, error);
}

// Opens the entry and returns a function that unpacks the next piece on each call. On failure the
// returned function is empty and must be tested before it is called.
ByteSource ArchiveReader::stream(int index, QString* error)
{
    zip_file_t* f = zip_fopen_index(archiveOf(zip_), zip_uint64_t(index), 0);
    if (!f) {
        setArchiveError(error, QStringLiteral("entry %1 cannot be opened").arg(index));
        return {};
    }
    struct Closer {
        void operator()(zip_file_t* file) const { zip_fclose(file); }
    };
    // A std::function must be copyable, so the open entry and the remaining count are shared:
    // copies continue from one common position, and the entry is closed when the last copy goes.
    auto file = std::shared_ptr<zip_file_t>(f, Closer());
    auto left = std::make_shared<qint64>(size(index));
    return [file, left](char* into, qint64 most) -> qint64 {
        if (*left == 0) {
            // The stated size is what the entry holds: one byte more is damage.
            char extra;
            // This further read also lets libzip reach the end of the data and compare the
            // checksum, so a mismatch shows up here as -1 rather than as a normal end.
            return zip_fread(file.get(), &extra, 1) == 0 ? 0 : -1;
        }
        // The request is capped at what the directory still promises: an entry of 5 bytes read
        // with most = 4 gives 4, then 1, then 0.
        const zip_int64_t got = zip_fread(file.get(), into, zip_uint64_t(std::min(most, *left)));
        // Bytes are still due here, so even a clean end (0) means the entry is shorter than its
        // stated size and counts as a failure.
        if (got <= 0)
            return -1;
        *left -= got;
        return got;
    };
}

} // namespace archive
