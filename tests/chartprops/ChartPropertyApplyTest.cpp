// Apply and OK of the property dialog on chart models: what each chart kind takes from the pages,
// that nothing unedited is written, and that a refused entry writes nothing at all.
#include "TestSupport.h"

#include "chartprops/ChartPropertyApply.h"
#include "chartprops/ChartStyleNames.h"

#include "platform/chart/ChartModel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace chartprops;
using chart::ChartModel;

namespace {

// None of the three colours matches the black and white that aptLoaded() puts in the controls, so
// placing one of them in a control counts as an edit that the apply step has to notice.
constexpr quint32 aptRed = chart::rgb(255, 0, 0);
constexpr quint32 aptGreen = chart::rgb(0, 128, 0);
constexpr quint32 aptBlue = chart::rgb(0, 0, 255);

// A chart with two groups of 14 series of points, labels and fixed bounds, like the built charts.
ChartModel aptChart(int seriesOne = 14, int seriesTwo = 4)
{
    // With the default counts, group 1 runs from 71.5 (series 1, point 1: 70 + 1 + 0.5) to 86.5
    // (series 14, point 5: 70 + 14 + 2.5), and group 2 from 61 to 64. The bound tests compare with
    // exactly these extremes, so changing a formula or a default count means recalculating them.
    ChartModel m;
    m.group(1).setNumSeries(seriesOne);
    m.group(2).setNumSeries(seriesTwo);
    for (int s = 1; s <= seriesOne; ++s) {
        for (int p = 1; p <= 5; ++p) {
            m.group(1).setX(s, p, p);
            m.group(1).setY(s, p, 70 + s + p * 0.5);
        }
        // Size 7 and the star serve as the "not written" signs in the marker tests. The controls
        // of aptLoaded() show Fillcircle instead, so a star found afterwards proves that the shown
        // shape was not simply copied over.
        m.group(1).style(s).symbol.size = 7;
        m.group(1).style(s).symbol.shape = chart::Shape::Star;
    }
    for (int s = 1; s <= seriesTwo; ++s) {
        for (int p = 1; p <= 5; ++p) {
            m.group(2).setX(s, p, p);
            m.group(2).setY(s, p, 60 + s);
        }
    }
    // The label list counts from 0 while groups, series, points and chart labels count from 1. The
    // name of series 2 is therefore read back with value(1).
    m.group(1).seriesLabels() << QStringLiteral("A") << QStringLiteral("B") << QStringLiteral("C");
    for (int k = 1; k <= 3; ++k) {
        chart::ChartLabel l;
        // The first arg() fills %1 and the second %2, and the last percent sign stays as text: k =
        // 2 gives "Slice (2) (20%)". The name carries parentheses of its own, so a rename must
        // tell them from the share at the end.
        l.text = QStringLiteral("Slice (%1) (%2%)").arg(k).arg(k * 10);
        // Label k belongs to series k. The pie test depends on this link when it picks a label and
        // then looks for the slice offset in the style of the same number.
        l.series = k;
        m.addLabel(l);
    }
    // The y axis (2) and the y2 axis (3) start with equal bounds, the same 95 and 65 that
    // aptLoaded() shows. A later difference between the two axes can then come only from the apply
    // step.
    m.setBound(2, ChartModel::Bound::Max, 95);
    m.setBound(2, ChartModel::Bound::Min, 65);
    m.setBound(3, ChartModel::Bound::Max, 95);
    m.setBound(3, ChartModel::Bound::Min, 65);
    m.header().text = QStringLiteral("Head");
    return m;
}

// Controls as a loader might leave them: what they show does not matter, only what changes.
ChartPropertyValues aptLoaded()
{
    // Fields not set here, such as the list positions, the legend swatch and the axis titles, keep
    // the defaults of ChartPropertyValues. Several tests leave a list position alone and expect
    // the first entry of that list to be the one written.
    ChartPropertyValues v;
    v.marker = { QStringLiteral("Fillcircle"), QStringLiteral("7"), chart::Black };
    for (LineEntry& e : v.lines)
        e = { QStringLiteral("Solid"), QStringLiteral("1"), chart::Black };
    for (LineEntry& e : v.axisLines)
        e = { QStringLiteral("Solid"), QStringLiteral("1"), chart::Black };
    for (FontEntry& f : v.fonts)
        f = { QStringLiteral("Arial"), 9 };
    // The bar type text and the preview pattern are two separate fields. They agree here, and the
    // histogram test sets them apart to find out which one is used.
    v.barType = QStringLiteral("100%");
    v.barPreviewPattern = chart::FillPattern::Solid;
    // Entry 0 is the y maximum and entry 2 the y minimum. The refusal test relies on this when it
    // types 60 into entry 0 to get below the 65 of entry 2.
    v.intervals = { QStringLiteral("95"), QStringLiteral("1"), QStringLiteral("65"), QStringLiteral("5") };
    v.autoY = 0;
    v.autoX = 1;
    v.plotAreaColor = v.chartAreaColor = v.outerColor = chart::White;
    v.header = QStringLiteral("Head");
    v.seriesTitle = QStringLiteral("A");
    v.fillName = QStringLiteral("100%");
    v.sliceOffset = QStringLiteral("0");
    v.labelOffset = QStringLiteral("0");
    v.labelAngle = QStringLiteral("None");
    // 1 means the labels are shown, 0 hidden and 2 the grayed state of a mixed set. These are not
    // the numbers of Qt::CheckState, where 1 is the partial state and 2 the checked one.
    v.labelsShown = 1;
    return v;
}

ApplyTarget aptControl(ChartTarget chart, ControlChartKind kind = ControlChartKind::Other)
{
    // A control chart target carries DataChartKind::None, and aptData() likewise fills the control
    // kind with Other, so that just one of the two kinds selects the rules in each target.
    return { chart, DataChartKind::None, kind };
}

ApplyTarget aptData(DataChartKind kind)
{
    return { ChartTarget::DataChart, kind, ControlChartKind::Other };
}

chart::SeriesStyle aptStyle(const ChartModel& m, int g, int s)
{
    // The style is returned by value, so a result kept from before an apply is a snapshot that
    // later writes to the model cannot change.
    return m.group(g).style(s);
}

// Ten control kinds on two charts each plus twelve data kinds give 32 targets. The lists are
// written out by hand, so a new enum value is not covered until it is added here.
std::vector<ApplyTarget> aptEveryTarget()
{
    std::vector<ApplyTarget> all;
    for (ControlChartKind k : { ControlChartKind::Other, ControlChartKind::XbarR, ControlChartKind::XMR,
             ControlChartKind::XbarS, ControlChartKind::Np, ControlChartKind::P, ControlChartKind::U,
             ControlChartKind::EWMA, ControlChartKind::MA, ControlChartKind::CUSUM }) {
        all.push_back(aptControl(ChartTarget::ChartOne, k));
        all.push_back(aptControl(ChartTarget::ChartTwo, k));
    }
    for (DataChartKind k :
        { DataChartKind::Scatter, DataChartKind::Pareto, DataChartKind::Run, DataChartKind::Capability,
            DataChartKind::Histogram, DataChartKind::BoxPlot, DataChartKind::Bar, DataChartKind::MultiSeries,
            DataChartKind::Radar, DataChartKind::Regression, DataChartKind::Oneway, DataChartKind::Pie })
        all.push_back(aptData(k));
    return all;
}

} // namespace

TEST(ChartStyleNames, TablesHoldTheirNamesAndCodesInTestOrder)
{
    const std::vector<std::pair<QString, int>> shapes { { "Box", 11 }, { "Diamond", 15 },
        { "Filldiamond", 5 }, { "Invertri", 16 }, { "Fillinvertri", 12 }, { "Tri", 14 }, { "Filltri", 4 },
        { "Star", 6 }, { "Fillbox", 3 }, { "Fillcircle", 2 }, { "Circle", 10 }, { "Cross", 9 } };
    // The sizes are asserted before the loop because a shorter table would otherwise be read past
    // its end. The same guard stands before the line and fill loops.
    ASSERT_EQ(MarkerShapeCodes().size(), shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(MarkerShapeCodes()[i].name), shapes[i].first);
        EXPECT_EQ(MarkerShapeCodes()[i].code, shapes[i].second);
        // The shape table is checked from code to name, the line table from name to code, and the
        // fill table in both directions.
        EXPECT_EQ(markerShapeName(shapes[i].second), shapes[i].first);
    }
    // The last line name is a lower case "none", whereas the fill table spells it "None". Lookups
    // respect case, so the two spellings cannot stand in for each other.
    const std::vector<std::pair<QString, int>> lines { { "Solid", 2 }, { "Shortdash", 5 }, { "Lsldash", 6 },
        { "Longdash", 3 }, { "Dot", 4 }, { "none", 1 } };
    ASSERT_EQ(LinePatternCodes().size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(LinePatternCodes()[i].name), lines[i].first);
        EXPECT_EQ(linePatternCode(lines[i].first), lines[i].second);
    }
    const std::vector<std::pair<QString, int>> fills { { "100%", 2 }, { "25%", 3 }, { "50%", 4 },
        { "75%", 5 }, { "Crossline", 13 }, { "Horizontal", 16 }, { "Vertical", 17 }, { "None", 1 } };
    ASSERT_EQ(FillPatternCodes().size(), fills.size());
    for (size_t i = 0; i < fills.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(FillPatternCodes()[i].name), fills[i].first);
        EXPECT_EQ(fillPatternCode(fills[i].first), fills[i].second);
        EXPECT_EQ(fillPatternName(fills[i].second), fills[i].first);
    }
}

TEST(ChartStyleNames, LookupsAreExactAndOnlyTheFillTextIsTrimmed)
{
    // Blanks around a fill name are dropped before the lookup, so this finds "50%" and its code 4.
    // The shape lookup in the next check fails over a single trailing blank.
    EXPECT_EQ(fillPatternCode(QStringLiteral("  50%  ")), 4);
    EXPECT_EQ(markerShapeCode(QStringLiteral("Box ")), std::nullopt);
    EXPECT_EQ(markerShapeCode(QStringLiteral("box")), std::nullopt);
    EXPECT_EQ(linePatternCode(QStringLiteral("None")), std::nullopt);
    EXPECT_EQ(fillPatternCode(QStringLiteral("none")), std::nullopt);
    EXPECT_EQ(fillPatternCode(QString()), std::nullopt);
    // A shape can exist in the chart model without having a name in the table. That is how the
    // shape picker comes to have no selection, the case the unmatched key test builds on.
    EXPECT_EQ(markerShapeName(chart::Shape::VerticalLine), std::nullopt);
}

// The controls disagree with the model in places, for instance Fillcircle against the star of
// group 1. Passing the same values as loaded and as current must still write nothing, which holds
// only if the apply step compares the two sets of values and not the controls with the model.
TEST(ChartPropertyApply, OkWithoutEditsLeavesEveryKindOfChartUnchanged)
{
    for (const ApplyTarget& t : aptEveryTarget()) {
        ChartModel m = aptChart();
        // Comparing the saved bytes covers whatever the model stores, including settings that no
        // other test looks at. The numbers in the failure message identify the target by its enum
        // values.
        const QByteArray before = m.save();
        const ApplyOutcome out = applyChartProperties(m, t, aptLoaded(), aptLoaded());
        EXPECT_TRUE(out.accepted);
        EXPECT_EQ(m.save(), before) << int(t.chart) << " " << int(t.dataKind) << " " << int(t.controlKind);
    }
}

TEST(ChartPropertyApply, UnmatchedShapeKeyWritesNoShapeButTheRest)
{
    // A picker left without a selection (a code no name stands for) gives an empty key.
    ChartModel m = aptChart();
    m.group(1).style(4).symbol.shape = chart::Shape::VerticalLine;
    ChartPropertyValues was = aptLoaded();
    // The key is cleared before the copy is made, so it is empty in both sets and the size is the
    // only edit. The size must go in while the shape the picker cannot name stays.
    was.marker.shapeKey.clear();
    ChartPropertyValues now = was;
    now.marker.sizeText = QStringLiteral("9");
    applyChartProperties(m, aptControl(ChartTarget::ChartOne), was, now);
    EXPECT_EQ(aptStyle(m, 1, 4).symbol.shape, chart::Shape::VerticalLine);
    EXPECT_EQ(aptStyle(m, 1, 4).symbol.size, 9);
}

// On chart one the statistic is series 4, with series 5 and 6 as rings around it, and series 7 to
// 9 repeat that pattern. Rings are drawn larger than the marker they surround: a typed 9 gives 9 +
// 4 = 13 and 9 + 2 = 11.
TEST(ChartPropertyApply, ChartOneStatisticMarkerRingsAndLimits)
{
    ChartModel m = aptChart();
    ChartPropertyValues now = aptLoaded();
    now.marker = { QStringLiteral("Box"), QStringLiteral("9"), aptBlue };
    now.lines[LineIndex::Series] = { QStringLiteral("Dot"), QStringLiteral("2"), aptGreen };
    now.lines[LineIndex::Limits] = { QStringLiteral("none"), QStringLiteral("3"), aptRed };
    ASSERT_TRUE(applyChartProperties(m, aptControl(ChartTarget::ChartOne), aptLoaded(), now).accepted);

    // Sizes 9, 13, 11, 9, 13, 11 on series 4 to 9: the worked example of the rings.
    const int sizes[] = { 9, 13, 11, 9, 13, 11 };
    for (int s = 4; s <= 9; ++s)
        EXPECT_EQ(aptStyle(m, 1, s).symbol.size, sizes[s - 4]) << s;
    EXPECT_EQ(aptStyle(m, 1, 4).symbol.shape, chart::Shape::Box);
    EXPECT_EQ(aptStyle(m, 1, 7).symbol.shape, chart::Shape::Box);
    // Ring series take only a size from the marker frame. Their own shape, the star from
    // aptChart(), has to survive.
    EXPECT_EQ(aptStyle(m, 1, 5).symbol.shape, chart::Shape::Star);
    EXPECT_EQ(aptStyle(m, 1, 4).symbol.color, aptBlue);
    // Series 7 takes the chosen shape but not the chosen blue. Its red does not come from the
    // limits frame, which happens to be red here too: the CUSUM test finds red on series 12 with
    // the limits left unedited.
    EXPECT_EQ(aptStyle(m, 1, 7).symbol.color, aptRed);
    EXPECT_EQ(aptStyle(m, 1, 4).line, (chart::LineStyle { chart::LinePattern::Dot, 2, aptGreen }));
    for (int s : { 1, 2 })
        EXPECT_EQ(aptStyle(m, 1, s).line, (chart::LineStyle { chart::LinePattern::None, 3, aptRed }));
    EXPECT_EQ(aptStyle(m, 1, 10).symbol.size, 7); // nothing beyond the rings
}

// Markers and lines have separate lists. Only the marker list is moved here, so the marker goes to
// the second statistic, while the line edit still lands on series 4, the first entry of the line
// list.
TEST(ChartPropertyApply, CusumListsChooseTheStatistic)
{
    ChartModel m = aptChart();
    ChartPropertyValues was = aptLoaded();
    ChartPropertyValues now = was;
    now.seriesPosition = 1; // C-: markers to 10, 12, 13, 14
    now.marker = { QStringLiteral("Tri"), QStringLiteral("9"), aptBlue };
    now.lines[LineIndex::Series] = { QStringLiteral("Dot"), QStringLiteral("2"), aptGreen };
    applyChartProperties(m, aptControl(ChartTarget::ChartOne, ControlChartKind::CUSUM), was, now);
    EXPECT_EQ(aptStyle(m, 1, 10).symbol, (chart::SymbolStyle { chart::Shape::Triangle, 9, aptBlue }));
    EXPECT_EQ(aptStyle(m, 1, 12).symbol, (chart::SymbolStyle { chart::Shape::Triangle, 9, aptRed }));
    // The ring rule is the same as for the first statistic: 9 + 4 = 13 on series 13 and 9 + 2 = 11
    // on series 14.
    EXPECT_EQ(aptStyle(m, 1, 13).symbol.size, 13);
    EXPECT_EQ(aptStyle(m, 1, 14).symbol.size, 11);
    EXPECT_EQ(aptStyle(m, 1, 4).symbol.shape, chart::Shape::Star);
    // The rings of the statistic that was not chosen keep their size of 7, so moving the list may
    // not resize both sets.
    EXPECT_EQ(aptStyle(m, 1, 5).symbol.size, 7);
    EXPECT_EQ(aptStyle(m, 1, 4).line, (chart::LineStyle { chart::LinePattern::Dot, 2, aptGreen }));
    EXPECT_EQ(aptStyle(m, 1, 10).line.pattern, chart::LinePattern::Solid);
}

// Here series 5 and 6 keep their 7, whereas chart one would resize them with the marker. Series 8
// and 9 still follow the typed size, so the exception covers only the first pair of rings.
TEST(ChartPropertyApply, ChartTwoEwmaKeepsRuleRingSizes)
{
    ChartModel m = aptChart();
    ChartPropertyValues now = aptLoaded();
    now.marker.sizeText = QStringLiteral("12.5");
    applyChartProperties(m, aptControl(ChartTarget::ChartTwo, ControlChartKind::EWMA), aptLoaded(), now);
    EXPECT_EQ(aptStyle(m, 1, 5).symbol.size, 7);
    EXPECT_EQ(aptStyle(m, 1, 6).symbol.size, 7);
    // 12.5 and 16.5 are drawn in whole pixels, half to even.
    EXPECT_EQ(aptStyle(m, 1, 4).symbol.size, 12);
    EXPECT_EQ(aptStyle(m, 1, 8).symbol.size, 16);
    // The ring size 12.5 + 2 = 14.5 also goes to the even neighbour, 14. Rounding halves up would
    // give 13, 17 and 15 for the three sizes checked here.
    EXPECT_EQ(aptStyle(m, 1, 9).symbol.size, 14);
}

// The limits go to series 1 and 2 and the centre line to series 3 of group 1 for every row. The
// rows differ in whether group 2 also gets the limits, and in whether the zone lines are series 10
// and 11 of group 1, series 3 and 4 of group 2, or not written.
TEST(ChartPropertyApply, ControlLinesGoWhereEachKindDrawsThem)
{
    struct Case {
        ChartTarget chart;
        ControlChartKind kind;
        bool limitsInGroupTwo;
        int zoneGroup; // 0: the zone frame is written nowhere
    };
    const Case cases[] = {
        { ChartTarget::ChartOne, ControlChartKind::XbarR, false, 1 },
        { ChartTarget::ChartOne, ControlChartKind::Np, false, 1 },
        { ChartTarget::ChartOne, ControlChartKind::CUSUM, false, 0 },
        { ChartTarget::ChartTwo, ControlChartKind::P, true, 2 },
        { ChartTarget::ChartTwo, ControlChartKind::U, true, 2 },
        { ChartTarget::ChartTwo, ControlChartKind::EWMA, true, 0 },
        { ChartTarget::ChartTwo, ControlChartKind::MA, true, 0 },
        { ChartTarget::ChartTwo, ControlChartKind::XbarS, true, 0 },
        { ChartTarget::ChartTwo, ControlChartKind::XbarR, false, 0 },
    };
    const chart::LineStyle limit { chart::LinePattern::LongDash, 3, aptRed };
    const chart::LineStyle center { chart::LinePattern::ShortDash, 2, aptGreen };
    // The three frames differ from one another in pattern, width and colour, so a line that
    // received the wrong frame fails the comparison on each of the three parts.
    const chart::LineStyle zone { chart::LinePattern::Dot, 4, aptBlue };
    for (const Case& c : cases) {
        ChartModel m = aptChart();
        const chart::SeriesStyle untouched = aptStyle(m, 2, 1);
        ChartPropertyValues now = aptLoaded();
        now.lines[LineIndex::Limits] = { QStringLiteral("Longdash"), QStringLiteral("3"), aptRed };
        now.lines[LineIndex::Center] = { QStringLiteral("Shortdash"), QStringLiteral("2"), aptGreen };
        now.lines[LineIndex::Zone] = { QStringLiteral("Dot"), QStringLiteral("4"), aptBlue };
        applyChartProperties(m, aptControl(c.chart, c.kind), aptLoaded(), now);
        const QString what = QStringLiteral("%1/%2").arg(int(c.chart)).arg(int(c.kind));
        EXPECT_EQ(aptStyle(m, 1, 1).line, limit) << what.toStdString();
        EXPECT_EQ(aptStyle(m, 1, 2).line, limit) << what.toStdString();
        EXPECT_EQ(aptStyle(m, 1, 3).line, center) << what.toStdString();
        if (c.limitsInGroupTwo) {
            // The pattern of the varying limits stays the builder's; width and colour follow the frame.
            EXPECT_EQ(aptStyle(m, 2, 1).line, (chart::LineStyle { untouched.line.pattern, 3, aptRed }));
        } else {
            EXPECT_EQ(aptStyle(m, 2, 1).line, untouched.line) << what.toStdString();
        }
        // Where no zone is expected, the comparison is with a freshly built chart. On a CUSUM
        // chart series 10 carries the second statistic, so a zone style written there would
        // overwrite its line.
        const chart::LineStyle zoneOne = c.zoneGroup == 1 ? zone : aptChart().group(1).style(10).line;
        EXPECT_EQ(aptStyle(m, 1, 10).line, zoneOne) << what.toStdString();
        EXPECT_EQ(aptStyle(m, 1, 11).line, c.zoneGroup == 1 ? zone : aptChart().group(1).style(11).line);
        EXPECT_EQ(aptStyle(m, 2, 3).line, c.zoneGroup == 2 ? zone : aptChart().group(2).style(3).line);
        EXPECT_EQ(aptStyle(m, 2, 4).line, c.zoneGroup == 2 ? zone : aptChart().group(2).style(4).line);
    }
}

// Each row is checked against both groups and six series, so the test catches styles written to
// the wrong place as well as missing ones. The marker, line and bar edits are made for every kind,
// and a kind without a matching target must ignore them.
TEST(ChartPropertyApply, DataChartSeriesGoToEachKindsStyles)
{
    struct Case {
        DataChartKind kind;
        // Groups and series count from 1, so a 0, 0 pair matches nothing in the loops below and
        // means that this part is not written.
        int markerGroup, markerSeries; // 0: no marker written
        int lineGroup, lineSeries;
        int fillGroup, fillSeries;
    };
    const Case cases[] = {
        { DataChartKind::Scatter, 1, 1, 1, 2, 0, 0 },
        { DataChartKind::Pareto, 2, 1, 2, 1, 1, 1 },
        { DataChartKind::Run, 2, 1, 2, 1, 0, 0 },
        { DataChartKind::Capability, 2, 5, 2, 1, 1, 1 },
        { DataChartKind::Regression, 1, 1, 0, 0, 0, 0 },
        { DataChartKind::Oneway, 1, 1, 1, 1, 0, 0 },
    };
    for (const Case& c : cases) {
        const ChartModel before = aptChart();
        ChartModel m = before;
        ChartPropertyValues now = aptLoaded();
        now.marker = { QStringLiteral("Cross"), QStringLiteral("12"), aptBlue };
        now.lines[LineIndex::Series] = { QStringLiteral("Dot"), QStringLiteral("3"), aptGreen };
        // The blanks are deliberate: the fill name is trimmed, so this must arrive as Percent50.
        now.barType = QStringLiteral(" 50% ");
        now.barColor = aptRed;
        applyChartProperties(m, aptData(c.kind), aptLoaded(), now);
        const std::string what = std::to_string(int(c.kind));
        for (int g = 1; g <= 2; ++g) {
            // The loop reads styles beyond the four series that group 2 has by default. It has to,
            // since the capability marker belongs to series 5 of that group.
            for (int s = 1; s <= 6; ++s) {
                const chart::SeriesStyle got = aptStyle(m, g, s);
                const chart::SeriesStyle old = aptStyle(before, g, s);
                const bool marker = g == c.markerGroup && s == c.markerSeries;
                const chart::SymbolStyle wantSymbol
                    = marker ? chart::SymbolStyle { chart::Shape::Cross, 12, aptBlue } : old.symbol;
                EXPECT_EQ(got.symbol, wantSymbol) << what << " " << g << "," << s;
                const bool line = g == c.lineGroup && s == c.lineSeries;
                // The capability chart's limit lines (2, 3 of group 2) take width and colour, not the
                // pattern.
                const bool specLine = c.kind == DataChartKind::Capability && g == 2 && (s == 2 || s == 3);
                chart::LineStyle want = old.line;
                if (line)
                    want = { chart::LinePattern::Dot, 3, aptGreen };
                else if (specLine)
                    want = { old.line.pattern, 3, aptGreen };
                EXPECT_EQ(got.line, want) << what << " " << g << "," << s;
                const bool fill = g == c.fillGroup && s == c.fillSeries;
                const chart::FillStyle wantFill
                    = fill ? chart::FillStyle { chart::FillPattern::Percent50, aptRed } : old.fill;
                EXPECT_EQ(got.fill, wantFill) << what << " " << g << "," << s;
            }
        }
    }
}

// The same list position leads the two kinds to opposite groups. For the run chart the first entry
// is group 2 and the second group 1; for the oneway chart the first line entry is group 1 and the
// second group 2.
TEST(ChartPropertyApply, RunAndOnewayListsChooseTheGroup)
{
    ChartModel m = aptChart();
    ChartPropertyValues was = aptLoaded();
    ChartPropertyValues now = was;
    now.seriesPosition = 1;
    now.seriesLinePosition = 1;
    now.marker.sizeText = QStringLiteral("11");
    now.lines[LineIndex::Series].widthText = QStringLiteral("4");
    applyChartProperties(m, aptData(DataChartKind::Run), was, now);
    EXPECT_EQ(aptStyle(m, 1, 1).symbol.size, 11);
    EXPECT_EQ(aptStyle(m, 1, 1).line.width, 4);
    // The edit must move to the chosen group and not be written to both, so the line of the group
    // not chosen keeps the width it was built with.
    EXPECT_EQ(aptStyle(m, 2, 1).line.width, aptChart().group(2).style(1).line.width);

    ChartModel o = aptChart();
    applyChartProperties(o, aptData(DataChartKind::Oneway), was, now);
    EXPECT_EQ(aptStyle(o, 2, 1).line.width, 4);
    // The oneway marker ignores its list position: it is still written to group 1 although
    // seriesPosition is 1. Only the line follows its list.
    EXPECT_EQ(aptStyle(o, 1, 1).symbol.size, 11);
    EXPECT_EQ(aptStyle(o, 1, 1).line.width, 1);
}

// The bar type text says 25% while the preview shows Vertical, and the histogram has to store the
// preview's pattern. The box plot spreads one line frame over all series of both groups, hence the
// equal counts of three.
TEST(ChartPropertyApply, HistogramTakesThePreviewPatternAndBoxPlotEverySeries)
{
    ChartModel h = aptChart();
    ChartPropertyValues now = aptLoaded();
    now.barType = QStringLiteral("25%");
    now.barPreviewPattern = chart::FillPattern::Vertical;
    now.barColor = aptGreen;
    applyChartProperties(h, aptData(DataChartKind::Histogram), aptLoaded(), now);
    EXPECT_EQ(aptStyle(h, 1, 1).fill, (chart::FillStyle { chart::FillPattern::Vertical, aptGreen }));

    ChartModel b = aptChart(3, 3);
    ChartPropertyValues line = aptLoaded();
    line.lines[LineIndex::Series] = { QStringLiteral("Dot"), QStringLiteral("2"), aptGreen };
    applyChartProperties(b, aptData(DataChartKind::BoxPlot), aptLoaded(), line);
    for (int g = 1; g <= 2; ++g) {
        for (int s = 1; s <= 3; ++s)
            EXPECT_EQ(aptStyle(b, g, s).line, (chart::LineStyle { chart::LinePattern::Dot, 2, aptGreen }));
    }
}

// One series colour can be edited through two swatches, the line swatch of the series page and the
// legend swatch. List positions count from 0, so positions 1 and 2 write to series 2 and 3. The
// returned values carry the winning colour back to both swatches when they stand for the same
// series.
TEST(ChartPropertyApply, MultiSeriesColourFollowsTheSwatchTheUserChanged)
{
    struct Case {
        int linePos, legendPos, page;
        bool lineEdited, legendEdited;
        quint32 series1, series2, series3; // expected line colours
        quint32 lineSwatch, legendSwatch;
    };
    const quint32 k = chart::Black;
    const Case cases[] = {
        // Both lists on series 1: the changed swatch wins and the other follows.
        { 0, 0, PageIndex::Series, true, false, aptRed, k, k, aptRed, aptRed },
        { 0, 0, PageIndex::XAxis, false, true, aptBlue, k, k, aptBlue, aptBlue },
        { 0, 0, PageIndex::Series, false, true, aptBlue, k, k, aptBlue, aptBlue },
        // Both changed: the page on top decides.
        { 0, 0, PageIndex::Legend, true, true, aptBlue, k, k, aptBlue, aptBlue },
        { 0, 0, PageIndex::Series, true, true, aptRed, k, k, aptRed, aptRed },
        // Different series: each its own swatch.
        { 1, 2, PageIndex::Series, true, true, k, aptRed, aptBlue, aptRed, aptBlue },
        { 1, 1, PageIndex::Series, true, true, k, aptRed, k, aptRed, aptRed },
    };
    for (const Case& c : cases) {
        ChartModel m = aptChart();
        // The line colours are set to black explicitly, so that the rows can expect black for each
        // series no swatch reaches.
        for (int s = 1; s <= 3; ++s)
            m.group(1).style(s).line.color = k;
        ChartPropertyValues was = aptLoaded();
        was.seriesLinePosition = c.linePos;
        was.subListPosition = c.legendPos;
        ChartPropertyValues now = was;
        now.pageOnTop = c.page;
        if (c.lineEdited)
            now.lines[LineIndex::Series].color = aptRed;
        if (c.legendEdited)
            now.seriesColor = aptBlue;
        // In the third row the series page is on top but only the legend swatch changed, and blue
        // still wins. The page on top counts only when both swatches were edited for the same
        // series.
        const ApplyOutcome out = applyChartProperties(m, aptData(DataChartKind::MultiSeries), was, now);
        EXPECT_EQ(aptStyle(m, 1, 1).line.color, c.series1);
        EXPECT_EQ(aptStyle(m, 1, 2).line.color, c.series2);
        EXPECT_EQ(aptStyle(m, 1, 3).line.color, c.series3);
        EXPECT_EQ(out.shown.lines[LineIndex::Series].color, c.lineSwatch);
        EXPECT_EQ(out.shown.seriesColor, c.legendSwatch);
    }
}

// Three list positions act independently: the marker goes to series 3, the legend entries to
// series 2, and the line to series 1 because its list was not moved.
TEST(ChartPropertyApply, MultiSeriesAndBarLegendSettings)
{
    ChartModel m = aptChart();
    ChartPropertyValues was = aptLoaded();
    ChartPropertyValues now = was;
    now.seriesPosition = 2; // marker series 3
    now.subListPosition = 1; // legend series 2
    now.marker = { QStringLiteral("Diamond"), QStringLiteral("8"), aptBlue };
    now.lines[LineIndex::Series] = { QStringLiteral("Longdash"), QStringLiteral("2"), chart::Black };
    now.seriesTitle = QStringLiteral("Line B");
    now.fillName = QStringLiteral(" 25% ");
    now.legendTitle = QStringLiteral("Columns");
    now.fonts[FontIndex::Legend] = { QStringLiteral("Courier"), 8.25, true };
    applyChartProperties(m, aptData(DataChartKind::Radar), was, now);
    EXPECT_EQ(aptStyle(m, 1, 3).symbol, (chart::SymbolStyle { chart::Shape::Diamond, 8, aptBlue }));
    EXPECT_EQ(aptStyle(m, 1, 1).line.pattern, chart::LinePattern::LongDash);
    EXPECT_EQ(aptStyle(m, 1, 2).fill.pattern, chart::FillPattern::Percent25);
    EXPECT_EQ(m.group(1).seriesLabels().value(1), QStringLiteral("Line B"));
    EXPECT_EQ(m.legend().text, QStringLiteral("Columns"));
    EXPECT_EQ(m.legend().font.size, 8.25);
    EXPECT_TRUE(m.legend().font.bold);

    ChartModel bar = aptChart();
    ChartPropertyValues barNow = now;
    // The same values are applied to a bar chart with a new legend colour. The marker and line
    // edits they still carry must have no effect there.
    barNow.seriesColor = aptGreen;
    applyChartProperties(bar, aptData(DataChartKind::Bar), was, barNow);
    // The legend's "Background" of a bar is its fill; its edge keeps its line colour.
    EXPECT_EQ(aptStyle(bar, 1, 2).fill.color, aptGreen);
    EXPECT_EQ(aptStyle(bar, 1, 2).line.color, aptStyle(aptChart(), 1, 2).line.color);
    EXPECT_EQ(aptStyle(bar, 1, 2).fill.pattern, chart::FillPattern::Percent25);
    EXPECT_EQ(aptStyle(bar, 1, 3).symbol, aptStyle(aptChart(), 1, 3).symbol); // the series page is not read
    EXPECT_EQ(bar.group(1).seriesLabels().value(1), QStringLiteral("Line B"));
}

// The share is the last parenthesised part of the label text. "Slice (2) (20%)" becomes "Scrap (B)
// (20%)", so only the text before the share is exchanged.
TEST(ChartPropertyApply, PieRenameKeepsTheShareAndLabelSettingsGoToTheLabelChosen)
{
    ChartModel m = aptChart();
    ChartPropertyValues was = aptLoaded();
    ChartPropertyValues now = was;
    now.subListPosition = 1; // slice 2, whose name holds parentheses itself
    now.seriesTitle = QStringLiteral("Scrap (B)");
    now.seriesColor = aptRed;
    now.fillName = QStringLiteral("Crossline");
    now.labelListPosition = 2; // label 3
    now.sliceOffset = QStringLiteral("12");
    now.labelOffset = QStringLiteral("-7.5");
    now.labelAngle = QStringLiteral("270");
    now.labelsShown = 0;
    now.header = QStringLiteral("Defects");
    now.outerColor = aptGreen;
    ASSERT_TRUE(applyChartProperties(m, aptData(DataChartKind::Pie), was, now).accepted);
    EXPECT_EQ(m.label(2).text, QStringLiteral("Scrap (B) (20%)"));
    EXPECT_EQ(m.group(1).seriesLabels().value(1), QStringLiteral("Scrap (B)"));
    // On a pie the legend swatch goes to the line colour of the slice, unlike the bar chart, where
    // it becomes the fill colour.
    EXPECT_EQ(aptStyle(m, 1, 2).line.color, aptRed);
    EXPECT_EQ(aptStyle(m, 1, 2).fill.pattern, chart::FillPattern::CrossLine);
    // The slice offset is stored in the style of the series that the chosen label belongs to, here
    // slice 3, while the text offset and the rotation are stored in the label itself.
    EXPECT_EQ(aptStyle(m, 1, 3).sliceOffset, 12);
    EXPECT_EQ(m.label(3).offset, -7.5);
    EXPECT_EQ(m.label(3).rotation, chart::TextRotation::Rotate270);
    EXPECT_EQ(m.label(2).rotation, chart::TextRotation::None);
    // Hiding applies to all labels, not just to the one chosen in the label list.
    for (int j = 1; j <= 3; ++j)
        EXPECT_FALSE(m.label(j).isShowing);
    EXPECT_EQ(m.header().text, QStringLiteral("Defects"));
    EXPECT_EQ(m.frame().background, aptGreen);

    // Renamed again: the share stays, the earlier name goes whole.
    ChartPropertyValues again = now;
    again.seriesTitle = QStringLiteral("Rework");
    applyChartProperties(m, aptData(DataChartKind::Pie), now, again);
    // The old text is now "Scrap (B) (20%)". Cutting at the first parenthesis would leave "(B)"
    // behind in the new label.
    EXPECT_EQ(m.label(2).text, QStringLiteral("Rework (20%)"));
}

TEST(ChartPropertyApply, PieGrayedLabelBoxAndUnknownAngleChangeNothing)
{
    ChartModel m = aptChart();
    chart::ChartLabel hidden = m.label(1);
    // One hidden label among three makes the set mixed, which is the state a grayed box stands
    // for. Treating the 2 as "shown" would bring this label back and change the saved bytes.
    hidden.isShowing = false;
    m.setLabel(1, hidden);
    ChartPropertyValues was = aptLoaded();
    ChartPropertyValues now = was;
    now.labelsShown = 2;
    // Angle names are not trimmed, so the leading blank makes this an unknown name and the
    // rotation stays as it was.
    now.labelAngle = QStringLiteral(" 90");
    const QByteArray before = m.save();
    applyChartProperties(m, aptData(DataChartKind::Pie), was, now);
    EXPECT_EQ(m.save(), before);
}

// Axis 1 is x and axis 2 is y. Each edit is read back from the model object it belongs to, and the
// header text is checked last because only its font was edited.
TEST(ChartPropertyApply, AxesLinesFontsTitlesGridAndColours)
{
    ChartModel m = aptChart();
    ChartPropertyValues now = aptLoaded();
    now.axisLines[AxisLineIndex::XLine] = { QStringLiteral("Dot"), QStringLiteral("2"), aptRed };
    now.axisLines[AxisLineIndex::YGrid] = { QStringLiteral("none"), QStringLiteral("1"), aptBlue };
    now.axisLines[AxisLineIndex::XGrid] = { QStringLiteral("Shortdash"), QStringLiteral("1"), chart::Black };
    now.fonts[FontIndex::YAxis] = { QStringLiteral("Times"), 8.25, false, true };
    now.fonts[FontIndex::Header] = { QStringLiteral("Arial"), 14.5, true };
    now.xTitle = QStringLiteral("Sample");
    now.yTitle = QStringLiteral("Width");
    now.plotAreaColor = aptGreen;
    now.footer = QStringLiteral("Line 3");
    applyChartProperties(m, aptData(DataChartKind::Scatter), aptLoaded(), now);
    EXPECT_EQ(m.axis(1).line, (chart::LineStyle { chart::LinePattern::Dot, 2, aptRed }));
    EXPECT_EQ(m.axis(2).gridStyle.pattern, chart::LinePattern::None);
    // Switching a grid off takes two settings: the pattern becomes None and the spacing stops
    // being the default. A visible pattern leaves the spacing at its default, as the x grid shows.
    EXPECT_FALSE(m.axis(2).gridSpacing.isDefault);
    EXPECT_EQ(m.axis(2).gridStyle.color, aptBlue);
    EXPECT_TRUE(m.axis(1).gridSpacing.isDefault);
    EXPECT_EQ(m.axis(1).gridStyle.pattern, chart::LinePattern::ShortDash);
    EXPECT_EQ(m.axis(2).font.size, 8.25);
    EXPECT_TRUE(m.axis(2).font.italic);
    EXPECT_EQ(m.header().font.size, 14.5);
    EXPECT_EQ(m.axis(1).title, QStringLiteral("Sample"));
    EXPECT_EQ(m.axis(2).title, QStringLiteral("Width"));
    EXPECT_EQ(m.chartArea().plotBackground, aptGreen);
    EXPECT_EQ(m.footer().text, QStringLiteral("Line 3"));
    EXPECT_EQ(m.header().text, QStringLiteral("Head"));
}

TEST(ChartPropertyApply, AutoGivesTheBoundsBackToTheData)
{
    ChartModel m = aptChart();
    ChartPropertyValues now = aptLoaded();
    // The boxes still hold 95 and 65, but with Auto ticked they no longer count. The bounds return
    // to default and are calculated from the data again.
    now.autoY = 1;
    applyChartProperties(m, aptControl(ChartTarget::ChartOne), aptLoaded(), now);
    EXPECT_TRUE(m.isDefault(2, ChartModel::Bound::Max));
    EXPECT_TRUE(m.isDefault(2, ChartModel::Bound::Min));
    // Group 1 holds 71.5 .. 86.5 (series 1 to 14 at 70 + s + p/2): the chart's own extremes again.
    EXPECT_EQ(m.bound(2, ChartModel::Bound::Max), 86.5);
    EXPECT_EQ(m.bound(2, ChartModel::Bound::Min), 71.5);
    // The y2 axis carries the limit labels of a control chart: it keeps the y axis' scale.
    EXPECT_EQ(m.bound(3, ChartModel::Bound::Max), 86.5);
    // Group 2 itself goes down to 61, so 71.5 here shows that the y2 axis took over the y axis'
    // scale and was not worked out from its own data.
    EXPECT_EQ(m.bound(3, ChartModel::Bound::Min), 71.5);
    EXPECT_TRUE(m.isDefault(3, ChartModel::Bound::DataMax));
    EXPECT_TRUE(m.isDefault(2, ChartModel::Bound::DataMin));
}

TEST(ChartPropertyApply, TypedBoundsReachYAndY2WithoutTouchingTheDataExtremes)
{
    ChartModel m = aptChart();
    ChartPropertyValues now = aptLoaded();
    // Only the maximum is typed. The minimum keeps its 65, and both values go to y and y2 alike on
    // a control chart.
    now.intervals[IntervalIndex::YMax] = QStringLiteral("100");
    applyChartProperties(m, aptControl(ChartTarget::ChartTwo, ControlChartKind::P), aptLoaded(), now);
    EXPECT_EQ(m.bound(2, ChartModel::Bound::Max), 100);
    EXPECT_EQ(m.bound(2, ChartModel::Bound::Min), 65);
    EXPECT_EQ(m.bound(3, ChartModel::Bound::Max), 100);
    EXPECT_EQ(m.bound(3, ChartModel::Bound::Min), 65);
    // The data extremes are separate from the axis bounds and must stay calculated. Writing the
    // typed 100 there as well would cut their link to the points.
    EXPECT_TRUE(m.isDefault(2, ChartModel::Bound::DataMax));
    EXPECT_TRUE(m.isDefault(3, ChartModel::Bound::DataMin));
    // Group 2 of this chart holds 61 .. 64.
    EXPECT_EQ(m.bound(3, ChartModel::Bound::DataMax), 64);

    // A result chart whose y2 shows (the Pareto chart's percentages) keeps the y2 scale of its own.
    ChartModel d = aptChart();
    applyChartProperties(d, aptData(DataChartKind::Scatter), aptLoaded(), now);
    EXPECT_EQ(d.bound(2, ChartModel::Bound::Max), 100);
    EXPECT_EQ(d.bound(3, ChartModel::Bound::Max), 95);
}

TEST(ChartPropertyApply, BoundChecksLookAtTheirOwnAxisOnly)
{
    // The x boxes hold an impossible pair, but "Auto" of the x axis is ticked: the y bounds still go in.
    ChartModel m = aptChart();
    ChartPropertyValues was = aptLoaded();
    was.intervals[IntervalIndex::XMax] = QStringLiteral("1");
    was.intervals[IntervalIndex::XMin] = QStringLiteral("9");
    ChartPropertyValues now = was;
    // The pair now reads maximum 0 and minimum 9, which would be refused if the x axis were not on
    // Auto. The y pair of 95 and 50 is in order and must not suffer from it.
    now.intervals[IntervalIndex::XMax] = QStringLiteral("0");
    now.intervals[IntervalIndex::YMin] = QStringLiteral("50");
    const ApplyOutcome out = applyChartProperties(m, aptData(DataChartKind::Scatter), was, now);
    EXPECT_TRUE(out.accepted);
    EXPECT_EQ(m.bound(2, ChartModel::Bound::Min), 50);
    EXPECT_TRUE(m.isDefault(1, ChartModel::Bound::Max));
}

// Each row makes a single invalid entry on top of two valid ones. All checks therefore have to
// finish before the first write, or the blue marker or the new header would show up in the saved
// bytes.
TEST(ChartPropertyApply, RefusedEntriesWriteNothingAndSayWhy)
{
    struct Case {
        const char* what;
        std::function<void(ChartPropertyValues&)> edit;
        QString message;
    };
    const Case cases[] = {
        { "empty size", [](ChartPropertyValues& v) { v.marker.sizeText.clear(); }, ApplyNotNumeric },
        { "size with letters", [](ChartPropertyValues& v) { v.marker.sizeText = QStringLiteral("12abc"); },
            ApplyNotNumeric },
        { "negative width", [](ChartPropertyValues& v) { v.lines[2].widthText = QStringLiteral("-1"); },
            ApplyNotNumeric },
        { "huge axis width",
            [](ChartPropertyValues& v) { v.axisLines[0].widthText = QStringLiteral("1E300"); },
            ApplyNotNumeric },
        { "bound text", [](ChartPropertyValues& v) { v.intervals[0] = QStringLiteral("ten"); },
            ApplyNotNumeric },
        { "max below min", [](ChartPropertyValues& v) { v.intervals[0] = QStringLiteral("60"); },
            ApplyImproperBounds },
        { "x max at min",
            [](ChartPropertyValues& v) {
                // Auto of the x axis has to be cleared first, since the x boxes are not checked
                // while it is ticked.
                v.autoX = 0;
                v.intervals[IntervalIndex::XMax] = QStringLiteral("1");
            },
            ApplyImproperBounds },
        { "y bounds the chart cannot draw",
            [](ChartPropertyValues& v) {
                // Both texts are valid numbers and in the right order, so neither the number check
                // nor the order check explains the refusal. The range itself has to be judged, and
                // the message is the one for improper bounds.
                v.intervals[IntervalIndex::YMax] = QStringLiteral("1E300");
                v.intervals[IntervalIndex::YMin] = QStringLiteral("-1E300");
            },
            ApplyImproperBounds },
    };
    for (const Case& c : cases) {
        ChartModel m = aptChart();
        const QByteArray before = m.save();
        ChartPropertyValues now = aptLoaded();
        // Valid edits beside the refused one must not go in either.
        now.marker.color = aptBlue;
        now.header = QStringLiteral("New");
        c.edit(now);
        const ApplyOutcome out = applyChartProperties(m, aptControl(ChartTarget::ChartOne), aptLoaded(), now);
        EXPECT_FALSE(out.accepted) << c.what;
        EXPECT_EQ(out.message, c.message) << c.what;
        EXPECT_EQ(out.title, QStringLiteral("Confirmation Input"));
        EXPECT_EQ(m.save(), before) << c.what;
    }
}

// A radar maximum below the data does not refuse the whole entry. The apply is accepted, the model
// keeps its 95, and the box is handed back with the data maximum, 86.5. The typed minimum of 60
// lies below the lowest value, 71.5, and is written normally.
TEST(ChartPropertyApply, RadarRefusesBoundsInsideTheData)
{
    ChartModel m = aptChart();
    // The model must really be a radar chart as well; the data kind passed to the apply step is
    // set separately.
    m.group(1).setChartType(chart::ChartType::Radar);
    ChartPropertyValues now = aptLoaded();
    now.intervals[IntervalIndex::YMax] = QStringLiteral("80"); // the data reach 86.5
    now.intervals[IntervalIndex::YMin] = QStringLiteral("60");
    now.axisLines[AxisLineIndex::XLine].widthText = QStringLiteral("5"); // no x axis on a radar
    const ApplyOutcome out = applyChartProperties(m, aptData(DataChartKind::Radar), aptLoaded(), now);
    EXPECT_TRUE(out.accepted);
    EXPECT_EQ(m.bound(2, ChartModel::Bound::Max), 95);
    EXPECT_EQ(out.shown.intervals[IntervalIndex::YMax], QStringLiteral("86.5"));
    EXPECT_EQ(m.bound(2, ChartModel::Bound::Min), 60);
    // The typed width of 5 is dropped without a message, so the x axis line keeps the width of 1
    // it started with.
    EXPECT_EQ(m.axis(1).line.width, 1);
}
