// Access tables through libmdb.
#include "platform/mdb/MdbReader.h"

#include "platform/basic/ChildProcess.h"
#include "platform/basic/NumberRules.h"

#include <QFile>

#include <mdbtools.h>

#include <locale.h>

#include <algorithm>
#include <memory>

namespace mdb {

namespace {

// Reads the user tables of an Access file through libmdb, in a child process that reports back in
// lists of texts. listTablesInProcess and readTableInProcess do the parsing: open the file, load
// its catalog, check the table's name, then hand over the field names followed by the rows.
// listTables and readTable run them through mdbInChild, so what the child finds reaches the caller
// only as a report. The caller's side checks the number and shape of the lists before passing them
// on.
void setMdbError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

// Lets unique_ptr close the file on each way out; it does not call the deleter for a null handle,
// so a failed open needs no extra care.
struct MdbFileCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
// readTableInProcess declares its table after the file handle, so the table is freed while the
// file is still open.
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
        // The new locale is built on a copy of the global one, so only the numeric category
        // changes.
        locale_t base = duplocale(LC_GLOBAL_LOCALE);
        c_ = base ? newlocale(LC_NUMERIC_MASK, "C", base) : locale_t(nullptr);
        // newlocale takes over base when it succeeds; only after a failure is the copy still ours
        // to free.
        if (!c_ && base)
            freelocale(base);
        // uselocale acts on the calling thread alone and returns what was in force, which the
        // destructor puts back. If no locale could be made, the thread keeps its own.
        if (c_)
            previous_ = uselocale(c_);
    }
    ~MdbNumbersWithAPoint()
    {
        if (c_) {
            // The earlier locale goes back first, as a locale must not be freed while a thread
            // still uses it.
            uselocale(previous_);
            freelocale(c_);
        }
    }
    // A copy would restore and free the same locale a second time.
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
        setMdbError(error, QStringLiteral("The file is not an Access database."));
        return h;
    }
    // Fills h->catalog and h->num_catalog, which userTables walks, so it has to come before any
    // lookup by name.
    if (!mdb_read_catalog(h.get(), MDB_TABLE)) {
        setMdbError(error, QStringLiteral("The database's table list cannot be read."));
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

// The child's report: 'L' and a list of texts (the table names; the field names, then each row).
void mdbPutList(basic::ChildOutput& out, const QStringList& texts)
{
    out.append('L');
    // The count goes first, so the receiver knows when a list is whole: two names travel as 'L',
    // 2, text, text.
    out.appendNumber(quint32(texts.size()));
    for (const QString& t : texts)
        out.appendText(t);
}

// libmdb trusts the file's page and record offsets, so a damaged file can crash it: the file is read in a
// child process that may fail alone.
constexpr int MdbReadTimeoutMs = 120000;

// Runs work in the child (it reports through mdbPutList) and hands each list of the report to list. False
// with error when the child or the report failed.
bool mdbInChild(const std::function<bool(basic::ChildOutput&, QString&)>& work,
    const std::function<bool(QStringList&&)>& list, QString* error, const std::function<bool()>& keepWaiting)
{
    basic::ReaderChild reader;
    reader.timeoutMs = MdbReadTimeoutMs;
    reader.keepWaiting = keepWaiting;
    reader.damaged = QStringLiteral("The database's reader gave a damaged answer.");
    reader.work = work;
    // Rebuilds one list from the report. Count and texts are local to the call, so a list cut
    // short is reported as Incomplete and its first texts are not handed on.
    reader.record = [&list](char kind, basic::ChildReport& in) {
        quint32 count = 0;
        if (kind != 'L')
            return basic::RecordStep::Damaged;
        if (!in.getNumber(count))
            return basic::RecordStep::Incomplete;
        QStringList texts;
        for (quint32 i = 0; i < count; ++i) {
            QString t;
            if (!in.getText(t))
                return basic::RecordStep::Incomplete;
            texts << t;
        }
        return list(std::move(texts)) ? basic::RecordStep::Read : basic::RecordStep::Stop;
    };
    return basic::runReaderChild(reader, error);
}

} // namespace

std::optional<QStringList> listTablesInProcess(const QString& path, QString* error)
{
    MdbFile h = openMdb(path, error);
    if (!h)
        return std::nullopt;
    return userTables(h.get());
}

bool readTableInProcess(const QString& path, const QString& tableName, int maxRows, int maxFields,
    const FieldsSink& fields, const RowSink& row, QString* error)
{
    MdbFile h = openMdb(path, error);
    if (!h)
        return false;
    // The name must be one of the file's own user tables; it is passed to libmdb only as a lookup key.
    if (!userTables(h.get()).contains(tableName)) {
        setMdbError(error, QStringLiteral("The database has no table \"%1\".").arg(tableName));
        return false;
    }
    // A named array, because the call is given a writable pointer, which must stay valid while it
    // runs.
    QByteArray name = tableName.toUtf8();
    std::unique_ptr<MdbTableDef, MdbTableFreer> table(
        mdb_read_table_by_name(h.get(), name.data(), MDB_TABLE));
    if (!table || !mdb_read_columns(table.get())) {
        setMdbError(error, QStringLiteral("The table \"%1\" cannot be read.").arg(tableName));
        return false;
    }
    // Checked before any binding, since each field takes a buffer of MDB_BIND_SIZE bytes.
    const int count = int(table->num_cols);
    if (count > maxFields) {
        setMdbError(error, QStringLiteral("The table has more than %1 fields.").arg(basic::countText(maxFields)));
        return false;
    }
    mdb_rewind_table(table.get());
    // Stays in force until the function returns, so the sinks called below also run under the C
    // numeric locale.
    const MdbNumbersWithAPoint numbers;
    QStringList names;
    // libmdb writes through pointers into both vectors at each fetch, so neither may be resized
    // while rows are read. The arrays begin as shared copies of one array; the non-const data() in
    // the loop gives each its own buffer.
    std::vector<QByteArray> bound(size_t(count), QByteArray(MDB_BIND_SIZE, '\0'));
    std::vector<int> lengths(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        names << QString::fromUtf8(col->name);
        // libmdb numbers columns from 1, the vectors from 0.
        mdb_bind_column(table.get(), i + 1, bound[size_t(i)].data(), &lengths[size_t(i)]);
    }
    if (!fields(names))
        return false;
    int rows = 0;
    while (mdb_fetch_row(table.get())) {
        // With maxRows 2, the third fetched row finds rows at 2 and fails the reading; the first
        // two have already gone to the sink.
        if (rows++ >= maxRows) {
            setMdbError(error, QStringLiteral("The table has more than %1 rows.").arg(basic::countText(maxRows)));
            return false;
        }
        QStringList values;
        for (int i = 0; i < count; ++i) {
            // Keeps the length inside the buffer, whatever libmdb reported; qstrnlen then ends the
            // text at the first zero byte, if one comes earlier.
            const int len = std::clamp(lengths[size_t(i)], 0, int(MDB_BIND_SIZE) - 1);
            const char* text = bound[size_t(i)].constData();
            values << QString::fromUtf8(text, qsizetype(qstrnlen(text, size_t(len))));
        }
        if (!row(values))
            return false;
    }
    return true;
}

std::optional<QStringList> listTables(
    const QString& path, QString* error, const std::function<bool()>& keepWaiting)
{
    std::optional<QStringList> names;
    const bool ok = mdbInChild(
        [&](basic::ChildOutput& out, QString& why) {
            const auto found = listTablesInProcess(path, &why);
            if (found)
                mdbPutList(out, *found);
            return found.has_value();
        },
        [&names](QStringList&& list) {
            // The table names come as one list, so a second one stops the reading.
            if (names)
                return false;
            names = std::move(list);
            return true;
        },
        error, keepWaiting);
    // The child ended well but sent no list, which even a database without tables would have sent,
    // as an empty one.
    if (ok && !names) {
        setMdbError(error, QStringLiteral("The database's reader gave a damaged answer."));
        return std::nullopt;
    }
    return ok ? names : std::nullopt;
}

bool readTable(const QString& path, const QString& tableName, int maxRows, int maxFields,
    const FieldsSink& fields, const RowSink& row, QString* error, const std::function<bool()>& keepWaiting)
{
    // -1 means that the field names have not come yet; 0 could not say so, being a possible size
    // of a list.
    qsizetype fieldCount = -1;
    int rows = 0;
    bool damaged = false;
    const bool ok = mdbInChild(
        [&](basic::ChildOutput& out, QString& why) {
            return readTableInProcess(
                path, tableName, maxRows, maxFields,
                [&out](const QStringList& names) {
                    mdbPutList(out, names);
                    return true;
                },
                [&out](const QStringList& values) {
                    mdbPutList(out, values);
                    return true;
                },
                &why);
        },
        [&](QStringList&& list) {
            // The first list is the field names, and its size is the width that each later list
            // must have.
            if (fieldCount < 0) {
                fieldCount = list.size();
                damaged = fieldCount > maxFields;
                return !damaged && fields(list);
            }
            // The limits are checked again on this side: a row of another width, or one beyond
            // maxRows, marks the report as damaged and does not reach the sink.
            damaged = list.size() != fieldCount || rows++ >= maxRows;
            return !damaged && row(list);
        },
        error, keepWaiting);
    // A damaged report and a sink's refusal both stop the reading; the flag tells them apart, so
    // that a refusal does not set this error.
    if (damaged || (ok && fieldCount < 0)) {
        setMdbError(error, QStringLiteral("The database's reader gave a damaged answer."));
        return false;
    }
    return ok;
}

std::optional<MdbTable> readTable(
    const QString& path, const QString& tableName, int maxRows, int maxFields, QString* error)
{
    MdbTable table;
    const bool ok = readTable(
        path, tableName, maxRows, maxFields,
        [&table](const QStringList& names) {
            table.fieldNames = names;
            return true;
        },
        [&table](const QStringList& values) {
            table.rows.push_back(values);
            return true;
        },
        error);
    // Rows gathered before a failure are dropped with the local table; the caller gets the whole
    // table or nothing.
    return ok ? std::optional<MdbTable>(std::move(table)) : std::nullopt;
}

} // namespace mdb
