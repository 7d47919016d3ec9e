// What a control-chart computation hands its procedure: a refusal, or the window's grid and charts.
#pragma once

#include "controlcharts/ControlChartContent.h"
#include "controlcharts/ControlGridLayout.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace controlcharts {

// A refused run: the message box text (title "Confirmation Data", exclamation icon) and its log line.
struct ChartRefusal {
    QString message;
    QString cancelLine; // empty: no session-log line
    bool cancelLineBeforeMessage = false;
    // The run had got past its starting log line (and made its window) when it was refused: the
    // procedure writes the starting line, and no window may stay.
    bool afterStart = false;
    // Lines the run wrote after its starting line before it was refused.
    QStringList progressLines {};
};

// One loaded chart with the values its window set-up and its procedure need.
struct ControlChartPart {
    ControlChartContent chart;
    // The chart's limits; chart two's set-up reads its LCL. A chart whose limits vary from point to
    // point puts here the set its set-up and tests take as the chart's own.
    ControlLimitSet limits;
    QString footerText; // set by the builder itself when the set-up leaves none
    bool headerFromCaption = false; // the chart's header repeats the window caption
};

struct ControlWindowResult {
    ControlWindowKind kind = ControlWindowKind::TwoCharts;
    QString startLine;
    QString completedLine;
    QStringList progressLines; // written after the starting line, before the window is filled
    ControlGridContent grid;
    std::optional<ControlChartPart> chartOne;
    std::optional<ControlChartPart> chartTwo;
    int sampleCount = 0; // k
    int subgroupSize = 0; // n
};

struct ControlWindowOutcome {
    std::optional<ChartRefusal> refusal;
    ControlWindowResult result; // meaningful only without a refusal

    bool refused() const { return refusal.has_value(); }
};

} // namespace controlcharts
