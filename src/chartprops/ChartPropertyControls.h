// The live handlers of the property dialog's pages: previews, series lists, swatches, bounds, fonts, pie
// labels, Cancel and the close box. They read the edited chart and write only the dialog's controls.
#pragma once

#include "chartprops/EditedChartLookup.h"

#include "platform/chart/ChartView.h"
#include "platform/ui/Prompter.h"

#include <QObject>
#include <QString>
#include <optional>

class QComboBox;
class QLineEdit;

namespace chartprops {

class ChartPropertyForm;
class ColorSwatch;

class ChartPropertyControls : public QObject {
    Q_OBJECT
public:
    // Connects every handler to the form's controls; made before the form loads, so that the loading's
    // first list selections run the list handlers.
    ChartPropertyControls(ChartPropertyForm& form, shell::OrvexMainMDI& main);

    // Symbol page.
    void ComboShape_Click(int index);
    void SymbolSize_Click(int index);
    void SymbolSize_KeyPress(int index, int keyCode);
    void SymbolSize_LostFocus(int index);
    void Seriescount_Click();

    // Line groups 0..3 and the line page's series list.
    void ComboLine_Click(int index);
    void LineSize_Click(int index);
    void LineSize_KeyPress(int index, int keyCode);
    void LineSize_LostFocus(int index);
    void SeriesLinecount_Click();

    // Colour swatches: ColorTarget takes the swatch's code, the popup opens at its lower left corner.
    void openColourPopup(ColorSwatch* swatch, int target);
    // What the popup does with a colour for a target code: the swatch, and the preview of its page.
    void applyColour(int target, quint32 colour);

    // Axis pages.
    void Autocheck_Click();
    void Autocheckx_Click();
    void AxisInterval_GotFocus(int index);
    void AxisInterval_LostFocus(int index);
    void AxisFontShow_Click(int index);
    void AxisShape_Click(int index);
    void AxisSize_Click(int index);
    void AxisSize_LostFocus(int index);

    // Bars and legend.
    void BarType_Click();
    void SubList_Click();

    // Pie labels.
    void Labellist_Click();
    void ChartOffset_Change();
    void Labelsize_Change();
    void LabelAngle_LostFocus();

    // Leaving without OK.
    void CmdCancle_Click();
    void Form_QueryUnload(int unloadMode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void autoCheck(bool yAxis);
    // A typed size that is not one number, left in its box, is refused with a message; a number outside
    // the range goes back silently. Either way the box shows the size its preview draws.
    void checkSizeBox(QComboBox* box, int low, int high, int previewSize);
    void refuseSize(QComboBox* box, const QString& textBefore, int previewSize);
    void guardNumberBox(QComboBox* box, int low, int high);
    // The line colour of one series is shown by two swatches: the line page's and the legend page's.
    void keepLineSwatchesInStep(int target, quint32 colour);

    ChartPropertyForm& form_;
    shell::OrvexMainMDI& main_;
    EditedChartLookup lookup_;
};

} // namespace chartprops
