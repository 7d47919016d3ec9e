// An archive written straight to one file, entry by entry, the bytes of a streamed entry deflated on the
// machine's cores while libzip writes them.
#include "platform/archive/Archive.h"

#include "platform/archive/ZipSupport.h"
#include "platform/basic/ParallelParts.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace archive {

using namespace libzip;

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

} // namespace archive
