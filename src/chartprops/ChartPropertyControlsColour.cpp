// Colour swatches and what the colour popup does with a picked colour.
#include "chartprops/ChartPropertyControls.h"

#include "chartprops/ChartPropertyForm.h"
#include "chartprops/ColourPopup.h"
#include "platform/chart/ChartView.h"
#include "platform/ui/DialogRunner.h"

#include <QListWidget>
#include <memory>

namespace chartprops {

// The popup is modal and lives only for this call, so its callback can hold this. Each colour it
// reports comes back through applyColour with the target code it was given.
void ChartPropertyControls::openColourPopup(ColorSwatch* swatch, int target)
{
    form_.ColorTarget = target;
    auto popup = std::make_unique<ChartColor>(
        &form_, target, swatch->color(), [this](int t, quint32 c) { applyColour(t, c); });
    // Its top left corner at the swatch's lower left corner.
    popup->move(swatch->mapToGlobal(QPoint(0, swatch->height())));
    ui::showModal(popup.get());
}

void ChartPropertyControls::applyColour(int target, quint32 colour)
{
    ChartPropertyForm& f = form_;
    // Each sample view draws its style from group 1, style 1. The reference makes the assignments
    // below change the sample's own model.
    auto styleOf = [](chart::ChartView* v) -> chart::SeriesStyle& { return v->model().group(1).style(1); };
    if (target == ColorTargetCode::TargetSeriesSymbol) {
        f.BColor[0]->setColor(colour);
        styleOf(f.SymBol).symbol.color = colour;
    } else if (target > 1 && target < 5) {
        // Codes 2 to 4 are line rows 0 to 2, so code 3 colours row 1. Line row 3 has its own code,
        // TargetSigmaLine, because 5 to 8 belong to the axis rows: code 6 is axis row 1.
        f.LineBackColor[target - 2]->setColor(colour);
        styleOf(f.SymbolLine[target - 2]).line.color = colour;
    } else if (target >= 5 && target < 9) {
        f.AxisBackColor[target - 5]->setColor(colour);
        styleOf(f.AxisLine[target - 5]).line.color = colour;
    } else if (target == ColorTargetCode::TargetPlotArea) {
        f.ChartColor1->setColor(colour);
        f.ColorView->model().chartArea().plotBackground = colour;
    } else if (target == ColorTargetCode::TargetChartArea) {
        f.ChartColor2->setColor(colour);
        f.ColorView->model().chartArea().background = colour;
    } else if (target == ColorTargetCode::TargetChartBack) {
        f.ChartColor3->setColor(colour);
        f.ColorView->model().frame().background = colour;
    } else if (target == ColorTargetCode::TargetBar) {
        // The swatch is the bars' fill colour, so the sample shows it as its fill.
        f.BarBackcolor->setColor(colour);
        styleOf(f.BarGraph).fill.color = colour;
    } else if (target == ColorTargetCode::TargetLegendBack) {
        // Just the swatch changes here, with no sample view to restyle.
        f.SubBackColor->setColor(colour);
    } else if (target == ColorTargetCode::TargetSigmaLine) {
        f.LineBackColor[3]->setColor(colour);
        styleOf(f.SymbolLine[3]).line.color = colour;
    }
    // Runs last for every target and returns at once for those without a twin swatch. It sets
    // colours directly instead of calling applyColour, so the two swatches cannot trigger each
    // other endlessly.
    keepLineSwatchesInStep(target, colour);
}

void ChartPropertyControls::keepLineSwatchesInStep(int target, quint32 colour)
{
    if (target != ColorTargetCode::TargetLine0 && target != ColorTargetCode::TargetLegendBack)
        return;
    // Only the multi-series kinds show one series' line colour on both pages (both lists address
    // chart group 1, series entry + 1).
    const int lineRow = form_.SeriesLinecount->currentRow();
    // Both lists must stand on the same row, or the swatches show different series. A row of -1
    // means nothing is selected.
    if (lineRow < 0 || lineRow != form_.SubList->currentRow())
        return;
    const std::optional<EditedChart> e = lookup_.byKind(KindOrder::Line);
    if (!e || e->kind != EditedKind::MultiSeriesGraphs)
        return;
    if (target == ColorTargetCode::TargetLine0) {
        form_.SubBackColor->setColor(colour);
    } else {
        // The line page also has a sample line, so it is recoloured along with the swatch.
        form_.LineBackColor[0]->setColor(colour);
        form_.SymbolLine[0]->model().group(1).style(1).line.color = colour;
    }
}

} // namespace chartprops
