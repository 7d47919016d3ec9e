// Apply and OK of the property dialog: writing what the user changed on its pages into the chart.
#pragma once

#include "chartprops/ChartPropertyApplyValues.h"

#include <QString>

namespace chart {
class ChartModel;
}

namespace chartprops {

// Which chart the dialog edits: the upper or lower chart of a control-chart window, or a result chart.
enum class ChartTarget { None, ChartOne, ChartTwo, DataChart };

// Result charts by the writing they take.
enum class DataChartKind {
    None, // a caption of no known kind: nothing is written
    Scatter, // scatterplot and normality test
    Pareto,
    Run,
    Capability,
    Histogram,
    BoxPlot,
    Bar,
    MultiSeries, // connected line graph, two-way and factorial ANOVA
    Radar, // the multi-series writing, with the radar's own axes
    Regression,
    Oneway,
    Pie,
};

// Control charts whose lines sit differently; Other for every other caption.
enum class ControlChartKind { Other, XbarR, XMR, XbarS, Np, P, U, EWMA, MA, CUSUM };

struct ApplyTarget {
    ChartTarget chart = ChartTarget::None;
    DataChartKind dataKind = DataChartKind::None;
    ControlChartKind controlKind = ControlChartKind::Other;
};

struct ApplyOutcome {
    // False when an entry was refused: then nothing at all was written and message says why.
    bool accepted = true;
    QString message;
    QString title;
    // The controls after the writing: the line-colour rule makes both colour swatches of a series
    // agree, and the radar bound checks put back a bound the data do not allow.
    ChartPropertyValues shown;
};

inline const QString ApplyMessageTitle = QStringLiteral("Confirmation Input");
inline const QString ApplyNotNumeric = QStringLiteral("Please, input numerical data");
inline const QString ApplyImproperBounds = QStringLiteral("Improper maximum or minimum value");

// Subgroups of different sizes: an xbar-s chart draws its limits (the upper one its zone lines too) as
// steps in chart group 2 and leaves the limit series of group 1 without a value.
bool drawsLimitSteps(const chart::ChartModel& model);

// Writes into the chart what differs between the controls as loaded and as shown, so that OK without
// an edit leaves the chart as it was. A setting shown for another series than the one loaded (the
// series lists moved) counts as changed. Every entry to be written is checked first; one that is no
// usable number refuses the whole Apply, and the chart keeps every setting.
ApplyOutcome applyChartProperties(chart::ChartModel& model, const ApplyTarget& target,
    const ChartPropertyValues& loaded, const ChartPropertyValues& shown);

} // namespace chartprops
