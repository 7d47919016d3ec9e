// The grid file: loaded or refused with the sheet unchanged; a loaded sheet saves and loads back equal.
#include "FuzzSupport.h"
#include "platform/grid/SheetModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    grid::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("kept"));
    const QByteArray original = sheet.save();
    if (!sheet.load(fuzzsupport::bytesOf(data, size))) {
        if (sheet.save() != original)
            abort();
        return 0;
    }
    const QByteArray saved = sheet.save();
    grid::SheetModel back;
    if (!back.load(saved) || back.save() != saved)
        abort();
    // The editing paths that walk formats and merges must cope with whatever was loaded.
    sheet.insertRows(1, 2);
    sheet.insertCols(1, 2);
    sheet.deleteRows(1, 1);
    sheet.deleteCols(1, 1);
    (void)sheet.blockText(-1, -1, -1, -1);
    return 0;
}
