// The one-way and two-way analysis-of-variance procedures: worksheet reading, the result window, log lines.
#include "anova/AnovaProcedures.h"

#include "analysis/DataChart.h"
#include "analysis/OrvexDialog.h"
#include "analysis/SelectionDialogs.h"
#include "anova/OnewayAnova.h"
#include "anova/TwowayAnova.h"
#include "anova/TwowayAnovaInfo.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandTable.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace anova {

namespace {

const QString AnovaBand = QStringLiteral("mnuDOEAnalysis");
const QString ConfirmationTitle = QStringLiteral("Confirmation Data");

void anovaMessage(const QString& text, bool exclamation)
{
    ui::prompter().message(text, ui::Buttons::Ok, exclamation ? ui::Icon::Exclamation : ui::Icon::None,
                           ConfirmationTitle);
}

// The worksheet the command was given from: the active child, or the one recorded while a hidden
// dialog left none active.
const grid::SheetModel* anovaSheet(shell::OrvexMainMDI& main)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
    if (!doc)
        doc = qobject_cast<shell::OrvexDoc*>(main.activeChildByHandle());
    return doc ? doc->OrvexSheet() : nullptr;
}

AnovaCell readAnovaCell(const grid::SheetModel& sheet, int col, int row)
{
    AnovaCell c;
    if (sheet.isNumeric(col, row)) {
        c.numeric = true;
        c.value = sheet.value(col, row);
    } else {
        const QString t = sheet.text(col, row);
        c.value = t.isEmpty() ? 0.0 : basic::leadingNumber(t);
    }
    return c;
}

// The rows of the data block in reading order, from BlockRow to BlockRow2 by BlockRowStep.
std::vector<int> anovaBlockRows(const shell::SharedState& st)
{
    std::vector<int> rows;
    const int step = st.BlockRowStep >= 0 ? 1 : -1;
    if (static_cast<long long>(st.BlockRow2 - st.BlockRow) * step < 0)
        return rows;
    rows.reserve(static_cast<std::size_t>(std::abs(st.BlockRow2 - st.BlockRow)) + 1);
    for (int r = st.BlockRow;; r += step) {
        rows.push_back(r);
        if (r == st.BlockRow2)
            break;
    }
    return rows;
}

int anovaTextPixels(const grid::CellStyle& st, const QString& text)
{
    QFont font(st.fontName);
    font.setPointSizeF(st.fontSize > 0 ? st.fontSize : 8.25);
    font.setBold(st.bold);
    // The cell keeps 2 pixels clear on each side and the grid line takes one.
    return QFontMetrics(font).horizontalAdvance(text) + 5;
}

// Makes the report readable in its view: a section title (a left-aligned text alone in its row) spans
// the six columns, and a column too narrow for its longest other text is widened, so no text is cut
// off at a cell's edge (a cut number reads as another number).
void fitAnovaReportView(grid::SheetView& view)
{
    grid::SheetModel& g = *view.sheetModel();
    const int rows = g.maxRows();
    QString longest[7];
    int longestRow[7] = {};
    for (int r = 1; r <= rows; ++r) {
        QString texts[7];
        bool onlyFirst = true;
        for (int c = 1; c <= 6; ++c) {
            texts[c] = g.text(c, r);
            if (c > 1 && !texts[c].isEmpty())
                onlyFirst = false;
        }
        if (onlyFirst && !texts[1].isEmpty() && g.typeHAlign(1, r) == grid::HAlign::Left) {
            view.setSpan(r - 1, 0, 1, 6);
            continue;
        }
        for (int c = 1; c <= 6; ++c) {
            if (texts[c].size() > longest[c].size()) {
                longest[c] = texts[c];
                longestRow[c] = r;
            }
        }
    }
    for (int c = 1; c <= 6; ++c) {
        if (longest[c].isEmpty())
            continue;
        const double needed = std::ceil(view.pixelsToWidth(anovaTextPixels(g.style(c, longestRow[c]), longest[c])));
        if (needed > g.colWidth(c))
            g.setColWidth(c, needed);
    }
}

// Fills the report with the view detached (it would follow every single cell written), then fits the view.
template <class Fill>
void fillDetached(analysis::DataChart& w, Fill fill)
{
    grid::SheetView& view = *w.dataViewWidget();
    view.setSheetModel(nullptr);
    fill(*w.DataView());
    view.setSheetModel(w.DataView());
    fitAnovaReportView(view);
}

bool anovaEntry(shell::OrvexMainMDI& main, bool confirmed)
{
    if (!confirmed) {
        anovaMessage(QStringLiteral("Please, select data"), true);
        return false;
    }
    if (!anovaSheet(main)) {
        anovaMessage(QStringLiteral("Select data from worksheet"), true);
        return false;
    }
    return true;
}

void refuseInWindow(shell::OrvexMainMDI& main, analysis::DataChart* w, const AnovaRefusal& r)
{
    anovaMessage(r.message, r.exclamation);
    if (!r.cancelLine.isEmpty())
        main.AppendSessionLog(r.cancelLine);
    w->giveUp();
}

std::vector<TwowayRow> readTwowayRows(const grid::SheetModel& sheet, const shell::SharedState& st, TwowayRow& last)
{
    const std::vector<int> rows = anovaBlockRows(st);
    std::vector<TwowayRow> out;
    out.reserve(rows.size());
    for (int r : rows)
        out.push_back({ readAnovaCell(sheet, st.SelectedColumn1, r),
                        readAnovaCell(sheet, static_cast<int>(st.SelectedColumn2), r),
                        readAnovaCell(sheet, st.XLabelColumn, r) });
    // The layout's last row is the block's bottom row, whichever way the block was drawn.
    const int bottom = std::max(st.BlockRow, st.BlockRow2);
    last = { readAnovaCell(sheet, st.SelectedColumn1, bottom), readAnovaCell(sheet, static_cast<int>(st.SelectedColumn2), bottom),
             readAnovaCell(sheet, st.XLabelColumn, bottom) };
    return out;
}

TwowayTexts twowayAnovaTexts()
{
    return { TwowayAnovaTexts::Improper, TwowayAnovaTexts::Improper, TwowayAnovaTexts::ImproperFactor,
             TwowayAnovaTexts::Improper };
}

void keepTwowayLevels(shell::OrvexMainMDI& main, const TwowayOutcome& out)
{
    shell::SharedState& st = main.state();
    st.AnovaLevelsA = out.levelsA;
    st.AnovaLevelsB = out.levelsB;
    st.AnovaReplicates = out.replicates;
}

void showOnDataPage(analysis::DataChart* w)
{
    w->showFilled();
    w->DataChartTab()->setCurrentIndex(1);
    w->DataChartTab()->update();
}

}  // namespace

void OnewayANOVA(shell::OrvexMainMDI& main, bool selectionConfirmed)
{
    if (!anovaEntry(main, selectionConfirmed))
        return;
    const grid::SheetModel& sheet = *anovaSheet(main);
    analysis::DataChart* w = analysis::DataChart::create(main, AnovaBand, QStringLiteral("mnuOneway"),
                                                         shell::WindowKind::KindChartAndGrid);
    w->DataView()->setMaxCols(6);

    const shell::SharedState& st = main.state();
    const int factorCol = st.SelectedColumn1;
    const int responseCol = static_cast<int>(st.SelectedColumn2);
    std::vector<OnewayRow> rows;
    const std::vector<int> blockRows = anovaBlockRows(st);
    rows.reserve(blockRows.size());
    for (int r : blockRows)
        rows.push_back({ readAnovaCell(sheet, factorCol, r), readAnovaCell(sheet, responseCol, r) });

    const OnewayOutcome out = computeOneway(rows);
    if (out.refusal) {
        refuseInWindow(main, w, *out.refusal);
        return;
    }
    fillDetached(*w, [&out](grid::SheetModel& g) { fillOnewayReport(g, out.result); });
    fillOnewayChart(w->DataChartView()->model(), *w->DataView(), out.result);
    w->showFilled();
    main.AppendSessionLog(OnewayTexts::Completed);
}

void TwowayANOVA(shell::OrvexMainMDI& main, bool selectionConfirmed)
{
    if (!anovaEntry(main, selectionConfirmed))
        return;
    const grid::SheetModel& sheet = *anovaSheet(main);
    analysis::DataChart* w = analysis::DataChart::create(main, AnovaBand, QStringLiteral("mnuTwoway"),
                                                         shell::WindowKind::KindChartAndGrid);
    w->DataView()->setMaxCols(6);

    TwowayRow last;
    const std::vector<TwowayRow> rows = readTwowayRows(sheet, main.state(), last);
    const TwowayOutcome out = computeTwoway(rows, last, twowayAnovaTexts());
    keepTwowayLevels(main, out);
    if (out.refusal) {
        refuseInWindow(main, w, *out.refusal);
        return;
    }
    main.AppendSessionLog(TwowayAnovaTexts::Starting);
    fillDetached(*w, [&out](grid::SheetModel& g) { fillTwowayReport(g, out.result); });
    fillMainEffectsChart(w->DataChartView()->model(), out.result);
    showOnDataPage(w);
    main.AppendSessionLog(TwowayAnovaTexts::Completed);
}

void TwowayANOVAInfoSave(shell::OrvexMainMDI& main, bool selectionConfirmed)
{
    if (!anovaEntry(main, selectionConfirmed))
        return;
    const grid::SheetModel& sheet = *anovaSheet(main);
    // The report keeps its empty chart page in place, so it is a window of chart and grid.
    analysis::DataChart* w = analysis::DataChart::create(main, AnovaBand, QStringLiteral("mnuTwoway"),
                                                         shell::WindowKind::KindChartAndGrid);
    w->DataView()->setMaxCols(6);

    TwowayRow last;
    const std::vector<TwowayRow> rows = readTwowayRows(sheet, main.state(), last);
    const TwowayOutcome out = computeTwoway(rows, last, twowayInfoTexts());
    keepTwowayLevels(main, out);
    if (out.refusal) {
        refuseInWindow(main, w, *out.refusal);
        return;
    }
    fillDetached(*w, [&out](grid::SheetModel& g) { fillTwowayInfoReport(g, out.result); });
    showOnDataPage(w);
    main.AppendSessionLog(TwowayAnovaTexts::Completed);
}

void anovaVariableSelect(shell::OrvexMainMDI& main)
{
    shell::SharedState& st = main.state();
    const bool twoway = st.AnalysisMode == shell::ModeTwowayOrLineGraph;
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::ColumnChoice;
    o.minColumns = twoway ? 3 : 2;
    o.shapeMessage = twoway ? QStringLiteral("Select three columns") : QStringLiteral("Please, select two columns.");
    shell::SelectionResult sel;
    if (!shell::ReadSheetSelection(main, o, &sel))
        return;
    const grid::SheetModel& sheet = *anovaSheet(main);
    st.ColumnHeaders = QStringList { QString() };
    for (int c = 1; c <= sheet.dataColCnt(); ++c)
        st.ColumnHeaders << sheet.text(c, grid::HeaderRow2);

    if (twoway) {
        auto& dlg = analysis::sharedForm<analysis::Selection2>(main);
        dlg.fillColumns(sel.columns);
        ui::showModal(&dlg);
        return;
    }
    auto& dlg = analysis::sharedForm<analysis::Selection>(main);
    dlg.fillColumns(sel.columns);
    const bool oneway = st.AnalysisMode == shell::ModeOnewayAnova;
    dlg.Label1->setText(oneway ? QStringLiteral("Input Factor") : QStringLiteral("X-Axis"));
    dlg.Label2->setText(oneway ? QStringLiteral("Response Factor") : QStringLiteral("Y-Axis"));
    ui::showModal(&dlg);
}

void registerAnova(shell::CommandTable& table)
{
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("OnewayANOVA"), [m](bool confirmed) { OnewayANOVA(*m, confirmed); });
    table.addProcedure(QStringLiteral("TwowayANOVA"), [m](bool confirmed) { TwowayANOVA(*m, confirmed); });
    table.add({ QStringLiteral("mnuOneway"), shell::ModeOnewayAnova, &anovaVariableSelect, true,
                QStringLiteral("OnewayANOVA") });
    table.add({ QStringLiteral("mnuTwoway"), shell::ModeTwowayOrLineGraph, &anovaVariableSelect, true,
                QStringLiteral("TwowayANOVA") });
}

}  // namespace anova
