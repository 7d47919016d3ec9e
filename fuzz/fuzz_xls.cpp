// Excel 97-2003 reading through freexl, in this process: the parsing the import's child runs, so the
// fuzzer sees its coverage. Any file is read or refused with a reason. Two known freexl defects are left
// out: its over-read of its own stack is suppressed for this target (fuzz/freexl-iconv.supp), and a
// workbook that makes it free cells past their array is passed over (FreexlKnownDefects.h).
#include "FreexlKnownDefects.h"
#include "FuzzSupport.h"
#include "platform/grid/SheetTypes.h"
#include "platform/xls/XlsReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fuzzsupport::hitsKnownFreexlDefect(data, size))
        return -1; // not added to the corpus
    const QString path = fuzzsupport::inputFile(data, size, ".xls");
    QString error;
    std::size_t cells = 0;
    const bool ok = xls::readSheetInProcess(
        path, 0, grid::MaxGridSize, grid::MaxGridSize,
        [&cells](int col, int row, const QString& text) {
            if (col < 1 || row < 1 || col > grid::MaxGridSize || row > grid::MaxGridSize || text.isEmpty())
                abort(); // a cell the reader may never hand on
            ++cells;
            return true;
        },
        &error);
    if (!ok && error.isEmpty())
        abort(); // a refusal always says why
    return 0;
}
