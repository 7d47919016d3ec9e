// Save and Open agree on what a project file may hold: a project exactly at a limit saves and opens
// again, and one byte (or one window) over is refused by Save, naming the limit, with the old file kept.
#include "ProjectSafetyFixture.h"

#include "PackedChartRecords.h"

#include "platform/archive/Archive.h"
#include "platform/basic/MemoryBudget.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetXmlWeight.h"
#include "project/DataExchange.h"
#include "project/ProjectFile.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include <sys/resource.h>

namespace {

using ProjectLimitsAtSave = ProjectSafetyFixture;

// What reading a sheet's part in the packed form charges for its cells, as the reader counts them, and
// what its window keeps of its rows and columns (shown).
qint64 cellsCharge(const QByteArray& part, qint64& shown)
{
    qint64 at = 0;
    const auto source = [&](char* into, qint64 most) {
        const qint64 n = std::min(most, qint64(part.size()) - at);
        std::memcpy(into, part.constData() + at, size_t(n));
        at += n;
        return n;
    };
    grid::SheetModel::UnpackAllowance allowance;
    return grid::SheetModel::weighPackedFrom(source, part.size(), allowance, nullptr, {}, &shown)
        ? allowance.used
        : -1;
}

// What the limits weigh in a saved file, read from it: the largest entry of the project and of its part
// archives, what opening it takes (256 KB for Open itself and 224 KB for each window it builds; every
// entry and part read whole at its size, as the directories state it; every sheet in the packed form at
// what the reader charges for its cells besides, as much again up to 10 MB for their reading, and what
// its window keeps of its rows and columns; a sheet in the XML form (a part archive's, written as bytes)
// at what the sheet keeps of it and its window of its rows and columns, and at what its reading holds on
// the way, the most of any one part; a chart of no series in the packed form at its head's charge and
// the 96 KB of its plot), the file's size, its entries.
struct Weights {
    qint64 largestEntry = 0;
    qint64 unpacked = 0;
    qint64 fileBytes = 0;
    int entries = 0;
};

Weights weigh(const QByteArray& file)
{
    Weights w;
    w.fileBytes = file.size();
    const std::optional<archive::Archive> top = archive::Archive::fromBytes(file);
    if (!top)
        return w;
    w.entries = top->count();
    auto count = [&w](const archive::ArchiveEntry& e, qint64 times) {
        w.largestEntry = std::max<qint64>(w.largestEntry, e.data.size());
        w.unpacked += times * e.data.size();
    };
    const auto cellsRead = [](const QByteArray& part) {
        qint64 shown = 0;
        const qint64 cells = cellsCharge(part, shown);
        return cells + std::min(cells, qint64(10) << 20) + shown;
    };
    qint64 mostPassing = 0;
    w.unpacked = qint64(256) << 10;
    for (const archive::ArchiveEntry& e : top->entries()) {
        w.unpacked += qint64(224) << 10;
        if (e.name.startsWith(u'4')) { // a worksheet: read from the file straight into its cells
            w.unpacked += cellsRead(e.data);
            continue;
        }
        count(e, 1);
        if (!e.name.startsWith(u'2'))
            continue;
        const std::optional<archive::Archive> parts = archive::Archive::fromBytes(e.data);
        if (!parts)
            continue;
        for (const archive::ArchiveEntry& part : parts->entries()) {
            const bool packed = grid::SheetModel::isPacked(part.data.constData(), part.data.size());
            const bool chart = chart::ChartModel::isPacked(part.data.constData(), part.data.size());
            count(part, 1);
            if (!packed && !chart) {
                const std::optional<grid::SheetXmlCharge> sheet = grid::sheetXmlCharge(part.data, nullptr);
                if (!sheet)
                    continue;
                w.unpacked += sheet->kept + sheet->shown;
                mostPassing = std::max(mostPassing, part.data.size() + sheet->passing);
            }
            if (packed)
                w.unpacked += cellsRead(part.data);
            if (chart) {
                quint32 head = 0;
                std::memcpy(&head, part.data.constData() + 12, sizeof head);
                EXPECT_EQ(part.data.size(), 16 + qint64(head) + 1) << "a chart of series or labels";
                w.unpacked += packedchart::headCharge(part.data) + (qint64(96) << 10);
            }
        }
    }
    w.unpacked += mostPassing;
    return w;
}

} // namespace

TEST_F(ProjectLimitsAtSave, AProjectAtALimitSavesAndReopensAndOneOverIsRefused)
{
    // Cells of every kind the packed form keeps: computed numbers, short decimals, numbers alone between
    // texts, short and long texts.
    for (int r = 1; r <= 300; ++r) {
        sheet().setNumber(1, r, 74.0 + std::sqrt(double(r)) * 0.001);
        sheet().setNumber(3, r, r * 0.25);
        if (r % 3 == 0)
            sheet().setText(4, r, QStringLiteral("lot %1").arg(r));
        else if (r % 3 == 1)
            sheet().setNumber(4, r, r);
    }
    sheet().setText(2, 1, QStringLiteral("-3.25"));
    sheet().setText(5, 2, QString(70000, u'w'));
    resultWindow(QStringLiteral("Histogram"), QStringLiteral("N"))->DataView()->setNumber(2, 1, 300);
    const auto before = shownWindows();
    ASSERT_EQ(before.size(), 2u);

    const QString p = path("limits.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty());
    const Weights w = weigh(bytesOf(p));
    ASSERT_EQ(w.entries, 2);

    struct Case {
        const char* what;
        qint64 exact;
        std::function<void(project::ProjectLimits&, qint64)> set;
        QString named; // how the refusal names the limit one below exact
        bool openRefuses = true; // Open holds only Save to a limit of one entry
    };
    const Case cases[] = {
        { "bytes unpacked in all", w.unpacked,
            [](project::ProjectLimits& l, qint64 v) { l.archive.maxTotalBytes = v; },
            QStringLiteral("%1 bytes").arg(w.unpacked - 1) },
        { "bytes of the file", w.fileBytes, [](project::ProjectLimits& l, qint64 v) { l.maxFileBytes = v; },
            QStringLiteral("%1 bytes").arg(w.fileBytes - 1) },
        { "windows", w.entries, [](project::ProjectLimits& l, qint64 v) { l.archive.maxEntries = int(v); },
            QStringLiteral("more than %1 windows").arg(w.entries - 1) },
        // Last: the file opens, and the windows come back in the order Open rebuilds them.
        { "bytes of one entry", w.largestEntry,
            [](project::ProjectLimits& l, qint64 v) { l.archive.maxEntryBytes = v; },
            QStringLiteral("%1 bytes").arg(w.largestEntry - 1), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project::ProjectLimits limits;
        c.set(limits, c.exact);
        {
            const project::ScopedProjectLimits atLimit(limits);
            saveKnown(p);
            EXPECT_TRUE(ordered.calls.empty());
        }
        const QByteArray saved = bytesOf(p);
        c.set(limits, c.exact - 1);
        {
            const project::ScopedProjectLimits overLimit(limits);
            saveKnown(p);
            ASSERT_EQ(ordered.calls.size(), 1u);
            const QString text = ordered.calls[0].text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("The project file could not be saved:")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(c.named)) << text.toStdString();
            EXPECT_EQ(bytesOf(p), saved);
            // Open reads with the same limits, so it refuses that file too; one entry is no limit of its.
            ASSERT_TRUE(reopen(p));
            if (c.openRefuses) {
                ASSERT_NO_FATAL_FAILURE(expectOpenRefusal());
            } else {
                ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
            }
        }
    }

    // The file saved at the last limit opens under it, every window whole.
    project::ProjectLimits limits;
    limits.archive.maxEntryBytes = w.largestEntry;
    const project::ScopedProjectLimits atLimit(limits);
    ASSERT_TRUE(reopen(p));
    EXPECT_EQ(ordered.calls.size(), 1u); // only the question before the windows close
    EXPECT_EQ(shownWindows(), before);
}

// Open holds no entry to a limit of its own, only the whole project to what this process can get: a chart
// and grid window whose part archive (a grid and a chart of 30,000 random letters each, which deflate to
// some three quarters) takes more than either part, and a chart alone, open whole under a limit of one
// entry far below them (which once refused them as "more than the ... one entry may hold", however much
// memory was there). Under a budget below what opening them needs, the refusal is the one memory sentence.
TEST_F(ProjectLimitsAtSave, NoEntryIsHeldToALimitOfItsOwnAtOpen)
{
    std::mt19937 random(7);
    auto letters = [&random](int n) {
        static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QString out(n, Qt::Uninitialized);
        for (QChar& c : out)
            c = QLatin1Char(Alphabet[random() % 62]);
        return out;
    };
    grid::SheetModel grid;
    grid.setText(1, 1, letters(30000));
    chart::ChartModel chart;
    chart.header().text = letters(30000);
    const QByteArray gridPart = grid.save();
    const QByteArray chartPart = chart.save();
    const QByteArray file = project::writeProject({ { "2", "Histogram", gridPart, chartPart, {}, nullptr } });
    const Weights w = weigh(file);
    ASSERT_EQ(w.entries, 1);
    ASSERT_GT(w.largestEntry, std::max(gridPart.size(), chartPart.size()));
    const QByteArray chartAlone = project::writeProject({ { "1", "Histogram", {}, chartPart, {}, nullptr } });

    const std::pair<const char*, QByteArray> cases[] = {
        { "a chart and grid window", file },
        { "a chart alone", chartAlone },
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const QString p = path(what) + QStringLiteral(".orx");
        writeFile(p, bytes);
        {
            project::ProjectLimits limits;
            limits.archive.maxEntryBytes = 1000;
            const project::ScopedProjectLimits scoped(limits);
            ASSERT_TRUE(reopen(p));
            ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
            bool shown = false;
            for (shell::DocumentWindow* d : main->documentWindows())
                shown = shown || (d->caption() == QStringLiteral("Histogram") && !d->isUnloaded());
            EXPECT_TRUE(shown);
        }
        const auto before = shownWindows();
        project::ProjectLimits limits;
        limits.archive.maxTotalBytes = 200 * 1024;
        const project::ScopedProjectLimits scoped(limits);
        ASSERT_NO_FATAL_FAILURE(expectOpenRefused(p));
        EXPECT_TRUE(openRefusal().endsWith(QStringLiteral("more than the 0.1 MB this process can get now")))
            << messages();
        EXPECT_FALSE(openRefusal().contains(QStringLiteral("one entry"))) << messages();
        EXPECT_EQ(shownWindows(), before);
    }
}

namespace {

// A project of chart and grid windows as no save writes it: each window's part archive holds the grid
// part given (whatever its form) and an empty chart.
QByteArray nestedProject(int windows, const QByteArray& gridPart)
{
    const QByteArray chartPart = chart::ChartModel().save();
    archive::Archive project;
    for (int k = 0; k < windows; ++k) {
        const QString caption = QStringLiteral("Histogram %1").arg(k + 1);
        const QString stem = QStringLiteral("W%1").arg(k, 7, 10, QLatin1Char('0'));
        archive::Archive parts;
        EXPECT_TRUE(parts.add(stem + QStringLiteral(".tmp"), gridPart));
        EXPECT_TRUE(parts.add(caption + stem + QStringLiteral(".oc2"), chartPart));
        EXPECT_TRUE(
            project.add(project::entryName({ "2", caption, {}, {}, {}, nullptr }, stem), parts.toBytes()));
    }
    return project.toBytes();
}

} // namespace

// Part archives inside the project, each a few kilobytes, whose grid parts state 2 MB in the XML form: a
// reading of such a part may take 18 MB, and each window is well within a limit of 64 MB in all, but
// twelve are not, though what they state (24 MB) is. Open refuses them from what the part archives'
// directories and first bytes say, before any part is read: each grid is damaged at its end, which a reading
// would have met first. Three such windows, undamaged, are within the limit and open whole.
TEST_F(ProjectLimitsAtSave, NestedPartArchivesAreWeighedBeforeAnyPartIsRead)
{
    constexpr qint64 MB = qint64(1) << 20;
    grid::SheetModel longText;
    longText.setText(1, 1, QString(2 << 20, u'x'));
    const QByteArray whole = longText.save();
    ASSERT_FALSE(grid::SheetModel::isPacked(whole.constData(), whole.size()));
    QByteArray damaged = whole;
    const qsizetype end = damaged.lastIndexOf("</");
    ASSERT_GT(end, 0);
    damaged[end + 2] = '!';
    grid::SheetModel probe;
    ASSERT_FALSE(probe.load(damaged));

    project::ProjectLimits limits;
    limits.archive.maxTotalBytes = 64 * MB;
    const project::ScopedProjectLimits scoped(limits);
    const QString bomb = path("twelve.orx");
    writeFile(bomb, nestedProject(12, damaged));
    ASSERT_LT(bytesOf(bomb).size(), 256 * 1024);
    const auto before = shownWindows();
    ASSERT_NO_FATAL_FAILURE(expectOpenRefused(bomb));
    EXPECT_TRUE(openRefusal().contains(QStringLiteral("more than the 64 MB this process can get now")))
        << messages();
    EXPECT_EQ(shownWindows(), before);

    const QString three = path("three.orx");
    writeFile(three, nestedProject(3, whole));
    ASSERT_TRUE(reopen(three));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    int opened = 0;
    for (shell::DocumentWindow* w : main->documentWindows()) {
        auto* result = qobject_cast<analysis::DataChart*>(w);
        if (!result || w->isUnloaded())
            continue;
        ++opened;
        EXPECT_EQ(result->DataView()->text(1, 1).size(), 2 << 20) << w->caption().toStdString();
    }
    EXPECT_EQ(opened, 3);
}

// The limits follow what this process can take (see MemoryBudgetTest): one project may take the budget,
// a part read whole a quarter of it but at least half of it up to 512 MB, the file a sixteenth more than
// a project may take. Open and Import are held to the budget as the system stands at each call, Save to
// the most this process could take.
TEST(ProjectLimitsOfTheMachine, AProjectMayTakeTheBudgetOfThisProcess)
{
    constexpr qint64 MB = qint64(1) << 20;
    struct Case {
        qint64 budget;
        qint64 total, part, file; // in MB
    };
    const Case cases[] = {
        { 300 * MB, 300, 150, 318 },
        { 1024 * MB, 1024, 512, 1088 },
        { 4096 * MB, 4096, 1024, 4352 },
        { 12000000000, 11444, 2861, 12159 }, // 11,444.09 MB
        { -5, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        const project::ProjectLimits limits = project::ProjectLimits::forBudget(c.budget);
        EXPECT_EQ(limits.archive.maxTotalBytes, c.total * MB);
        EXPECT_EQ(limits.archive.maxEntryBytes, c.part * MB);
        EXPECT_EQ(limits.maxFileBytes, c.file * MB);
        EXPECT_EQ(limits.archive.maxEntries, project::ProjectLimits().archive.maxEntries);
    }
    // Open may take no more than Save holds a project to: what this run can get is at most half the machine.
    EXPECT_LE(
        project::projectLimits().archive.maxTotalBytes, project::projectSaveLimits().archive.maxTotalBytes);
    EXPECT_EQ(project::projectSaveLimits().archive.maxTotalBytes,
        project::ProjectLimits::forBudget(basic::memoryCeiling(basic::readMemory())).archive.maxTotalBytes);
    // Limits put in force hold for all three.
    project::ProjectLimits small;
    small.archive.maxTotalBytes = 5 * MB;
    const project::ScopedProjectLimits scoped(small);
    EXPECT_EQ(project::projectLimits().archive.maxTotalBytes, 5 * MB);
    EXPECT_EQ(project::projectSaveLimits().archive.maxTotalBytes, 5 * MB);
    EXPECT_EQ(project::importMemoryBudget(), std::size_t(5 * MB));
}

// Under a tight address-space limit a reading is held to what it may take to the byte, not to its whole
// megabytes, which would leave nothing (once "0.0 MB") where a fraction of one is there; from 10 MB on to
// whole megabytes. With every painting thread running and every thread on the main arena, as the program
// has it under such a limit, nothing is kept for threads: 0.6 MB left beside what the program maps leaves
// a reading half of it; 30.5 MB leave it 15.25 MB, held to 15 MB. Where less than a tenth of a MB is left
// (0.15 MB leave 0.075 MB), the program's own room is told.
TEST(ProjectLimitsOfTheMachine, AReadingIsHeldToItsBudgetToTheByteBelowTenMegabytes)
{
    constexpr qint64 MB = qint64(1) << 20;
    const struct {
        qint64 left; // beside what the program maps, in bytes
        qint64 total;
        bool own;
    } cases[] = {
        { 629146, 314573, false },
        { 30 * MB + MB / 2, 15 * MB, false },
        { 157286, 78643, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        basic::MemoryReadings r;
        r.physical = 16384 * MB;
        r.addressSpaceInUse = 270 * MB;
        r.addressSpaceLimit = r.addressSpaceInUse + c.left;
        r.mallocArenas = 1;
        r.threadsToStart = 0;
        const project::ProjectLimits limits = project::readingLimits(r, basic::ReadingThreads::None);
        EXPECT_EQ(limits.archive.maxTotalBytes, c.total);
        EXPECT_EQ(limits.ownRoom.has_value(), c.own);
    }
}

// A file larger than the walk may unpack (eight times what this process can get) is refused from its size,
// naming what opening it needs at least and what the process can get as they are: in MB, to a tenth below
// 10 MB, and in KB below a tenth of a MB, the need rounded up and what is there down, never "0 bytes" or
// "0.0 MB" where a fraction of a megabyte is left. By hand: 300 bytes are 0.3 KB, 500,000 bytes 0.48 MB
// (more than 8 x 50,000 bytes, 48.8 KB), 8,500,000 bytes 8.11 MB (more than 8 x 1 MB) and 17,000,000
// bytes 16.2 MB (more than 8 x 2 MB); 1,500,000 bytes are 1.43 MB.
TEST_F(ProjectLimitsAtSave, AFileBeyondTheBudgetIsRefusedInMegabytes)
{
    constexpr qint64 MB = qint64(1) << 20;
    const struct {
        qint64 budget, bytes;
        const char *needs, *got;
    } cases[] = {
        { 0, 300, "1 KB", "0 KB" },
        { 50000, 500000, "0.5 MB", "48 KB" },
        { 1500000, 12500000, "12 MB", "1.4 MB" },
        { 1 * MB, 8500000, "8.2 MB", "1.0 MB" },
        { 2 * MB, 17000000, "17 MB", "2.0 MB" },
    };
    const auto before = shownWindows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        project::ProjectLimits limits;
        limits.archive.maxTotalBytes = c.budget;
        const project::ScopedProjectLimits scoped(limits);
        const QString p = path("large.orx");
        writeFile(p, QByteArray("PK\x03\x04") + QByteArray(c.bytes - 4, 'x'));
        ASSERT_NO_FATAL_FAILURE(expectOpenRefused(p));
        EXPECT_TRUE(openRefusal().endsWith(
            QStringLiteral("the file takes %1 bytes; opening it needs at least %2 of memory, "
                           "more than the %3 this process can get now")
                .arg(c.bytes)
                .arg(QLatin1String(c.needs), QLatin1String(c.got))))
            << messages();
        EXPECT_EQ(shownWindows(), before);
    }
}

// At the edge of what this process can get the refusal names the budget as it is, to the byte it was read
// at: a fraction of a megabyte in tenths of a MB (0.3 MB is 314,572 bytes: "0.2 MB" or more, what a small
// chart needs), below a tenth in KB (60,000 bytes are 58.6 KB); never "0.0 MB" and never a limit of one
// entry. Where the program's own room is what leaves the reading less than a tenth of a MB, the refusal
// says what the program maps, keeps for its threads (nothing where none is to start) and may map.
TEST_F(ProjectLimitsAtSave, TheMemorySentenceNamesWhatIsLeftAtTheEdge)
{
    constexpr qint64 MB = qint64(1) << 20;
    chart::ChartModel chart;
    chart.group(1).setNumSeries(1);
    chart.group(1).assignY(1, std::vector<double> { 74.5, 74.1, 73.9, 74.2, 74.0 });
    const QString p = path("small chart.orx");
    writeFile(
        p, project::writeProject({ { "1", QStringLiteral("Chart 1"), {}, chart.save(), {}, nullptr } }));
    ASSERT_LT(bytesOf(p).size(), 2048);
    const auto before = shownWindows();
    const QRegularExpression need(QStringLiteral("\\r\\n\\rwindow \"Chart 1\": opening the project needs "
                                                 "(\\d+\\.\\d) MB of memory, more than the (.+) this "
                                                 "process can get now$"));
    const struct {
        qint64 budget;
        std::optional<basic::OwnRoom> own;
        const char* said; // what the budget is named, or the program's own room
    } cases[] = {
        { 314572, {}, "0.2 MB" },
        { 60000, {}, "58 KB" },
        { 60000, basic::OwnRoom { true, 365000 * 1024, 364950 * 1024, 0 },
            "this process has no room to open a project now: it maps 356 MB of the 356 MB it may map" },
        { 0, basic::OwnRoom { true, 400000 * 1024, 269 * MB, 129 * MB },
            "this process has no room to open a project now: it maps 269 MB and keeps 129 MB for its "
            "threads, of "
            "the 390 MB it may map" },
        { 0, basic::OwnRoom { false, 300 * MB, 299 * MB, 0 },
            "this process has no room to open a project now: it holds 299 MB of data, of the 300 MB of data "
            "it "
            "may hold" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        project::ProjectLimits limits;
        limits.archive.maxTotalBytes = c.budget;
        limits.ownRoom = c.own;
        const project::ScopedProjectLimits scoped(limits);
        ASSERT_NO_FATAL_FAILURE(expectOpenRefused(p));
        EXPECT_EQ(shownWindows(), before);
        EXPECT_FALSE(openRefusal().contains(QStringLiteral("0.0 MB"))) << messages();
        EXPECT_FALSE(openRefusal().contains(QStringLiteral("one entry"))) << messages();
        if (c.own) {
            EXPECT_TRUE(openRefusal().endsWith(QStringLiteral("\r\n\r") + QLatin1String(c.said)))
                << messages();
            continue;
        }
        const QRegularExpressionMatch m = need.match(openRefusal());
        ASSERT_TRUE(m.hasMatch()) << messages();
        EXPECT_EQ(m.captured(2), QLatin1String(c.said));
        EXPECT_GE(m.captured(1).toDouble(), 0.3);
    }
    // With what it needs, the same project opens.
    project::ProjectLimits enough;
    enough.archive.maxTotalBytes = 4 * MB;
    const project::ScopedProjectLimits scoped(enough);
    ASSERT_TRUE(reopen(p));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
}

// However far below what opening needs the budget lies, the refusal says what opening the whole project
// needs, the same figure each time, with the window that takes it past: three chart windows of 500,000
// points (4 MB of numbers a part), under a budget that their directory fits (16 MB), one it does not
// (8 MB), and one below a single part (3 MB, which once read as a part's damage). They need at least their
// numbers as kept and as drawn, 8 and 24 bytes a point: 48,000,000 bytes, 45.8 MB. Only where the parts
// state more than the walk may unpack (eight times a budget of 1 MB) is the need told from what they state
// without unpacking them: at least their 12,000,000 bytes and more, but less than the whole.
TEST_F(ProjectLimitsAtSave, TheFigureIsWhatTheWholeProjectNeedsWhateverTheBudget)
{
    const QByteArray part = packedchart::rawSeriesPart(500000);
    std::vector<project::SavedWindow> windows;
    for (const char* caption : { "A", "B", "C" })
        windows.push_back({ "1", QString::fromLatin1(caption), {}, part, {}, nullptr });
    constexpr qint64 MB = qint64(1) << 20;
    const QString p = path("three charts.orx");
    writeFile(p, project::writeProject(windows));
    const auto before = shownWindows();
    const QRegularExpression said(QStringLiteral("\\r\\n\\rwindow \"A\": opening the project needs (at least "
                                                 ")?(\\d+) MB of memory, more than the (.+) this "
                                                 "process can get now$"));
    qint64 whole = -1;
    for (const qint64 budget : { 16 * MB, 8 * MB, 3 * MB, 1 * MB }) {
        SCOPED_TRACE(budget / MB);
        const project::ScopedProjectLimits limits(project::ProjectLimits::forBudget(budget));
        ASSERT_NO_FATAL_FAILURE(expectOpenRefused(p));
        EXPECT_TRUE(
            openRefusal().startsWith(QStringLiteral("The project file could not be opened:\r\n\r") + p))
            << messages();
        EXPECT_EQ(shownWindows(), before);
        const QRegularExpressionMatch m = said.match(openRefusal());
        ASSERT_TRUE(m.hasMatch()) << messages();
        EXPECT_EQ(m.captured(3),
            budget >= 10 * MB ? QStringLiteral("%1 MB").arg(budget / MB)
                              : QStringLiteral("%1.0 MB").arg(budget / MB));
        const qint64 need = m.captured(2).toLongLong();
        if (budget > 1 * MB) {
            EXPECT_TRUE(m.captured(1).isEmpty());
            EXPECT_GE(need, 46);
            EXPECT_EQ(need, whole < 0 ? need : whole);
            whole = need;
        } else {
            EXPECT_FALSE(m.captured(1).isEmpty());
            EXPECT_GE(need, 12);
            EXPECT_LT(need, whole);
        }
    }
}

// Under a tight address-space limit a small project opens. The limit leaves the program, beyond what it
// maps now, the stacks of Qt's painting threads not running now and the C library's one arena for them
// where any is to start (as the program sets the library up when it starts under a limit), and 150 MB
// more: that holds a worksheet of a few cells and its window many times over; so do 24 MB more, less than
// the stacks of the threads a large reading starts (which a file of a few cells does not). Where nothing
// is left beside the painting threads' room, Open says the program's own room is what is missing, not
// that the file needs more.
TEST_F(ProjectLimitsAtSave, ASmallProjectOpensUnderATightAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    sheet().setText(1, 1, QStringLiteral("74.002"));
    const QString caption = doc->caption();
    const QString p = path("small.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty()) << messages();
    ASSERT_LT(bytesOf(p).size(), 4096);
    constexpr qint64 MB = qint64(1024) * 1024;
    for (const qint64 beside : { 150 * MB, 24 * MB, qint64(0) }) {
        SCOPED_TRACE(beside / MB);
        auto openUnderALimit = [&] {
            // The library set up as the program sets it up under a limit (its threads' arena settled),
            // then the limit brought down to what the program maps and keeps for its threads, and beside.
            rlimit limit {};
            limit.rlim_cur = limit.rlim_max = rlim_t(basic::readMemory().addressSpaceInUse + 1024 * MB);
            ::setrlimit(RLIMIT_AS, &limit);
            basic::keepFreedMemoryForReuse();
            const basic::MemoryReadings now = basic::readMemory();
            const qint64 inUse = now.addressSpaceInUse;
            const qint64 threadRoom = basic::addressSpaceThreadRoom(now, basic::ReadingThreads::None);
            limit.rlim_cur = limit.rlim_max = rlim_t(inUse + threadRoom + beside);
            ::setrlimit(RLIMIT_AS, &limit);
            if (!reopen(p))
                std::_Exit(2);
            std::fputs(messages().c_str(), stderr);
            if (beside == 0) {
                // What the program maps may grow a little between the reading above and Open's own.
                const QString said = openRefusal();
                const QString threads = threadRoom > 0
                    ? QStringLiteral(" MB and keeps %1 MB for its threads,")
                          .arg(threadRoom >= 10 * MB
                                  ? QString::number((threadRoom + MB - 1) / MB)
                                  : QString::number(double((threadRoom * 10 + MB - 1) / MB) / 10, 'f', 1))
                    : QStringLiteral(" MB");
                const bool blamesTheProgram = ordered.calls.size() == 2
                    && main->caption() != p + QStringLiteral(".copy.orx")
                    && said.contains(
                        QStringLiteral("\r\n\rthis process has no room to open a project now: it maps "))
                    && said.endsWith(
                        threads + QStringLiteral(" of the %1 MB it may map").arg((inUse + threadRoom) / MB));
                std::_Exit(blamesTheProgram ? 0 : 1);
            }
            const grid::SheetModel* back = openSheet(caption);
            const bool opened = ordered.calls.size() == 1 && ordered.calls[0].text == ClosingQuestion
                && main->caption() == p + QStringLiteral(".copy.orx") && back
                && back->text(1, 1) == QStringLiteral("74.002");
            std::_Exit(opened ? 0 : 1);
        };
        EXPECT_EXIT(openUnderALimit(), ::testing::ExitedWithCode(0), "");
    }
}
