// Opening the property dialog: the edited chart, its kind by the window caption, the pages and the loaders.
#include "chartprops/ChartPropertyOpen.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "chartprops/ChartPropertyApplyCommands.h"
#include "chartprops/ChartPropertyForm.h"
#include "platform/chart/ChartView.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "shell/CommandTable.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SharedState.h"

#include <QGroupBox>
#include <QTabWidget>

namespace chartprops {

// A result-window kind: the tools whose caption names it, and its block.
struct ChartPropertyForm::CpoKindTest {
    // Band and tool names, not captions: matchKind looks up each pair's current caption and
    // compares that with the window's. Several pairs may share one block, as the four line-graph
    // tools do.
    std::vector<std::pair<const char*, const char*>> tools; // band, tool
    // Called through the form with the edited chart's model and the name of the tool that matched,
    // so a block serving several tools can tell them apart.
    void (ChartPropertyForm::*block)(const chart::ChartModel&, const QString& tool);
    // Chooses the step after the block: true loads the chart area, false loads the axes.
    bool pie = false;
};

namespace {

// The table is built on the first call and lives until the program ends, so the row pointers that
// matchKind hands out stay valid.
const std::vector<ChartPropertyForm::CpoKindTest>& cpoKindTests()
{
    using F = ChartPropertyForm;
    static const std::vector<F::CpoKindTest> tests {
        { { { "mnuBasicTool", "mnuDotplot" } }, &F::loadScatterKind },
        { { { "mnuAnalysisMenu", "mnuNormalTest" } }, &F::loadNormalPlotKind },
        { { { "mnuBasicTool", "mnuHistogram" } }, &F::loadHistogramKind },
        { { { "mnuBasicTool", "mnuPareto" } }, &F::loadParetoKind },
        { { { "mnuBasicTool", "mnuBoxPlot" } }, &F::loadBoxPlotKind },
        { { { "mnuControl", "mnuDotGraphPlot" },
            { "mnuDOEAnalysis", "mnuTwoway" },
            { "mnuDOEAnalysis", "mnuFactorialAnalysis" },
            { "mnuControl", "mnuRader" } },
          &F::loadLineGraphKind },
        { { { "mnuControl", "mnuPie" } }, &F::loadPieKind, true },
        { { { "mnuControl", "mnuBarGraph" } }, &F::loadBarKind },
        { { { "mnuControl", "mnuRun" } }, &F::loadRunKind },
        { { { "mnuBasicTool", "mnuPCR" } }, &F::loadCapabilityKind },
        { { { "mnuAutoReg", "mnuSimpleReg" } }, &F::loadRegressionKind },
        { { { "mnuDOEAnalysis", "mnuOneway" } }, &F::loadOnewayKind },
    };
    return tests;
}

} // namespace

// Returns the matching row together with the tool that matched within it, or two nulls when no
// tool caption fits. Rows are tried from the top, so their order would decide if two tools ever
// carried the same caption.
std::pair<const ChartPropertyForm::CpoKindTest*, const char*> ChartPropertyForm::matchKind(const QString& caption) const
{
    // The first test whose tool caption equals the window caption wins.
    for (const CpoKindTest& test : cpoKindTests())
        for (const auto& [band, tool] : test.tools)
            if (caption == toolCaption(band, tool))
                return { &test, tool };
    return { nullptr, nullptr };
}

// Takes one of two routes. With EditChartOne or EditChartTwo set it prepares a control chart and
// returns early; otherwise EditDataChart leads to a result window, whose caption selects the block
// that loads it. With none of the flags set, only the pickers are filled.
void ChartPropertyForm::Form_Load()
{
    FillPickers();
    const shell::SharedState& st = state();
    if (st.EditChartOne || st.EditChartTwo) {
        // EditChartOne wins if both flags are set, and it also decides which tool names are tested
        // for the sigma page.
        const bool one = st.EditChartOne;
        QObject* found = findEditedWindow();
        const QString caption = found ? qobject_cast<shell::DocumentWindow*>(found)->caption() : QString();
        bool sigmaPage = false;
        const auto tools = one ? std::vector<const char*> { "mnuBarX-R", "mnuX-Rs", "mnuBarXS", "mnuPn" }
                               : std::vector<const char*> { "mnuP", "mnuU" };
        for (const char* tool : tools)
            sigmaPage = sigmaPage || (found && caption == toolCaption("mnuControl", tool));
        // The page shows only if a window was found and its caption equals that of a listed tool,
        // so a failed window search hides it.
        C1Tab1->setTabVisible(2, sigmaPage);
        // The control chart's tool, for the steps that style control lines by kind.
        if (found)
            if (menubar::Band* band = main().OrvexMDI()->band(QStringLiteral("mnuControl")))
                for (menubar::Tool* tool : band->tools())
                    if (tool->caption() == caption && !caption.isEmpty()) {
                        // The first tool on the band with this caption gives the kind. An empty
                        // caption is excluded above because it would match a tool without a
                        // caption.
                        ChartKind = tool->name();
                        break;
                    }
        // The loader runs even if the window search found nothing; only the sigma page and
        // ChartKind depend on the found window.
        if (one)
            LoadChartOne();
        else
            LoadChartTwo();
        return;
    }
    if (!st.EditDataChart)
        return;
    // Set before the window search, so the pages have their basic visibility even if the search
    // fails, and before the kind block, so anything a block changes afterwards stands.
    DataChartPageDefaults();
    QObject* found = findEditedWindow();
    if (!found)
        return;
    // Only a result window has the chart a kind block reads; any other window found runs no block.
    if (auto* window = qobject_cast<analysis::DataChart*>(found)) {
        const QString caption = window->caption();
        if (const auto [test, tool] = matchKind(caption); test) {
            // ChartKind and EditedChart are both set before the block runs, since its two
            // arguments are taken from them.
            ChartKind = QLatin1String(tool);
            EditedChart = window->DataChartView();
            (this->*test->block)(EditedChart->model(), ChartKind);
            if (test->pie)
                LoadDataChartArea();
            else
                LoadDataChartAxes();
        } else if (window->tag() == shell::WindowKind::KindChartOnly) {
            // Reached only when no tool caption matched; ChartKind and EditedChart are not set on
            // this path.
            loadUnnamedChart(window->DataChartView()->model());
        }
    }
    MatchPreviewBackgrounds();
}

void ChartPropertyForm::DataChartPageDefaults()
{
    ChartTab->setTabVisible(1, false);
    ChartTab->setTabVisible(5, false);
    InTab3->setTabVisible(4, true);
    InTab1->setTabVisible(2, false);
    for (int page : { 0, 2, 3, 4 })
        ChartTab->setTabVisible(page, true);
}

void ChartPropertyForm::MatchPreviewBackgrounds()
{
    // The previews take the dialog frame's own window colour, converted from Qt's form to the
    // chart's packed number, so they blend into the page around them.
    const QColor page = Frame1->palette().color(QPalette::Window);
    const quint32 colour = chart::rgb(page.red(), page.green(), page.blue());
    for (chart::ChartView* v : { SymBol, SymbolLine[0], BarGraph, SymbolLine[1], SymbolLine[2], AxisLine[0],
                                 AxisLine[1], AxisLine[2], AxisLine[3] })
        v->model().frame().background = colour;
}

void showChartProperty(shell::OrvexMainMDI& main)
{
    // Loading runs once per instance: Apply keeps the dialog and shows nothing again.
    const bool fresh = main.sharedForm(ChartPropertyForm::FormName) == nullptr;
    // The test for an existing instance has to come before this call, which yields an instance in
    // either case; asked afterwards, it could not tell a new dialog from a reused one.
    ChartPropertyForm& form = analysis::sharedForm<ChartPropertyForm>(main);
    if (fresh) {
        form.Form_Load();
        connectApplyCommands(main, form);
    }
    ui::showModal(&form);
}

void registerChartProps(shell::CommandTable& table)
{
    table.add({ QStringLiteral("mnuChartProperty"), shell::CommandRow::NoMode,
                [](shell::OrvexMainMDI& main) { showChartProperty(main); }, false, QString() });
}

} // namespace chartprops
