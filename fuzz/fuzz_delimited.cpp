// Tab-separated and comma-delimited import: any file loads into the sheet or is refused, and the loaded
// cells write out as text that parses back to the same fields.
#include "FuzzSupport.h"
#include "platform/grid/SheetModel.h"
#include "project/DataExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QChar delimiter = size > 0 && (data[0] & 1) ? QChar(u'\t') : QChar(u',');
    const QString path = fuzzsupport::inputFile(data, size, ".txt");
    grid::SheetModel sheet;
    if (!project::loadDelimitedFile(sheet, path, delimiter))
        return 0;
    const QString text = project::delimitedText(sheet, delimiter);
    const std::vector<QStringList> rows = project::parseDelimited(text, delimiter);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            if (rows[size_t(r)][c] != sheet.text(c + 1, r + 1))
                abort();
    return 0;
}
