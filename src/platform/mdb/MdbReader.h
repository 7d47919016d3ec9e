// Reading the user tables of an Access (.mdb) database file, on libmdb: by name, never through SQL text.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace mdb {

struct MdbTable {
    QStringList fieldNames;
    std::vector<QStringList> rows; // one text per field; an empty text for a null
};

// Handed the field names once, then each row (one text per field, an empty text for a null) as it is
// read; false stops the reading.
using FieldsSink = std::function<bool(const QStringList& fieldNames)>;
using RowSink = std::function<bool(const QStringList& values)>;

// The files are read in a child process: a damaged file that crashes or hangs libmdb is a failure with a
// plain sentence in error, never a crash here. keepWaiting is asked while the child works; false cancels.

// The names of the user tables (system tables left out); nothing with error for a file libmdb cannot read.
std::optional<QStringList> listTables(
    const QString& path, QString* error = nullptr, const std::function<bool()>& keepWaiting = {});

// The table of that name, looked up among the user tables, handed over while it is read. False with error
// when the file or the table cannot be read or the table holds more than maxRows rows or maxFields fields;
// false with error untouched when a sink said stop.
bool readTable(const QString& path, const QString& tableName, int maxRows, int maxFields,
    const FieldsSink& fields, const RowSink& row, QString* error = nullptr,
    const std::function<bool()>& keepWaiting = {});
// The same, kept whole.
std::optional<MdbTable> readTable(
    const QString& path, const QString& tableName, int maxRows, int maxFields, QString* error = nullptr);

// The readings the child does, done in this process without its protection: for the fuzz target, which
// must see the parsing to learn from it. A damaged file can crash these.
std::optional<QStringList> listTablesInProcess(const QString& path, QString* error = nullptr);
bool readTableInProcess(const QString& path, const QString& tableName, int maxRows, int maxFields,
    const FieldsSink& fields, const RowSink& row, QString* error = nullptr);

} // namespace mdb
