// Access tables through libmdb.
#include "platform/mdb/MdbReader.h"

#include <QFile>

#include <mdbtools.h>

#include <algorithm>
#include <memory>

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

} // namespace

std::optional<QStringList> listTables(const QString& path, QString* error)
{
    MdbFile h = openMdb(path, error);
    if (!h)
        return std::nullopt;
    return userTables(h.get());
}

std::optional<MdbTable> readTable(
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

} // namespace mdb
