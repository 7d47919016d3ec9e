// Save never reports success for a file that will not open again, and Open refuses what it cannot read
// whole: long window names, twin captions, a failing disk, the old file's permissions and group, paths
// that are no file, and projects that unpack beyond what one open may.
#include "ProjectSafetyFixture.h"

#include "platform/archive/Archive.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "project/ProjectFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using ProjectSaveSafety = ProjectSafetyFixture;

TEST_F(ProjectSaveSafety, AWindowNameTheFileCannotKeepIsRefusedAndTheOldFileStays)
{
    sheet().setText(1, 1, QStringLiteral("74.002"));
    const QString p = path("names.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty());
    const QByteArray good = bytesOf(p);

    // An entry name is stored with a 16-bit length. A window's entry is its kind digit, its name and
    // twelve closing characters, so the name may take 65535 - 13 = 65522 bytes in UTF-8: 32,761
    // e-acute (2 bytes each) fit, 32,762 do not; a Hangul syllable takes 3 bytes.
    const QString eAcute(QChar(0x00E9));
    const QString hangul(QChar(0xC2DC));
    const std::pair<const char*, QString> refused[] = {
        { "32,762 e-acute, 65,524 bytes", eAcute.repeated(32762) },
        { "40,000 e-acute, 80,000 bytes", eAcute.repeated(40000) },
        { "21,841 Hangul syllables, 65,523 bytes", hangul.repeated(21841) },
    };
    for (const auto& [what, caption] : refused) {
        SCOPED_TRACE(what);
        doc->setCaption(caption);
        saveKnown(p);
        ASSERT_EQ(ordered.calls.size(), 1u);
        const QString text = ordered.calls[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("The project file could not be saved:"))) << text.left(200).toStdString();
        EXPECT_TRUE(text.contains(caption.left(40))) << "the message names the window";
        EXPECT_TRUE(text.contains(QStringLiteral("too long"))) << text.right(300).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("65522"))) << text.right(300).toStdString();
        EXPECT_EQ(bytesOf(p), good);
    }

    // At the limit the name is written and read back whole.
    const QString longest = eAcute.repeated(32761);
    doc->setCaption(longest);
    saveKnown(p);
    EXPECT_TRUE(ordered.calls.empty());
    ASSERT_TRUE(reopen(p));
    ASSERT_EQ(shownWindows().size(), 1u);
    EXPECT_EQ(shownWindows().begin()->first, longest);
    auto* rebuilt = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->OrvexSheet()->text(1, 1), QStringLiteral("74.002"));
}

namespace {

// A project of one worksheet whose entry name holds `bytes` bytes of 0x82, e-acute in the code page zip
// names were kept in before UTF-8: each takes two bytes once the name is read as UTF-8, as Save writes it.
QByteArray projectNamedInTheOldCodePage(qsizetype bytes)
{
    grid::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("74.002"));
    const QByteArray ascii(bytes, 'x');
    QByteArray zip
        = project::writeProject({ { "4", QString::fromLatin1(ascii), sheet.save(), {}, {}, nullptr } });
    const qsizetype local = zip.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    if (local != 0 || central < 0)
        return {};
    // The name as the older code page has it: the UTF-8 flag (bit 11) cleared in both headers.
    for (const qsizetype flags : { local + 6, central + 8 })
        zip[flags + 1] = char(zip[flags + 1] & ~0x08);
    for (qsizetype at = zip.indexOf(ascii); at >= 0; at = zip.indexOf(ascii, at + bytes))
        std::memset(zip.data() + at, 0x82, size_t(bytes));
    return zip;
}

} // namespace

// What Save would refuse, Open refuses: a window name in the older code page that takes more than 65,535
// bytes as its entry name in UTF-8 is refused naming the entry, the windows kept; one that takes exactly
// that opens under its name.
TEST_F(ProjectSaveSafety, AWindowNameSaveCouldNotKeepIsRefusedOnOpen)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    const QString eAcute(QChar(0x00E9));
    // The entry name is the kind digit, the window's name and twelve closing characters.
    const struct {
        const char* what;
        qsizetype bytes;
        const char* said; // empty: opens
    } cases[] = {
        { "40,000 bytes, 80,013 in UTF-8", 40000, "has a name of 80013 bytes, more than the 65535" },
        { "32,762 bytes, 65,537 in UTF-8", 32762, "has a name of 65537 bytes, more than the 65535" },
        { "32,761 bytes, 65,535 in UTF-8", 32761, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = path("old code page.orx");
        QFile::remove(p);
        const QByteArray zip = projectNamedInTheOldCodePage(c.bytes);
        ASSERT_FALSE(zip.isEmpty());
        writeFile(p, zip);
        if (*c.said) {
            expectOpenRefused(p);
            EXPECT_TRUE(openRefusal().contains(QString::fromLatin1(c.said)))
                << openRefusal().right(200).toStdString();
            EXPECT_TRUE(openRefusal().contains(QStringLiteral("entry 0 (\"4") + eAcute.repeated(20)))
                << "the message names the entry";
            EXPECT_EQ(shownWindows(), before);
            continue;
        }
        ASSERT_TRUE(reopen(p));
        ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
        ASSERT_EQ(shownWindows().size(), 1u);
        EXPECT_EQ(shownWindows().begin()->first, eAcute.repeated(c.bytes));
    }
}

TEST_F(ProjectSaveSafety, TwoWindowsOfOneCaptionSaveAndReopenWhole)
{
    // Windows made before captions were kept apart, or read from a file, may share a caption.
    sheet().setText(1, 1, QStringLiteral("first sheet"));
    doc->setCaption(QStringLiteral("WorkSheet 1"));
    click("mnuNew");
    auto* second = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, doc);
    second->OrvexSheet()->setText(1, 1, QStringLiteral("second sheet"));
    second->setCaption(QStringLiteral("WorkSheet 1"));
    for (const char* text : { "first result", "second result" })
        resultWindow(QStringLiteral("Histogram"), QString::fromLatin1(text));
    const auto before = shownWindows();
    ASSERT_EQ(before.size(), 4u);

    const QString p = path("twins.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty());
    ASSERT_TRUE(reopen(p));
    ASSERT_EQ(ordered.calls.size(), 1u); // the question before the windows close, nothing else
    EXPECT_EQ(shownWindows(), before);
}

TEST_F(ProjectSaveSafety, AWriteTheSystemRefusesShowsTheSystemsReasonAndKeepsTheOldFile)
{
    // A file-size limit makes the system refuse the write as a full disk does, each with its own
    // reason; the message must carry it (here "File too large"), never "Unknown error".
    // Computed numbers (no short decimals) keep their 8 bytes: they do not pack into the 4096 bytes
    // allowed below.
    for (int r = 1; r <= 4000; ++r)
        sheet().setNumber(1, r, 74.0 + std::sqrt(double(r)));
    const QString p = path("full.orx");
    const QByteArray old("the old project file");
    writeFile(p, old);

    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    saveKnown(p);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(ordered.calls.size(), 1u);
    const QString text = ordered.calls[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The project file could not be saved:")));
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Unknown error"))) << text.toStdString();
    EXPECT_EQ(bytesOf(p), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "full.orx" });
}

TEST_F(ProjectSaveSafety, SaveKeepsTheFilesPermissionsAndGroup)
{
    sheet().setText(1, 1, QStringLiteral("74.002"));
    const QString p = path("shared.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty());
    const QByteArray name = QFile::encodeName(p);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    // A group the saving user is not in by default: any id will do for root; another user needs a
    // second group of their own.
    gid_t group = getegid();
    if (geteuid() == 0) {
        group = 4242;
    } else {
        gid_t groups[64];
        const int n = getgroups(64, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != getegid())
                group = groups[i];
    }
    ASSERT_EQ(::chown(name.constData(), uid_t(-1), group), 0);

    sheet().setText(1, 2, QStringLiteral("73.998"));
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty());
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_gid, group);
    // And the file is the new one.
    ASSERT_TRUE(reopen(p));
    auto* rebuilt = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->OrvexSheet()->text(1, 2), QStringLiteral("73.998"));
}

TEST_F(ProjectSaveSafety, APathThatIsNoFileIsRefusedAtOnce)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    const QString pipe = path("pipe.orx");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::pair<const char*, QString> cases[] = {
        { "a pipe, whose open would wait for a writer", pipe },
        { "a folder", folder.path() },
        { "a device without end", QStringLiteral("/dev/zero") },
    };
    for (const auto& [what, p] : cases) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(expectOpenRefused(p, Refused::AtOnce));
        EXPECT_EQ(shownWindows(), before);
        EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
    }
}

TEST_F(ProjectSaveSafety, AProjectThatUnpacksBeyondOneOpensBudgetIsRefusedBeforeAnyWindowCloses)
{
    // Sixty-four result windows whose part archives each unpack to a little over 17 MB: every archive
    // is within the limits of one archive (512 MB an entry, 1 GB in all), but together they come to
    // 1088 MB, more than the 1024 MB one open may unpack on the smallest machine, whose limits are put
    // in force. The parts are sound (a grid followed by blanks), so only the budget can refuse them.
    const project::ScopedProjectLimits smallestMachine { project::ProjectLimits() };
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    QByteArray grid = grid::SheetModel().save();
    grid.append(QByteArray(17 * 1024 * 1024, ' '));
    archive::Archive parts;
    ASSERT_TRUE(parts.add(QStringLiteral("W0000000.tmp"), grid));
    ASSERT_TRUE(parts.add(QStringLiteral("HistogramW0000000.oc2"), chart::ChartModel().save()));
    const QByteArray nested = parts.toBytes();
    ASSERT_LT(nested.size(), 1024 * 1024);
    archive::Archive hostile;
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(hostile.add(QStringLiteral("2Histogram %1W%2.tmp").arg(i).arg(i, 7, 10, QLatin1Char('0')), nested));
    const QString p = path("inflating.orx");
    writeFile(p, hostile.toBytes());
    ASSERT_LT(QFileInfo(p).size(), 16 * 1024 * 1024);

    ASSERT_NO_FATAL_FAILURE(expectOpenRefused(p));
    EXPECT_TRUE(openRefusal().contains(QStringLiteral("more than the 1024 MB this process can get now")))
        << openRefusal().toStdString();
    EXPECT_EQ(shownWindows(), before);
    EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
}

// A project opened through a link (kept in a shared folder, say) is saved into the file the link
// names: the link stays a link, and the file it names holds what was saved.
TEST_F(ProjectSaveSafety, SavingThroughALinkWritesTheFileItNames)
{
    sheet().setText(1, 1, QStringLiteral("74.002"));
    const QString real = path("real.orx");
    saveKnown(real);
    ASSERT_TRUE(ordered.calls.empty());
    const QString link = path("link.orx");
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);

    sheet().setText(1, 2, QStringLiteral("74.010"));
    const QByteArray first = bytesOf(real);
    saveKnown(link);
    EXPECT_TRUE(bytesOf(real) != first) << "the file the link names is replaced";
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
        (QStringList { "link.orx", "real.orx" }));
    ASSERT_TRUE(reopen(real));
    ASSERT_EQ(ordered.calls.size(), 1u) << messages(); // the question only
    const auto shown = shownWindows();
    ASSERT_EQ(shown.size(), 1u);
    grid::SheetModel back;
    ASSERT_TRUE(back.load(shown[0].second));
    EXPECT_EQ(back.text(1, 1), QStringLiteral("74.002"));
    EXPECT_EQ(back.text(1, 2), QStringLiteral("74.010"));
}

// A chart window's part is counted when Save adds the window and packed while the file is written. A chart
// that changes in between makes the file's entry hand out fewer bytes than it stated: Save refuses it, and
// the old file stays as it was.
TEST_F(ProjectSaveSafety, AnEntryGivingFewerBytesThanItStatedIsRefusedAndTheOldFileStays)
{
    sheet().setText(1, 1, QStringLiteral("74.002"));
    analysis::DataChart* chart = analysis::DataChart::createWithCaption(
        *main, QStringLiteral("Individuals"), shell::WindowKind::KindChartOnly);
    chart->DataChartView()->model().header().text = QString(2000, QLatin1Char('h'));
    chart->showFilled();
    QApplication::processEvents();
    const QString p = path("shrinking.orx");
    const QByteArray old("the old project file");
    writeFile(p, old);

    // Save asks whether to go on between its steps, and lets events through at most every 50 ms. Each time
    // they come through, the file is looked for beside the project: it is made only once every window was
    // added (and counted). Till then the wait makes sure the next asking lets events through again.
    bool shrunk = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size() == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            return;
        }
        chart->DataChartView()->model().header().text = QStringLiteral("h");
        shrunk = true;
        watch.stop();
    });
    watch.start();
    saveKnown(p);
    watch.stop();

    EXPECT_TRUE(shrunk) << "the chart was not changed while the file was written";
    ASSERT_EQ(ordered.calls.size(), 1u) << messages();
    EXPECT_TRUE(ordered.calls[0].text.startsWith(QStringLiteral("The project file could not be saved:\r\n\r") + p))
        << messages();
    EXPECT_EQ(ordered.calls[0].title, QStringLiteral("Save"));
    EXPECT_EQ(bytesOf(p), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "shrinking.orx" });
}
