// Chart files that a damaged or crafted project could hold: counts the model cannot hold are refused
// with the model unchanged, every text stays writable, sizes stay finite.
#include "ChartHoldingSomething.h"
#include "platform/chart/ChartModel.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace chart;

namespace {

QByteArray chartFile(const QByteArray& body)
{
    return "<OrvexChart version=\"1\">" + body + "</OrvexChart>";
}

void reloadThroughSave(const ChartModel& from, ChartModel& to)
{
    const QByteArray bytes = from.save();
    ASSERT_FALSE(bytes.isEmpty());
    QString error;
    ASSERT_TRUE(to.load(bytes, &error)) << error.toStdString();
}

} // namespace

// Counts of 2,000,000,000 were allocated as stated and aborted the program.
TEST(ChartHostileFile, CountsBeyondWhatTheModelHoldsAreALoadErrorAndChangeNothing)
{
    const QByteArray cases[] = {
        chartFile("<Group number=\"1\" numSeries=\"2000000000\"/>"),
        chartFile("<Group number=\"1\" numSeries=\"-1\"/>"),
        chartFile("<Group number=\"1\" numSeries=\"1\"><Style number=\"2000000000\"/></Group>"),
        chartFile("<Group number=\"2\" numSeries=\"1\"><Series number=\"1\" points=\"2000000000\"><Y>1 2</Y>"
                  "</Series></Group>"),
        // A count the file does not hold: five points stated, two written.
        chartFile("<Group number=\"1\" numSeries=\"1\"><Series number=\"1\" points=\"5\"><X>1 2</X><Y>1 2</Y>"
                  "</Series></Group>"),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        ChartModel m = chartHoldingSomething();
        const ChartModel before = m;
        QString error;
        EXPECT_FALSE(m.load(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(m == before);
        EXPECT_EQ(m.header().text, QStringLiteral("before"));
    }

    // The largest counts a group holds still load.
    ChartModel m;
    ASSERT_TRUE(m.load(chartFile("<Group number=\"1\" numSeries=\"10000\"><Style number=\"10000\"/>"
                                 "<Series number=\"10000\" points=\"3\"><Y>1 nan inf</Y></Series></Group>")));
    EXPECT_EQ(m.group(1).numSeries(), ChartGroup::MaxSeries);
    EXPECT_EQ(m.group(1).numPoints(ChartGroup::MaxSeries), 3);
    EXPECT_EQ(m.group(1).y(ChartGroup::MaxSeries, 1), 1);
    EXPECT_EQ(m.group(1).y(ChartGroup::MaxSeries, 2), HoleValue); // no finite number: a hole
    EXPECT_EQ(m.group(1).y(ChartGroup::MaxSeries, 3), HoleValue);

    // The model's own setters cut at the same counts.
    ChartGroup g;
    g.setNumSeries(2000000000);
    EXPECT_EQ(g.numSeries(), ChartGroup::MaxSeries);
    g.setY(1, 2000000000, 1.0);
    EXPECT_EQ(g.numPoints(1), 0);
}

// "+2AA-" is UTF-7 for a lone surrogate; such a header once made save() write a broken file.
TEST(ChartHostileFile, LoneSurrogatesNeverReachASavedFile)
{
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-7\"?><OrvexChart version=\"1\">"
                             "<Header text=\"head+2AA-\"><Font name=\"F+2AA-\"/></Header>"
                             "<Axis number=\"1\" title=\"t+2AA-\"><ValueLabel value=\"1\" text=\"v+2AA-\"/></Axis>"
                             "<Group number=\"1\" numSeries=\"0\"><SeriesLabel text=\"s+2AA-\"/></Group>"
                             "<Label name=\"n\" text=\"l+2AA-\"/><Marker key=\"k+2AA-\"/></OrvexChart>";
    ChartModel m;
    QString error;
    ASSERT_TRUE(m.load(bytes, &error)) << error.toStdString();
    const QChar r(QChar::ReplacementCharacter);
    EXPECT_EQ(m.header().text, QStringLiteral("head") + r);
    EXPECT_EQ(m.header().font.name, QStringLiteral("F") + r);
    EXPECT_EQ(m.group(1).seriesLabels(), QStringList { QStringLiteral("s") + r });

    ChartModel again;
    reloadThroughSave(m, again);
    EXPECT_TRUE(again == m);

    // Set in memory, every free text is written in a form that reads back.
    ChartModel mem;
    const QString bad = QStringLiteral("a") + QChar(0xD800);
    mem.header().text = bad;
    mem.axis(2).title = bad;
    ChartLabel label;
    label.text = bad;
    mem.addLabel(label);
    ChartModel back;
    reloadThroughSave(mem, back);
    EXPECT_EQ(back.header().text, QStringLiteral("a") + r);
    EXPECT_EQ(back.axis(2).title, QStringLiteral("a") + r);
}

TEST(ChartHostileFile, WidthsAndSizesThatAreNoFiniteNumberAreRefusedAndHugeOnesClamped)
{
    ChartModel m;
    ASSERT_TRUE(m.load(chartFile("<Frame borderWidth=\"nan\"/><ChartArea borderWidth=\"1e300\"/>"
                                 "<Header><Font size=\"inf\"/></Header><Footer><Font size=\"1e300\"/></Footer>"
                                 "<Axis number=\"1\"><AxisLine width=\"-inf\"/><GridLine width=\"1e300\"/>"
                                 "<Bound name=\"Max\" value=\"nan\" isDefault=\"0\"/></Axis>"
                                 "<Group number=\"1\" numSeries=\"1\"><Style number=\"1\"><Symbol size=\"2147483647\"/>"
                                 "</Style></Group>")));
    const ChartModel fresh;
    EXPECT_EQ(m.frame().borderWidth, fresh.frame().borderWidth);
    EXPECT_LE(m.chartArea().borderWidth, 100);
    EXPECT_EQ(m.header().font.size, fresh.header().font.size);
    EXPECT_LE(m.footer().font.size, 1000);
    EXPECT_EQ(m.axis(1).line.width, fresh.axis(1).line.width);
    EXPECT_LE(m.axis(1).gridStyle.width, 100);
    EXPECT_TRUE(std::isfinite(m.axis(1).max.value));
    EXPECT_LE(m.group(1).style(1).symbol.size, 1000);
}

TEST(ChartHostileFile, FuzzSeedsAndReproducersLoadOrAreRefused)
{
    const QDir seeds(QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/seeds/chart"));
    const QStringList names = seeds.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile f(seeds.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ChartModel m;
        m.footer().text = QStringLiteral("before");
        QString error;
        if (!m.load(f.readAll(), &error)) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(m.footer().text, QStringLiteral("before"));
            continue;
        }
        ChartModel again;
        reloadThroughSave(m, again);
        EXPECT_TRUE(again == m);
        // The packed form, as project files keep a chart, reads back the same chart too.
        const QByteArray packed = m.savePacked();
        ChartModel fromPacked;
        ASSERT_TRUE(fromPacked.load(packed, &error)) << error.toStdString();
        EXPECT_TRUE(fromPacked == m);
        EXPECT_EQ(fromPacked.savePacked(), packed);
    }
}
