// The property dialog's input rules.
#include "chartprops/ChartPropertyControlsRules.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartTypes.h"

#include <cmath>

namespace chartprops {

// With a range of 2 to 20, Enter on "12" applies 12 and Enter on "1" refuses. Any key pressed
// while the box holds "25" refuses too, while a key pressed on "12" does nothing.
SizeKeyResult sizeKey(const QString& textBefore, int keyCode, int low, int high)
{
    constexpr int EnterKey = 13;
    const double v = basic::leadingNumber(textBefore);
    if (keyCode == EnterKey && v >= low && v <= high) {
        // A text such as "5x" passes the range test but is not one number: refuse it like a text
        // outside the range rather than applying a size the box does not show.
        if (const std::optional<int> s = acceptedSize(textBefore, low, high))
            return { SizeKeyResult::Apply, *s };
        return { SizeKeyResult::Refuse, 0 };
    }
    // A value below low is refused only on Enter, because "1" may be the start of "12". A value
    // above high cannot be mended by typing more digits, so any key refuses it.
    if ((keyCode == EnterKey && v < low) || v > high)
        return { SizeKeyResult::Refuse, 0 };
    return {};
}

std::optional<int> acceptedSize(const QString& text, int low, int high)
{
    double v = 0;
    if (!basic::tryNumericValue(text, v))
        return std::nullopt;
    // The range is tested after rounding: with a high of 20, "20.5" rounds half to even to 20 and
    // passes, while "20.6" becomes 21 and fails. The test also keeps the cast to int in range.
    const double whole = basic::roundHalfEven(v, 0);
    if (whole < low || whole > high)
        return std::nullopt;
    return int(whole);
}

// Text that is not a number gets the low bound: with -50 to 50, "abc" becomes "-50" and "60"
// becomes "50". A value in range returns nothing, which keeps the user's own spelling and stops
// the change handler from running again and again.
std::optional<QString> boundedNumberText(const QString& text, int low, int high)
{
    double v = 0;
    if (!basic::tryNumericValue(text, v) || v < low)
        return QString::number(low);
    if (v > high)
        return QString::number(high);
    return std::nullopt;
}

std::optional<QString> guardedAngleText(const QString& text)
{
    const double v = basic::leadingNumber(text);
    if (v == 90 || v == 270)
        return std::nullopt;
    // The comparison is exact, so "none" is still replaced by "None".
    if (text == QLatin1String("None"))
        return std::nullopt;
    return QStringLiteral("None");
}

std::optional<QString> angleTextForRotation(int rotation)
{
    switch (rotation) {
    case chart::TextRotation::None:
        return QStringLiteral("None");
    case chart::TextRotation::Rotate90:
        return QStringLiteral("90");
    case chart::TextRotation::Rotate270:
        return QStringLiteral("270");
    // A rotation the box has no text for gives nothing, and Labellist_Click then leaves the angle
    // box as it is.
    default:
        return std::nullopt;
    }
}

// Reads the leading number just as guardedAngleText does, so a text which that guard lets stand
// gives the matching code. Everything else means no rotation.
int rotationForAngleText(const QString& text)
{
    const double v = basic::leadingNumber(text);
    if (v == 90)
        return chart::TextRotation::Rotate90;
    if (v == 270)
        return chart::TextRotation::Rotate270;
    return chart::TextRotation::None;
}

bool boundTextIsNumeric(const QString& text)
{
    return basic::isNumericText(text);
}

bool boundsInOrder(const QString& minText, const QString& maxText)
{
    // Strictly below: equal bounds such as "5" and "5" are refused.
    return basic::leadingNumber(minText) < basic::leadingNumber(maxText);
}

QString restoredBoundText(const QString& remembered)
{
    // Goes through the value, so the box gets a number back even if the remembered text was not
    // one.
    return basic::numberText(basic::leadingNumber(remembered));
}

// Built once during static initialisation. The order matters, as the popup addresses entries by
// position: entry 18, 0xFF8000, is row 2, column 2.
const std::array<quint32, 48> ChartColorPalette = [] {
    // Written as red, green, blue; the colour value keeps red in its lowest byte.
    constexpr std::array<quint32, 48> rgbHex {
        0xFFFFFF,
        0xFFC0C0,
        0xFFE0C0,
        0xFFFFC0,
        0xC0FFC0,
        0xC0FFFF,
        0xC0C0FF,
        0xFFC0FF,
        0xE0E0E0,
        0xFF8080,
        0xFFC080,
        0xFFFF80,
        0x80FF80,
        0x80FFFF,
        0x8080FF,
        0xFF80FF,
        0xC0C0C0,
        0xFF0000,
        0xFF8000,
        0xFFFF00,
        0x00FF00,
        0x00FFFF,
        0x0000FF,
        0xFF00FF,
        0x808080,
        0xC00000,
        0xC04000,
        0xC0C000,
        0x00C000,
        0x00C0C0,
        0x0000C0,
        0xC000C0,
        0x404040,
        0x800000,
        0x804000,
        0x808000,
        0x008000,
        0x008080,
        0x000080,
        0x800080,
        0x000000,
        0x400000,
        0x804040,
        0x404000,
        0x004000,
        0x004040,
        0x000040,
        0x400040,
    };
    std::array<quint32, 48> values {};
    // The red part needs no mask, since no entry has bits above the lowest 24. 0xFF8000 splits
    // into 255, 128 and 0.
    for (std::size_t i = 0; i < rgbHex.size(); ++i)
        values[i] = chart::rgb(int(rgbHex[i] >> 16), int((rgbHex[i] >> 8) & 0xff), int(rgbHex[i] & 0xff));
    return values;
}();

} // namespace chartprops
