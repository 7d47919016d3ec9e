// Reading the user tables of an Access (.mdb) database file, on libmdb: by name, never through SQL text.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mdb {

struct MdbTable {
    QStringList fieldNames;
    std::vector<QStringList> rows; // one text per field; an empty text for a null
};

// The names of the user tables (system tables left out); nothing with error for a file libmdb cannot read.
std::optional<QStringList> listTables(const QString& path, QString* error = nullptr);

// The whole table of that name, looked up among the user tables; nothing with error when the file or the
// table cannot be read or the table holds more than maxRows rows or maxFields fields.
// The file is read in a child process: a damaged file that crashes or hangs libmdb is a failure with
// error, never a crash here.
std::optional<MdbTable> readTable(const QString& path, const QString& tableName, int maxRows, int maxFields,
    QString* error = nullptr);

} // namespace mdb
