// Finding the chart that Apply and OK write, and the kind its window's caption names.
#include "chartprops/ChartPropertyApplyKinds.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/chart/ChartView.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexMainMDI.h"

namespace chartprops {

namespace {

// Finds the chart being edited and its kind, then has the dialog's values written into it. The
// edit flags choose the chart and the active window supplies the view. The kind comes from
// comparing the window's caption with the captions of menu tools, so a window has to carry the
// same text as its tool. applyToEditedChart ties this together: it sets the dialog's pages, passes
// the values on, and then either shows the refusal or redraws the view.
const QString kindsBasicBand = QStringLiteral("mnuBasicTool");
const QString kindsControlBand = QStringLiteral("mnuControl");
const QString kindsDoeBand = QStringLiteral("mnuDOEAnalysis");

// The band is kept with each tool because the legend tools are spread over two bands.
struct KindsToolRow {
    const char* band;
    const char* tool;
};

} // namespace

bool captionIsTool(
    const menubar::MenuBar* bar, const QString& caption, const QString& band, const QString& tool)
{
    // Without a menu bar nothing matches, so the kinds come out as None or Other and the legend
    // page is not shown.
    if (!bar)
        return false;
    const menubar::Band* b = bar->band(band);
    const menubar::Tool* t = b ? b->tool(tool) : nullptr;
    return t && t->caption() == caption;
}

DataChartKind dataChartKindOf(const menubar::MenuBar* bar, const QString& caption)
{
    // Each test looks the tool up again, so the captions compared are those the bar holds at the
    // time of the call.
    const auto is = [&](const QString& band, const char* tool) {
        return captionIsTool(bar, caption, band, QLatin1String(tool));
    };
    // The order of the tests matters only where two tools share a caption.
    if (is(kindsBasicBand, "mnuDotplot") || is(QStringLiteral("mnuAnalysisMenu"), "mnuNormalTest"))
        return DataChartKind::Scatter;
    if (is(kindsBasicBand, "mnuPareto"))
        return DataChartKind::Pareto;
    if (is(kindsControlBand, "mnuRun"))
        return DataChartKind::Run;
    if (is(kindsBasicBand, "mnuPCR"))
        return DataChartKind::Capability;
    if (is(kindsBasicBand, "mnuHistogram"))
        return DataChartKind::Histogram;
    if (is(kindsBasicBand, "mnuBoxPlot"))
        return DataChartKind::BoxPlot;
    if (is(kindsControlBand, "mnuBarGraph"))
        return DataChartKind::Bar;
    if (is(kindsControlBand, "mnuRader"))
        return DataChartKind::Radar;
    // Three tools from two bands share one kind, and so the same writing.
    if (is(kindsControlBand, "mnuDotGraphPlot") || is(kindsDoeBand, "mnuTwoway")
        || is(kindsDoeBand, "mnuFactorialAnalysis"))
        return DataChartKind::MultiSeries;
    if (is(QStringLiteral("mnuAutoReg"), "mnuSimpleReg"))
        return DataChartKind::Regression;
    if (is(kindsDoeBand, "mnuOneway"))
        return DataChartKind::Oneway;
    if (is(kindsControlBand, "mnuPie"))
        return DataChartKind::Pie;
    // No match does not stop the writing: writeAxes gives a result chart its general branch unless
    // the kind is Radar.
    return DataChartKind::None;
}

ControlChartKind controlChartKindOf(const menubar::MenuBar* bar, const QString& caption)
{
    // No band is needed here, as all the rows are looked up in the control band.
    struct Row {
        const char* tool;
        ControlChartKind kind;
    };
    static const Row rows[] = {
        { "mnuBarX-R", ControlChartKind::XbarR },
        { "mnuX-Rs", ControlChartKind::XMR },
        { "mnuBarXS", ControlChartKind::XbarS },
        { "mnuPn", ControlChartKind::Np },
        { "mnuP", ControlChartKind::P },
        { "mnuU", ControlChartKind::U },
        { "mnuEWMA", ControlChartKind::EWMA },
        { "mnuMA", ControlChartKind::MA },
        { "mnuCUSUM", ControlChartKind::CUSUM },
    };
    for (const Row& r : rows) {
        if (captionIsTool(bar, caption, kindsControlBand, QLatin1String(r.tool)))
            return r.kind;
    }
    // An unlisted caption still leaves a usable target; applyEditedChart returns the view with
    // this kind.
    return ControlChartKind::Other;
}

bool showsLegendPage(const menubar::MenuBar* bar, const QString& caption)
{
    // These are the tools that dataChartKindOf turns into MultiSeries, Radar, Bar and Pie. A tool
    // added to one of those kinds needs a row here as well to get its page.
    static const KindsToolRow rows[] = {
        { "mnuControl", "mnuDotGraphPlot" },
        { "mnuDOEAnalysis", "mnuTwoway" },
        { "mnuDOEAnalysis", "mnuFactorialAnalysis" },
        { "mnuControl", "mnuRader" },
        { "mnuControl", "mnuBarGraph" },
        { "mnuControl", "mnuPie" },
    };
    for (const KindsToolRow& r : rows) {
        if (captionIsTool(bar, caption, QLatin1String(r.band), QLatin1String(r.tool)))
            return true;
    }
    return false;
}

ApplyEditedChart applyEditedChart(shell::OrvexMainMDI& main)
{
    ApplyEditedChart out;
    const shell::SharedState& st = main.state();
    ChartTarget which = ChartTarget::None;
    if (st.EditChartOne)
        which = ChartTarget::ChartOne;
    else if (st.EditChartTwo)
        which = ChartTarget::ChartTwo;
    else if (st.EditDataChart)
        which = ChartTarget::DataChart;
    if (which == ChartTarget::None)
        return out;
    shell::DocumentWindow* window = main.activeChildByHandle();
    if (!window)
        return out;
    // Caption and target are filled in before the window's type is known, so callers have to test
    // view, not these, to learn whether a chart was found.
    out.caption = window->caption();
    out.target.chart = which;
    if (which == ChartTarget::DataChart) {
        // A window of another type than the flag calls for fails the cast and leaves view null, so
        // nothing is written.
        if (auto* d = qobject_cast<analysis::DataChart*>(window)) {
            out.view = d->DataChartView();
            out.target.dataKind = dataChartKindOf(main.OrvexMDI(), out.caption);
        }
    } else if (auto* c = qobject_cast<analysis::ControlForm*>(window)) {
        // Both charts belong to one window and share its caption, so the flag alone picks the view
        // and the kind is the same for either.
        out.view = which == ChartTarget::ChartOne ? c->ChartOne() : c->ChartTwo();
        out.target.controlKind = controlChartKindOf(main.OrvexMDI(), out.caption);
    }
    return out;
}

ApplyOutcome applyToEditedChart(shell::OrvexMainMDI& main, const ChartPropertyValues& loaded,
    const ChartPropertyValues& shown, const std::function<void(int page, bool visible)>& setPageVisible)
{
    const shell::SharedState& st = main.state();
    // Same precedence as in applyEditedChart: the result chart counts only when neither control
    // chart flag is set.
    const bool dataChart = !st.EditChartOne && !st.EditChartTwo && st.EditDataChart;
    // This needs only the flags, so the page hides even if the window is not found; the legend
    // page below waits for a view because it depends on the caption.
    if (dataChart && setPageVisible)
        setPageVisible(PageIndex::Control, false);
    const ApplyEditedChart edited = applyEditedChart(main);
    if (dataChart && edited.view && setPageVisible)
        setPageVisible(PageIndex::Legend, showsLegendPage(main.OrvexMDI(), edited.caption));

    ApplyOutcome outcome;
    // With no view to write to, the caller gets its own values back unchanged.
    outcome.shown = shown;
    if (!edited.view)
        return outcome;
    // Replaces the whole outcome, including shown, which may now hold values the writing adjusted,
    // such as radar bounds.
    outcome = applyChartProperties(edited.view->model(), edited.target, loaded, shown);
    // The view is refreshed only after an accepted writing; a refusal shows its message instead.
    if (!outcome.accepted)
        ui::prompter().message(outcome.message, ui::Buttons::Ok, ui::Icon::Exclamation, outcome.title);
    else
        edited.view->refresh();
    return outcome;
}

} // namespace chartprops
