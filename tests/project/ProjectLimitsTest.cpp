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
    };
    const Case cases[] = {
        { "bytes of one entry", w.largestEntry,
            [](project::ProjectLimits& l, qint64 v) { l.archive.maxEntryBytes = v; },
            QStringLiteral("%1 bytes").arg(w.largestEntry - 1) },
        { "bytes unpacked in all", w.unpacked,
            [](project::ProjectLimits& l, qint64 v) { l.archive.maxTotalBytes = v; },
            QStringLiteral("%1 bytes").arg(w.unpacked - 1) },
        { "bytes of the file", w.fileBytes, [](project::ProjectLimits& l, qint64 v) { l.maxFileBytes = v; },
            QStringLiteral("%1 bytes").arg(w.fileBytes - 1) },
        { "windows", w.entries, [](project::ProjectLimits& l, qint64 v) { l.archive.maxEntries = int(v); },
            QStringLiteral("more than %1 windows").arg(w.entries - 1) },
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
            // Open reads with the same limits, so it refuses that file too.
            ASSERT_TRUE(reopen(p));
            ASSERT_NO_FATAL_FAILURE(expectOpenRefusal());
        }
    }

    // The file saved at the last limit opens under it, every window whole.
    project::ProjectLimits limits;
    limits.archive.maxEntries = w.entries;
    const project::ScopedProjectLimits atLimit(limits);
    ASSERT_TRUE(reopen(p));
    EXPECT_EQ(ordered.calls.size(), 1u); // only the question before the windows close
    EXPECT_EQ(shownWindows(), before);
}

// A window's entry that is no sheet read piece by piece is held to the limit of one entry before it is
// read, even when each part inside it is within the limit: a chart and grid window whose part archive
// (a grid and a chart of 30,000 random letters each, which deflate to some three quarters) takes more
// than either part. Open refuses it, naming the entry, and changes nothing; a chart alone is held alike.
TEST_F(ProjectLimitsAtSave, AnEntryBeyondTheLimitOfOneEntryIsRefusedByOpenThoughItsPartsAreWithin)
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
    const qint64 largestPart = std::max(gridPart.size(), chartPart.size());
    ASSERT_EQ(w.entries, 1);
    ASSERT_GT(w.largestEntry, largestPart);
    const QByteArray chartAlone = project::writeProject({ { "1", "Histogram", {}, chartPart, {}, nullptr } });

    const auto before = shownWindows();
    const std::tuple<const char*, QByteArray, qint64> cases[] = {
        { "a chart and grid window, each part at the limit", file, largestPart },
        { "a chart a byte over the limit", chartAlone, chartPart.size() - 1 },
    };
    project::ProjectLimits limits;
    for (const auto& [what, bytes, most] : cases) {
        SCOPED_TRACE(what);
        limits.archive.maxEntryBytes = most;
        const project::ScopedProjectLimits scoped(limits);
        const QString p = path("one large entry.orx");
        QFile::remove(p);
        writeFile(p, bytes);
        expectOpenRefused(p);
        EXPECT_TRUE(openRefusal().contains(
            QStringLiteral("unpacks to %1 bytes, more than the %2 bytes one entry may hold")
                .arg(weigh(bytes).largestEntry)
                .arg(most)))
            << openRefusal().toStdString();
        EXPECT_EQ(shownWindows(), before);
    }
    // Within the limit of its entry, the same file opens.
    limits.archive.maxEntryBytes = w.largestEntry;
    const project::ScopedProjectLimits entry(limits);
    const QString p = path("within.orx");
    writeFile(p, file);
    ASSERT_TRUE(reopen(p));
    EXPECT_EQ(ordered.calls.size(), 1u) << messages();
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

// A file larger than the walk may unpack (eight times what this process can get) is refused from its size,
// naming what opening it needs at least and what the process can get, in MB: to a tenth below 10 MB, the
// need rounded up and what is there down, never "0 bytes" where nothing is left. By hand: 300 bytes are
// 0.0003 MB, 8,500,000 bytes 8.11 MB (more than 8 x 1 MB) and 17,000,000 bytes 16.2 MB (more than
// 8 x 2 MB).
TEST_F(ProjectLimitsAtSave, AFileBeyondTheBudgetIsRefusedInMegabytes)
{
    constexpr qint64 MB = qint64(1) << 20;
    const struct {
        qint64 budget, bytes;
        const char *needs, *got;
    } cases[] = {
        { 0, 300, "0.1 MB", "0.0 MB" },
        { 1 * MB, 8500000, "8.2 MB", "1.0 MB" },
        { 2 * MB, 17000000, "17 MB", "2.0 MB" },
    };
    const auto before = shownWindows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const project::ScopedProjectLimits scoped(project::ProjectLimits::forBudget(c.budget));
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
// maps now, the stacks of Qt's painting threads and the C library's one arena for them (as the program
// sets the library up when it starts under a limit), and 150 MB more: that holds a worksheet of a few
// cells and its window many times over; so do 24 MB more, less than the stacks of the threads a large
// reading starts (which a file of a few cells does not). Where nothing is left beside the painting
// threads' room, Open says the program's own room is what is missing, not that the file needs more.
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
    const basic::MemoryReadings now = basic::readMemory();
    const qint64 inUse = now.addressSpaceInUse;
    ASSERT_GT(inUse, 0);
    constexpr qint64 MB = qint64(1024) * 1024;
    const qint64 threadRoom = qint64(now.threadsToStart) * now.threadStack + 64 * MB;
    for (const qint64 beside : { 150 * MB, 24 * MB, qint64(0) }) {
        SCOPED_TRACE(beside / MB);
        auto openUnderALimit = [&] {
            rlimit limit {};
            limit.rlim_cur = limit.rlim_max = rlim_t(inUse + threadRoom + beside);
            ::setrlimit(RLIMIT_AS, &limit);
            basic::keepFreedMemoryForReuse();
            if (!reopen(p))
                std::_Exit(2);
            std::fputs(messages().c_str(), stderr);
            if (beside == 0) {
                // What the program maps may grow a little between the reading above and Open's own.
                const QString said = openRefusal();
                const bool blamesTheProgram = ordered.calls.size() == 2
                    && main->caption() != p + QStringLiteral(".copy.orx")
                    && said.contains(
                        QStringLiteral("\r\n\rthis process has no room to open a project now: it maps "))
                    && said.endsWith(
                        QStringLiteral(" MB and keeps %1 MB for its threads, of the %2 MB it may map")
                            .arg((threadRoom + MB - 1) / MB)
                            .arg((inUse + threadRoom) / MB));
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
