// The steps every control-chart procedure shares: reading the worksheet block and sample labels, and
// turning a computed window (or its refusal) into a shown control-chart window with its log lines.
#pragma once

#include "analysis/LabelColumnChoices.h"
#include "controlcharts/ControlWindowResult.h"
#include "controlcharts/SampleAxisLabels.h"
#include "controlcharts/SubgroupBlock.h"
#include "controlcharts/XbarRChart.h"
#include "shell/SharedState.h"
#include "shell/SheetSelection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace analysis {
class ControlForm;
}
namespace grid {
class SheetModel;
}
namespace shell {
class OrvexMainMDI;
struct SharedState;
} // namespace shell

namespace controlcharts {

// XLabelColumn's tagged value left by the x-axis label dialog for labels by sample order.
using analysis::LabelByOrder;

// A data or selection message: title "Confirmation Data", exclamation icon, OK.
void warnData(const QString& message);

// The worksheet the selection check read: the active child, or the one recorded while a hidden dialog
// left none active.
const grid::SheetModel* activeSheet(shell::OrvexMainMDI& main);

// The data block of the shared state as subgroups, in block order.
SubgroupBlock readSubgroupBlock(const grid::SheetModel& sheet, const shell::SharedState& state);

// The same block read as numbers (SubgroupBlock::numbers), reading as parseBlock reads the cells' texts
// but without making a text for each number.
SubgroupBlock readSubgroupNumbers(const grid::SheetModel& sheet, const shell::SharedState& state);

// The rows of the data block in block order (whole rows below the data read as one empty row).
std::vector<int> blockRows(const grid::SheetModel& sheet, const shell::SharedState& state);

// The label texts of the samples as the worksheet shows them, from the given column.
QStringList sampleLabelTexts(
    const grid::SheetModel& sheet, int column, const shell::SharedState& state, int count);

// What the limit and label dialogs left in the shared state, for a two-chart builder's input: the typed
// limits, the sample labels of the chosen column and their angle.
template <class Input>
void takeLimitsAndLabels(Input& in, const grid::SheetModel& sheet, const shell::SharedState& st)
{
    if (st.UserLimits)
        in.typedLimits
            = TypedLimitTexts { st.UserUCL1, st.UserCL1, st.UserLCL1, st.UserUCL2, st.UserCL2, st.UserLCL2 };
    if (st.XLabelColumn != LabelByOrder)
        in.labelTexts = sampleLabelTexts(sheet, st.XLabelColumn, st, in.block.rows);
    in.labelAngle = st.XLabelAngle;
}

// The selection check of the subgroup charts: subgroups in rows, a single whole column refused.
shell::SelectionOptions subgroupOptions(const QString& noBlock, const QString& oneWholeColumn);

// How a procedure opens its window, where its starting line goes, and how a refused run ends.
struct WindowPlan {
    QString toolName; // the menu tool whose caption the window takes
    ControlWindowKind kind;
    QString startLine;
    bool startLineBeforeWindow = false;
    // For more samples than leave the code legend its rows in the grid: the chart's data message. The
    // cancel line follows that message, and ends a run refused after its starting line when the refusal
    // brings none of its own (none when empty).
    QString improperMessage = {};
    QString cancelLine = {};
};

// The most samples a control-chart grid holds with the code legend below them.
int largestLegendSamples();
// Refuses, before any window, samples the grid cannot hold with its legend: the message naming how many
// fit, then the cancel line. False when they fit.
bool refuseBeyondLegendRoom(shell::OrvexMainMDI& main, std::size_t samples, const QString& improperMessage,
    const QString& cancelLine);

// Fills a new window from the computed result: the grid, the set-ups of the charts it shows, then the
// loaded charts.
void fillWindow(analysis::ControlForm& form, const ControlWindowResult& result);
// The same, taking the result's labels over instead of copying them.
void fillWindow(analysis::ControlForm& form, ControlWindowResult&& result);

// Shows the outcome: a refusal before the window gets only its message; a later one gets the starting
// line, the window made and given up, and a cancel line. A grid longer than the sheet holds is refused
// before the window as refuseBeyondLegendRoom does. Otherwise the filled window and the completed line.
void present(shell::OrvexMainMDI& main, const ControlWindowOutcome& outcome, const WindowPlan& plan);
void present(shell::OrvexMainMDI& main, ControlWindowOutcome&& outcome, const WindowPlan& plan);

} // namespace controlcharts
