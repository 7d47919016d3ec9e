// Bar and legend fill controls and the pie label controls.
#include "chartprops/ChartPropertyControls.h"

#include "chartprops/ChartPropertyControlsRules.h"
#include "chartprops/ChartPropertyForm.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <utility>

namespace chartprops {

namespace {
void legendSetBoxText(QComboBox* box, const QString& text)
{
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}
} // namespace

void ChartPropertyControls::BarType_Click()
{
    if (const std::optional<int> code = fillCodeForIndex(form_.BarType->currentIndex()))
        form_.BarGraph->model().group(1).style(1).fill.pattern = *code;
}

void ChartPropertyControls::SubList_Click()
{
    chart::ChartView* view = lookup_.direct();
    const int k = form_.SubList->currentRow() + 1;
    if (!view || k < 1)
        return;
    const chart::ChartGroup& g = std::as_const(*view).model().group(1);
    form_.SubMaintxt->setText(g.seriesLabels().value(k - 1));
    form_.SubBackColor->setColor(ChartPropertyForm::legendSeriesColour(std::as_const(*view).model(), k));
    // The series' pattern chosen in the list. One the list does not hold leaves the box empty with no
    // item chosen, so Apply keeps the series' own pattern instead of writing the one shown for the
    // previous series.
    const FillRow* row = fillRowForCode(g.style(k).fill.pattern);
    form_.BarTypeGraph->setCurrentIndex(row ? row->listIndex : -1);
}

void ChartPropertyControls::Labellist_Click()
{
    chart::ChartView* view = lookup_.direct();
    const int k = form_.Labellist->currentRow() + 1;
    if (!view || k < 1)
        return;
    const chart::ChartModel& m = std::as_const(*view).model();
    form_.ChartOffset->setEditText(basic::numberText(m.group(1).style(k).sliceOffset));
    if (k > m.labelCount())
        return; // a slice without its text label: the label boxes keep what they show
    form_.Labelsize->setEditText(basic::numberText(m.label(k).offset));
    if (const std::optional<QString> angle = angleTextForRotation(m.label(k).rotation))
        legendSetBoxText(form_.LabelAngle, *angle);
}

void ChartPropertyControls::guardNumberBox(QComboBox* box, int low, int high)
{
    if (const std::optional<QString> replacement = boundedNumberText(box->currentText(), low, high))
        box->setEditText(*replacement);
}

void ChartPropertyControls::ChartOffset_Change()
{
    guardNumberBox(form_.ChartOffset, SliceOffsetLow, SliceOffsetHigh);
}

void ChartPropertyControls::Labelsize_Change()
{
    guardNumberBox(form_.Labelsize, LabelOffsetLow, LabelOffsetHigh);
}

void ChartPropertyControls::LabelAngle_LostFocus()
{
    if (const std::optional<QString> replacement = guardedAngleText(form_.LabelAngle->currentText()))
        legendSetBoxText(form_.LabelAngle, *replacement);
}

} // namespace chartprops
