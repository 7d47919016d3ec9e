// Apply and OK through the dialog on the charts of the analyses: normality, regression, one-way and
// two-way analysis of variance, capability. OK without an edit leaves each as it was; edits reach the
// series each kind writes; a typed y scale reaches the group on the hidden y2 too.
#include "AnalysisChartFixture.h"

#include "ChartPixels.h"

#include "analysis/RunCpkNpDialogs.h"
#include "analysis/SelectionDialogs.h"
#include "analysis/TestDialogs.h"
#include "chartprops/ChartPropertyApplyValues.h"
#include "chartprops/ChartPropertyFormTables.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

using namespace chartprops;
using namespace chartprops::testing;

// Builds an analysis chart, drives its property dialog and compares the chart's model before and
// after. Each test gets its window from a builder of the base fixture, hands its edits as a step
// to okWith, and reads the model once the dialog is done. A reference to the model stays live
// across the dialog, so old state has to be copied beforehand, as single styles or as saved bytes.
// Tests that build several charts return to the worksheet and clear it before each one.
class ChartPropertyApplyAnalysis : public AnalysisChartFixture {
public:
    // OK pressed on the chart with what step set; the dialog must close.
    void okWith(analysis::DataChart* w, const std::function<void(ChartPropertyForm&)>& step)
    {
        // The right click has to come first, as it settles which chart the dialog opens for. The
        // step runs before OK is pressed, so it must leave the form open.
        rightClick(w->DataChartView());
        openProperties([&](ChartPropertyForm& f) {
            step(f);
            f.CmdOk->click();
            EXPECT_TRUE(f.unloading());
        });
    }
    static void pickLine(QComboBox* picker, const char* key)
    {
        // selectedKey reads the current item, so each item is made current in turn and the loop
        // stops with the match chosen. Without a match the last item stays chosen, and the test is
        // marked failed but runs on.
        for (int i = 0; i < picker->count(); ++i) {
            picker->setCurrentIndex(i);
            if (selectedKey(picker) == QLatin1String(key))
                return;
        }
        ADD_FAILURE() << "no item " << key;
    }
};

TEST_F(ChartPropertyApplyAnalysis, OkWithoutEditsLeavesEachAnalysisChart)
{
    using Build = analysis::DataChart* (ChartPropertyApplyAnalysis::*)();
    // Pointers to members of the base fixture convert to pointers to members of this class, so one
    // table holds all five builders.
    const std::pair<const char*, Build> builds[] = {
        { "normality", &ChartPropertyApplyAnalysis::buildNormality },
        { "regression", &ChartPropertyApplyAnalysis::buildRegression },
        { "one-way", &ChartPropertyApplyAnalysis::buildOneway },
        { "two-way", &ChartPropertyApplyAnalysis::buildTwoway },
        { "capability", &ChartPropertyApplyAnalysis::buildCapability },
    };
    QList<analysis::DataChart*> seen;
    for (const auto& [name, build] : builds) {
        activateWorksheet();
        // Four columns by 40 rows cover the largest sets written, three columns for two-way and 30
        // rows for capability, so no leftover cell joins the next analysis.
        sheet().clearRange(1, 1, 4, 40);
        analysis::DataChart* w = (this->*build)();
        ASSERT_NE(w, nullptr) << name;
        // A tool that opened nothing could hand back the window of an earlier round, and the
        // comparison below would then pass on the wrong chart.
        EXPECT_FALSE(seen.contains(w)) << name << ": no new window";
        seen << w;
        const QByteArray before = w->DataChartView()->model().save();
        okWith(w, [](ChartPropertyForm&) {});
        EXPECT_EQ(w->DataChartView()->model().save(), before) << name;
    }
}

TEST_F(ChartPropertyApplyAnalysis, CapabilityLineGoesToTheCurveAndTheSpecificationLines)
{
    analysis::DataChart* w = buildCapability();
    ASSERT_NE(w, nullptr);
    const chart::ChartModel& m = w->DataChartView()->model();
    // Styles 4 and 6 are lines the edited frame must leave alone; they are taken by value, since m
    // shows the new state after OK.
    const chart::SeriesStyle centre = m.group(2).style(4);
    const chart::SeriesStyle mean = m.group(2).style(6);
    const int specPattern = m.group(2).style(2).line.pattern;
    okWith(w, [](ChartPropertyForm& f) {
        pickLine(f.ComboLine[0], "Lsldash");
        f.LineSize[0]->setCurrentText(QStringLiteral("3"));
        f.LineBackColor[0]->setColor(chart::rgb(128, 0, 128));
    });
    EXPECT_EQ(m.group(2).style(1).line,
        (chart::LineStyle { chart::LinePattern::LongShortLongDash, 3, chart::rgb(128, 0, 128) }));
    // The two specification lines take the width and colour of the edit but keep their own
    // pattern, although the edit chose one.
    for (int s : { 2, 3 }) {
        EXPECT_EQ(m.group(2).style(s).line.width, 3);
        EXPECT_EQ(m.group(2).style(s).line.color, chart::rgb(128, 0, 128));
        EXPECT_EQ(m.group(2).style(s).line.pattern, specPattern);
    }
    EXPECT_EQ(m.group(2).style(4), centre);
    EXPECT_EQ(m.group(2).style(6), mean);
}

TEST_F(ChartPropertyApplyAnalysis, OnewaySecondLineGoesToGroupTwo)
{
    analysis::DataChart* w = buildOneway();
    ASSERT_NE(w, nullptr);
    const chart::ChartModel& m = w->DataChartView()->model();
    const chart::LineStyle first = m.group(1).style(1).line;
    okWith(w, [](ChartPropertyForm& f) {
        // Row 1 is the second entry of the list; its width must land in series 1 of group 2, not
        // in group 1.
        f.SeriesLinecount->setCurrentRow(1);
        f.LineSize[0]->setCurrentText(QStringLiteral("4"));
    });
    EXPECT_EQ(m.group(2).style(1).line.width, 4);
    EXPECT_EQ(m.group(1).style(1).line, first);
}

// The second group on the hidden y2 axis (the one-way intervals, the capability chart's curve and marks)
// takes the y scale typed on the "Y-Axis" page: each of its points stands where its value lies on the y
// axis, as the first group's do.
TEST_F(ChartPropertyApplyAnalysis, TheGroupOnTheHiddenY2TakesATypedScale)
{
    using Build = analysis::DataChart* (ChartPropertyApplyAnalysis::*)();
    const struct {
        const char* name;
        Build build;
        const char* max;
        const char* min;
    } builds[] = {
        { "one-way", &ChartPropertyApplyAnalysis::buildOneway, "20", "-20" },
        { "capability", &ChartPropertyApplyAnalysis::buildCapability, "20", "0" },
    };
    for (const auto& b : builds) {
        SCOPED_TRACE(b.name);
        activateWorksheet();
        sheet().clearRange(1, 1, 4, 40);
        analysis::DataChart* w = (this->*b.build)();
        ASSERT_NE(w, nullptr);
        w->resize(800, 600);
        okWith(w, [&](ChartPropertyForm& f) {
            f.Autocheck->setCheckState(Qt::Unchecked);
            f.AxisInterval[IntervalIndex::YMax]->setText(QString::fromLatin1(b.max));
            f.AxisInterval[IntervalIndex::YMin]->setText(QString::fromLatin1(b.min));
        });
        chart::ChartView& view = *w->DataChartView();
        const chart::ChartModel& m = view.model();
        // Axis 3 is the hidden y2 and axis 2 the y axis; with equal ranges a value stands at the
        // same height on both.
        EXPECT_EQ(range(m, 3), range(m, 2));
        EXPECT_EQ(range(m, 2), QStringLiteral("%1..%2").arg(QLatin1String(b.min), QLatin1String(b.max)));
        chartpixels::picture(view);
        const chart::ChartGroup& second = m.group(2);
        int checked = 0;
        for (int p = 1; p <= second.numPoints(1); ++p) {
            const double y = second.y(1, p);
            // A hole has no drawn place to compare, so it is passed over.
            if (chart::isHole(y) || chart::isHole(second.x(1, p)))
                continue;
            const std::optional<QPointF> at = view.pixelOf(2, 1, p);
            ASSERT_TRUE(at.has_value());
            // The drawn point is held against where the y axis (axis 2) puts the same value; a y2
            // left on another scale would part the two by more than the one pixel allowed.
            EXPECT_NEAR(at->y(), view.pixelOfValue(second.x(1, p), y, 2).y(), 1) << p;
            ++checked;
        }
        // If every point were a hole, the loop would pass without a single comparison.
        EXPECT_GT(checked, 0);
    }
}
