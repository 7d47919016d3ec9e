// The CV control chart: subgroup coefficients of variation against limits from the distribution of
// the sample CV, or against typed limits.
#include "controlcharts/TimeWeightedProcedures.h"

#include "analysis/ControlDataDialog.h"
#include "analysis/ControlForm.h"
#include "analysis/ControlOptionDialogs.h"
#include "controlcharts/ControlChartContent.h"
#include "controlcharts/ControlChartSetup.h"
#include "controlcharts/ControlChartWindow.h"
#include "controlcharts/ControlWindowFill.h"
#include "controlcharts/RescaleChartAxes.h"
#include "controlcharts/SampleAxisLabels.h"
#include "controlcharts/TimeWeightedCharts.h"
#include "controlcharts/TimeWeightedGrid.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandWork.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SharedState.h"
#include "shell/SheetSelection.h"

#include <cmath>

namespace controlcharts {

namespace {

// Carries one chart command from the selected block to a filled window. The block becomes numbers,
// then one CV per row; the limits are either the typed ones in the shared state or searched for
// from a CV that is entered or estimated. computeCvChart joins CVs and limits into the values and
// outside flags that fill first the grid, then the chart. The dialogs answer through the shared
// state, so each must run before its fields are read. Up to the starting log line a refusal only
// shows a message; after it, the cancel line and the form need handling too.
const QString cvImproper = QStringLiteral("Improper data for CV control chart");

} // namespace

void CVChartView(shell::OrvexMainMDI& main)
{
    shell::SelectionOptions opts;
    opts.kind = shell::SelectionKind::Standard;
    opts.noBlockMessage = QStringLiteral("Please, input valid data");
    if (!shell::ReadSheetSelection(main, opts))
        return;
    const grid::SheetModel* sheetPtr = activeSheet(main);
    if (!sheetPtr)
        return;
    const grid::SheetModel& sheet = *sheetPtr;
    if (!analysis::runControlData(main, sheet))
        return;
    const shell::SharedState& st = main.state();
    const shell::SheetSelectionInput sel = shell::selectionInput(sheet);
    // This is the difference of the two ends, not a count: columns 2 and 3 differ by 1 and are
    // refused, 2 and 4 pass. The absolute value makes the order of the ends irrelevant.
    if (std::abs(st.BlockCol2 - st.BlockCol) < 2) {
        warnData(cvImproper);
        return;
    }
    if (sel.selCol == sel.selCol2 && ((sel.selRow == -1 && sel.selRow2 == -1) || (sel.selRow > 0 && sel.selRow2 > 0))) {
        warnData(QStringLiteral("Please, select two columns"));
        return;
    }
    const SubgroupBlock cells = readSubgroupBlock(sheet, st);
    NumberBlock block;
    block.rows = cells.rows;
    block.cols = cells.cols;
    for (const QString& t : cells.cells) {
        basic::workDone();
        double v = 0;
        // One cell without a number ends the run, so no gap can shift later values into another
        // subgroup.
        if (!shell::isDataCell(t, &v)) {
            warnData(cvImproper);
            return;
        }
        block.values.push_back(v);
    }
    // Counts values, not subgroups: 3 rows of 3 are refused, 4 rows of 3 go on.
    if (block.values.size() < 10) {
        ui::prompter().message(cvImproper, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Confirmation Data"));
        return;
    }
    // A subgroup whose mean is 0 has no CV.
    const std::optional<std::vector<double>> cvs = subgroupCVs(block);
    if (!cvs) {
        warnData(cvImproper);
        return;
    }
    // Each row is a subgroup: k is the number of points, n the size the limit search takes.
    const int k = block.rows;
    const int n = block.cols;

    double ucl = 0, cl = 0, lcl = 0;
    // Typed limits skip the CV dialog, the CV range checks and the order test near the end.
    const bool typed = st.UserLimits;
    if (typed) {
        ucl = basic::leadingNumber(st.UserUCL1);
        cl = basic::leadingNumber(st.UserCL1);
        lcl = basic::leadingNumber(st.UserLCL1);
    } else {
        if (!analysis::runCVEstimation(main, CvTableLowest))
            return;
        double cv = 0;
        // ResultEstimate is tested first so that it is not taken for an entered CV. Any other
        // value not above 0 leaves cv at 0, which the next test refuses.
        if (st.DialogValue2 == shell::ResultEstimate)
            cv = meanSubgroupCV(*cvs);
        else if (st.DialogValue2 > 0)
            cv = st.DialogValue2;
        // The CV is a fraction: 1 passes, 1.2 does not. Written as a negation, the test refuses
        // NaN as well.
        if (!(cv > 0 && cv <= 1)) {
            warnData(analysis::ImproperCV);
            return;
        }
        // Below 1 % the start tables hold no row (an estimated CV; a typed one the dialog refused).
        if (cvRow(cv) < 0) {
            warnData(analysis::ImproperCV);
            return;
        }
        const CvLimits limits = CVLimitSearch(n, cv);
        if (!limits.found) {
            warnData(cvImproper);
            return;
        }
        ucl = limits.ucl;
        lcl = limits.lcl;
        cl = cv;
    }

    shell::logRunStart(main, QStringLiteral("CV control chart generation is starting"),
        QStringLiteral("Cancel CV control chart generation"));
    analysis::ControlForm* form = analysis::ControlForm::create(
        main, QStringLiteral("mnuCV"), QString::number(static_cast<int>(ControlWindowKind::ChartOneAndGrid)));

    // Two sets of limits are in use from here: r's feed the grid, the lines and the label texts,
    // while the local ucl and lcl serve the order test and the positions of their labels.
    CvChartResult r = computeCvChart(*cvs, ucl, cl, lcl);
    TwGridFill fill;
    ControlGridContent& grid = fill.grid;
    grid.maxCols = 5;
    grid.maxRows = k;
    grid.captionFirstCol = 1;
    grid.captions = { "CV", "UCL", "CL", "LCL", "Out-of-control Code" };
    const QString limTexts[3] = { shortNumberText(r.ucl), shortNumberText(r.cl), shortNumberText(r.lcl) };
    for (int j = 1; j <= k; ++j) {
        basic::workDone(3);
        for (int i = 0; i < 3; ++i) {
            GridCell l;
            l.col = 2 + i;
            l.row = j;
            l.text = limTexts[i];
            l.align = CellAlign::Right;
            grid.cells.push_back(l);
        }
        // Flags count from 0, grid rows from 1. Rows inside the limits get no code cell.
        if (r.outside[static_cast<std::size_t>(j - 1)]) {
            GridCell mark;
            mark.col = 5;
            mark.row = j;
            mark.text = QStringLiteral("* ");
            mark.align = CellAlign::Left;
            mark.foreColor = Red;
            grid.cells.push_back(mark);
        }
    }
    // This gives r.shown away; the chart loop below reads cvs instead, and only r's other members
    // may still be used.
    ControlGridLayout::writeNumbers(grid, 1, 1, std::move(r.shown));
    fill.widths = { { 0, 7 }, { 1, 10 }, { 2, 10 }, { 3, 12 }, { 4, 10 }, { 5, 13 } };
    fillTimeWeightedGrid(*form, fill);

    chart::ChartModel& c = form->ChartOne()->model();
    SetupChartOne(c, form->caption());
    chart::ChartGroup& g = c.group(1);
    for (int s = 1; s <= ControlSeriesCount; ++s)
        g.setNumPoints(s, k);
    c.group(2).setNumSeries(1);
    c.group(2).setNumPoints(1, 1);
    chart::Axis& x = c.axis(1);
    x.annotationMethod = chart::Annotation::ValueLabels;
    x.annotationRotation = st.XLabelAngle;
    x.clearValueLabels();
    QStringList texts;
    if (st.XLabelColumn != static_cast<int>(LabelByOrder))
        texts = sampleLabelTexts(sheet, st.XLabelColumn, st, k);
    // Labels 1..k: the axis takes them whole.
    x.valueLabels = SampleAxisLabels(k, st.XLabelColumn != static_cast<int>(LabelByOrder) ? &texts : nullptr);
    for (int j = 1; j <= k; ++j) {
        basic::workDone(5);
        const double v = (*cvs)[static_cast<std::size_t>(j - 1)];
        g.setX(1, j, j);
        g.setY(static_cast<int>(ControlSeries::UclLine), j, r.ucl);
        g.setY(static_cast<int>(ControlSeries::LclLine), j, r.lcl);
        g.setY(static_cast<int>(ControlSeries::CenterLine), j, r.cl);
        g.setY(static_cast<int>(ControlSeries::StatPoints), j, v);
        // The three marker series get a value only at outside points, and the same one as the
        // plotted point, so the marks sit on it.
        if (r.outside[static_cast<std::size_t>(j - 1)])
            for (ControlSeries s : { ControlSeries::OutPoint, ControlSeries::OutRingOuter, ControlSeries::OutRingInner })
                g.setY(static_cast<int>(s), j, v);
    }
    // Estimated limits must lie on both sides of their midpoint (the unrounded one: narrow limits
    // are valid).
    if (!typed && !(ucl > lcl)) {
        // The start is logged and the form exists by now, so a warning alone would leave both
        // open.
        main.AppendSessionLog(QStringLiteral("Cancel CV control chart generation"));
        warnData(cvImproper);
        form->giveUp();
        return;
    }
    c.axis(2).isShowing = true;
    c.axis(3).isShowing = true;
    chart::Axis& y2 = c.axis(3);
    y2.annotationMethod = chart::Annotation::ValueLabels;
    y2.clearValueLabels();
    y2.addValueLabel(ucl, QStringLiteral("UCL= ") + basic::numberText(r.ucl));
    y2.addValueLabel(lcl, QStringLiteral("LCL= ") + basic::numberText(r.lcl));
    y2.addValueLabel(r.cl, QStringLiteral("CL= ") + basic::numberText(r.cl));
    chart::Axis& y = c.axis(2);
    y.title = QStringLiteral("CV");
    y.titleRotation = 2;
    y.titleFont.size = 11;
    c.footer().text = QStringLiteral("Sample");
    c.footer().font.size = 12;
    x.numSpacing = { 5, false };
    x.tickSpacing = { 5, false };

    const ChartAxisBounds b = RescaleChartAxes(
        { { r.low, r.high }, std::nullopt, static_cast<double>(k) }, RescaleConfig::CvChart);
    c.setBound(1, chart::ChartModel::Bound::Max, b.x.max);
    c.setBound(1, chart::ChartModel::Bound::Min, b.x.min);
    // Both y axes take the same bounds; otherwise the limit labels on axis 3 would not stand level
    // with the lines they name.
    for (int axis : { 2, 3 }) {
        c.setBound(axis, chart::ChartModel::Bound::Max, b.y.max);
        c.setBound(axis, chart::ChartModel::Bound::Min, b.y.min);
    }

    // Shown only now, when grid, series and bounds are all in place.
    form->showFilled();
    main.AppendSessionLog(QStringLiteral("CV control chart generation is completed"));
}

} // namespace controlcharts
