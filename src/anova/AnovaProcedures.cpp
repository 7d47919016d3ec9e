// The one-way and two-way analysis-of-variance procedures: worksheet reading, the result window, log lines.
#include "anova/AnovaProcedures.h"

#include "analysis/ColumnChoice.h"
#include "analysis/DataChart.h"
#include "anova/OnewayAnova.h"
#include "anova/TwowayAnova.h"
#include "anova/TwowayAnovaInfo.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandTable.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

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
    ui::prompter().message(
        text, ui::Buttons::Ok, exclamation ? ui::Icon::Exclamation : ui::Icon::None, ConfirmationTitle);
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

// The rows of the data block in reading order (BlockRow to BlockRow2 by BlockRowStep), each column
// read by one walk along it into the row field named beside it.
template <class Row>
std::vector<Row> readAnovaRows(const grid::SheetModel& sheet, const shell::SharedState& st,
    const std::vector<std::pair<int, AnovaCell Row::*>>& columns)
{
    const int lo = std::min(st.BlockRow, st.BlockRow2), hi = std::max(st.BlockRow, st.BlockRow2);
    const bool downwards = st.BlockRowStep >= 0;
    // A block whose step points away from its last row holds no row.
    if ((st.BlockRow2 - st.BlockRow) * (downwards ? 1 : -1) < 0)
        return {};
    std::vector<Row> rows(static_cast<std::size_t>(hi - lo + 1));
    for (const auto& [col, field] : columns) {
        auto cellOf = [&rows, lo, hi, downwards, field = field](int row) -> AnovaCell& {
            return rows[static_cast<std::size_t>(downwards ? row - lo : hi - row)].*field;
        };
        sheet.visitNumbers(col, lo, hi, [&cellOf](int row, double value) {
            AnovaCell& c = cellOf(row);
            c.numeric = true;
            c.value = value;
        });
        sheet.forEachTextCell(col, lo, hi, [&cellOf](int row, const QString& text) {
            AnovaCell& c = cellOf(row);
            c.numeric = false;
            c.value = basic::leadingNumber(text);
        });
    }
    return rows;
}

// Makes the report readable in its view: a section title (a left-aligned text alone in its row) spans
// the six columns, and a column too narrow for its longest other text is widened, so no text is cut
// off at a cell's edge (a cut number reads as another number).
void fitAnovaReportView(grid::SheetView& view)
{
    grid::SheetModel& g = *view.sheetModel();
    const int rows = g.maxRows();
    // Measured cell by cell: a report has a few dozen rows, and the text with the most characters is
    // not always the widest (digits are wider than most letters, and the fonts differ).
    int widest[7] = {};
    for (int r = 1; r <= rows; ++r) {
        QString texts[7];
        bool onlyFirst = true;
        for (int c = 1; c <= 6; ++c) {
            texts[c] = g.text(c, r);
            if (c > 1 && !texts[c].isEmpty())
                onlyFirst = false;
        }
        if (onlyFirst && !texts[1].isEmpty() && g.typeHAlign(1, r) == grid::HAlign::Left) {
            g.mergeCells(grid::Block { 1, r, 6, r }); // in the model, so a reopened window keeps it
            continue;
        }
        for (int c = 1; c <= 6; ++c) {
            if (!texts[c].isEmpty())
                widest[c] = std::max(widest[c], grid::cellTextPixels(g.style(c, r), texts[c]));
        }
    }
    for (int c = 1; c <= 6; ++c) {
        if (widest[c] == 0)
            continue;
        const double needed = std::ceil(view.pixelsToWidth(widest[c]));
        if (needed > g.colWidth(c))
            g.setColWidth(c, needed);
    }
}

// Fills the report with the view detached (it would follow every single cell written), then fits the view.
template <class Fill> void fillDetached(analysis::DataChart& w, Fill fill)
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

std::vector<TwowayRow> readTwowayRows(
    const grid::SheetModel& sheet, const shell::SharedState& st, TwowayRow& last)
{
    std::vector<TwowayRow> rows = readAnovaRows<TwowayRow>(sheet, st,
        { { st.SelectedColumn1, &TwowayRow::a }, { static_cast<int>(st.SelectedColumn2), &TwowayRow::b },
            { st.XLabelColumn, &TwowayRow::y } });
    const int step = st.BlockRowStep >= 0 ? 1 : -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].row = st.BlockRow + step * static_cast<int>(i);
    // The layout's last row is the block's bottom row, whichever way the block was drawn.
    if (!rows.empty())
        last = st.BlockRowStep >= 0 ? rows.back() : rows.front();
    return rows;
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

} // namespace

void OnewayANOVA(shell::OrvexMainMDI& main, bool selectionConfirmed)
{
    if (!anovaEntry(main, selectionConfirmed))
        return;
    const grid::SheetModel& sheet = *anovaSheet(main);
    analysis::DataChart* w = analysis::DataChart::create(
        main, AnovaBand, QStringLiteral("mnuOneway"), shell::WindowKind::KindChartAndGrid);
    w->DataView()->setMaxCols(6);

    const shell::SharedState& st = main.state();
    const std::vector<OnewayRow> rows = readAnovaRows<OnewayRow>(sheet, st,
        { { st.SelectedColumn1, &OnewayRow::factor },
            { static_cast<int>(st.SelectedColumn2), &OnewayRow::response } });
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
    analysis::DataChart* w = analysis::DataChart::create(
        main, AnovaBand, QStringLiteral("mnuTwoway"), shell::WindowKind::KindChartAndGrid);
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
    analysis::DataChart* w = analysis::DataChart::create(
        main, AnovaBand, QStringLiteral("mnuTwoway"), shell::WindowKind::KindChartAndGrid);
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

void registerAnova(shell::CommandTable& table)
{
    shell::OrvexMainMDI* m = &table.main();
    table.addProcedure(QStringLiteral("OnewayANOVA"), [m](bool confirmed) { OnewayANOVA(*m, confirmed); });
    table.addProcedure(QStringLiteral("TwowayANOVA"), [m](bool confirmed) { TwowayANOVA(*m, confirmed); });
    table.add({ QStringLiteral("mnuOneway"), shell::ModeOnewayAnova, &analysis::VariableSelect, true,
        QStringLiteral("OnewayANOVA") });
    table.add({ QStringLiteral("mnuTwoway"), shell::ModeTwowayOrLineGraph, &analysis::VariableSelect, true,
        QStringLiteral("TwowayANOVA") });
}

} // namespace anova
