// Save and Open agree on what a project file may hold: a project exactly at a limit saves and opens
// again, and one byte (or one window) over is refused by Save, naming the limit, with the old file kept.
#include "ProjectSafetyFixture.h"

#include "platform/archive/Archive.h"
#include "platform/chart/ChartModel.h"
#include "project/ProjectFile.h"

#include <cmath>
#include <functional>
#include <random>
#include <tuple>

namespace {

using ProjectLimitsAtSave = ProjectSafetyFixture;

// What reading a sheet's part in the packed form charges for its cells, as the reader counts them.
qint64 cellsCharge(const QByteArray& part)
{
    grid::SheetModel m;
    grid::SheetModel::UnpackAllowance allowance;
    return m.load(part, nullptr, &allowance) ? allowance.used : -1;
}

// What the limits weigh in a saved file, read from it: the largest entry of the project and of its part
// archives, what opening it takes (every entry and part read whole at its size, as the directories state
// it, and every sheet in the packed form at what the reader charges for its cells), the file's size,
// its entries.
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
    auto count = [&w](const archive::ArchiveEntry& e) {
        w.largestEntry = std::max<qint64>(w.largestEntry, e.data.size());
        w.unpacked += e.data.size();
    };
    for (const archive::ArchiveEntry& e : top->entries()) {
        if (e.name.startsWith(u'4')) { // a worksheet: read from the file straight into its cells
            w.unpacked += cellsCharge(e.data);
            continue;
        }
        count(e);
        if (!e.name.startsWith(u'2'))
            continue;
        const std::optional<archive::Archive> parts = archive::Archive::fromBytes(e.data);
        if (!parts)
            continue;
        for (const archive::ArchiveEntry& part : parts->entries()) {
            count(part);
            if (grid::SheetModel::isPacked(part.data.constData(), part.data.size()))
                w.unpacked += cellsCharge(part.data);
        }
    }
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
        { "bytes unpacked in all", w.unpacked, [](project::ProjectLimits& l, qint64 v) { l.archive.maxTotalBytes = v; },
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
            EXPECT_TRUE(text.startsWith(QStringLiteral("The project file could not be saved:"))) << text.toStdString();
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
    const QByteArray file
        = project::writeProject({ { "2", "Histogram", gridPart, chartPart, {}, nullptr } });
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
        EXPECT_TRUE(ordered.calls[0].text.contains(QStringLiteral("unpacks to %1 bytes, more than the %2 bytes one entry may hold")
                                                       .arg(weigh(bytes).largestEntry)
                                                       .arg(most)))
            << ordered.calls[0].text.toStdString();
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

// The limits follow the machine's memory, so that a project the program can hold saves and opens again:
// one project may take half of the memory (a gigabyte at least), a part read whole a quarter of that, the
// file a sixteenth more than a project may take. The limits in force are those of the memory the system
// lists for this machine.
TEST(ProjectLimitsOfTheMachine, OneProjectMayTakeHalfOfTheMemory)
{
    constexpr qint64 MB = qint64(1) << 20;
    struct Case {
        qint64 memory;
        qint64 total, part, file; // in MB
    };
    const Case cases[] = {
        { 512 * MB, 1024, 512, 1088 },
        { 8192 * MB, 4096, 1024, 4352 },
        { 24000000000, 11444, 2861, 12159 }, // 24 GB: half is 11,444.09 MB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        const project::ProjectLimits limits = project::ProjectLimits::forMemory(c.memory);
        EXPECT_EQ(limits.archive.maxTotalBytes, c.total * MB);
        EXPECT_EQ(limits.archive.maxEntryBytes, c.part * MB);
        EXPECT_EQ(limits.maxFileBytes, c.file * MB);
        EXPECT_EQ(limits.archive.maxEntries, project::ProjectLimits().archive.maxEntries);
    }
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the system lists no memory";
    const QList<QByteArray> line = meminfo.readLine().simplified().split(' '); // "MemTotal: N kB"
    ASSERT_EQ(line.value(0), QByteArray("MemTotal:"));
    EXPECT_EQ(project::projectLimits().archive.maxTotalBytes,
        project::ProjectLimits::forMemory(line.value(1).toLongLong() * 1024).archive.maxTotalBytes);
}
