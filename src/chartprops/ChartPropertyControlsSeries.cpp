// Symbol and line pages: the pickers and size boxes restyle their previews; the series lists load a
// series' marker or line from the edited chart.
#include "chartprops/ChartPropertyControls.h"

#include "chartprops/ChartPropertyControlsRules.h"
#include "chartprops/ChartPropertyForm.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartView.h"
#include "platform/ui/Prompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <utility>

namespace chartprops {

namespace {

chart::SeriesStyle& cpcPreviewStyle(chart::ChartView* preview)
{
    return preview->model().group(1).style(1);
}

// The series (group, style) an entry of the symbol or line list names, by kind; nothing for none.
std::optional<std::pair<int, int>> cpcSeriesOfEntry(EditedKind kind, int position)
{
    if (position < 0)
        return std::nullopt;
    switch (kind) {
    case EditedKind::RunChart:
        if (position == 0)
            return std::pair { 2, 1 };
        if (position == 1)
            return std::pair { 1, 1 };
        return std::nullopt;
    case EditedKind::OnewayAnova:
        if (position == 0)
            return std::pair { 1, 1 };
        if (position == 1)
            return std::pair { 2, 1 };
        return std::nullopt;
    case EditedKind::MultiSeriesGraphs:
        return std::pair { 1, position + 1 };
    case EditedKind::Cusum:
        if (position == 0)
            return std::pair { 1, 4 };
        if (position == 1)
            return std::pair { 1, 10 };
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

void ChartPropertyControls::ComboShape_Click(int)
{
    if (const std::optional<int> code = shapeCodeForKey(selectedKey(form_.ComboShape[0])))
        cpcPreviewStyle(form_.SymBol).symbol.shape = *code;
}

void ChartPropertyControls::SymbolSize_Click(int)
{
    const double v = basic::leadingNumber(form_.SymbolSize[0]->currentText());
    cpcPreviewStyle(form_.SymBol).symbol.size = int(basic::roundHalfEven(v, 0));
}

void ChartPropertyControls::SymbolSize_KeyPress(int, int keyCode)
{
    QComboBox* box = form_.SymbolSize[0];
    const QString before = box->currentText();
    const SizeKeyResult r = sizeKey(before, keyCode, SymbolSizeLow, SymbolSizeHigh);
    if (r.action == SizeKeyResult::Apply) {
        cpcPreviewStyle(form_.SymBol).symbol.size = r.size;
    } else if (r.action == SizeKeyResult::Refuse) {
        if (keyCode == 13)
            refuseSize(box, before, std::as_const(*form_.SymBol).model().group(1).style(1).symbol.size);
        else
            box->setEditText(QString()); // too large while typing: the key starts the text afresh
        box->setFocus();
    }
}

void ChartPropertyControls::SymbolSize_LostFocus(int)
{
    checkSizeBox(form_.SymbolSize[0], SymbolSizeLow, SymbolSizeHigh,
        std::as_const(*form_.SymBol).model().group(1).style(1).symbol.size);
}

void ChartPropertyControls::refuseSize(QComboBox* box, const QString& textBefore, int previewSize)
{
    // The box never keeps a text that Apply could not write: it shows the size the preview draws.
    if (!basic::isNumericText(textBefore))
        ui::prompter().message(NotNumericMessage, ui::Buttons::Ok, ui::Icon::Exclamation, InputTitle);
    box->setEditText(QString::number(previewSize));
}

void ChartPropertyControls::checkSizeBox(QComboBox* box, int low, int high, int previewSize)
{
    if (!box->isEditable())
        return;
    const QString text = box->currentText();
    if (!acceptedSize(text, low, high))
        refuseSize(box, text, previewSize);
}

void ChartPropertyControls::Seriescount_Click()
{
    const std::optional<EditedChart> e = lookup_.byKind(KindOrder::Symbol);
    if (!e)
        return;
    const std::optional<std::pair<int, int>> gs = cpcSeriesOfEntry(e->kind, form_.Seriescount->currentRow());
    if (!gs)
        return;
    const chart::SymbolStyle sym = std::as_const(*e->chart).model().group(gs->first).style(gs->second).symbol;

    // A shape the picker does not hold leaves it with no entry: Apply then writes no shape, rather than
    // the shape of the entry that happened to be chosen before.
    if (const PickerRow* row = shapeRowForCode(sym.shape))
        selectPosition(form_.ComboShape[0], row->position);
    else
        form_.ComboShape[0]->setCurrentIndex(-1);
    chart::SeriesStyle& preview = cpcPreviewStyle(form_.SymBol);
    preview.symbol.shape = sym.shape;
    preview.symbol.color = sym.color;
    form_.SymbolSize[0]->setEditText(QString::number(sym.size));
    form_.BColor[0]->setColor(sym.color);
}

void ChartPropertyControls::ComboLine_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    if (const std::optional<int> code = lineCodeForKey(selectedKey(form_.ComboLine[index])))
        cpcPreviewStyle(form_.SymbolLine[index]).line.pattern = *code;
}

void ChartPropertyControls::LineSize_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    const double v = basic::leadingNumber(form_.LineSize[index]->currentText());
    cpcPreviewStyle(form_.SymbolLine[index]).line.width = basic::roundHalfEven(v, 0);
}

void ChartPropertyControls::LineSize_KeyPress(int index, int keyCode)
{
    if (index < 0 || index > 3)
        return;
    QComboBox* box = form_.LineSize[index];
    const QString before = box->currentText();
    const SizeKeyResult r = sizeKey(before, keyCode, LineSizeLow, LineSizeTypedHigh);
    if (r.action == SizeKeyResult::Apply) {
        cpcPreviewStyle(form_.SymbolLine[index]).line.width = r.size;
    } else if (r.action == SizeKeyResult::Refuse) {
        if (keyCode == 13)
            refuseSize(box, before,
                int(std::as_const(*form_.SymbolLine[index]).model().group(1).style(1).line.width));
        else
            box->setEditText(QString());
        box->setFocus();
    }
}

void ChartPropertyControls::LineSize_LostFocus(int index)
{
    if (index < 0 || index > 3)
        return;
    // The list's widths (up to 20) stand when the box is left; only typing with Enter is held to 10.
    checkSizeBox(form_.LineSize[index], LineSizeLow, LineSizeListHigh,
        int(std::as_const(*form_.SymbolLine[index]).model().group(1).style(1).line.width));
}

void ChartPropertyControls::SeriesLinecount_Click()
{
    const std::optional<EditedChart> e = lookup_.byKind(KindOrder::Line);
    if (!e)
        return;
    const std::optional<std::pair<int, int>> gs
        = cpcSeriesOfEntry(e->kind, form_.SeriesLinecount->currentRow());
    if (!gs)
        return;
    const chart::LineStyle line = std::as_const(*e->chart).model().group(gs->first).style(gs->second).line;

    // As with shapes: an unknown pattern leaves the picker empty, so Apply keeps the series' own.
    if (const PickerRow* row = lineRowForCode(line.pattern))
        selectPosition(form_.ComboLine[0], row->position);
    else
        form_.ComboLine[0]->setCurrentIndex(-1);
    chart::SeriesStyle& preview = cpcPreviewStyle(form_.SymbolLine[0]);
    preview.line.pattern = line.pattern;
    preview.line.width = basic::roundHalfEven(line.width, 0);
    preview.line.color = line.color;
    form_.LineSize[0]->setEditText(basic::numberText(line.width));
    form_.LineBackColor[0]->setColor(line.color);
}

} // namespace chartprops
