// For fuzz_mdb: recognises databases that hit a libmdb 1.0.0 defect already known (and contained by the
// program's child process), so that fuzzing goes on past it instead of stopping there every run.
#pragma once

#include <mdbtools.h>

#include <cstring>

namespace fuzzsupport {

namespace mdbdefects {

// Whether libmdb keeps the table's usage map as no map at all: a map row of no bytes becomes a null
// pointer (g_memdup2 of 0 bytes), which the first row fetched reads through in mdb_map_find_next.
inline bool hasNoUsageMap(MdbCatalogEntry* entry)
{
    MdbTableDef* table = mdb_read_table(entry);
    if (!table)
        return false;
    const bool none = table->usage_map == nullptr;
    mdb_free_tabledef(table);
    return none;
}

} // namespace mdbdefects

// True for a database whose catalog, or one of the tables it lists, has a usage map of no bytes: libmdb
// reads through a null pointer (a SEGV inside the library) as soon as it fetches a row there. The
// catalog's own table is checked before the catalog is read, as reading it fetches its rows.
inline bool hitsKnownMdbDefect(const char* path)
{
    MdbHandle* mdb = mdb_open(path, MDB_NOFLAGS);
    if (!mdb)
        return false;
    MdbCatalogEntry catalog;
    std::memset(&catalog, 0, sizeof catalog);
    catalog.mdb = mdb;
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = 2; // where libmdb's catalog reading looks for it
    std::strcpy(catalog.object_name, "MSysObjects");
    bool hit = mdbdefects::hasNoUsageMap(&catalog);
    if (!hit && mdb_read_catalog(mdb, MDB_TABLE)) {
        for (unsigned int i = 0; i < mdb->num_catalog && !hit; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            hit = entry->object_type == MDB_TABLE && mdbdefects::hasNoUsageMap(entry);
        }
    }
    mdb_close(mdb);
    return hit;
}

} // namespace fuzzsupport
