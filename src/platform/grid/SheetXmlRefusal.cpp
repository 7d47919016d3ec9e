// Why the look refused a sheet's XML, in the words every reader of a sheet gives.
#include "platform/basic/XmlLook.h"
#include "platform/grid/SheetXmlNames.h"
#include "platform/grid/SheetXmlRead.h"

namespace grid {

QString sheetLookRefusal(const basic::XmlLook& look)
{
    switch (look.fault) {
    case basic::XmlFault::Stopped:
        return QStringLiteral("the reading was stopped");
    case basic::XmlFault::TooManyAttributes:
        return QStringLiteral("an element at %1 has more than the %2 attributes a sheet's element has")
            .arg(look.where(), QString::number(sheetxml::MostAttributes));
    case basic::XmlFault::DocumentType:
    case basic::XmlFault::CdataSection:
    case basic::XmlFault::OtherDeclaration:
    case basic::XmlFault::ProcessingInstruction:
    case basic::XmlFault::Namespace:
        return QStringLiteral("it holds %1, which no sheet has").arg(look.what());
    default:
        return QStringLiteral("sheet damaged: %1").arg(look.what());
    }
}

} // namespace grid
