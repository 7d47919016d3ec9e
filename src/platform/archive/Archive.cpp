// The archive container on libzip, entirely in memory: nothing is written to or read from a folder.
#include "platform/archive/Archive.h"

#include <zip.h>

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

} // namespace

QString Archive::entryName(int position) const
{
    if (position < 0 || position >= count())
        return {};
    return entries_[size_t(count() - 1 - position)].name;
}

bool Archive::add(const QString& name, const QByteArray& data)
{
    if (name.isEmpty() || extract(name))
        return false;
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
    std::unique_ptr<zip_t, ZipCloser> archive(z);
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
    if (out.isEmpty())
        setArchiveError(error, QStringLiteral("the archive could not be read back from memory"));
    return out;
}

std::optional<Archive> Archive::fromBytes(const QByteArray& bytes, QString* error, const ArchiveLimits& limits)
{
    // libzip reads zero bytes as an empty archive; a file that holds nothing is no archive at all.
    if (bytes.isEmpty()) {
        setArchiveError(error, QStringLiteral("the file is empty"));
        return std::nullopt;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    if (!src) {
        setArchiveError(error, zipErrorText(&ze));
        zip_error_fini(&ze);
        return std::nullopt;
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!z) {
        setArchiveError(error, QStringLiteral("not an archive (%1)").arg(zipErrorText(&ze)));
        zip_source_free(src);
        zip_error_fini(&ze);
        return std::nullopt;
    }
    zip_error_fini(&ze);
    std::unique_ptr<zip_t, ZipCloser> archive(z);

    const zip_int64_t n = zip_get_num_entries(z, 0);
    if (n < 0 || n > limits.maxEntries) {
        setArchiveError(error, QStringLiteral("the archive holds %1 entries").arg(n));
        return std::nullopt;
    }
    Archive out;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(st.valid & ZIP_STAT_NAME)) {
            setArchiveError(error, QStringLiteral("entry %1 cannot be read").arg(i));
            return std::nullopt;
        }
        if (st.size > zip_uint64_t(limits.maxEntryBytes) || total + qint64(st.size) > limits.maxTotalBytes) {
            setArchiveError(error, QStringLiteral("entry %1 is too large").arg(i));
            return std::nullopt;
        }
        total += qint64(st.size);
        const QString name = QString::fromUtf8(st.name);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) {
            setArchiveError(error, QStringLiteral("entry %1 cannot be opened").arg(i));
            return std::nullopt;
        }
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        // One byte more must not come: the stated size is what the entry holds (checked with its CRC).
        char extra;
        const zip_int64_t more = got == zip_int64_t(st.size) ? zip_fread(f, &extra, 1) : 0;
        zip_fclose(f);
        if (got != zip_int64_t(st.size) || more != 0) {
            setArchiveError(error, QStringLiteral("entry %1 is damaged").arg(i));
            return std::nullopt;
        }
        if (!out.add(name, data)) {
            setArchiveError(error, QStringLiteral("entry %1 has no name or repeats a name").arg(i));
            return std::nullopt;
        }
    }
    return out;
}

} // namespace archive
