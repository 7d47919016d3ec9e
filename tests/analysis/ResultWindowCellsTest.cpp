// Every window every analysis tool makes, from its tool click on a few sizes of data: each value the
// window holds lies in a cell a user can see (inside the grid, in a shown row and column of some size,
// not under a merged block drawn from another cell); a tool that refuses too few data says so.
#include "GridCellsShown.h"
#include "RowNumberShown.h"

#include "anova/AnovaFixture.h"
#include "capability/CapabilityViewFixture.h"
#include "controlcharts/TimeWeightedViewFixture.h"
#include "doe/DoeFixture.h"
#include "gage/GageDialog.h"
#include "graphs/GraphViewFixture.h"
#include "statistics/StatisticsViewFixture.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/menubar/MenuBar.h"
#include "shell/CommandDispatcher.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexDoc.h"
#include "shell/SharedState.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QTabWidget>

#include <functional>
#include <map>
#include <vector>

using statistics::testing::StatisticsViewFixture;

namespace {

// Measurements as a gauge gives them, three decimals around 74.
QString measurement(int i)
{
    return QString::number(74.0 + ((i * 37) % 23 - 11) / 1000.0, 'f', 3);
}
QString otherMeasurement(int i)
{
    return QString::number(74.0 + ((i * 53) % 29 - 14) / 1000.0, 'f', 3);
}
// Counts of nonconformities, 1 to 9.
QString count(int i)
{
    return QString::number((i * 7) % 9 + 1);
}

const QString Valid = QStringLiteral("Please, input valid data");
const QString TooFew = QStringLiteral("All data are not enough to analysis");
const QString ToZero = QStringLiteral("If improper data or null cells then change to zero");
const QString OnewayImproper = QStringLiteral("Improper data for one-way ANOVA");
QString twowayImproper(const char* reason)
{
    return QStringLiteral("Improper data for two-way ANOVA\r\n\r") + QString::fromLatin1(reason);
}
// An analysis of variance keeps its total row hidden below the level rows.
const testing_support::HiddenOnPurpose TotalRow { {}, { QStringLiteral("Total") } };

} // namespace

class ResultWindowCells : public StatisticsViewFixture {
protected:
    // The tools a run clicked, so that a case whose run clicks another tool than it names is seen.
    QStringList clicked;
    void click(const char* name)
    {
        clicked << QString::fromLatin1(name);
        StatisticsViewFixture::click(name);
    }

    // One tool run on n data: fills the worksheet, selects, queues the dialogs' answers, clicks. A design
    // or gage tool lays out its sheet, fills it and presses its button.
    struct ToolCase {
        const char* tool;
        std::function<void(int n)> run;
        std::map<int, QString> refusals = {}; // n: the one message the run ends with instead of a result
        std::map<int, QString> notes = {}; // n (0: every n): the one message shown besides the result
        testing_support::HiddenOnPurpose hidden = {};
    };

    void columnOf(int col, int n, QString (*value)(int))
    {
        for (int i = 1; i <= n; ++i)
            sheet().setText(col, i, value(i));
    }
    // The row of the one reading or subgroup far off the others, near the end where the grids' last rows
    // show its code.
    static int outlierRow(int n) { return std::max(1, n - 2); }
    // n subgroups of four measurements, one to a row.
    void subgroups(int n)
    {
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= 4; ++c)
                sheet().setText(
                    c, r, r == outlierRow(n) ? QStringLiteral("74.05%1").arg(c) : measurement(r * 4 + c));
        select(1, 1, 4, n);
    }
    void individuals(int n)
    {
        columnOf(1, n, measurement);
        sheet().setText(1, outlierRow(n), QStringLiteral("74.062"));
        select(1, 1, 1, n);
    }
    void counts(int col, int n)
    {
        columnOf(col, n, count);
        sheet().setText(col, outlierRow(n), QStringLiteral("30"));
    }
    void twoColumns(int n)
    {
        columnOf(1, n, measurement);
        columnOf(2, n, otherMeasurement);
        select(1, 1, 2, n);
    }
    // Sizes in column 1 and counts in column 2.
    void sizesAndCounts(int n)
    {
        for (int i = 1; i <= n; ++i)
            sheet().setText(1, i, QString::number(40 + (i * 11) % 21));
        counts(2, n);
        select(1, 1, 2, n);
    }
    // Categories with their counts, at most 26 kinds.
    void categories(int n)
    {
        for (int i = 1; i <= n; ++i)
            sheet().setText(1, i, QString(QChar(u'A' + (i - 1) % 26)));
        columnOf(2, n, count);
        select(1, 1, 2, n);
    }
    // A factor of `levels` levels in column 1 and a response in column 2.
    void factorAndResponse(int n, int levels)
    {
        for (int i = 1; i <= n; ++i)
            sheet().setText(1, i, QString::number((i - 1) % levels + 1));
        columnOf(2, n, measurement);
        select(1, 1, 2, n);
    }
    // Two crossed factors in columns 1 and 2 (every cell of a by b as often), a response in column 3.
    void crossedFactors(int n, int a, int b)
    {
        for (int i = 0; i < n; ++i) {
            sheet().setText(1, i + 1, QString::number(i % a + 1));
            sheet().setText(2, i + 1, QString::number((i / a) % b + 1));
        }
        columnOf(3, n, measurement);
        select(1, 1, 3, n);
    }
    // A design or gage sheet made through its tool, its cols x rows responses filled, its button pressed.
    void designRun(const char* tool, int cols, int rows)
    {
        click(tool);
        auto* design = qobject_cast<shell::DOEDoc*>(main->state().CurrentDesignSheet.data());
        if (!design)
            return;
        for (int c = 1; c <= cols; ++c)
            for (int r = 1; r <= rows; ++r)
                design->DOESheet()->setText(c, r, measurement(c * rows + r));
        doe::testing::pressSheetButton(*main, design);
    }
    // The proportion tools type their sample: n trials with a third of them counted.
    static QString trials(int n) { return QString::number(n); }
    static QString counted(int n) { return QString::number(std::max(1, n / 3)); }

    std::vector<ToolCase> cases()
    {
        using namespace controlcharts::testing;
        return {
            // Control charts, alone and in pairs.
            { "mnuBarX-R",
                [this](int n) {
                    subgroups(n);
                    estimatedLimits();
                    orderLabels();
                    click("mnuBarX-R");
                } },
            { "mnuBarX",
                [this](int n) {
                    subgroups(n);
                    click("mnuBarX");
                } },
            { "mnuR",
                [this](int n) {
                    subgroups(n);
                    click("mnuR");
                } },
            { "mnuBarXS",
                [this](int n) {
                    subgroups(n);
                    estimatedLimits();
                    orderLabels();
                    click("mnuBarXS");
                } },
            { "mnuS",
                [this](int n) {
                    subgroups(n);
                    click("mnuS");
                } },
            { "mnuX-Rs",
                [this](int n) {
                    individuals(n);
                    estimatedLimits();
                    orderLabels();
                    click("mnuX-Rs");
                } },
            { "mnuMR",
                [this](int n) {
                    individuals(n);
                    click("mnuMR");
                } },
            { "mnuP",
                [this](int n) {
                    sizesAndCounts(n);
                    selection("1", "2");
                    orderLabels();
                    click("mnuP");
                } },
            { "mnuU",
                [this](int n) {
                    sizesAndCounts(n);
                    selection("1", "2");
                    orderLabels();
                    click("mnuU");
                } },
            { "mnuPn",
                [this](int n) {
                    counts(1, n);
                    select(1, 1, 1, n);
                    answerControlLimit(runner);
                    orderLabels();
                    answerSubgroupSizes(runner, { "50" });
                    click("mnuPn");
                } },
            { "mnuC",
                [this](int n) {
                    counts(1, n);
                    select(1, 1, 1, n);
                    answerControlLimit(runner);
                    orderLabels();
                    click("mnuC");
                } },
            { "mnuCUSUM",
                [this](int n) {
                    individuals(n);
                    orderLabels();
                    answerCusumOptions(runner, "74", "", "0.5", "5");
                    click("mnuCUSUM");
                },
                {}, {}, { { 8, 9 }, {} } }, // the two sums' steps, kept apart for the chart
            { "mnuEWMA",
                [this](int n) {
                    individuals(n);
                    orderLabels();
                    answerEwmaOptions(runner, "74", "", "3", "0.2");
                    click("mnuEWMA");
                } },
            { "mnuMA",
                [this](int n) {
                    individuals(n);
                    orderLabels();
                    answerEwmaOptions(runner, "74", "", "", "3");
                    click("mnuMA");
                },
                { { 2, Valid } } },
            { "mnuCV",
                [this](int n) {
                    // A gauge's readings vary by some ten thousandths of their mean: limits typed.
                    subgroups(n);
                    answerControlLimit(runner, { "0.0002", "0.0001", "0" });
                    orderLabels();
                    click("mnuCV");
                },
                { { 2, QStringLiteral("Improper data for CV control chart") } } },
            // Capability and descriptive statistics.
            { "mnuPCR",
                [this](int n) {
                    individuals(n);
                    capability::testing::answerSpecification(runner, { "two", "74.02", "73.98", "" });
                    click("mnuPCR");
                },
                { { 2, TooFew } } },
            { "mnuBasicStat",
                [this](int n) {
                    individuals(n);
                    click("mnuBasicStat");
                },
                {}, { { 2, QStringLiteral("Warning descriptive statistics generation") } } },
            // Graphs.
            { "mnuHistogram",
                [this](int n) {
                    individuals(n);
                    click("mnuHistogram");
                },
                { { 2, TooFew } } },
            { "mnuDotplot",
                [this](int n) {
                    twoColumns(n);
                    selection("1", "2");
                    click("mnuDotplot");
                } },
            { "mnuPareto",
                [this](int n) {
                    categories(n);
                    selection("1", "2");
                    click("mnuPareto");
                } },
            { "mnuBoxPlot",
                [this](int n) {
                    twoColumns(n);
                    click("mnuBoxPlot");
                } },
            { "mnuRun",
                [this](int n) {
                    individuals(n);
                    orderLabels();
                    graphs::testing::answerRunChoice(runner, "1", "1");
                    click("mnuRun");
                } },
            { "mnuDotGraphPlot",
                [this](int n) {
                    twoColumns(n);
                    graphs::testing::answerGraphColumns(runner, "1", { "2" });
                    click("mnuDotGraphPlot");
                },
                {}, { { 0, ToZero } } },
            { "mnuBarGraph",
                [this](int n) {
                    twoColumns(n);
                    graphs::testing::answerGraphColumns(runner, "1", { "2" });
                    click("mnuBarGraph");
                },
                {}, { { 0, ToZero } } },
            { "mnuPie",
                [this](int n) {
                    categories(n);
                    selection("1", "2");
                    click("mnuPie");
                } },
            { "mnuRader",
                [this](int n) {
                    twoColumns(n);
                    columnOf(3, n, measurement);
                    select(1, 1, 3, n);
                    graphs::testing::answerGraphColumns(runner, "1", { "2", "3" });
                    click("mnuRader");
                },
                {}, { { 0, QStringLiteral("Non-numeric data or empty cell's data are elimination") } } },
            // Estimations and tests.
            { "mnuMeanEst",
                [this](int n) {
                    individuals(n);
                    estimation();
                    click("mnuMeanEst");
                } },
            { "mnuVarianceEst",
                [this](int n) {
                    individuals(n);
                    click("mnuVarianceEst");
                } },
            { "mnuRatioEst",
                [this](int n) {
                    proportions(trials(n), counted(n));
                    click("mnuRatioEst");
                } },
            { "mnuRatioProEst",
                [this](int n) {
                    twoProportions({ trials(n), counted(n), trials(n), counted(n / 2) });
                    click("mnuRatioProEst");
                } },
            { "mnuMeanHypoth",
                [this](int n) {
                    individuals(n);
                    meanHypoth("74", "5");
                    click("mnuMeanHypoth");
                } },
            { "mnuVarianceHypoth",
                [this](int n) {
                    individuals(n);
                    meanHypoth("0.0001", "5");
                    click("mnuVarianceHypoth");
                } },
            { "mnuRatioHypoth",
                [this](int n) {
                    hypothProportion("0.3", trials(n), counted(n), "5");
                    click("mnuRatioHypoth");
                } },
            { "mnuRatioDiffHypoth",
                [this](int n) {
                    twoHypothProportion({ trials(n), counted(n), trials(n), counted(n / 2) }, "5", "0");
                    click("mnuRatioDiffHypoth");
                } },
            { "mnuTwoMean",
                [this](int n) {
                    twoColumns(n);
                    selection("1", "2");
                    twoEstimation();
                    click("mnuTwoMean");
                } },
            { "mnuPaired",
                [this](int n) {
                    twoColumns(n);
                    selection("1", "2");
                    click("mnuPaired");
                } },
            { "mnuRatioVarEst",
                [this](int n) {
                    twoColumns(n);
                    selection("1", "2");
                    click("mnuRatioVarEst");
                } },
            { "mnuVarDiffHypoth",
                [this](int n) {
                    twoColumns(n);
                    selection("1", "2");
                    click("mnuVarDiffHypoth");
                } },
            { "mnuIndependent",
                [this](int n) {
                    twoColumns(n);
                    selection("1", "2");
                    click("mnuIndependent");
                } },
            { "mnuHypoPaired",
                [this](int n) {
                    twoColumns(n);
                    selection("1", "2");
                    click("mnuHypoPaired");
                } },
            // Regression, correlation, normality.
            { "mnuSimpleReg",
                [this](int n) {
                    twoColumns(n);
                    selection("1", "2");
                    click("mnuSimpleReg");
                },
                { { 2, QStringLiteral("Improper data for simple linear regression") } }, {},
                { { 6, 7, 9, 10, 11 }, {} } }, // the report's working columns
            { "mnuCorrelation",
                [this](int n) {
                    twoColumns(n);
                    selection("1", "2", "5", "0");
                    click("mnuCorrelation");
                },
                { { 2, QStringLiteral("Improper data for correlation coefficient") } } },
            { "mnuNormalTest",
                [this](int n) {
                    individuals(n);
                    normality();
                    click("mnuNormalTest");
                } },
            // Analyses of variance.
            { "mnuOneway",
                [this](int n) {
                    factorAndResponse(n, 3);
                    selection("1", "2");
                    click("mnuOneway");
                },
                { { 2, OnewayImproper } }, {}, TotalRow },
            { "mnuTwoway",
                [this](int n) {
                    crossedFactors(n, 2, n % 6 == 0 ? 3 : 5);
                    anovatest::answerThreeColumns(runner, 0, 1, 2);
                    click("mnuTwoway");
                },
                { { 2, twowayImproper("Factor B needs at least 2 levels") },
                    { 6, twowayImproper("Every cell needs at least 2 replicates; each holds 1") } },
                {}, TotalRow },
            // Designs and the gage study: their sheets, then the analysis of the filled sheet.
            { "mnuOneDesign",
                [this](int n) {
                    const int levels = n == 2 ? 2 : n == 500 ? 10 : 3;
                    doe::testing::answerOneFactor(runner, levels, n / levels);
                    designRun("mnuOneDesign", levels, n / levels);
                },
                { { 2, OnewayImproper } }, {}, TotalRow },
            { "mnuTwoDesign",
                [this](int n) {
                    // The dialog takes 2 replicates at least: 1 x 1 x 2, 2 x 2 x 2, 3 x 5 x 2, 5 x 10 x 10.
                    const int a = n == 2 ? 1
                        : n == 6         ? 2
                        : n == 30        ? 3
                                         : 5,
                              b = n == 2 ? 1
                        : n == 6         ? 2
                        : n == 30        ? 5
                                         : 10;
                    const int r = n == 500 ? 10 : 2;
                    doe::testing::answerTwoFactor(runner, a, b, r);
                    designRun("mnuTwoDesign", a, b * r);
                },
                { { 2, twowayImproper("Factor A needs at least 2 levels") } }, {}, TotalRow },
            { "mnuFactorDesign",
                [this](int n) {
                    const int k = n == 2 ? 2 : n == 6 ? 3 : n == 30 ? 4 : 5, r = n == 500 ? 16 : 2;
                    doe::testing::answerFactorial(runner, k, r);
                    designRun("mnuFactorDesign", r, 1 << k);
                } },
            { "mnuGageRR",
                [this](int n) {
                    const int parts = n == 2 ? 2 : n == 6 ? 6 : n == 30 ? 30 : 50;
                    const int appraisers = n == 500 ? 5 : n == 30 ? 3 : 2, replicates = 2;
                    gage::testing::answerGageStudy(runner, parts, appraisers, replicates);
                    designRun("mnuGageRR", parts, appraisers * replicates);
                } },
        };
    }

    // The grid page of a window in front, as a user opens it (some views take their grid only then), and,
    // with ORVEX_SHOTS naming a folder, kept there as a picture to look at. The grid and its view; none
    // for a window that shows no grid.
    static std::pair<const grid::SheetModel*, grid::SheetView*> openGridPage(
        shell::DocumentWindow* w, const QString& pictureName)
    {
        std::pair<const grid::SheetModel*, grid::SheetView*> shown { nullptr, nullptr };
        if (auto* c = qobject_cast<analysis::ControlForm*>(w)) {
            c->ControlTab()->setCurrentIndex(1);
            shown = { c->DataView(), c->dataViewWidget() };
        } else if (auto* d = qobject_cast<analysis::DataChart*>(w)) {
            if (d->tag() == shell::WindowKind::KindChartOnly)
                return shown;
            d->DataChartTab()->setCurrentIndex(1);
            shown = { d->DataView(), d->dataViewWidget() };
        } else if (auto* s = qobject_cast<shell::DOEDoc*>(w)) {
            shown = { s->DOESheet(), s->sheetView() };
        } else {
            return shown;
        }
        QApplication::processEvents();
        const QString folder = qEnvironmentVariable("ORVEX_SHOTS");
        if (!folder.isEmpty()) {
            w->resize(1000, 700);
            QApplication::processEvents();
            w->grab().save(QDir(folder).filePath(pictureName + QStringLiteral(".png")));
        }
        return shown;
    }
};

TEST_F(ResultWindowCells, EveryToolShowsEveryValueItWrites)
{
    for (const int n : { 2, 6, 30, 500 }) {
        for (const ToolCase& c : cases()) {
            const QString run = QStringLiteral("%1-%2").arg(QString::fromLatin1(c.tool)).arg(n);
            SCOPED_TRACE(run.toStdString());
            TearDown();
            SetUp();
            const QList<shell::DocumentWindow*> before = main->documentWindows();
            restartTranscript();
            clicked.clear();
            c.run(n);
            EXPECT_TRUE(clicked.contains(QString::fromLatin1(c.tool))) << clicked.join(u',').toStdString();
            EXPECT_TRUE(runner.unexpected.isEmpty()) << runner.unexpected.join(u',').toStdString();
            QStringList said;
            for (const ui::MessageCall& m : ordered.calls)
                said << m.text;
            const bool refused = c.refusals.count(n) > 0;
            const auto note = c.notes.count(n) ? c.notes.find(n) : c.notes.find(0);
            EXPECT_EQ(said,
                refused                     ? QStringList { c.refusals.at(n) }
                    : note != c.notes.end() ? QStringList { note->second }
                                            : QStringList {});
            int results = 0;
            int page = 0;
            for (shell::DocumentWindow* w : main->documentWindows()) {
                if (before.contains(w) || w->isUnloaded())
                    continue;
                // A design or gage sheet stands before its analysis is refused: it is checked too.
                if (!qobject_cast<shell::DOEDoc*>(w))
                    ++results;
                const auto [g, view] = openGridPage(w, run + u'-' + QString::number(++page));
                if (g) {
                    EXPECT_EQ(testing_support::unseenCells(*g, *view, c.hidden), QStringList {})
                        << w->caption().toStdString();
                    // Row numbers are read too: the last one shows whole.
                    EXPECT_EQ(testing_support::lastRowNumberCut(view), QString())
                        << w->caption().toStdString();
                }
            }
            if (refused)
                EXPECT_EQ(results, 0);
            else
                EXPECT_GT(results, 0);
        }
    }
}

// The tools of the analysis menus (and those the dispatcher reaches by name) each have their run above,
// so that a new tool is checked as soon as it has a command.
TEST_F(ResultWindowCells, EveryAnalysisToolIsChecked)
{
    QStringList checked;
    for (const ToolCase& c : cases())
        checked << QString::fromLatin1(c.tool);
    // Tools that make no result window: outside programs and the distribution calculator's dialog.
    const QStringList noWindow { "mnuCal", "mnuMemo", "mnuDistribution" };
    for (const char* name : { "mnuBasicTool", "mnuControl", "mnuAnalysisMenu", "mnuAutoReg", "mnuDOEAnalysis",
             "mnuDiffMeanSub", "mnuHypotheses", "mnuFactorialDesigns" })
        for (const menubar::Tool* t : band(name)->tools()) {
            if (main->dispatcher().hasRow(t->name()) && !noWindow.contains(t->name())) {
                EXPECT_TRUE(checked.contains(t->name())) << t->name().toStdString();
            }
        }
    for (const char* byName : { "mnuBarX", "mnuR", "mnuS", "mnuMR" }) {
        EXPECT_TRUE(main->dispatcher().hasRow(QString::fromLatin1(byName))) << byName;
        EXPECT_TRUE(checked.contains(QString::fromLatin1(byName))) << byName;
    }
}
