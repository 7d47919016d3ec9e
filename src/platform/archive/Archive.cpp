// The archive container on libzip: in memory, or straight to and from one file.
#include "platform/archive/Archive.h"

#include "platform/basic/ParallelParts.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Adds data (taken over; freed when it cannot be added) as the entry name. The fastest deflate level packs
// the parts nearly as tight as the slowest at a fraction of the time; a nested archive is compressed
// already and is stored as it is.
bool addEntry(zip_t* z, const QString& name, zip_source_t* data, bool nested, QString* error)
{
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index = data ? zip_file_add(z, utf8.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (data)
            zip_source_free(data);
        setArchiveError(error, QString::fromUtf8(zip_strerror(z)));
        return false;
    }
    if (zip_set_file_compression(z, zip_uint64_t(index), nested ? ZIP_CM_STORE : ZIP_CM_DEFLATE, nested ? 0 : 1) < 0) {
        setArchiveError(error, QString::fromUtf8(zip_strerror(z)));
        return false;
    }
    return true;
}

// A source over zip bytes, which must outlive it; null (with the reason) when there are none.
zip_source_t* bytesSource(const QByteArray& bytes, QString* error)
{
    // libzip reads zero bytes as an empty archive; a file that holds nothing is no archive at all.
    if (bytes.isEmpty()) {
        setArchiveError(error, QStringLiteral("the file is empty"));
        return nullptr;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    if (!src)
        setArchiveError(error, zipErrorText(&ze));
    zip_error_fini(&ze);
    return src;
}

// Opens an archive for reading from src, which it takes over (freed when the archive cannot be opened).
zip_t* openSource(zip_source_t* src, QString* error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!z) {
        // libzip says a repeated name "exists" (as if one were being added), which reads as no archive.
        setArchiveError(error,
            zip_error_code_zip(&ze) == ZIP_ER_EXISTS
                ? QStringLiteral("the file is damaged (two of its entries have the same name)")
                : QStringLiteral("not an archive (%1)").arg(zipErrorText(&ze)));
        zip_source_free(src);
    }
    zip_error_fini(&ze);
    return z;
}

// Opens zip bytes for reading; the bytes must outlive the handle.
ZipHandle openZipBytes(const QByteArray& bytes, QString* error)
{
    zip_source_t* src = bytesSource(bytes, error);
    return ZipHandle(src ? openSource(src, error) : nullptr);
}

// The bytes of entry index, which the directory says unpack to size bytes: all of them and not one more
// (the checksum is checked at the end). They are taken as they come, not at the stated size at once,
// which a damaged archive may state without holding it.
std::optional<QByteArray> readEntryWhole(zip_t* z, qint64 index, qint64 size, QString* error)
{
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(index), 0);
    if (!f) {
        setArchiveError(error, QStringLiteral("entry %1 cannot be opened").arg(index));
        return std::nullopt;
    }
    QByteArray data;
    bool whole = true;
    while (data.size() < size) {
        const qsizetype got = data.size();
        data.resize(got + qsizetype(std::min<qint64>(size - got, std::max<qint64>(got, 1 << 20))));
        const zip_int64_t n = zip_fread(f, data.data() + got, zip_uint64_t(data.size() - got));
        if (n <= 0) {
            whole = false;
            break;
        }
        data.resize(got + qsizetype(n));
    }
    char extra;
    whole = whole && zip_fread(f, &extra, 1) == 0;
    zip_fclose(f);
    if (!whole) {
        setArchiveError(error, QStringLiteral("entry %1 is damaged").arg(index));
        return std::nullopt;
    }
    return data;
}

// Up to n of the first bytes of entry index, which the directory says unpack to size bytes.
std::optional<QByteArray> readEntryHead(zip_t* z, qint64 index, qint64 size, qint64 n, QString* error)
{
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(index), 0);
    if (!f) {
        setArchiveError(error, QStringLiteral("entry %1 cannot be opened").arg(index));
        return std::nullopt;
    }
    QByteArray head(qsizetype(std::clamp<qint64>(std::min(n, size), 0, 1 << 20)), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < head.size()) {
        const zip_int64_t k = zip_fread(f, head.data() + got, zip_uint64_t(head.size() - got));
        if (k <= 0)
            break;
        got += qsizetype(k);
    }
    zip_fclose(f);
    if (got < head.size()) {
        setArchiveError(error, QStringLiteral("entry %1 is damaged").arg(index));
        return std::nullopt;
    }
    return head;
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
        if (!addEntry(z, e.name, data, e.data.startsWith(QByteArrayLiteral("PK\x03\x04")), error)) {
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

std::optional<std::vector<Archive::EntryHead>> Archive::entryHeads(
    const QByteArray& bytes, qint64 headBytes, QString* error, const ArchiveLimits& limits)
{
    const std::optional<OpenedZip> opened = openWithDirectory(bytes, limits, error);
    if (!opened)
        return std::nullopt;
    std::vector<EntryHead> out;
    for (size_t i = 0; i < opened->directory.size(); ++i) {
        const DirectoryEntry& e = opened->directory[i];
        std::optional<QByteArray> head = readEntryHead(opened->zip.get(), qint64(i), e.size, headBytes, error);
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
        const std::optional<QByteArray> data = readEntryWhole(z, qint64(i), entry.size, error);
        if (!data)
            return std::nullopt;
        if (!out.add(entry.name, *data)) {
            setArchiveError(error, QStringLiteral("entry %1 has no name or repeats a name").arg(i));
            return std::nullopt;
        }
    }
    return out;
}

} // namespace archive

namespace archive {

namespace {

// A streamed entry as libzip reads it while the archive is written: it is opened once, read to its end.
// Its bytes are deflated here, a batch of pieces at a time on the machine's cores, and handed to libzip
// already deflated (libzip then only copies them): a big sheet packed on one core takes several times
// as long. Each piece starts afresh and ends on a byte boundary, so the pieces in turn, closed by an
// empty last block, are one deflate stream any reader inflates.
struct StreamState {
    static constexpr qint64 PieceBytes = qint64(1) << 20;

    struct Piece {
        std::vector<char> raw;
        std::vector<unsigned char> packed;
        uLong crc = 0;
        bool last = false;
    };

    const FileEntry* entry = nullptr;
    qint64 handed = 0;
    bool failed = false;
    bool outOfMemory = false;
    bool rawEnded = false; // the source handed out its last byte
    bool finished = false; // and every piece went to libzip
    uLong crc = 0;
    std::vector<Piece> batch;
    size_t serving = 0; // the piece of the batch being handed to libzip
    size_t servedAt = 0;
    zip_error_t error;
};

// Up to most bytes of the entry's source into into, held to its stated size: 0 at its end, -1 when it
// fails or hands out another number of bytes than stated.
qint64 pullRaw(StreamState* s, char* into, qint64 most)
{
    if (s->entry->size < 0) {
        const qint64 got = s->entry->source(into, std::min<qint64>(most, 1 << 30));
        if (got < 0)
            return -1;
        s->handed += got;
        return got;
    }
    const qint64 room = std::min(most, s->entry->size - s->handed);
    if (room == 0) {
        // A source with more than its stated size would be cut without a word.
        char extra;
        return s->entry->source(&extra, 1) != 0 ? -1 : 0;
    }
    const qint64 got = s->entry->source(into, room);
    if (got < 0 || got > room || (got == 0 && s->handed < s->entry->size))
        return -1;
    s->handed += got;
    return got;
}

// Deflates a piece on its own: a fresh stream at the fastest level, ended on a byte boundary, or with
// the stream's final block for the last piece.
void deflatePiece(StreamState::Piece& piece)
{
    z_stream z {};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream& z;
        ~End() { deflateEnd(&z); }
    } end { z };
    piece.packed.resize(deflateBound(&z, uLong(piece.raw.size())) + 16);
    z.next_in = reinterpret_cast<Bytef*>(piece.raw.data());
    z.avail_in = uInt(piece.raw.size());
    z.next_out = piece.packed.data();
    z.avail_out = uInt(piece.packed.size());
    const int flushed = deflate(&z, piece.last ? Z_FINISH : Z_SYNC_FLUSH);
    if (flushed != (piece.last ? Z_STREAM_END : Z_OK) || z.avail_in != 0)
        throw std::bad_alloc(); // room was made for the most a piece deflates to: only memory can fail
    piece.packed.resize(piece.packed.size() - z.avail_out);
    piece.crc = crc32(0, reinterpret_cast<const Bytef*>(piece.raw.data()), uInt(piece.raw.size()));
}

// Reads the next batch of pieces from the source and deflates them; false when the source failed.
bool nextBatch(StreamState* s)
{
    const size_t most = std::max<size_t>(1, basic::workerCount());
    s->batch.resize(0);
    s->serving = 0;
    s->servedAt = 0;
    while (s->batch.size() < most && !s->rawEnded) {
        StreamState::Piece& piece = s->batch.emplace_back();
        piece.raw.resize(size_t(StreamState::PieceBytes));
        qint64 have = 0;
        while (have < qint64(piece.raw.size())) {
            const qint64 got = pullRaw(s, piece.raw.data() + have, qint64(piece.raw.size()) - have);
            if (got < 0)
                return false;
            if (got == 0) {
                s->rawEnded = true;
                break;
            }
            have += got;
        }
        piece.raw.resize(size_t(have));
    }
    if (s->rawEnded) // an empty piece, its final block, closes the stream
        s->batch.emplace_back().last = true;
    basic::parallelParts(s->batch.size(), 1, [s](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            deflatePiece(s->batch[i]);
    });
    for (StreamState::Piece& piece : s->batch) {
        s->crc = crc32_combine(s->crc, piece.crc, z_off_t(piece.raw.size()));
        std::vector<char>().swap(piece.raw);
    }
    return true;
}

zip_int64_t streamCommand(StreamState* s, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_READ: {
        auto* out = static_cast<unsigned char*>(data);
        zip_uint64_t done = 0;
        while (done < len && !s->finished) {
            if (s->serving == s->batch.size()) {
                if (s->rawEnded) {
                    s->finished = true;
                    break;
                }
                if (!nextBatch(s)) {
                    s->failed = true;
                    zip_error_set(&s->error, ZIP_ER_READ, 0);
                    return -1;
                }
                continue;
            }
            StreamState::Piece& piece = s->batch[s->serving];
            const size_t n = size_t(std::min<zip_uint64_t>(len - done, piece.packed.size() - s->servedAt));
            std::memcpy(out + done, piece.packed.data() + s->servedAt, n);
            s->servedAt += n;
            done += n;
            if (s->servedAt == piece.packed.size()) {
                std::vector<unsigned char>().swap(piece.packed);
                ++s->serving;
                s->servedAt = 0;
            }
        }
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Deflated already: libzip copies the bytes, and takes their size and checksum once all came.
        st->comp_method = ZIP_CM_DEFLATE;
        st->valid |= ZIP_STAT_COMP_METHOD;
        if (s->entry->size >= 0 || s->finished) {
            st->size = zip_uint64_t(s->finished ? s->handed : s->entry->size);
            st->valid |= ZIP_STAT_SIZE;
        }
        if (s->finished) {
            st->crc = zip_uint32_t(s->crc);
            st->valid |= ZIP_STAT_CRC;
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// libzip calls this from its C frames, which an exception must not cross: a source that runs out of
// memory (a sheet's writer allocates as it goes) or throws anything else fails the entry instead, and
// zip_close then fails the file in the ordinary way.
zip_int64_t streamCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) noexcept
{
    auto* s = static_cast<StreamState*>(userdata);
    try {
        return streamCommand(s, data, len, cmd);
    } catch (const std::bad_alloc&) {
        s->outOfMemory = true;
        zip_error_set(&s->error, ZIP_ER_MEMORY, 0);
    } catch (...) {
        zip_error_set(&s->error, ZIP_ER_INTERNAL, 0);
    }
    s->failed = true;
    return -1;
}

zip_t* archiveOf(void* zip)
{
    return static_cast<zip_t*>(zip);
}

} // namespace

bool writeArchiveFile(const QString& path, const std::vector<FileEntry>& entries, QString* error)
{
    // Declared before the archive, so that they outlive the archive's discarding, which still calls them.
    std::vector<std::unique_ptr<StreamState>> streams;
    int ze = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &ze);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, ze);
        setArchiveError(error, zipErrorText(&e));
        zip_error_fini(&e);
        return false;
    }
    ZipHandle archive(z);
    for (const FileEntry& e : entries) {
        zip_source_t* data = nullptr;
        if (e.source) {
            auto state = std::make_unique<StreamState>();
            state->entry = &e;
            zip_error_init(&state->error);
            data = zip_source_function(z, streamCallback, state.get());
            streams.push_back(std::move(state));
        } else {
            // libzip copies nothing: the bytes live in entries until zip_close.
            data = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        }
        if (!addEntry(z, e.name, data, !e.source && e.data.startsWith(QByteArrayLiteral("PK\x03\x04")), error))
            return false;
    }
    if (zip_close(z) < 0) {
        bool cancelled = false;
        bool outOfMemory = false;
        for (const auto& s : streams) {
            cancelled = cancelled || s->failed;
            outOfMemory = outOfMemory || s->outOfMemory;
        }
        setArchiveError(error,
            outOfMemory ? QStringLiteral("there is not enough memory to write the file")
                : cancelled
                ? QStringLiteral("the file was not completed")
                : QStringLiteral("the archive could not be completed (%1)").arg(QString::fromUtf8(zip_strerror(z))));
        return false; // the handle discards the archive, and libzip its temporary file
    }
    archive.release();
    for (const auto& s : streams)
        zip_error_fini(&s->error);
    // An archive with no entries is a valid 22-byte file; libzip writes nothing at all for it.
    if (entries.empty()) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("PK\x05\x06", 4) != 4
            || f.write(QByteArray(18, '\0')) != 18) {
            setArchiveError(error, f.errorString());
            return false;
        }
        return true;
    }
    // The directory of the file made must list every entry as it was given before anyone relies on it.
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly)) {
        setArchiveError(error, written.errorString());
        return false;
    }
    ArchiveLimits unlimited;
    unlimited.maxEntries = std::numeric_limits<int>::max();
    unlimited.maxEntryBytes = std::numeric_limits<qint64>::max();
    QString why;
    const std::unique_ptr<ArchiveReader> back = ArchiveReader::fromFile(written.handle(), &why, unlimited);
    if (!back) {
        setArchiveError(error, QStringLiteral("the archive made does not read back (%1)").arg(why));
        return false;
    }
    if (back->count() != int(entries.size())) {
        setArchiveError(error,
            QStringLiteral("the archive made lists %1 entries instead of %2").arg(back->count()).arg(entries.size()));
        return false;
    }
    for (size_t i = 0, made = 0; i < entries.size(); ++i) {
        qint64 size = entries[i].data.size();
        if (entries[i].source) {
            const qint64 handed = streams[made++]->handed;
            size = entries[i].size >= 0 ? entries[i].size : handed;
        }
        if (back->name(int(i)) != entries[i].name || back->size(int(i)) != size) {
            setArchiveError(error,
                QStringLiteral("the entry \"%1\" does not read back as it was written").arg(nameForMessage(entries[i].name)));
            return false;
        }
    }
    return true;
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
    reader->zip_ = z;
    std::optional<std::vector<DirectoryEntry>> directory = readDirectory(z, limits, error);
    if (!directory)
        return nullptr;
    for (DirectoryEntry& e : *directory)
        reader->directory_.push_back({ std::move(e.name), e.size });
    return reader;
}

std::unique_ptr<ArchiveReader> ArchiveReader::fromBytes(const QByteArray& bytes, QString* error, const ArchiveLimits& limits)
{
    zip_source_t* src = bytesSource(bytes, error);
    return src ? open(src, limits, error) : nullptr;
}

std::unique_ptr<ArchiveReader> ArchiveReader::fromFile(int fd, QString* error, const ArchiveLimits& limits)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size == 0) {
        setArchiveError(error, QStringLiteral("the file is empty"));
        return nullptr;
    }
    // Not inherited by a child process started meanwhile.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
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
    return readEntryWhole(archiveOf(zip_), index, size(index), error);
}

std::optional<QByteArray> ArchiveReader::head(int index, qint64 n, QString* error)
{
    return readEntryHead(archiveOf(zip_), index, size(index), n, error);
}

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
    auto file = std::shared_ptr<zip_file_t>(f, Closer());
    auto left = std::make_shared<qint64>(size(index));
    return [file, left](char* into, qint64 most) -> qint64 {
        if (*left == 0) {
            // The stated size is what the entry holds: one byte more is damage.
            char extra;
            return zip_fread(file.get(), &extra, 1) == 0 ? 0 : -1;
        }
        const zip_int64_t got = zip_fread(file.get(), into, zip_uint64_t(std::min(most, *left)));
        if (got <= 0)
            return -1;
        *left -= got;
        return got;
    };
}

namespace {

// The pieces read ahead of the caller, and the thread reading them.
class ReadAhead {
public:
    ReadAhead(ByteSource source, qint64 pieceBytes, int pieces)
        : source_(std::move(source)), pieceBytes_(std::max<qint64>(pieceBytes, 1)), most_(std::max(pieces, 1))
    {
    }
    ~ReadAhead()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        if (reader_.joinable())
            reader_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    qint64 take(char* into, qint64 most)
    {
        std::unique_lock lock(mutex_);
        if (!reader_.joinable() && !ended_ && !direct_) {
            try {
                reader_ = std::thread(&ReadAhead::read, this);
            } catch (const std::system_error&) {
                direct_ = true; // no thread to be had: read as the caller asks
            } catch (const std::bad_alloc&) {
                direct_ = true;
            }
        }
        if (direct_) {
            lock.unlock();
            return source_(into, most);
        }
        ready_.wait(lock, [this] { return !full_.empty() || ended_; });
        if (full_.empty()) {
            if (thrown_)
                std::rethrow_exception(std::exchange(thrown_, nullptr));
            return last_;
        }
        Piece& piece = full_.front();
        const qint64 n = std::min(most, qint64(piece.bytes.size()) - piece.at);
        std::memcpy(into, piece.bytes.data() + piece.at, size_t(n));
        piece.at += n;
        if (piece.at == qint64(piece.bytes.size())) {
            spare_ = std::move(piece.bytes);
            full_.pop_front();
            room_.notify_one();
        }
        return n;
    }

private:
    struct Piece {
        std::vector<char> bytes;
        qint64 at = 0;
    };

    void read()
    {
        std::vector<char> buffer;
        for (;;) {
            // A piece is filled whole, but for the source's end, failure or exception.
            size_t have = 0;
            qint64 got = 0;
            std::exception_ptr thrown;
            try {
                if (buffer.size() != size_t(pieceBytes_))
                    buffer.resize(size_t(pieceBytes_));
                while (have < buffer.size() && !stop_) {
                    got = source_(buffer.data() + have, qint64(buffer.size() - have));
                    if (got <= 0)
                        break;
                    have += size_t(got);
                }
            } catch (...) {
                thrown = std::current_exception();
            }
            std::unique_lock lock(mutex_);
            if (have > 0) {
                buffer.resize(have);
                // Its room in the queue is memory too: without it the piece is lost, and the reading
                // ends there with the exception, as when the source throws.
                try {
                    full_.push_back({ std::move(buffer), 0 });
                } catch (...) {
                    thrown = std::current_exception();
                }
            }
            if (thrown || got <= 0) {
                thrown_ = thrown;
                last_ = thrown || got < 0 ? -1 : 0;
                ended_ = true;
            }
            ready_.notify_one();
            if (ended_)
                return;
            room_.wait(lock, [this] { return stop_ || int(full_.size()) < most_; });
            if (stop_)
                return;
            buffer = std::move(spare_);
        }
    }

    ByteSource source_;
    const qint64 pieceBytes_;
    const int most_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<Piece> full_;
    std::vector<char> spare_;
    std::exception_ptr thrown_;
    qint64 last_ = 0;
    bool ended_ = false;
    std::atomic<bool> stop_ = false;
    bool direct_ = false;
    std::thread reader_;
};

} // namespace

ByteSource readAhead(ByteSource source, qint64 pieceBytes, int pieces)
{
    auto state = std::make_shared<ReadAhead>(std::move(source), pieceBytes, pieces);
    return [state](char* into, qint64 most) { return most <= 0 ? qint64(0) : state->take(into, most); };
}

} // namespace archive
