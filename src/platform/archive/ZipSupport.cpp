// What the archive's files share of libzip.
#include "platform/archive/ZipSupport.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace archive::libzip {

// A null error means the caller wants no reason; the failure itself still shows in the return
// value.
void setArchiveError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

// The text libzip returns belongs to e, so it is copied here and callers must ask for it before
// zip_error_fini.
QString zipErrorText(zip_error_t* e)
{
    return QString::fromUtf8(zip_error_strerror(e));
}

// A null data goes straight to the failure path: the call that tried to make the source left its
// reason in z, and zip_strerror reports that.
bool addEntry(zip_t* z, const QString& name, zip_source_t* data, bool nested, QString* error)
{
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index = data ? zip_file_add(z, utf8.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
    // libzip owns the source only once zip_file_add succeeds, so a refused one is freed here. In
    // the later failure below it already belongs to the archive and must not be freed again.
    if (index < 0) {
        if (data)
            zip_source_free(data);
        setArchiveError(error, QString::fromUtf8(zip_strerror(z)));
        return false;
    }
    // Deflate at level 1 unless nested. It is also the method a streamed entry reports for its
    // bytes, which is why libzip copies those instead of packing them again.
    if (zip_set_file_compression(
            z, zip_uint64_t(index), nested ? ZIP_CM_STORE : ZIP_CM_DEFLATE, nested ? 0 : 1)
        < 0) {
        setArchiveError(error, QString::fromUtf8(zip_strerror(z)));
        return false;
    }
    return true;
}

zip_source_t* bytesSource(const QByteArray& bytes, QString* error)
{
    // libzip reads zero bytes as an empty archive; a file that holds nothing is no archive at all.
    if (bytes.isEmpty()) {
        setArchiveError(error, QStringLiteral("the file is empty"));
        return nullptr;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 tells libzip not to free the buffer, which stays owned by bytes and is read in place.
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    if (!src)
        setArchiveError(error, zipErrorText(&ze));
    zip_error_fini(&ze);
    return src;
}

zip_t* openSource(zip_source_t* src, QString* error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    // ZIP_CHECKCONS makes libzip compare the directory with the entries' own headers and refuse an
    // archive where they disagree.
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!z) {
        // libzip says a repeated name "exists" (as if one were being added), which reads as no archive.
        setArchiveError(error,
            zip_error_code_zip(&ze) == ZIP_ER_EXISTS
                ? QStringLiteral("the file is damaged (two of its entries have the same name)")
                : QStringLiteral("not an archive (%1)").arg(zipErrorText(&ze)));
        // After a failed open the source is still ours to free; after a successful one it goes
        // with the archive when that is discarded.
        zip_source_free(src);
    }
    zip_error_fini(&ze);
    return z;
}

ZipHandle openZipBytes(const QByteArray& bytes, QString* error)
{
    zip_source_t* src = bytesSource(bytes, error);
    // Whichever step failed has already set the error, and a null handle never calls its closer.
    return ZipHandle(src ? openSource(src, error) : nullptr);
}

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
        // Each step asks for as much again as has arrived, at least 1 MiB and no more than what is
        // left. With full reads an entry of 5 MiB grows to 1, 2, 4 and then 5 MiB, so memory
        // follows the bytes really delivered.
        data.resize(got + qsizetype(std::min<qint64>(size - got, std::max<qint64>(got, 1 << 20))));
        const zip_int64_t n = zip_fread(f, data.data() + got, zip_uint64_t(data.size() - got));
        if (n <= 0) {
            whole = false;
            break;
        }
        // A read may bring less than was asked; the unfilled tail is cut so that the next one
        // continues right behind the bytes received.
        data.resize(got + qsizetype(n));
    }
    char extra;
    // This read must give exactly 0: a 1 means the entry is longer than stated, a negative value
    // that its end failed, as with a wrong checksum. For a size of 0 it is the only read made.
    whole = whole && zip_fread(f, &extra, 1) == 0;
    zip_fclose(f);
    if (!whole) {
        setArchiveError(error, QStringLiteral("entry %1 is damaged").arg(index));
        return std::nullopt;
    }
    return data;
}

// Bytes past the head are not looked at, so an entry longer than its stated size, which
// readEntryWhole refuses, still gives its head here.
std::optional<QByteArray> readEntryHead(zip_t* z, qint64 index, qint64 size, qint64 n, QString* error)
{
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(index), 0);
    if (!f) {
        setArchiveError(error, QStringLiteral("entry %1 cannot be opened").arg(index));
        return std::nullopt;
    }
    // At most 1 MiB whatever n asks, and nothing for a negative n or size. The bytes start unset,
    // so a head that is not filled to its end is refused below rather than returned.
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

// One unacceptable entry refuses the whole directory. Entries are kept in libzip's order with none
// skipped, so a position in the result is also the index that readEntryWhole and readEntryHead
// take.
std::optional<std::vector<DirectoryEntry>> readDirectory(
    zip_t* z, const ArchiveLimits& limits, QString* error)
{
    const zip_int64_t n = zip_get_num_entries(z, 0);
    // Checked before the reserve below, which would otherwise take its size from a negative or
    // huge count.
    if (n < 0 || n > limits.maxEntries) {
        setArchiveError(error,
            QStringLiteral("the archive holds %1 entries; at most %2 are read")
                .arg(n)
                .arg(limits.maxEntries));
        return std::nullopt;
    }
    std::vector<DirectoryEntry> out;
    out.reserve(size_t(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Only fields flagged in valid are filled in, so name and size are used only with their
        // flags set. ZIP_FL_ENC_GUESS has libzip convert an older name to UTF-8.
        if (zip_stat_index(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(st.valid & ZIP_STAT_NAME)) {
            setArchiveError(error, QStringLiteral("entry %1 cannot be read").arg(i));
            return std::nullopt;
        }
        const QString name = QString::fromUtf8(st.name);
        // A name in the zip's older code page takes more bytes once in UTF-8, as it would be written again.
        if (qsizetype bytes = 0; !nameFits(name, &bytes)) {
            setArchiveError(error,
                QStringLiteral(
                    "entry %1 (\"%2\") has a name of %3 bytes, more than the %4 an archive keeps of a name")
                    .arg(QString::number(i), nameForMessage(name), QString::number(bytes),
                        QString::number(MaxEntryNameBytes)));
            return std::nullopt;
        }
        // Deflate unpacks to at most 1032 times its bytes (a run of 258 bytes in one bit and some); what is
        // stored is its bytes.
        qint64 mostHeld = -1;
        // The cap on comp_size keeps the multiplication by 1032 within qint64. Above it, or with
        // another method, mostHeld stays -1 and only the limit on entry size applies. For example,
        // 100 deflated bytes allow 104224 unpacked, so a stated 104225 is refused.
        if ((st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_COMP_METHOD)
            && st.comp_size <= zip_uint64_t(std::numeric_limits<qint64>::max() / 2048)) {
            if (st.comp_method == ZIP_CM_STORE)
                mostHeld = qint64(st.comp_size);
            else if (st.comp_method == ZIP_CM_DEFLATE)
                mostHeld = 1032 * qint64(st.comp_size) + 1024;
        }
        // A size its bytes cannot hold is damage, whatever it states.
        if (mostHeld >= 0 && st.size > zip_uint64_t(mostHeld)) {
            setArchiveError(error,
                QStringLiteral("entry %1 is damaged: it states %2 bytes, more than it holds")
                    .arg(QString::number(i), QString::number(st.size)));
            return std::nullopt;
        }
        // Compared unsigned, before the cast to qint64 below, so a size of 2^63 or more is refused
        // here instead of turning negative.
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

std::optional<OpenedZip> openWithDirectory(
    const QByteArray& bytes, const ArchiveLimits& limits, QString* error)
{
    ZipHandle z = openZipBytes(bytes, error);
    if (!z)
        return std::nullopt;
    // On failure z goes out of scope and discards the archive, so the caller gets either both
    // parts or nothing.
    std::optional<std::vector<DirectoryEntry>> directory = readDirectory(z.get(), limits, error);
    if (!directory)
        return std::nullopt;
    return OpenedZip { std::move(z), std::move(*directory) };
}

// Adds up the unpacked sizes the directory states, without opening an entry; 0 for an empty
// directory.
qint64 directoryBytes(const std::vector<DirectoryEntry>& directory)
{
    qint64 total = 0;
    for (const DirectoryEntry& e : directory)
        total += e.size;
    return total;
}

} // namespace archive::libzip
