// Database files through libmdb: the table list and every listed table read or refused.
#include "FuzzSupport.h"
#include "platform/mdb/MdbReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::inputFile(data, size, ".mdb");
    const auto tables = mdb::listTables(path);
    if (!tables)
        return 0;
    for (const QString& name : *tables)
        (void)mdb::readTable(path, name, 100000, 255);
    return 0;
}
