// Finds, at every page event of the property dialog, the output window and chart being edited.
#pragma once

#include <QString>
#include <optional>

namespace chart {
class ChartView;
}
namespace shell {
class DocumentWindow;
class OrvexMainMDI;
} // namespace shell

namespace chartprops {

// The chart kinds the series lists of the symbol and line pages know. The four multi-series kinds
// (connected line graph, two-way and factorial ANOVA, radar chart) hold one series per list entry.
enum class EditedKind { RunChart, OnewayAnova, MultiSeriesGraphs, Cusum };

// Which first test the kind test makes: the run chart (symbol page) or the one-way ANOVA (line page).
enum class KindOrder { Symbol, Line };

struct EditedChart {
    shell::DocumentWindow* window = nullptr;
    chart::ChartView* chart = nullptr;
    EditedKind kind = EditedKind::RunChart;
};

// Nothing is kept between events: every call looks the window up again by ActiveChildHwnd among the
// loaded forms (first match in collection order) and reads the tools' captions from the menu bar.
class EditedChartLookup {
public:
    explicit EditedChartLookup(shell::OrvexMainMDI& main)
        : main_(main)
    {
    }

    // The loaded document window whose handle is ActiveChildHwnd, or null.
    shell::DocumentWindow* editedWindow() const;

    // Window search, then the kind test by caption; nothing when either fails.
    std::optional<EditedChart> byKind(KindOrder order) const;

    // Window search, then the form name and the current-chart flags (axis pages). windowFound tells the
    // caller whether the search succeeded; chart is null when name or flags name no chart.
    struct FlagsResult {
        bool windowFound = false;
        chart::ChartView* chart = nullptr;
    };
    FlagsResult byNameAndFlags() const;

    // Window search, then the result window's chart without any test (legend and pie-label pages).
    chart::ChartView* direct() const;

private:
    bool captionIs(const QString& caption, const char* band, const char* tool) const;
    shell::OrvexMainMDI& main_;
};

} // namespace chartprops
