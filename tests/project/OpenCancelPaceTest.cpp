// Cancel in File > Open's progress pressed while the reading is inside a long run of one XML part (an
// honest sheet's cells, a comment, a chart's point list): the reading hears it there, before it has gone
// through the part, and the open project stays whole with nothing said. Where the reading is, the test
// tells by what the process has read of the file, not by time.
#include "ProjectSafetyFixture.h"

#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "project/ImportSteps.h"
#include "project/ProjectFile.h"

#include <QFile>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// What this process has read so far, in bytes, by every read it made (/proc/self/io, "rchar"): Open reads
// the project file and nothing else of size.
qint64 bytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Letters that deflate cannot squeeze much, so that where the reading is in the file tells where it is in
// the part; a fixed sequence, the same each run.
QByteArray looseLetters(qsizetype n, quint32 seed)
{
    QByteArray out(n, Qt::Uninitialized);
    char* letters = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        letters[i] = char('a' + (seed >> 24) % 26);
    }
    return out;
}

// The run of every case below is about six times what the readers take between two questions
// (basic::xmllimits::AskEveryUnits, a megabyte), and takes most of its part.
constexpr int RunMegabytes = 6;

QByteArray honestSheetXml()
{
    grid::SheetModel m;
    constexpr int Rows = (RunMegabytes << 20) / 43 / 10; // a cell's element takes about 43 bytes
    m.setMaxCols(10);
    m.setMaxRows(Rows);
    for (int c = 1; c <= 10; ++c) {
        m.setText(c, grid::HeaderRow1, QStringLiteral("Diameter %1").arg(c));
        for (int r = 1; r <= Rows; ++r)
            m.setText(c, r,
                QStringLiteral("%1.%2")
                    .arg(70 + (r * 7 + c) % 10)
                    .arg((r * 7919 + c * 104729) % 9000 + 1000));
    }
    return m.save();
}

QByteArray smallSheetXml()
{
    grid::SheetModel m;
    for (int r = 1; r <= 20; ++r)
        m.setText(1, r, QString::number(74 + r * 0.25));
    return m.save();
}

// One comment of RunMegabytes before the sheet's root.
QByteArray sheetWithCommentBeforeRoot()
{
    QByteArray xml = smallSheetXml();
    xml.insert(xml.indexOf("?>") + 2, "<!--" + looseLetters(RunMegabytes << 20, 7) + "-->");
    return xml;
}

// An XML chart of one series whose point list comes to about RunMegabytes.
QByteArray longListChartXml()
{
    chart::ChartModel m;
    m.group(1).setNumSeries(1);
    // Computed values of 17 digits or so: with "- " for the point's x, some 20 bytes a point.
    std::vector<double> ys((RunMegabytes << 20) / 20);
    for (size_t i = 0; i < ys.size(); ++i)
        ys[i] = 70 + std::sqrt(double(i) + 0.5);
    m.group(1).assignY(1, std::move(ys));
    return m.save();
}

// A worksheet whose cells hold RunMegabytes of texts, in the packed form Save writes.
QByteArray packedTextsProject()
{
    grid::SheetModel m;
    constexpr int Rows = (RunMegabytes << 20) / 100 / 10;
    m.setMaxCols(10);
    m.setMaxRows(Rows);
    const QByteArray letters = looseLetters(qsizetype(Rows) * 10 * 100, 5);
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= Rows; ++r)
            m.setText(c, r, QString::fromLatin1(letters.mid((qsizetype(c - 1) * Rows + r - 1) * 100, 100)));
    return project::writeProject({ { "4", "Measurements", {}, {}, {}, &m } });
}

// Comments of a megabyte each between the chart's elements, RunMegabytes of them.
QByteArray chartWithComments()
{
    chart::ChartModel m;
    m.group(1).setNumSeries(1);
    m.group(1).assignY(1, std::vector<double> { 74.5, 75.25 });
    QByteArray xml = m.save();
    QByteArray comments;
    for (int k = 0; k < RunMegabytes; ++k)
        comments += "<!--" + looseLetters(1 << 20, quint32(k + 11)) + "-->\n    ";
    xml.insert(xml.indexOf("<Frame "), comments);
    return xml;
}

} // namespace

class OpenCancelPace : public ProjectSafetyFixture {
protected:
    // What one File > Open with Cancel pressed came to.
    struct CancelSeen {
        bool pressed = false;
        qint64 readAtPress = 0; // bytes read since the click
        qint64 readInAll = 0; // by the whole Open
        int questionsSeen = 0; // questions that reached the progress
    };

    // File > Open of p with Cancel pressed at the first question, among those that reach the progress, at
    // which the process has read at least pressFrom bytes since the click. The open asks the progress at
    // most every 50 ms: each question seen before the press takes longer than that, so that the next
    // question reaches the progress too.
    CancelSeen openCancelledOnceRead(const QString& p, qint64 pressFrom)
    {
        CancelSeen seen;
        main->setProjectModified(false);
        const qint64 before = bytesReadByProcess();
        QTimer everyQuestion;
        QProgressDialog* progress = nullptr;
        const std::function<void()> atQuestion = [&] {
            if (seen.pressed || !progress)
                return;
            ++seen.questionsSeen;
            const qint64 read = bytesReadByProcess() - before;
            if (read >= pressFrom) {
                seen.pressed = true;
                seen.readAtPress = read;
                everyQuestion.stop();
                progress->cancel();
                return;
            }
            QThread::msleep(60);
        };
        runner.working.clear();
        runner.expect(project::ReadProgress::FormName, [&](QDialog* d) {
            progress = static_cast<QProgressDialog*>(d);
            QObject::connect(&everyQuestion, &QTimer::timeout, d, atQuestion);
            everyQuestion.start(0);
            atQuestion(); // the question that put the progress on screen
        });
        ordered.clear();
        ordered.queueFile(p);
        ordered.queueAnswer(ui::Answer::Ok);
        click("mnuOpen");
        everyQuestion.stop();
        QApplication::processEvents();
        seen.readInAll = bytesReadByProcess() - before;
        return seen;
    }
};

// Cancel pressed once a quarter of the file is read, the reading being then inside the run that takes
// most of the project's one part, is heard inside that run: the whole open reads less than three quarters
// of the file. The first look over an XML part asks as it goes, from the part's first byte, whatever the
// run holds. The open project stays as it was and nothing is said.
TEST_F(OpenCancelPace, CancelInsideALongRunOfAnXmlPartIsHeardThere)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const struct {
        const char* what;
        QByteArray project;
    } cases[] = {
        { "the first look over an XML sheet its own writer wrote",
            project::writeProject({ { "4", "Measurements", honestSheetXml(), {}, {}, nullptr } }) },
        { "a long comment before an XML sheet's root",
            project::writeProject(
                { { "4", "Measurements", sheetWithCommentBeforeRoot(), {}, {}, nullptr } }) },
        { "long comments between an XML chart's elements",
            project::writeProject({ { "1", "Individuals", {}, chartWithComments(), {}, nullptr } }) },
        { "a long point list of an XML chart",
            project::writeProject({ { "1", "Individuals", {}, longListChartXml(), {}, nullptr } }) },
        { "the texts of a packed sheet (the form Save writes)", packedTextsProject() },
    };
    ASSERT_GE(bytesReadByProcess(), 0) << "no /proc/self/io to tell what was read";
    const auto before = shownWindows();
    const QString caption = main->caption();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.project.isEmpty());
        const QString p = path("long run.orx");
        ASSERT_NO_FATAL_FAILURE(writeFile(p, c.project));
        const qint64 file = c.project.size();
        const CancelSeen seen = openCancelledOnceRead(p, file / 4);
        EXPECT_TRUE(seen.pressed) << "no question reached the progress once a quarter of the file's " << file
                                  << " bytes was read (" << seen.questionsSeen << " questions before)";
        EXPECT_LT(seen.readInAll, file * 3 / 4)
            << "Cancel was due once " << file / 4 << " of the file's " << file
            << " bytes were read; the reading first asked with " << seen.readAtPress << " read, and read "
            << seen.readInAll << " in all";
        EXPECT_EQ(runner.working, QStringList { project::ReadProgress::FormName });
        EXPECT_EQ(ordered.texts(), QStringList { ClosingQuestion }) << messages();
        EXPECT_EQ(shownWindows(), before);
        EXPECT_EQ(main->caption(), caption);
        EXPECT_EQ(main->findChild<QProgressDialog*>(project::ReadProgress::FormName), nullptr);
    }
}
