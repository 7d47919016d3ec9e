// Excel 97-2003 import through freexl: any file loads into the sheet or is refused.
#include "FuzzSupport.h"
#include "platform/grid/SheetModel.h"
#include "project/DataExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::inputFile(data, size, ".xls");
    grid::SheetModel sheet;
    QString error;
    if (!project::loadExcelFile(sheet, path, &error) && error.isEmpty())
        abort(); // a refusal always says why
    return 0;
}
