// The connected line graph, the bar chart and the radar chart: one series per chosen column over the
// block's rows, labels from an item column or the row order.
#pragma once

#include "graphs/GraphCommon.h"

#include <vector>

namespace chart {
class ChartModel;
}

namespace graphs {

namespace SeriesGraphTexts {
inline const QString LineStart = QStringLiteral("Connected line graph generation is starting");
inline const QString LineCompleted = QStringLiteral("Connected line graph generation is completed");
inline const QString LineCancel = QStringLiteral("Cancel connected line graph generation");
inline const QString BarStart = QStringLiteral("Bar chart generation is starting");
inline const QString BarCompleted = QStringLiteral("Bar chart generation is completed");
inline const QString BarCancel = QStringLiteral("Cancel bar chart generation");
inline const QString RadarStart = QStringLiteral("Radar chart generation is starting");
inline const QString RadarCompleted = QStringLiteral("Radar chart generation is completed");
inline const QString RadarCancel = QStringLiteral("Cancel radar chart generation");
inline const QString ZeroNotice = QStringLiteral("If improper data or null cells then change to zero");
inline const QString RadarNotice = QStringLiteral("Non-numeric data or empty cell's data are elimination");
inline const QString SelectData = QStringLiteral("Please, select data");
inline const QString RadarSelectData = QStringLiteral("Please,select data");
}  // namespace SeriesGraphTexts

enum class SeriesGraphKind { Line, Bar, Radar };

struct SeriesGraphInput {
    SeriesGraphKind kind = SeriesGraphKind::Line;
    // The values of each series in block order, as valueOrZero reads their cells: every series as long as
    // the labels.
    std::vector<std::vector<double>> columns;
    std::vector<QString> labels; // one per point; empty texts keep their point's place
    bool gridLines = false; // the radar's spoke and ring lines (dialog case)
};

// The value of a cell drawn by these graphs: its number, or 0 for an empty or non-numeric text.
double valueOrZero(const QString& text);

// The series and their labels are moved into the chart, not copied: a block of a million rows is held once.
void fillSeriesGraph(SeriesGraphInput in, chart::ChartModel& chart, const QString& caption);

}  // namespace graphs
