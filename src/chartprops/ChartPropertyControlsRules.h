// The property dialog's input rules for typed sizes, widths, pie offsets, label angles and axis bounds.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace chartprops {

// Title and texts of the dialog's refusals.
inline const QString InputTitle = QStringLiteral("Confirmation Input");
inline const QString NotNumericMessage = QStringLiteral("Please, input numerical data");
inline const QString ImproperBoundsMessage = QStringLiteral("Improper maximum or minimum value");

// A size or width box's key handler, from the text as it was before the key.
// Enter on a value within [low, high] that is one whole number applies it; Enter on anything else, or
// any key while the value exceeds high, refuses the text.
struct SizeKeyResult {
    enum Action { Nothing, Apply, Refuse } action = Nothing;
    int size = 0; // for Apply: the text rounded half to even
};
SizeKeyResult sizeKey(const QString& textBefore, int keyCode, int low, int high);

// The whole number a size text stands for (half to even), or nothing when it is not one number within
// [low, high]. Used where the box is left or read back.
std::optional<int> acceptedSize(const QString& text, int low, int high);

// Marker sizes: 2 to 20; typed line widths: 1 to 10.
inline constexpr int SymbolSizeLow = 2;
inline constexpr int SymbolSizeHigh = 20;
inline constexpr int LineSizeLow = 1;
inline constexpr int LineSizeTypedHigh = 10;
inline constexpr int LineSizeListHigh = 20;

// The number guard of the pie's offset boxes: the text to put in place, or nothing when it stands.
std::optional<QString> boundedNumberText(const QString& text, int low, int high);
inline constexpr int SliceOffsetLow = 0;
inline constexpr int SliceOffsetHigh = 50;
inline constexpr int LabelOffsetLow = -50;
inline constexpr int LabelOffsetHigh = 50;

// The label-angle guard: "None" unless the leading number is 90 or 270.
std::optional<QString> guardedAngleText(const QString& text);

// Rotation code of a chart label <-> the text of the angle box.
std::optional<QString> angleTextForRotation(int rotation);
int rotationForAngleText(const QString& text);

// The bound check of one axis when one of its boxes is left.
enum class BoundCheck { Accepted, NotNumeric, ImproperOrder };
// Whether the text of the box left is one number (the box is then restored from the remembered text).
bool boundTextIsNumeric(const QString& text);
// Minimum below maximum, on the values of the two texts.
bool boundsInOrder(const QString& minText, const QString& maxText);
// The text a refused box gets back: the standard text of the remembered text's value.
QString restoredBoundText(const QString& remembered);

// The popup's palette: Color1(i) shows ChartColorPalette[i], i = 8 * row + column.
extern const std::array<quint32, 48> ChartColorPalette;

} // namespace chartprops
