// Axis pages: automatic or typed bounds, the bound checks, font rows and axis line rows.
#include "chartprops/ChartPropertyControls.h"

#include "chartprops/ChartPropertyControlsRules.h"
#include "chartprops/ChartPropertyForm.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartView.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <utility>

namespace chartprops {

namespace {
// Box indices of the bound boxes: the y axis pair is (2, 0), the x axis pair (1, 3).
constexpr int BoxYMax = 0;
constexpr int BoxXMin = 1;
constexpr int BoxYMin = 2;
constexpr int BoxXMax = 3;
} // namespace

void ChartPropertyControls::Autocheck_Click()
{
    autoCheck(true);
}

void ChartPropertyControls::Autocheckx_Click()
{
    autoCheck(false);
}

void ChartPropertyControls::autoCheck(bool yAxis)
{
    QCheckBox* check = yAxis ? form_.Autocheck : form_.Autocheckx;
    QLineEdit* maxBox = form_.AxisInterval[yAxis ? BoxYMax : BoxXMax];
    QLineEdit* minBox = form_.AxisInterval[yAxis ? BoxYMin : BoxXMin];
    if (check->checkState() == Qt::Unchecked) {
        maxBox->setEnabled(true);
        minBox->setEnabled(true);
        return;
    }
    const EditedChartLookup::FlagsResult r = lookup_.byNameAndFlags();
    if (!r.windowFound)
        return;
    if (r.chart) {
        const chart::ChartModel& m = std::as_const(*r.chart).model();
        const int axis = yAxis ? 2 : 1;
        maxBox->setText(basic::numberText(m.bound(axis, chart::ChartModel::Bound::Max)));
        minBox->setText(basic::numberText(m.bound(axis, chart::ChartModel::Bound::Min)));
    }
    maxBox->setEnabled(false);
    minBox->setEnabled(false);
}

void ChartPropertyControls::AxisInterval_GotFocus(int index)
{
    if (index < 0 || index > 3)
        return;
    ChartPropertyForm::SavedIntervalText = form_.AxisInterval[index]->text();
}

void ChartPropertyControls::AxisInterval_LostFocus(int index)
{
    if (index < 0 || index > 3)
        return;
    QLineEdit* box = form_.AxisInterval[index];
    auto restore = [&] { box->setText(restoredBoundText(ChartPropertyForm::SavedIntervalText)); };
    if (!boundTextIsNumeric(box->text())) {
        ui::prompter().message(NotNumericMessage, ui::Buttons::Ok, ui::Icon::Exclamation, InputTitle);
        restore();
    }
    // Only the pair of the box left is checked: bounds of the other axis, possibly still being typed
    // or empty, must not keep the user from setting this one.
    const bool yAxis = index == BoxYMax || index == BoxYMin;
    const QString minText = form_.AxisInterval[yAxis ? BoxYMin : BoxXMin]->text();
    const QString maxText = form_.AxisInterval[yAxis ? BoxYMax : BoxXMax]->text();
    if (!boundsInOrder(minText, maxText)) {
        ui::prompter().message(ImproperBoundsMessage, ui::Buttons::Ok, ui::Icon::Exclamation, InputTitle);
        restore();
    }
}

void ChartPropertyControls::AxisFontShow_Click(int index)
{
    if (index < 0 || index > 4)
        return;
    // The dialog opens at the font its row shows ("Arial,10" opens at Arial, 10 points), so pressing
    // OK at once keeps that font; a row without a font name yet takes the sample chart's.
    using F = ChartPropertyForm;
    const auto i = size_t(index);
    ui::FontChoice start;
    start.name = F::AxisFontName[i];
    if (start.name.isEmpty())
        start.name = std::as_const(*form_.AxisLine[index < 4 ? index : 0]).model().axis(1).font.name;
    if (F::AxisFontSize[i] > 0)
        start.size = F::AxisFontSize[i];
    start.bold = F::AxisFontBold[i].value_or(false);
    start.italic = F::AxisFontItalic[i].value_or(false);
    start.strikethrough = F::AxisFontStrikethrough[i].value_or(false);
    start.underline = F::AxisFontUnderline[i];
    const std::optional<ui::FontChoice> chosen = ui::prompter().chooseFont(start);
    if (!chosen)
        return; // Cancel changes no label and no font entry

    const QString text = FontText(
        chosen->name, chosen->size, chosen->bold, chosen->italic, chosen->strikethrough, chosen->underline);
    auto store = [&](int i) {
        form_.AxisFont[i]->setText(text);
        ChartPropertyForm::AxisFontName[i] = chosen->name;
        // Kept unrounded: 10.5 points stay 10.5 when the chart is restyled.
        ChartPropertyForm::AxisFontSize[i] = chosen->size;
        ChartPropertyForm::AxisFontBold[i] = chosen->bold;
        ChartPropertyForm::AxisFontItalic[i] = chosen->italic;
        ChartPropertyForm::AxisFontStrikethrough[i] = chosen->strikethrough;
        ChartPropertyForm::AxisFontUnderline[i] = chosen->underline;
    };
    if (index == 0 || index == 1) {
        // Both axes take the same font.
        store(0);
        store(1);
    } else {
        store(index);
    }
}

void ChartPropertyControls::AxisShape_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    if (const std::optional<int> code = lineCodeForKey(selectedKey(form_.AxisShape[index])))
        form_.AxisLine[index]->model().group(1).style(1).line.pattern = *code;
}

void ChartPropertyControls::AxisSize_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    const double v = basic::leadingNumber(form_.AxisSize[index]->currentText());
    form_.AxisLine[index]->model().group(1).style(1).line.width = basic::roundHalfEven(v, 0);
}

void ChartPropertyControls::AxisSize_LostFocus(int index)
{
    if (index < 0 || index > 3)
        return;
    checkSizeBox(form_.AxisSize[index], LineSizeLow, LineSizeListHigh,
        int(std::as_const(*form_.AxisLine[index]).model().group(1).style(1).line.width));
}

} // namespace chartprops
