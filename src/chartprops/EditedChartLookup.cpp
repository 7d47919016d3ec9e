// The window search and the three chart rules of the property dialog's page handlers.
#include "chartprops/EditedChartLookup.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/FormRegistry.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexMainMDI.h"

namespace chartprops {

namespace {
// Works out which window and chart the property dialog is editing. The three public lookups all
// begin with editedWindow, which matches the active child's handle against the loaded forms, and
// then differ in their test: the caption, the form name with the current-chart flags, or only the
// window's class. Failure at any stage shows as a null pointer or an empty optional.
const QString LookupDataChartName = QStringLiteral("DataChart");
const QString LookupControlFormName = QStringLiteral("ControlForm");
} // namespace

shell::DocumentWindow* EditedChartLookup::editedWindow() const
{
    const int wanted = main_.state().ActiveChildHwnd;
    for (const ui::LoadedForm& f : ui::FormRegistry::instance().forms()) {
        // The search ends at the first form with the handle, even if that form is not a document
        // window; the cast then gives null and no later form is tried.
        if (f.handle == wanted)
            return qobject_cast<shell::DocumentWindow*>(f.form.data());
    }
    return nullptr;
}

bool EditedChartLookup::captionIs(const QString& caption, const char* band, const char* tool) const
{
    // A band or tool missing from the menu bar matches nothing rather than failing.
    const menubar::Band* b = main_.OrvexMDI()->band(QString::fromLatin1(band));
    const menubar::Tool* t = b ? b->tool(QString::fromLatin1(tool)) : nullptr;
    return t && t->caption() == caption;
}

std::optional<EditedChart> EditedChartLookup::byKind(KindOrder order) const
{
    shell::DocumentWindow* window = editedWindow();
    if (!window)
        return std::nullopt;
    const QString caption = window->caption();

    std::optional<EditedKind> kind;
    // The order decides which kind is tested at all, not just which comes first: a run chart's
    // caption is recognised under Symbol but yields nothing under Line, and the one-way ANOVA
    // behaves the other way round. The multi-series and CUSUM tests below serve both orders.
    if (order == KindOrder::Symbol ? captionIs(caption, "mnuControl", "mnuRun")
                                   : captionIs(caption, "mnuDOEAnalysis", "mnuOneway")) {
        kind = order == KindOrder::Symbol ? EditedKind::RunChart : EditedKind::OnewayAnova;
    } else {
        // All four captions are read, as the menu bar shows them now.
        const bool a = captionIs(caption, "mnuControl", "mnuDotGraphPlot");
        const bool b = captionIs(caption, "mnuDOEAnalysis", "mnuTwoway");
        const bool c = captionIs(caption, "mnuDOEAnalysis", "mnuFactorialAnalysis");
        const bool d = captionIs(caption, "mnuControl", "mnuRader");
        if (a || b || c || d)
            kind = EditedKind::MultiSeriesGraphs;
        else if (captionIs(caption, "mnuControl", "mnuCUSUM"))
            kind = EditedKind::Cusum;
    }
    if (!kind)
        return std::nullopt;

    // A window that carries such a caption but not the chart of its kind is treated as no match.
    chart::ChartView* view = nullptr;
    // The CUSUM chart is the first chart of a ControlForm, while the other kinds are read from a
    // DataChart window, so the kind settles which class the window must have.
    if (*kind == EditedKind::Cusum) {
        if (auto* cf = qobject_cast<analysis::ControlForm*>(window))
            view = cf->ChartOne();
    } else if (auto* dc = qobject_cast<analysis::DataChart*>(window)) {
        view = dc->DataChartView();
    }
    if (!view)
        return std::nullopt;
    return EditedChart { window, view, *kind };
}

EditedChartLookup::FlagsResult EditedChartLookup::byNameAndFlags() const
{
    FlagsResult r;
    shell::DocumentWindow* window = editedWindow();
    if (!window)
        return r;
    // Set before any chart is looked for, so a caller can tell a missing window from a window
    // whose name or flags lead to no chart.
    r.windowFound = true;
    const shell::SharedState& st = main_.state();
    if (window->formName() == LookupControlFormName) {
        auto* cf = qobject_cast<analysis::ControlForm*>(window);
        // Exactly one of the two flags must be set. With both set or both clear, the chart stays
        // null although the window was found.
        if (cf && st.EditChartOne && !st.EditChartTwo)
            r.chart = cf->ChartOne();
        else if (cf && !st.EditChartOne && st.EditChartTwo)
            r.chart = cf->ChartTwo();
    } else if (window->formName() == LookupDataChartName) {
        if (auto* dc = qobject_cast<analysis::DataChart*>(window))
            r.chart = dc->DataChartView();
    }
    return r;
}

chart::ChartView* EditedChartLookup::direct() const
{
    // Casting a null pointer gives null again, so a missing window and a window of another class
    // both end in the same null result.
    auto* dc = qobject_cast<analysis::DataChart*>(editedWindow());
    return dc ? dc->DataChartView() : nullptr;
}

} // namespace chartprops
