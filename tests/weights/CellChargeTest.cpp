// What a sheet's cells are charged, by Open's reading of either form and by Save, against the heap they
// hold once read: the charge follows the columns' own placement and room rules (CellColumn::Growth), so it
// comes to what they hold, whatever the shape of the sheet.
#include "HeapPeak.h"

#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlWeight.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int CellRows = 50000;

// What reading a sheet's cells holds on the heap once read, and what Open's reading of its form charges
// for them (the packed form's walk, or the look over the XML: what the sheet keeps of its cells), and
// Save's weighing of the sheet: each beyond the same sheet without its cells.
struct CellsWeighed {
    qint64 held = 0;
    qint64 charged = 0;
    qint64 saveCharged = 0;
};

CellsWeighed weighedCells(const std::function<void(grid::SheetModel&)>& fill, bool xml)
{
    const auto one = [&](bool withCells) {
        grid::SheetModel source;
        source.setMaxRows(CellRows);
        source.setMaxCols(2000);
        if (withCells)
            fill(source);
        const QByteArray bytes = xml ? source.save() : source.savePacked();
        CellsWeighed w;
        w.saveCharged = source.packedWeight();
        basic::UnpackAllowance allowance;
        if (xml)
            w.charged = grid::sheetXmlCharge(bytes, nullptr)->kept;
        auto read = std::make_unique<grid::SheetModel>();
        // The blocks' own sizes: on a heap the tests before cut into pieces, some blocks get more.
        heappeak::watchSlack();
        const qint64 before = heappeak::inUse();
        EXPECT_TRUE(read->load(bytes, nullptr, &allowance));
        w.held = heappeak::inUse() - before - heappeak::slack();
        EXPECT_EQ(heappeak::slackUnkept(), 0);
        heappeak::endSlackWatch();
        if (!xml)
            w.charged = allowance.used;
        return w;
    };
    const CellsWeighed head = one(false);
    const CellsWeighed all = one(true);
    return { all.held - head.held, all.charged - head.charged, all.saveCharged - head.saveCharged };
}

} // namespace

// Sheets whose cells weigh by each rule of their columns: doubles in long runs, in runs of three and one
// apiece (a page each, its entry in the column's list of pages the most of it), texts of a few characters
// each a block of its own (what the C library hands out for it, to its grain), numbers carried to four
// decimals (a byte each in room that doubles as they come, in the XML form), numbers between texts, and
// 2,000 columns of ten numbers. Each form's reading is charged what its cells hold to within half a
// percent (a few bytes beside the cells differ), and Save weighs the packed form as Open charges it.
TEST(CellCharge, ACellIsChargedWhatItsColumnHolds)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    const auto everyRow = [](std::function<void(grid::SheetModel&, int col, int row)> put) {
        return [put](grid::SheetModel& s) {
            for (int c = 1; c <= 4; ++c)
                for (int r = 1; r <= CellRows; ++r)
                    put(s, c, r);
        };
    };
    const struct {
        const char* what;
        std::function<void(grid::SheetModel&)> fill;
        bool packedToo;
    } shapes[] = {
        { "numbers", everyRow([](grid::SheetModel& s, int c, int r) { s.setNumber(c, r, r / 7.0); }), true },
        { "numbers in runs of three", everyRow([](grid::SheetModel& s, int c, int r) {
             if (r % 4 != 0)
                 s.setNumber(c, r, r / 7.0);
         }),
            true },
        { "numbers a row apart", everyRow([](grid::SheetModel& s, int c, int r) {
             if (r % 2 != 0)
                 s.setNumber(c, r, r / 7.0);
         }),
            true },
        { "texts of a few characters", everyRow([](grid::SheetModel& s, int c, int r) {
             s.setText(c, r, QString(QChar(u'a' + c)) + QString::number(r, 36));
         }),
            true },
        { "numbers carried to four decimals", everyRow([](grid::SheetModel& s, int c, int r) {
             s.setText(c, r, QString::number(70 + (r % 997) / 100.0, 'f', 4));
         }),
            true },
        // A dense page keeps a byte for each of its numbers once any shows decimals.
        { "numbers a hundredth of them carried to four decimals",
            everyRow([](grid::SheetModel& s, int c, int r) {
                if (r % 100 == 0)
                    s.setText(c, r, QString::number(70 + (r % 997) / 100.0, 'f', 4));
                else
                    s.setNumber(c, r, r / 7.0);
            }),
            true },
        { "numbers of the first thousand rows carried to four decimals",
            everyRow([](grid::SheetModel& s, int c, int r) {
                if (r <= 1000)
                    s.setText(c, r, QString::number(70 + (r % 997) / 100.0, 'f', 4));
                else
                    s.setNumber(c, r, r / 7.0);
            }),
            true },
        { "numbers carried to two decimals between texts", everyRow([](grid::SheetModel& s, int c, int r) {
             if (r % 5)
                 s.setText(c, r, QString::number(70 + (r % 997) / 100.0, 'f', 2 + r % 2));
             else
                 s.setText(c, r, QStringLiteral("n/a"));
         }),
            true },
        { "numbers between texts", everyRow([](grid::SheetModel& s, int c, int r) {
             if (r % 2)
                 s.setNumber(c, r, (r % 9973) / 8.0);
             else
                 s.setText(c, r, QStringLiteral("n/a"));
         }),
            true },
        { "2,000 columns of ten numbers",
            [](grid::SheetModel& s) {
                for (int c = 1; c <= 2000; ++c)
                    for (int r = 1; r <= 10; ++r)
                        s.setNumber(c, r, r / 7.0);
            },
            true },
    };
    for (const auto& shape : shapes)
        for (const bool xml : { false, true }) {
            if (!xml && !shape.packedToo)
                continue;
            SCOPED_TRACE(std::string(shape.what) + (xml ? " (XML)" : " (packed)"));
            // Read once first: what the reading keeps for its threads once is no part of the cells.
            (void)weighedCells(shape.fill, xml);
            const CellsWeighed w = weighedCells(shape.fill, xml);
            ASSERT_GT(w.held, 0);
            EXPECT_NEAR(double(w.charged), double(w.held), double(w.held) / 200)
                << "charged " << w.charged << " for " << w.held << " held";
            if (!xml) {
                EXPECT_EQ(w.saveCharged, w.charged);
            }
        }
}
