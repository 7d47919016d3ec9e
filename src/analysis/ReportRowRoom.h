// Room for the report rows a result grid places below its data rows, and the line that says how many fit.
#pragma once

#include "platform/grid/SheetTypes.h"

#include <QString>

namespace analysis {

// The most data rows a result grid holds when rowsAfter report rows follow them: beyond it the grid's
// last rows, and with them the report, would be cut off.
constexpr int largestDataRows(int rowsAfter)
{
    return grid::MaxGridSize - rowsAfter;
}

// The refusal of more: the analysis's own data message, then a line naming the largest count that fits,
// e.g. "The report holds at most 999991 pairs."
inline QString tooManyRowsMessage(const QString& message, int largest, const QString& what)
{
    return message + QStringLiteral("\r\n\r")
        + QStringLiteral("The report holds at most %1 %2.").arg(largest).arg(what);
}

} // namespace analysis
