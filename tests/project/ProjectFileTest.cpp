// The project file: every window kind round-trips with its caption, parts are found by position, and
// a file that is no sound project is refused whole.
#include "project/ProjectFile.h"

#include "platform/archive/Archive.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlWeight.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using project::SavedWindow;

namespace {

QByteArray sheetWith(const QString& text)
{
    grid::SheetModel m;
    m.setText(1, 1, text);
    return m.save();
}

QByteArray chartWith(const QString& header)
{
    chart::ChartModel m;
    m.header().text = header;
    return m.save();
}

} // namespace

TEST(ProjectFile, EveryWindowKindRoundTripsWithItsCaptionAndParts)
{
    const std::vector<SavedWindow> windows = {
        { "4", "WorkSheet 1", sheetWith("a"), {}, {} },
        { "4", "  blanks kept  ", sheetWith("b"), {}, {} },
        { "4", "", sheetWith("empty caption"), {}, {} },
        { "4", "a/b\\c ../ \u00e9\uD55C 12.tmp", sheetWith("slashes"), {}, {} },
        { "8", "Gage R&R Design", sheetWith("design"), {}, {} },
        { "0", "Descriptive", sheetWith("grid only"), {}, {} },
        { "2", "Histogram", sheetWith("grid"), chartWith("histogram"), {} },
        { "5", "xbar-R control chart", sheetWith("control"), chartWith("upper"), chartWith("lower") },
        { "6", "xbar control chart", sheetWith("six"), chartWith("only upper"), {} },
        { "7", "R control chart", sheetWith("seven"), {}, chartWith("only lower") },
    };
    QString error;
    const QByteArray bytes = project::writeProject(windows, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    const auto back = project::readProject(bytes, &error);
    ASSERT_TRUE(back) << error.toStdString();
    // Rebuilt in the order of saving, which is the window list's.
    EXPECT_EQ(*back, windows);

    // A chart-only window keeps its chart and loses the blanks around its caption.
    const auto chartOnly = project::readProject(
        project::writeProject({ { "1", "  Bar chart ", {}, chartWith("bars"), {} } }), &error);
    ASSERT_TRUE(chartOnly);
    ASSERT_EQ(chartOnly->size(), 1u);
    EXPECT_EQ(chartOnly->front().caption, QStringLiteral("Bar chart"));
    EXPECT_EQ(chartOnly->front().chartOne, chartWith("bars"));
}

TEST(ProjectFile, EntryAndPartNamesFollowKindCaptionAndStem)
{
    EXPECT_EQ(project::entryName({ "4", "WorkSheet 2", {}, {}, {} }, "R4A9C0E1"),
        QStringLiteral("4WorkSheet 2R4A9C0E1.tmp"));
    EXPECT_EQ(project::entryName({ "1", " Bar chart ", {}, {}, {} }, "R4A9C0E1"),
        QStringLiteral("1Bar chartR4A9C0E1.oc2"));

    const QByteArray bytes = project::writeProject(
        { { "5", "xbar-R control chart", sheetWith("g"), chartWith("1"), chartWith("2") } });
    const auto top = archive::Archive::fromBytes(bytes);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->count(), 1);
    const QString name = top->entryName(0);
    ASSERT_EQ(name.size(), 1 + 20 + 12);
    EXPECT_TRUE(name.startsWith(QStringLiteral("5xbar-R control chart")));
    EXPECT_TRUE(name.endsWith(QStringLiteral(".tmp")));
    const QString stem = name.mid(name.size() - 12, 8);
    const auto parts = archive::Archive::fromBytes(*top->extract(name));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->count(), 3);
    EXPECT_EQ(parts->entryName(2), QStringLiteral("xbar-R control chart1") + stem + QStringLiteral(".oc2"));
    EXPECT_EQ(parts->entryName(1), QStringLiteral("xbar-R control chart") + stem + QStringLiteral(".oc2"));
    EXPECT_EQ(parts->entryName(0), stem + QStringLiteral(".tmp"));
}

// Entries of kinds that are not rebuilt are passed over; an entry whose name starts with no digit is a
// grid-only window.
TEST(ProjectFile, KindsAreReadFromTheFirstCharacter)
{
    archive::Archive a;
    a.add(QStringLiteral("3Nothing     W0000000.tmp"), QByteArray("ignored"));
    a.add(QStringLiteral("9Nothing     W0000001.tmp"), QByteArray("ignored"));
    a.add(QStringLiteral("xGrid onlyW0000002.tmp"), sheetWith("kept"));
    const auto back = project::readProject(a.toBytes());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(back->front().kind, QStringLiteral("0"));
    EXPECT_EQ(back->front().caption, QStringLiteral("Grid only"));
    EXPECT_EQ(back->front().grid, sheetWith("kept"));

    const auto empty = project::readProject(project::writeProject({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(ProjectFile, ADamagedProjectIsRefusedWhole)
{
    auto single = [](const QString& name, const QByteArray& data) {
        archive::Archive a;
        a.add(QStringLiteral("4WorkSheet 1W0000000.tmp"), sheetWith("good"));
        a.add(name, data);
        return a.toBytes();
    };
    archive::Archive twoParts;
    twoParts.add(QStringLiteral("W0000001.tmp"), sheetWith("grid"));
    const QByteArray project = project::writeProject({ { "4", "WorkSheet 1", sheetWith("x"), {}, {} } });

    const std::pair<const char*, QByteArray> cases[] = {
        { "not an archive", QByteArray("PK but not really") },
        { "truncated", project.left(project.size() - 10) },
        { "grid part that is no grid", single(QStringLiteral("4Sheet     W0000001.tmp"), "<html/>") },
        { "chart part that is no chart", single(QStringLiteral("1Chart     W0000001.oc2"), sheetWith("x")) },
        { "name too short for a caption", single(QStringLiteral("4short.tmp"), sheetWith("x")) },
        { "parts missing", single(QStringLiteral("5Control   W0000001.tmp"), twoParts.toBytes()) },
        { "part archive that is no archive",
            single(QStringLiteral("2Result    W0000001.tmp"), sheetWith("x")) },
        { "path-like entry that is no grid", single(QStringLiteral("../../../tmp/evil"), QByteArray("x")) },
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        QString error;
        EXPECT_FALSE(project::readProject(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// Two entries of one name (a zip tool's doing, or damage to a name) are refused as damage, not as a
// file that is no archive.
TEST(ProjectFile, TwoEntriesOfOneNameAreRefusedAsDamage)
{
    archive::Archive a;
    a.add(QStringLiteral("4WorkSheet 1W0000000.tmp"), sheetWith("first"));
    a.add(QStringLiteral("4WorkSheet 1W0000001.tmp"), sheetWith("second"));
    QByteArray bytes = a.toBytes();
    ASSERT_EQ(bytes.count("W0000001"), 2); // the local header and the directory
    bytes.replace("W0000001", "W0000000");
    QString error;
    EXPECT_FALSE(project::readProject(bytes, &error));
    EXPECT_EQ(error, QStringLiteral("the file is damaged (two of its entries have the same name)"));
}

TEST(ProjectFile, PartArchivesThatTogetherUnpackBeyondOneOpensBudgetAreRefused)
{
    // Twelve chart-and-grid windows, each grid holding a cell of 20,000 letters (it packs to little).
    std::vector<SavedWindow> windows;
    for (int i = 0; i < 12; ++i)
        windows.push_back(
            { "2", QStringLiteral("Result %1").arg(i), sheetWith(QString(20000, u'x')), chartWith("h"), {} });
    QString error;
    const QByteArray bytes = project::writeProject(windows, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    // What an open takes, summed from the directories: 256 KB for Open itself, and every entry of the
    // project (each a part archive) at its bytes and the 224 KB of its window, and every part inside them,
    // both in the XML form: a sheet at its bytes, what the sheet keeps of its XML and what its window keeps
    // of its rows and columns, and, of all the
    // sheets together, only the most one holds while it is read (they are read one after another), a
    // chart at its bytes and the room it comes through (twice its bytes, at most 3 MB), seven bytes for
    // each character of the values of its element whose attributes' values past the declaration hold most
    // (which the reader takes on their way) and the 96 KB of its plot.
    const std::optional<archive::Archive> top = archive::Archive::fromBytes(bytes);
    ASSERT_TRUE(top);
    qint64 total = qint64(256) << 10;
    qint64 mostPassing = 0;
    for (const archive::ArchiveEntry& e : top->entries()) {
        total += e.data.size() + (qint64(224) << 10);
        const std::optional<archive::Archive> parts = archive::Archive::fromBytes(e.data);
        ASSERT_TRUE(parts);
        for (const archive::ArchiveEntry& part : parts->entries()) {
            if (!part.name.endsWith(u".oc2")) {
                const std::optional<grid::SheetXmlCharge> sheet = grid::sheetXmlCharge(part.data, nullptr);
                ASSERT_TRUE(sheet);
                // Its one cell's long text in UTF-16 at least.
                ASSERT_GT(sheet->kept, 2 * 20000);
                total += part.data.size() + sheet->kept + sheet->shown;
                mostPassing = std::max(mostPassing, part.data.size() + sheet->passing);
                continue;
            }
            qint64 valueChars = 0;
            qint64 mostValueChars = 0;
            bool inValue = false;
            for (const char c : part.data.mid(part.data.indexOf("?>"))) {
                if (c == '"')
                    inValue = !inValue;
                else if (inValue)
                    ++valueChars;
                else if (c == '<')
                    valueChars = 0;
                mostValueChars = std::max(mostValueChars, valueChars);
            }
            total += part.data.size() + std::min(2 * part.data.size(), qsizetype(3) << 20)
                + 7 * mostValueChars + (qint64(96) << 10);
        }
    }
    total += mostPassing;
    ASSERT_GT(total, 2 * 12 * 20000);

    project::ProjectLimits limits;
    limits.archive.maxTotalBytes = total;
    {
        const project::ScopedProjectLimits atLimit(limits);
        EXPECT_TRUE(project::readProject(bytes, &error)) << error.toStdString();
    }
    limits.archive.maxTotalBytes = total - 1;
    {
        const project::ScopedProjectLimits overLimit(limits);
        EXPECT_FALSE(project::readProject(bytes, &error));
        // Below 10 MB, to a tenth, rounded up.
        constexpr qint64 mb = qint64(1) << 20;
        ASSERT_LT(total, 10 * mb);
        const qint64 tenths = (total * 10 + mb - 1) / mb;
        EXPECT_TRUE(error.contains(
            QStringLiteral("opening the project needs %1.%2 MB of memory").arg(tenths / 10).arg(tenths % 10)))
            << error.toStdString();
        // The writer weighs the same and will not write it.
        EXPECT_TRUE(project::writeProject(windows, &error).isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("%1 bytes").arg(total - 1))) << error.toStdString();
    }
    // Yet each archive alone is far within that limit, as a read of its own would find.
    EXPECT_TRUE(archive::Archive::fromBytes(bytes, &error, limits.archive));
    for (const archive::ArchiveEntry& e : top->entries())
        EXPECT_TRUE(archive::Archive::fromBytes(e.data, &error, limits.archive));
}
