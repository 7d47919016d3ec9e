// Access tables through libmdb.
#include "platform/mdb/MdbReader.h"

#include "platform/basic/ChildProcess.h"

#include <QFile>

#include <mdbtools.h>

#include <locale.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace mdb {

namespace {

void setMdbError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

struct MdbFileCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct MdbTableFreer {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using MdbFile = std::unique_ptr<MdbHandle, MdbFileCloser>;

// libmdb writes the values of Single and Double fields with the C library's printf: while a table is read,
// this thread writes numbers in the C numeric locale, so "0.15" stays "0.15" on a German desktop.
class MdbNumbersWithAPoint {
public:
    MdbNumbersWithAPoint()
    {
        locale_t base = duplocale(LC_GLOBAL_LOCALE);
        c_ = base ? newlocale(LC_NUMERIC_MASK, "C", base) : locale_t(nullptr);
        if (!c_ && base)
            freelocale(base);
        if (c_)
            previous_ = uselocale(c_);
    }
    ~MdbNumbersWithAPoint()
    {
        if (c_) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    MdbNumbersWithAPoint(const MdbNumbersWithAPoint&) = delete;
    MdbNumbersWithAPoint& operator=(const MdbNumbersWithAPoint&) = delete;

private:
    locale_t c_ = nullptr;
    locale_t previous_ = nullptr;
};

MdbFile openMdb(const QString& path, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    MdbFile h(mdb_open(native.constData(), MDB_NOFLAGS));
    if (!h) {
        setMdbError(error, QStringLiteral("not a database file"));
        return h;
    }
    if (!mdb_read_catalog(h.get(), MDB_TABLE)) {
        setMdbError(error, QStringLiteral("the database's table list cannot be read"));
        return nullptr;
    }
    return h;
}

QStringList userTables(MdbHandle* h)
{
    QStringList names;
    for (unsigned int i = 0; i < h->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

std::optional<QStringList> listTablesHere(const QString& path, QString* error)
{
    MdbFile h = openMdb(path, error);
    if (!h)
        return std::nullopt;
    return userTables(h.get());
}

std::optional<MdbTable> readTableHere(
    const QString& path, const QString& tableName, int maxRows, int maxFields, QString* error)
{
    MdbFile h = openMdb(path, error);
    if (!h)
        return std::nullopt;
    // The name must be one of the file's own user tables; it is passed to libmdb only as a lookup key.
    if (!userTables(h.get()).contains(tableName)) {
        setMdbError(error, QStringLiteral("the database has no table \"%1\"").arg(tableName));
        return std::nullopt;
    }
    QByteArray name = tableName.toUtf8();
    std::unique_ptr<MdbTableDef, MdbTableFreer> table(mdb_read_table_by_name(h.get(), name.data(), MDB_TABLE));
    if (!table || !mdb_read_columns(table.get())) {
        setMdbError(error, QStringLiteral("the table \"%1\" cannot be read").arg(tableName));
        return std::nullopt;
    }
    const int fields = int(table->num_cols);
    if (fields > maxFields) {
        setMdbError(error, QStringLiteral("the table has more fields than a worksheet has columns"));
        return std::nullopt;
    }
    mdb_rewind_table(table.get());
    const MdbNumbersWithAPoint numbers;
    MdbTable out;
    std::vector<QByteArray> bound(size_t(fields), QByteArray(MDB_BIND_SIZE, '\0'));
    std::vector<int> lengths(size_t(fields), 0);
    for (int i = 0; i < fields; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        out.fieldNames << QString::fromUtf8(col->name);
        mdb_bind_column(table.get(), i + 1, bound[size_t(i)].data(), &lengths[size_t(i)]);
    }
    while (mdb_fetch_row(table.get())) {
        if (int(out.rows.size()) >= maxRows) {
            setMdbError(error, QStringLiteral("the table has more rows than a worksheet"));
            return std::nullopt;
        }
        QStringList row;
        for (int i = 0; i < fields; ++i) {
            const int len = std::clamp(lengths[size_t(i)], 0, int(MDB_BIND_SIZE) - 1);
            row << QString::fromUtf8(bound[size_t(i)].constData(), qstrnlen(bound[size_t(i)].constData(), size_t(len)));
        }
        out.rows.push_back(row);
    }
    return out;
}

// The child's report: texts as length and UTF-8 bytes; 'E' and a reason, or 'L' and the texts of a list
// (the table names; the field names, then each row's fields).
void mdbPutInt(std::string& out, quint32 v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
void mdbPutText(std::string& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    mdbPutInt(out, quint32(utf8.size()));
    out.append(utf8.constData(), size_t(utf8.size()));
}
void mdbPutList(std::string& out, const QStringList& texts)
{
    out += 'L';
    mdbPutInt(out, quint32(texts.size()));
    for (const QString& t : texts)
        mdbPutText(out, t);
}
bool mdbGetInt(const QByteArray& in, qsizetype& at, quint32& v)
{
    if (in.size() - at < qsizetype(sizeof v))
        return false;
    std::memcpy(&v, in.constData() + at, sizeof v);
    at += qsizetype(sizeof v);
    return true;
}
bool mdbGetText(const QByteArray& in, qsizetype& at, QString& text)
{
    quint32 size = 0;
    if (!mdbGetInt(in, at, size) || in.size() - at < qsizetype(size))
        return false;
    text = QString::fromUtf8(in.constData() + at, qsizetype(size));
    at += qsizetype(size);
    return true;
}
bool mdbGetList(const QByteArray& in, qsizetype& at, QStringList& texts)
{
    quint32 count = 0;
    if (at >= in.size() || in.at(at++) != 'L' || !mdbGetInt(in, at, count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString t;
        if (!mdbGetText(in, at, t))
            return false;
        texts << t;
    }
    return true;
}
// The reason of a child that reported a failure ('E'); false when it reported none.
bool mdbReportedFailure(const QByteArray& in, QString* error)
{
    if (in.isEmpty() || in.at(0) != 'E')
        return false;
    qsizetype at = 1;
    QString why;
    mdbGetText(in, at, why);
    setMdbError(error, why);
    return true;
}

// libmdb trusts the file's page and record offsets, so a damaged file can crash it: the file is read in a
// child process that may fail alone.
constexpr int MdbReadTimeoutMs = 120000;

std::optional<QByteArray> mdbInChild(
    const std::function<bool(std::string&, QString&)>& work, QString* error)
{
    auto report = basic::runInChild(
        [&](std::string& out) {
            QString why;
            if (!work(out, why)) {
                out = "E";
                mdbPutText(out, why);
            }
            return true;
        },
        MdbReadTimeoutMs, error);
    if (!report || mdbReportedFailure(*report, error))
        return std::nullopt;
    return report;
}

} // namespace

std::optional<QStringList> listTables(const QString& path, QString* error)
{
    const auto report = mdbInChild(
        [&](std::string& out, QString& why) {
            const auto names = listTablesHere(path, &why);
            if (names)
                mdbPutList(out, *names);
            return names.has_value();
        },
        error);
    if (!report)
        return std::nullopt;
    qsizetype at = 0;
    QStringList names;
    if (!mdbGetList(*report, at, names)) {
        setMdbError(error, QStringLiteral("the database's reader gave a damaged answer"));
        return std::nullopt;
    }
    return names;
}

std::optional<MdbTable> readTable(
    const QString& path, const QString& tableName, int maxRows, int maxFields, QString* error)
{
    const auto report = mdbInChild(
        [&](std::string& out, QString& why) {
            const auto table = readTableHere(path, tableName, maxRows, maxFields, &why);
            if (table) {
                mdbPutList(out, table->fieldNames);
                for (const QStringList& row : table->rows)
                    mdbPutList(out, row);
            }
            return table.has_value();
        },
        error);
    if (!report)
        return std::nullopt;
    qsizetype at = 0;
    MdbTable table;
    bool ok = mdbGetList(*report, at, table.fieldNames) && table.fieldNames.size() <= maxFields;
    while (ok && at < report->size()) {
        QStringList row;
        ok = mdbGetList(*report, at, row) && row.size() == table.fieldNames.size() && int(table.rows.size()) < maxRows;
        if (ok)
            table.rows.push_back(std::move(row));
    }
    if (!ok) {
        setMdbError(error, QStringLiteral("the database's reader gave a damaged answer"));
        return std::nullopt;
    }
    return table;
}

} // namespace mdb
