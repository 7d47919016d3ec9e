// Tab-separated and comma-delimited import: any file loads into the sheet or is refused, and the loaded
// cells write out as text that parses back to the same fields. Each input is read twice: as a user's file
// of its size is read, and spread over the cores in stretches of a few bytes, as a file of 2 MB or more
// is read; the two readings must give the same cells, or the same refusal.
#include "FuzzSupport.h"
#include "platform/grid/SheetModel.h"
#include "project/DataExchange.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QChar delimiter = size > 0 && (data[0] & 1) ? QChar(u'\t') : QChar(u',');
    const QString path = fuzzsupport::inputFile(data, size, ".txt");
    grid::SheetModel sheet;
    QString error;
    project::spreadImportForTesting(0, 0);
    const bool loaded = project::loadDelimitedFile(sheet, path, delimiter, &error);
    grid::SheetModel spread;
    QString spreadError;
    project::spreadImportForTesting(1, 8 + (size > 1 ? data[1] % 120 : 0));
    const bool spreadLoaded = project::loadDelimitedFile(spread, path, delimiter, &spreadError);
    project::spreadImportForTesting(0, 0);
    if (spreadLoaded != loaded || spreadError != error)
        abort();
    if (!loaded)
        return 0;
    if (spread.save() != sheet.save())
        abort();
    const QString text = project::delimitedText(sheet, delimiter);
    const std::vector<QStringList> rows = project::parseDelimited(text, delimiter);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            if (rows[size_t(r)][c] != sheet.text(c + 1, r + 1))
                abort();
    return 0;
}
