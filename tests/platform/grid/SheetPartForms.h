// Sheet parts made by hand for the readers' tests: a packed sheet around a head of one's own, and the check
// that a refused part leaves the sheet as it was.
#pragma once

#include "platform/grid/SheetModel.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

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

// Loads bytes into a sheet holding a text: refused with a message holding refusal, the text still there.
inline void expectRefusedKeepingTheSheet(const QByteArray& bytes, const QString& refusal)
{
    grid::SheetModel sheet;
    sheet.setText(3, 3, QStringLiteral("before"));
    QString error;
    EXPECT_FALSE(sheet.load(bytes, &error));
    EXPECT_TRUE(error.contains(refusal)) << error.toStdString();
    EXPECT_EQ(sheet.text(3, 3), QStringLiteral("before"));
}

} // namespace sheettest
