// Database files through libmdb, in this process: the parsing the import's child runs, so the fuzzer
// sees its coverage. The table list and every listed table are read or refused with a reason. A database
// that makes libmdb read through the null usage map it keeps for an empty one is passed over
// (MdbKnownDefects.h).
#include "FuzzSupport.h"
#include "MdbKnownDefects.h"
#include "platform/mdb/MdbReader.h"

#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::inputFile(data, size, ".mdb");
    if (fuzzsupport::hitsKnownMdbDefect(QFile::encodeName(path).constData()))
        return -1; // not added to the corpus
    QString error;
    const auto tables = mdb::listTablesInProcess(path, &error);
    if (!tables) {
        if (error.isEmpty())
            abort();
        return 0;
    }
    for (const QString& name : *tables) {
        qsizetype fields = -1;
        error.clear();
        const bool ok = mdb::readTableInProcess(
            path, name, 100000, 255,
            [&fields](const QStringList& names) {
                fields = names.size();
                return true;
            },
            [&fields](const QStringList& values) {
                if (values.size() != fields)
                    abort(); // every row has one text per field
                return true;
            },
            &error);
        if (!ok && error.isEmpty())
            abort();
    }
    return 0;
}
