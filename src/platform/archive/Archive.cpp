// The archive container on libzip, entirely in memory: nothing is written to or read from a folder.
#include "platform/archive/Archive.h"

#include <zip.h>

#include <limits>
#include <memory>

namespace archive {

namespace {

void setArchiveError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

QString zipErrorText(zip_error_t* e)
{
    return QString::fromUtf8(zip_error_strerror(e));
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// Opens zip bytes for reading; the bytes must outlive the handle.
ZipHandle openZipBytes(const QByteArray& bytes, QString* error)
{
    // libzip reads zero bytes as an empty archive; a file that holds nothing is no archive at all.
    if (bytes.isEmpty()) {
        setArchiveError(error, QStringLiteral("the file is empty"));
        return nullptr;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    if (!src) {
        setArchiveError(error, zipErrorText(&ze));
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!z) {
        setArchiveError(error, QStringLiteral("not an archive (%1)").arg(zipErrorText(&ze)));
        zip_source_free(src);
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);
    return ZipHandle(z);
}

struct DirectoryEntry {
    QString name;
    qint64 size = 0;
};

// The directory of an open archive, its entry count and every entry's size checked against the limits.
std::optional<std::vector<DirectoryEntry>> readDirectory(zip_t* z, const ArchiveLimits& limits, QString* error)
{
    const zip_int64_t n = zip_get_num_entries(z, 0);
    if (n < 0 || n > limits.maxEntries) {
        setArchiveError(error, QStringLiteral("the archive holds %1 entries; at most %2 are read").arg(n).arg(limits.maxEntries));
        return std::nullopt;
    }
    std::vector<DirectoryEntry> out;
    out.reserve(size_t(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(st.valid & ZIP_STAT_NAME)) {
            setArchiveError(error, QStringLiteral("entry %1 cannot be read").arg(i));
            return std::nullopt;
        }
        const QString name = QString::fromUtf8(st.name);
        if (st.size > zip_uint64_t(limits.maxEntryBytes)) {
            setArchiveError(error,
                QStringLiteral("entry %1 (\"%2\") unpacks to %3 bytes, more than the %4 one entry may hold")
                    .arg(QString::number(i), nameForMessage(name), QString::number(st.size),
                        byteCountText(limits.maxEntryBytes)));
            return std::nullopt;
        }
        out.push_back({ name, qint64(st.size) });
    }
    return out;
}

// Zip bytes opened with their directory read and checked; the bytes must outlive it.
struct OpenedZip {
    ZipHandle zip;
    std::vector<DirectoryEntry> directory;
};
std::optional<OpenedZip> openWithDirectory(const QByteArray& bytes, const ArchiveLimits& limits, QString* error)
{
    ZipHandle z = openZipBytes(bytes, error);
    if (!z)
        return std::nullopt;
    std::optional<std::vector<DirectoryEntry>> directory = readDirectory(z.get(), limits, error);
    if (!directory)
        return std::nullopt;
    return OpenedZip { std::move(z), std::move(*directory) };
}

qint64 directoryBytes(const std::vector<DirectoryEntry>& directory)
{
    qint64 total = 0;
    for (const DirectoryEntry& e : directory)
        total += e.size;
    return total;
}

} // namespace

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
    return entries_[size_t(count() - 1 - position)].name;
}

bool Archive::add(const QString& name, const QByteArray& data, QString* error)
{
    if (name.isEmpty()) {
        setArchiveError(error, QStringLiteral("an entry needs a name"));
        return false;
    }
    if (const qsizetype bytes = name.toUtf8().size(); bytes > MaxEntryNameBytes) {
        setArchiveError(error,
            QStringLiteral("the entry name \"%1\" takes %2 bytes; an archive keeps names of at most %3 bytes")
                .arg(nameForMessage(name), QString::number(bytes), QString::number(MaxEntryNameBytes)));
        return false;
    }
    if (extract(name)) {
        setArchiveError(error, QStringLiteral("the archive holds an entry named \"%1\" already").arg(nameForMessage(name)));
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
        zip_source_free(src);
        zip_error_fini(&ze);
        return {};
    }
    zip_error_fini(&ze);
    zip_source_keep(src); // the bytes are read from it after the archive is closed
    ZipHandle archive(z);
    for (const ArchiveEntry& e : entries_) {
        // libzip copies nothing: the entry's bytes must live until zip_close, which they do (entries_).
        zip_source_t* data = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const QByteArray name = e.name.toUtf8();
        const zip_int64_t index = data ? zip_file_add(z, name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (data)
                zip_source_free(data);
            setArchiveError(error, QString::fromUtf8(zip_strerror(z)));
            zip_source_free(src);
            return {};
        }
        // The fastest deflate level packs the XML parts nearly as tight as the slowest at a fraction of
        // the time; a nested archive is compressed already and is stored as it is.
        const bool nested = e.data.startsWith(QByteArrayLiteral("PK\x03\x04"));
        if (zip_set_file_compression(z, zip_uint64_t(index), nested ? ZIP_CM_STORE : ZIP_CM_DEFLATE, nested ? 0 : 1)
            < 0) {
            setArchiveError(error, QString::fromUtf8(zip_strerror(z)));
            zip_source_free(src);
            return {};
        }
    }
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
            QStringLiteral("the archive made lists %1 entries instead of %2").arg(directory.size()).arg(entries_.size()));
        return {};
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (directory[i].name != entries_[i].name || directory[i].size != entries_[i].data.size()) {
            setArchiveError(error,
                QStringLiteral("the entry \"%1\" does not read back as it was written").arg(nameForMessage(entries_[i].name)));
            return {};
        }
    }
    return out;
}

std::optional<qint64> Archive::unpackedSize(const QByteArray& bytes, QString* error, const ArchiveLimits& limits)
{
    const std::optional<OpenedZip> opened = openWithDirectory(bytes, limits, error);
    if (!opened)
        return std::nullopt;
    return directoryBytes(opened->directory);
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
    UnpackBudget& spend = budget ? *budget : own;
    const qint64 total = directoryBytes(directory);
    if (!spend.take(total)) {
        const QString limit = byteCountText(limits.maxTotalBytes);
        setArchiveError(error,
            spend.left() == limits.maxTotalBytes
                ? QStringLiteral("the archive unpacks to %1 bytes, more than the %2 one read may unpack").arg(total).arg(limit)
                : QStringLiteral("the archive unpacks to %1 bytes, more than the %2 bytes left of the %3 one read may unpack")
                      .arg(total)
                      .arg(spend.left())
                      .arg(limit));
        return std::nullopt;
    }
    Archive out;
    for (size_t i = 0; i < directory.size(); ++i) {
        const DirectoryEntry& entry = directory[i];
        QByteArray data(qsizetype(entry.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) {
            setArchiveError(error, QStringLiteral("entry %1 cannot be opened").arg(i));
            return std::nullopt;
        }
        const zip_int64_t got = zip_fread(f, data.data(), zip_uint64_t(entry.size));
        // One byte more must not come: the stated size is what the entry holds (checked with its CRC).
        char extra;
        const zip_int64_t more = got == entry.size ? zip_fread(f, &extra, 1) : 0;
        zip_fclose(f);
        if (got != entry.size || more != 0) {
            setArchiveError(error, QStringLiteral("entry %1 is damaged").arg(i));
            return std::nullopt;
        }
        if (!out.add(entry.name, data)) {
            setArchiveError(error, QStringLiteral("entry %1 has no name or repeats a name").arg(i));
            return std::nullopt;
        }
    }
    return out;
}

} // namespace archive
