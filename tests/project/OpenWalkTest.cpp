// Open's walk over a project before any part is read: it asks whether to go on between two entries and
// as it unpacks and looks at a part, stops at the look's fault, says in one sentence what opening needs
// when that is more than the process can get, and lets no failure of memory out.
#include "../FailingAllocation.h"
#include "PackedChartRecords.h"

#include "platform/archive/Archive.h"
#include "platform/grid/SheetModel.h"
#include "project/ProjectFile.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr qint64 MB = qint64(1) << 20;

// The zip bytes with the compression method of the entry of that name set to one no reader knows (97), in
// its local header and in the directory: the entry cannot be opened, which is told before anything of it
// is asked for.
QByteArray withUnknownMethod(QByteArray zip, const QByteArray& name)
{
    for (const QByteArray& mark : { QByteArray("PK\x03\x04", 4), QByteArray("PK\x01\x02", 4) }) {
        const qsizetype nameAt = mark[2] == '\x03' ? 30 : 46;
        const qsizetype methodAt = mark[2] == '\x03' ? 8 : 10;
        for (qsizetype at = zip.indexOf(mark); at >= 0; at = zip.indexOf(mark, at + 1))
            if (zip.mid(at + nameAt, name.size()) == name) {
                const quint16 unknown = 97;
                std::memcpy(zip.data() + at + methodAt, &unknown, sizeof unknown);
            }
    }
    return zip;
}

} // namespace

class OpenWalk : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString write(const QByteArray& bytes)
    {
        const QString p = folder.filePath(QStringLiteral("walked.orx"));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return p;
    }
    // Whether Open reads the file at p; error gets its refusal (empty when keepGoing stopped it).
    static bool opens(const QString& p, QString* error, const std::function<bool()>& keepGoing = {})
    {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        std::vector<project::LoadedParts> loaded;
        return project::readProjectFile(f.handle(), error, &loaded, keepGoing).has_value();
    }
    // The limits of a process that can get total bytes.
    static project::ProjectLimits budgetOf(qint64 total) { return project::ProjectLimits::forBudget(total); }
};

// A project of many cheap entries hears Cancel between two of them: 300 entries of a kind no window is
// rebuilt from, then a sheet's entry that cannot be opened. Cancel pressed at the second question stops
// the walk there, before the damaged entry is met: nothing is said. Read to its end, the walk meets the
// damage and says so.
TEST_F(OpenWalk, CancelIsHeardBetweenTwoEntries)
{
    archive::Archive a;
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(a.add(QStringLiteral("9Hidden %1W%2.tmp").arg(i).arg(i, 7, 10, QLatin1Char('0')), "x"));
    grid::SheetModel s;
    s.setText(1, 1, QStringLiteral("Lot"));
    const QString last = QStringLiteral("0SheetW0000300.tmp");
    ASSERT_TRUE(a.add(last, s.savePacked()));
    const QString p = write(withUnknownMethod(a.toBytes(), last.toUtf8()));

    QString error;
    EXPECT_FALSE(opens(p, &error));
    EXPECT_EQ(error.toStdString(), "entry 300 cannot be opened");
    int asked = 0;
    EXPECT_FALSE(opens(p, &error, [&] { return ++asked < 2; }));
    EXPECT_EQ(error.toStdString(), "");
    EXPECT_EQ(asked, 2);
}

// A sheet in the XML form, 12 MB of cells, whose look finds an attribute name of 129 characters on its
// last cell: Open asks whether to go on for each megabyte it unpacks and again for each megabyte it looks
// at, and refuses the sheet with the look's words as soon as it finds the fault, before anything is read.
TEST_F(OpenWalk, AnXmlSheetIsUnpackedAndLookedAtAskingAsItGoes)
{
    grid::SheetModel s;
    s.setMaxRows(300000);
    for (int r = 1; r <= 300000; ++r)
        s.setText(1, r, QStringLiteral("Lot %1").arg(r));
    QByteArray xml = s.save();
    const qsizetype lastCell = xml.lastIndexOf("<Cell ");
    xml.insert(lastCell + 6, QByteArray(129, 'n') + "=\"1\" ");
    ASSERT_GT(xml.size(), 12 * MB);
    archive::Archive a;
    ASSERT_TRUE(a.add(QStringLiteral("0SheetW0000000.tmp"), xml));
    const QString p = write(a.toBytes());

    QString error;
    int asked = 0;
    EXPECT_FALSE(opens(p, &error, [&] { return ++asked > 0; }));
    EXPECT_EQ(error.toStdString(),
        "window \"Sheet\": sheet damaged: an attribute's name longer than 128 characters");
    EXPECT_GE(asked, 2 * (xml.size() / MB));
}

// A part in the XML form whose fault lies in its first megabyte is refused once that megabyte is in, in
// the words the whole part's look says, without the rest being unpacked (a question for each megabyte):
// a sheet of 12 MB with a CDATA section before its first cell, a chart of 9 MB with a processing instruction
// before its first series. Faults the start cannot tell end where they did: a sheet whose start is cut in
// the middle of a text holding '>' and '<' opens; the same text with an attribute name of 129 characters
// past the first megabyte is refused by the whole look.
TEST_F(OpenWalk, AFaultInAPartsFirstMegabyteEndsItsWalkThere)
{
    grid::SheetModel s;
    s.setMaxRows(300000);
    for (int r = 1; r <= 300000; ++r)
        s.setText(1, r, QStringLiteral("Lot %1 > spec <").arg(r));
    const QByteArray sheet = s.save();
    ASSERT_GT(sheet.size(), 12 * MB);
    QByteArray cdata = sheet;
    cdata.insert(cdata.indexOf("<Cell "), "<![CDATA[x]]>");
    QByteArray lateName = sheet;
    lateName.insert(lateName.indexOf("<Cell ", 2 * MB) + 6, QByteArray(129, 'n') + "=\"1\" ");

    QByteArray chartXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvexChart version=\"1\">\n"
                          "<?orvex step?>\n  <Group number=\"1\" numSeries=\"1\">\n"
                          "    <Series number=\"1\" points=\"1000000\"><Y>";
    for (int k = 0; k < 1000000; ++k)
        chartXml += "74.01250 ";
    chartXml += "</Y></Series>\n  </Group>\n</OrvexChart>\n";
    ASSERT_GT(chartXml.size(), 8 * MB);

    struct Case {
        const char* what;
        const char* kind;
        QByteArray part;
        const char* refusal; // empty: opens
        bool early;
    };
    const Case cases[] = {
        { "CDATA before the first cell", "0", cdata,
            "window \"Lots\": it holds a CDATA section, which no sheet has", true },
        { "instruction before the first series", "1", chartXml,
            "window \"Lots\": chart file damaged: a processing instruction, which a chart file never holds",
            true },
        { "texts holding '>' and '<'", "0", sheet, "", false },
        { "a long name past the first megabyte", "0", lateName,
            "window \"Lots\": sheet damaged: an attribute's name longer than 128 characters", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        archive::Archive a;
        ASSERT_TRUE(a.add(QStringLiteral("%1LotsW0000000.tmp").arg(QLatin1String(c.kind)), c.part));
        const QString p = write(a.toBytes());
        QString error;
        int asked = 0;
        const bool opened = opens(p, &error, [&] { return ++asked > 0; });
        EXPECT_EQ(opened, !*c.refusal);
        EXPECT_EQ(error.toStdString(), c.refusal);
        if (c.early)
            EXPECT_LE(asked, 3);
        else
            EXPECT_GE(asked, c.part.size() / MB);
    }
}

// A walk that passes what the process can get goes on to its end, and the refusal says what opening the
// whole project needs, not how far the walk had come: three chart windows, each of one limit line of ten
// million points (a record of a few bytes), where one project may take 64 MB. By hand: each line is drawn
// at 24 bytes a point (240,000,000 bytes), its plot takes 96 KB and its window 224 KB, and Open itself
// 256 KB: 721,245,184 bytes and the heads' few hundred, 687.9 MB, said as 688 MB. The first window took
// the walk past the budget.
TEST_F(OpenWalk, AWalkPastTheBudgetSaysWhatOpeningTheWholeProjectNeeds)
{
    using namespace packedchart;
    const QByteArray line = packedHead() + seriesRecord('F', 1, 1, 10000000) + le(74.5) + "E";
    std::vector<project::SavedWindow> windows;
    for (const char* caption : { "A", "B", "C" })
        windows.push_back({ "1", QString::fromLatin1(caption), {}, line, {}, nullptr });
    const QString p = write(project::writeProject(windows));
    const project::ScopedProjectLimits small(budgetOf(64 * MB));
    QString error;
    EXPECT_FALSE(opens(p, &error));
    EXPECT_EQ(error.toStdString(),
        "window \"A\": opening the project needs 688 MB of memory, more than the 64 MB this process can get "
        "now");
}

// A chart in the packed form is read piece by piece, so a part larger than one part read whole may hold
// is weighed like any other: five million points (40 MB of numbers, more than the 32 MB a part read whole
// may take where one project may take 64 MB) are refused for the memory opening them needs, with the
// figure, not as a part too large. They need at least their numbers as kept and as drawn, 8 and 24 bytes a
// point: 160,000,000 bytes, 152.6 MB.
TEST_F(OpenWalk, AChartPartLargerThanAPartReadWholeIsWeighedForWhatItNeeds)
{
    const QByteArray part = packedchart::rawSeriesPart(5000000);
    ASSERT_GT(part.size(), 32 * MB);
    const QString p = write(project::writeProject({ { "1", "Long", {}, part, {}, nullptr } }));
    const project::ScopedProjectLimits small(budgetOf(64 * MB));
    QString error;
    EXPECT_FALSE(opens(p, &error));
    const QRegularExpressionMatch need = QRegularExpression(
        QStringLiteral("^window \"Long\": opening the project needs (\\d+) MB of memory, "
                       "more than the 64 MB this process can get now$"))
                                             .match(error);
    ASSERT_TRUE(need.hasMatch()) << error.toStdString();
    EXPECT_GE(need.captured(1).toLongLong(), 153);
}

// Memory running out anywhere while a project is read refuses it with the words the program says when a
// command runs out of memory, and lets nothing out: a caller without the window's own catch goes on. The
// allocation that fails is each one in turn at first, then further and further apart, up to the first the
// reading no longer reaches.
TEST_F(OpenWalk, MemoryRunningOutWhileAProjectIsReadIsARefusal)
{
    grid::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("Lot"));
    for (int r = 1; r <= 2000; ++r)
        sheet.setNumber(2, r, r / 8.0);
    chart::ChartModel m;
    m.group(1).setNumSeries(1);
    m.group(1).assignY(1, std::vector<double>(2000, 74.25));
    project::SavedWindow chartWindow { "1", "Chart", {}, {}, {}, nullptr };
    chartWindow.chartOneModel = &m;
    project::SavedWindow sheetWindow { "0", "Sheet", {}, {}, {}, nullptr };
    sheetWindow.gridSheet = &sheet;
    const QString p = write(project::writeProject(
        { sheetWindow, chartWindow, { "2", "Histogram", sheet.save(), m.save(), {}, nullptr } }));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    for (long n = 0;; n += 1 + n / 8) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        QString error;
        std::vector<project::LoadedParts> loaded;
        loaded.reserve(3);
        bool opened = false;
        failing_allocation::failAfter(n);
        EXPECT_NO_THROW(opened = project::readProjectFile(f.handle(), &error, &loaded, {}).has_value());
        if (!failing_allocation::disarm()) {
            EXPECT_TRUE(opened) << error.toStdString();
            break;
        }
        if (!opened) {
            EXPECT_EQ(error.toStdString(), "Not enough memory for this command.");
        }
    }
}
