// RepeatedTexts: a packed sheet's texts into its cells.
#include "platform/grid/RepeatedTexts.h"

#include "platform/basic/XmlText.h"
#include "platform/grid/SheetData.h"

namespace grid {

void putPackedText(SheetData& sheet, RepeatedTexts& seen, int col, int row, const char* bytes, std::size_t count)
{
    if (count == 0) {
        sheet.putText(col, row, QString());
        return;
    }
    if (const Cell* cell = seen.findUtf16(bytes, count)) {
        sheet.putTextCell(col, row, *cell);
        return;
    }
    QString text(qsizetype(count), Qt::Uninitialized);
    std::memcpy(text.data(), bytes, count * 2);
    const Cell cell = textCell(basic::withoutLoneSurrogates(text));
    sheet.putTextCell(col, row, cell);
    if (!cell.text.isNull())
        seen.keep(cell);
}

} // namespace grid
