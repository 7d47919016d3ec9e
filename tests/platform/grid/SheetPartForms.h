// Sheet parts made by hand for the readers' tests: a packed sheet around a head of one's own
// (PackedSheetHead.h), and the check that a refused part leaves the sheet as it was.
#pragma once

#include "PackedSheetHead.h"
#include "platform/grid/SheetModel.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace sheettest {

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
