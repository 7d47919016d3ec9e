// The sheet's XML read into fresh data, for the readers of both forms (the packed form begins with it).
#pragma once

#include "platform/grid/SheetModel.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

namespace basic {
struct XmlLook;
}

namespace grid {

struct SheetData;

// By the sheet's own reader (unless reader is Stream), then, for a form that one does not take, by
// QXmlStreamReader (unless reader is Own), which goes on from the first element the own reader did not
// take: the bytes are parsed once. Null with why set when the XML is refused or keepGoing stopped
// the reading.
std::unique_ptr<SheetData> readSheetXml(SheetModel::XmlReader reader, const QByteArray& bytes,
    const std::function<bool()>* keepGoing, quint64& lastStamp, QString& why);

// Why a sheet holding a text longer than MaxCellTextChars is refused.
QString tooLongTextReason();
// Why a sheet holding an attribute's value longer than an attribute of its name may hold is refused: as a
// text longer than a cell holds where the attribute is one of the sheet's texts (or none is named: a text
// decoded from Base64), else as that attribute, with its limit.
QString tooLongValueReason(QStringView attribute);

// Why the look refused a sheet's XML (its fault is not None): the sheet's words for it, whichever reader
// or weigher met it.
QString sheetLookRefusal(const basic::XmlLook& look);

} // namespace grid
