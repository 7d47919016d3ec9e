// A packed sheet around a head of one's own, made by hand for the readers' tests and benchmarks.
#pragma once

#include "platform/grid/SheetModel.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace sheettest {

// The packed form with head as its XML: its mark, version and head length, the head, then a small sheet's
// cells' records.
inline QByteArray packedWithHead(const QByteArray& head)
{
    grid::SheetModel small;
    small.setText(1, 2, QStringLiteral("2.5"));
    QByteArray packed = small.savePacked();
    quint32 oldLength = 0;
    std::memcpy(&oldLength, packed.constData() + 12, 4);
    const quint32 length = quint32(head.size());
    QByteArray out = packed.left(12);
    out.append(reinterpret_cast<const char*>(&length), 4);
    return out + head + packed.mid(16 + qsizetype(oldLength));
}

} // namespace sheettest
