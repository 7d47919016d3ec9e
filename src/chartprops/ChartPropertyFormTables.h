// The property dialog's picker tables (entry <-> chart code), the font text and the colour-target codes.
#pragma once

#include <QPixmap>
#include <QString>

#include <array>
#include <optional>

class QComboBox;

namespace chartprops {

// One item of an image picker: its position from the top (1 = top), its key (shape items also show it
// as their text), its picture in the picker's image list and the chart component's code.
struct PickerRow {
    int position;
    const char* key;
    int picture;
    int code;
};

// The shape picker ComboShape(0). Items are inserted at the top in picture order, so Box (picture 1) ends
// up last.
inline constexpr std::array<PickerRow, 12> SymbolShapeNames { {
    { 1, "Cross", 12, 9 },
    { 2, "Fillcircle", 11, 2 },
    { 3, "Circle", 10, 10 },
    { 4, "Fillbox", 9, 3 },
    { 5, "Star", 8, 6 },
    { 6, "Filltri", 7, 4 },
    { 7, "Tri", 6, 14 },
    { 8, "Fillinvertri", 5, 12 },
    { 9, "Invertri", 4, 16 },
    { 10, "Filldiamond", 3, 5 },
    { 11, "Diamond", 2, 15 },
    { 12, "Box", 1, 11 },
} };

// The line-pattern pickers ComboLine(0..3) and AxisShape(0..3); their items show only the picture.
inline constexpr std::array<PickerRow, 6> LinePatternNames { {
    { 1, "none", 6, 1 },
    { 2, "Dot", 5, 4 },
    { 3, "Longdash", 4, 3 },
    { 4, "Lsldash", 3, 6 },
    { 5, "Shortdash", 2, 5 },
    { 6, "Solid", 1, 2 },
} };

struct FillRow {
    int listIndex;
    const char* text;
    int code;
};

// The fill boxes BarType and BarTypeGraph.
inline constexpr std::array<FillRow, 8> FillPatternNames { {
    { 0, "100%", 2 },
    { 1, "25%", 3 },
    { 2, "50%", 4 },
    { 3, "75%", 5 },
    { 4, "Crossline", 13 },
    { 5, "Horizontal", 16 },
    { 6, "Vertical", 17 },
    { 7, "None", 1 },
} };

// Code -> row; a code in no row gives null and the picker is left as it was.
const PickerRow* shapeRowForCode(int code);
const PickerRow* lineRowForCode(int code);
const FillRow* fillRowForCode(int code);
// Key, text or list index -> code; nothing when no row has it.
std::optional<int> shapeCodeForKey(const QString& key);
std::optional<int> lineCodeForKey(const QString& key);
std::optional<int> fillCodeForText(const QString& text);
std::optional<int> fillCodeForIndex(int listIndex);

// The pictures of the image lists: List1 (symbols, 14 x 10) and List2 (line patterns, 72 x 16), numbered
// from 1 as the tables' picture column counts them.
QPixmap symbolPicture(int picture);
QPixmap linePicture(int picture);

// Fills an image picker with its table's items, each inserted at the top; shape items carry their key as
// text, line items none.
void fillShapePicker(QComboBox* picker);
void fillLinePicker(QComboBox* picker);
// Selects the item at a position from the top (1 = top); 0 or a position beyond the list selects none.
void selectPosition(QComboBox* picker, int position);
// The key of the selected item of an image picker, empty when none is selected.
QString selectedKey(const QComboBox* picker);

// The text of a font in the font labels: name, size, then Bold, Italic, Strike, Underline as set.
QString FontText(const QString& name, double size, bool bold, bool italic, bool strikethrough, bool underline);

// What a swatch leaves in ColorTarget before it opens the colour popup.
namespace ColorTargetCode {
enum : int {
    TargetSeriesSymbol = 1,
    TargetLine0 = 2,
    TargetLine1 = 3,
    TargetLine2 = 4,
    TargetAxis0 = 5,
    TargetAxis1 = 6,
    TargetAxis2 = 7,
    TargetAxis3 = 8,
    TargetPlotArea = 9,
    TargetChartArea = 10,
    TargetChartBack = 11,
    TargetBar = 12,
    TargetLegendBack = 13,
    TargetSigmaLine = 14,
};
}
// LineBackColor(index): index 3 is the 2-sigma swatch (14); 0..2 give index + 2.
int lineSwatchTarget(int index);
// AxisBackColor(index): index + 5.
int axisSwatchTarget(int index);

} // namespace chartprops
