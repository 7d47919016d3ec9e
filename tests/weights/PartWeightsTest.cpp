// What Open charges a project against what opening it really takes: for honest projects of every kind,
// made by the program's own models and writer, the heap File > Open adds at its peak, its windows drawn
// (every allocation counted, HeapPeak.h), is covered by what Open charges and what each chart charges for
// its picture when it paints, and is no more than twice that. A crafted part is charged at least what it
// takes, or refused for what it holds.
#include "HeapPeak.h"
#include "PackedChartRecords.h"
#include "WeightCases.h"
#include "WeightProbes.h"
#include "project/ProjectSafetyFixture.h"

#include "platform/archive/Archive.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "project/ProjectFile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPixmap>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

using weights::Case;

// A chart of one series of ten points in the XML form, with `count` times `element` before its end.
QByteArray smallChartWith(const QByteArray& element, int count)
{
    const QByteArray chart = weights::seriesChart(chart::ChartType::Plot, 1, 10, weights::OwnX::None).save();
    const qsizetype end = chart.lastIndexOf("</");
    QByteArray out = chart.left(end);
    out.reserve(chart.size() + element.size() * count);
    for (int i = 0; i < count; ++i)
        out += element;
    return out + chart.mid(end);
}

} // namespace

class PartWeights : public ProjectSafetyFixture {
protected:
    // The project of the windows written where it fits, at p.
    void write(const QString& p, const std::vector<project::SavedWindow>& windows)
    {
        QString error;
        QFile::remove(p);
        ASSERT_TRUE(weights::writeProjectFile(p, windows, &error)) << error.toStdString();
    }
    // The heap File > Open of p adds at its peak, from before the reading to every window drawn, and what
    // the charts' pictures take of it, which each chart charged as it painted. The windows open before are
    // those of a project of one small sheet, so that closing them frees next to nothing; every window is
    // drawn into a picture made beforehand, as the main window's own is.
    struct Peak {
        qint64 heap = -1;
        qint64 pictures = 0;
    };
    Peak openPeak(const QString& p)
    {
        const QString small = path("small.orx");
        if (!QFileInfo::exists(small)) {
            grid::SheetModel s;
            s.setText(1, 1, QStringLiteral("small"));
            write(small, { { "0", "Small", s.save(), {}, {}, nullptr } });
        }
        Peak out;
        if (!reopen(small))
            return out;
        // The windows closed go as the event loop lets them, and with their charts the pictures of their
        // symbols (what Open charges a chart's symbols is what they take in a process that holds none).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QPixmap canvas(main->size());
        out.heap = heappeak::peakWhile([&] {
            if (!reopen(p))
                return;
            for (shell::DocumentWindow* w : main->documentWindows())
                if (!w->isUnloaded())
                    w->render(&canvas);
        });
        EXPECT_EQ(ordered.calls.size(), 1u) << messages();
        out.pictures = weights::picturesDrawn(*main);
        return out;
    }
    // Open and Save hold c's project to what it takes: refused where one project may take a byte less than
    // its peak beside its pictures (charged as they are painted) and, when honest, taken where it may take
    // twice that.
    void expectChargedAtLeastThePeak(const Case& c, bool honest)
    {
        SCOPED_TRACE(c.kind);
        std::deque<chart::ChartModel> charts;
        std::deque<grid::SheetModel> sheets;
        const std::vector<project::SavedWindow> windows = c.make(charts, sheets);
        const QString p = path("measured.orx");
        write(p, windows);
        const Peak peak = openPeak(p);
        ASSERT_GT(peak.heap, 0);
        const qint64 opening = peak.heap - peak.pictures;
        EXPECT_FALSE(weights::opensWithin(p, opening - 1))
            << "charged less than the peak of " << peak.heap << " bytes, " << peak.pictures << " of pictures";
        EXPECT_FALSE(weights::savesWithin(windows, opening - 1))
            << "charged less than the peak of " << peak.heap << " bytes, " << peak.pictures << " of pictures";
        if (!honest)
            return;
        EXPECT_TRUE(weights::opensWithin(p, 2 * peak.heap - peak.pictures))
            << "charged more than twice the peak of " << peak.heap << " bytes";
        EXPECT_TRUE(weights::savesWithin(windows, 2 * peak.heap - peak.pictures))
            << "charged more than twice the peak of " << peak.heap << " bytes";
    }
};

// Every honest kind is charged at least the peak File > Open adds for it, from before the reading to its
// windows drawn, and no more than twice that: refused where one project may take a byte less than the
// peak, opened where it may take twice the peak; Save agrees at both. The pictures the charts are drawn
// into are charged by the charts as they paint, at their windows' sizes, not by Open.
TEST_F(PartWeights, EveryHonestKindIsChargedBetweenThePeakItAddsAndTwiceThat)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    // The packed sheets again at three quarters of a million cells, where their memory is first taken ahead
    // of their cells as they are read, and a quarter of a million cells with formats, where their head
    // weighs most beside the cells.
    std::vector<Case> cases = weights::honestCases(2000000);
    for (Case& c : weights::honestCases(750000))
        if (c.kind.find("sheet") != std::string::npos && c.kind.find("(packed)") != std::string::npos) {
            c.kind += ", 750,000 cells";
            cases.push_back(std::move(c));
        }
    for (Case& c : weights::honestCases(250000))
        if (c.kind == "sheet of titles and formats (packed)") {
            c.kind += ", 250,000 cells";
            cases.push_back(std::move(c));
        }
    // At 200,000 points and cells, where a sheet's part of a megabyte or more comes through pieces read
    // ahead beside its few megabytes of cells (long numbers), a line's symbols are painted from the points
    // of its pixel columns in room beside its graph, and a head of text labels and markers passes through
    // the reader's room, which twice its bytes far outweighed.
    for (Case& c : weights::honestCases(200000))
        if (c.kind == "sheet of long numbers (packed)" || c.kind == "line, y only (packed)"
            || c.kind == "text labels and markers (packed)") {
            c.kind += ", 200,000";
            cases.push_back(std::move(c));
        }
    // A sheet in the XML form of a little more than a megabyte, the least that is read ahead of its reading.
    for (Case& c : weights::honestCases(100000))
        if (c.kind == "sheet of long numbers (XML)") {
            c.kind += ", 1.2 MB";
            cases.push_back(std::move(c));
        }
    // Sheets whose columns keep their cells in pages of every kind: one-letter texts and numbers between
    // texts at half the table's size (200,000 cells), and numbers another program wrote row by row at a
    // twentieth of it, in one sheet (250,000 cells) or in 40 at a tenth (2,000 cells each).
    for (Case& c : weights::sheetStorageCases(1000000))
        if (c.kind.find("another program") == std::string::npos)
            cases.push_back(std::move(c));
    for (Case& c : weights::sheetStorageCases(100000))
        if (c.kind.find("sheet of another program") != std::string::npos)
            cases.push_back(std::move(c));
    for (Case& c : weights::sheetStorageCases(200000, 40))
        if (c.kind.find("sheets of another program") != std::string::npos)
            cases.push_back(std::move(c));
    // And 2,500 series of one repeated value in the XML form, where what reading takes on its way is
    // given back before they are drawn.
    for (Case& c : weights::honestCases(20000000))
        if (c.kind == "many series of repeated values (XML)") {
            c.kind += ", 2,500 series";
            cases.push_back(std::move(c));
        }
    for (const Case& c : cases)
        expectChargedAtLeastThePeak(c, true);
}

// Parts no writer of ours writes are charged at least what opening them takes: the numbers of a sheet's
// XML in rows going up the sheet, or in no order (not in a run of numbers of its column), a sheet in UTF-16
// of long runs of blanks (the text it decodes to held whole while it is read), a chart in
// the XML form of 400,000 points whose own x goes back and forth between short numbers (drawing it takes
// more than reading it did, its painting's room just doubled), and sheets of 100,000 row formats, hidden
// rows or row heights, or of values, fonts and button texts of a million characters, each read by either
// reader.
TEST_F(PartWeights, CraftedPartsAreChargedAtLeastWhatTheyTake)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    const int N = 400000;
    std::vector<Case> cases {
        { "numbers of rows going up (XML)",
            [=](std::deque<chart::ChartModel>&, std::deque<grid::SheetModel>&) {
                QByteArray xml
                    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexSheet version=\"1\" maxCols=\"4\" "
                      "maxRows=\"200000\">";
                for (int col = 1; col <= 4; ++col)
                    for (int row = N / 4; row >= 1; --row)
                        xml += "<Cell col=\"" + QByteArray::number(col) + "\" row=\""
                            + QByteArray::number(row) + "\" text=\""
                            + QByteArray::number(double(row % 9973) / 8.0) + "\"/>";
                xml += "</OrvexSheet>";
                return std::vector<project::SavedWindow> { { "0", "Sheet", xml, {}, {}, nullptr } };
            } },
        { "numbers in rows of no order (XML)",
            [=](std::deque<chart::ChartModel>&, std::deque<grid::SheetModel>&) {
                QByteArray xml
                    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexSheet version=\"1\" maxCols=\"4\" "
                      "maxRows=\"200000\">";
                for (int col = 1; col <= 4; ++col)
                    for (int k = 0; k < N / 4; ++k) {
                        const int row = int(qint64(k) * 7919 % (N / 4)) + 1;
                        xml += "<Cell col=\"" + QByteArray::number(col) + "\" row=\""
                            + QByteArray::number(row) + "\" text=\""
                            + QByteArray::number(double(row % 9973) / 8.0) + "\"/>";
                    }
                xml += "</OrvexSheet>";
                return std::vector<project::SavedWindow> { { "0", "Sheet", xml, {}, {}, nullptr } };
            } },
        // Decoded and held whole while it is read, though its cells are few: 16 MB of blanks between them.
        { "a sheet of few cells between long runs of blanks, in UTF-16 (XML)",
            [=](std::deque<chart::ChartModel>&, std::deque<grid::SheetModel>&) {
                grid::SheetModel few;
                for (int r = 1; r <= 8; ++r)
                    few.setText(1, r, QStringLiteral("Lot %1").arg(r));
                QByteArray xml = few.save();
                xml.replace("/><", "/>" + QByteArray(N, ' ') + "<");
                return std::vector<project::SavedWindow> { { "0", "Sheet", weights::inUtf16(xml), {}, {},
                    nullptr } };
            } },
        { "own x back and forth between short numbers (XML)",
            [=](std::deque<chart::ChartModel>&, std::deque<grid::SheetModel>&) {
                chart::ChartModel m
                    = weights::seriesChart(chart::ChartType::Plot, 1, N, weights::OwnX::BackAndForth, true);
                return std::vector<project::SavedWindow> { { "1", "Chart", {}, m.save(), {}, nullptr } };
            } },
    };
    for (Case& c : weights::craftedSheetCases(100000, 1000000))
        cases.push_back(std::move(c));
    // Text labels by the million, as no writer of ours writes them: empty, each read into the room of its
    // point alone and passed over as the window draws, or each of a look of its own.
    cases.push_back({ "2,000,000 empty text labels (XML)",
        [](std::deque<chart::ChartModel>&, std::deque<grid::SheetModel>&) {
            return std::vector<project::SavedWindow> { { "1", "Chart", {},
                smallChartWith("<Label/>", 2000000), {}, nullptr } };
        } });
    cases.push_back({ "400,000 text labels each of a look of its own (XML)",
        [](std::deque<chart::ChartModel>&, std::deque<grid::SheetModel>&) {
            QByteArray labels;
            for (int i = 0; i < 400000; ++i)
                labels += "<Label text=\"l\" point=\"" + QByteArray::number(i % 10 + 1) + "\" offset=\""
                    + QByteArray::number(i) + "\"/>";
            return std::vector<project::SavedWindow> { { "1", "Chart", {}, smallChartWith(labels, 1), {},
                nullptr } };
        } });
    for (const Case& c : cases)
        expectChargedAtLeastThePeak(c, false);
}

// A chart whose XML states millions of empty text labels (a 187 KB project of 16,000,000 of them opened at a
// 2.8 GB peak) opens in the room of the labels' points: each label takes 28 bytes (seven numbers of four
// bytes: its group, series and point, its look and where its texts stand), its drawing passes over it, and
// reading the part takes its bytes three times over at most.
TEST_F(PartWeights, EmptyTextLabelsByTheMillionTakeTheRoomOfTheirPointsAlone)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    constexpr int N = 2000000;
    const QByteArray none = smallChartWith({}, 0);
    const QByteArray labels = smallChartWith("<Label/>", N);
    const QString without = path("no labels.orx"), with = path("empty labels.orx");
    write(without, { { "1", "Chart", {}, none, {}, nullptr } });
    write(with, { { "1", "Chart", {}, labels, {}, nullptr } });
    const Peak alone = openPeak(without);
    const Peak peak = openPeak(with);
    ASSERT_GT(alone.heap, 0);
    EXPECT_LE(peak.heap - alone.heap, N * 28 + 3 * (labels.size() - none.size()))
        << peak.heap << " bytes at the peak, " << alone.heap << " without the labels";
}

// A part that holds what no writer of ours writes, and that would cost more than its bytes say, is refused
// for it by Open at any budget (and by Save), never weighed in part: a sheet whose root carries an
// attribute name of 129 characters ahead of 400,000 texts (the look refuses it; the sheet's own reader
// would read every text), and packed charts whose series' values come after their own x, or whose own x
// comes twice (x going back in one record and not in the other: the walk would weigh one, the reading
// keep the other).
TEST_F(PartWeights, APartHoldingWhatNoWriterWritesIsRefusedNotWeighedInPart)
{
    QByteArray texts = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexSheet version=\"1\" maxCols=\"1\" "
                       "maxRows=\"400000\" "
        + QByteArray(129, 'n') + "=\"1\">";
    for (int r = 1; r <= 400000; ++r)
        texts += "<Cell col=\"1\" row=\"" + QByteArray::number(r) + "\" text=\"Lot " + QByteArray::number(r)
            + "\"/>";
    texts += "</OrvexSheet>";

    using namespace packedchart;
    constexpr quint32 n = 100000;
    std::vector<double> goingBack(n), ascending(n), ys(n);
    for (quint32 i = 0; i < n; ++i) {
        goingBack[i] = double((i * 7919u) % n);
        ascending[i] = double(i);
        ys[i] = double(i % 97) / 4.0;
    }
    const QByteArray xs = seriesRecord('X', 1, 1, n) + rawNumbers(0, goingBack);
    const QByteArray values = seriesRecord('Y', 1, 1, n) + rawNumbers(0, ys);
    const struct {
        const char* what;
        project::SavedWindow window;
        const char* said;
    } cases[] = {
        { "a sheet's attribute name of 129 characters", { "0", "Sheet", texts, {}, {}, nullptr },
            "window \"Sheet\": sheet damaged: an attribute's name longer than 128 characters" },
        { "a chart's values after its own x",
            { "1", "Chart", {}, packedHead() + values + xs + values + "E", {}, nullptr },
            "window \"Chart\": the chart's points are damaged (a series' values twice or after its own x)" },
        { "a chart's own x twice",
            { "1", "Chart", {},
                packedHead() + values + xs + seriesRecord('X', 1, 1, n) + rawNumbers(0, ascending) + "E", {},
                nullptr },
            "window \"Chart\": the chart's points are damaged (a series' own x twice)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written as a hostile author would, entry by entry.
        archive::Archive a;
        ASSERT_TRUE(a.add(project::entryName(c.window, QStringLiteral("W0000000")),
            c.window.kind == u"1" ? c.window.chartOne : c.window.grid));
        const QString p = path(c.what) + QStringLiteral(".orx");
        QFile::remove(p);
        writeFile(p, a.toBytes());
        QString error;
        EXPECT_FALSE(weights::opensWithin(p, qint64(64) << 30, &error));
        EXPECT_EQ(error, QString::fromUtf8(c.said));
        expectOpenRefused(p);
        EXPECT_TRUE(openRefusal().endsWith(QString::fromUtf8(c.said))) << openRefusal().toStdString();
        if (c.window.kind == u"0") {
            EXPECT_FALSE(weights::savesWithin({ c.window }, qint64(64) << 30, &error));
            EXPECT_EQ(error, QString::fromUtf8(c.said));
        }
    }
}

// A sheet given in the packed form inside a part archive (as a tool writes a chart window's grid) whose
// cells alone take more than one project may take is refused by Save for it, as Open refuses the file:
// two million numbers, some 16 MB as the sheet keeps them from 6 MB of packed bytes, where a project may
// take 8 MB.
TEST_F(PartWeights, APackedSheetWhoseCellsPassTheBudgetIsRefusedBySaveAndOpen)
{
    std::deque<chart::ChartModel> charts;
    std::deque<grid::SheetModel> sheets;
    const std::vector<Case> cases = weights::honestCases(2000000);
    const auto c = std::find_if(
        cases.begin(), cases.end(), [](const Case& k) { return k.kind == "chart and packed grid window"; });
    ASSERT_NE(c, cases.end());
    const std::vector<project::SavedWindow> windows = c->make(charts, sheets);
    QString error;
    EXPECT_FALSE(weights::savesWithin(windows, 8 * weights::MB, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("with the window \"Histogram\" the windows take ")))
        << error.toStdString();
    const QString p = path("packed grid.orx");
    write(p, windows);
    EXPECT_FALSE(weights::opensWithin(p, 8 * weights::MB, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("window \"Histogram\": opening the project needs ")))
        << error.toStdString();
}
