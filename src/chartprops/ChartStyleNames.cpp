// The style name tables of the property dialog.
#include "chartprops/ChartStyleNames.h"

#include "platform/chart/ChartTypes.h"

#include <array>

namespace chartprops {

namespace {

// Translates both ways between the style names shown in the property dialog and the codes the
// chart uses. Three constant tables hold the pairs, and two linear searches, one by name and one
// by code, serve the public lookups. The first matching row wins, and a miss comes back as an
// empty optional, so the caller decides what to fall back on. The spans handed out view the same
// tables the searches walk, so a list built from them agrees with later lookups.
constexpr std::array<StyleName, 12> styleMarkerRows { {
    { "Box", chart::Shape::Box },
    { "Diamond", chart::Shape::Diamond },
    { "Filldiamond", chart::Shape::FilledDiamond },
    { "Invertri", chart::Shape::InvertedTriangle },
    { "Fillinvertri", chart::Shape::FilledInvertedTriangle },
    { "Tri", chart::Shape::Triangle },
    { "Filltri", chart::Shape::FilledTriangle },
    { "Star", chart::Shape::Star },
    { "Fillbox", chart::Shape::FilledBox },
    { "Fillcircle", chart::Shape::FilledCircle },
    { "Circle", chart::Shape::Circle },
    { "Cross", chart::Shape::Cross },
} };

constexpr std::array<StyleName, 6> styleLineRows { {
    { "Solid", chart::LinePattern::Solid },
    { "Shortdash", chart::LinePattern::ShortDash },
    { "Lsldash", chart::LinePattern::LongShortLongDash },
    { "Longdash", chart::LinePattern::LongDash },
    { "Dot", chart::LinePattern::Dot },
    { "none", chart::LinePattern::None },
} };

// The full pattern goes by "100%" and not by a word such as the line table's "Solid", so a name
// from one table cannot be looked up in another.
constexpr std::array<StyleName, 8> styleFillRows { {
    { "100%", chart::FillPattern::Solid },
    { "25%", chart::FillPattern::Percent25 },
    { "50%", chart::FillPattern::Percent50 },
    { "75%", chart::FillPattern::Percent75 },
    { "Crossline", chart::FillPattern::CrossLine },
    { "Horizontal", chart::FillPattern::Horizontal },
    { "Vertical", chart::FillPattern::Vertical },
    { "None", chart::FillPattern::None },
} };

// Comparison is exact: "Box" stops at the first marker row, while "box" runs through the table and
// gives nothing.
std::optional<int> styleCodeOf(std::span<const StyleName> rows, const QString& name)
{
    for (const StyleName& row : rows) {
        if (name == QLatin1String(row.name))
            return row.code;
    }
    return std::nullopt;
}

std::optional<QString> styleNameOf(std::span<const StyleName> rows, int code)
{
    for (const StyleName& row : rows) {
        if (row.code == code)
            return QString::fromLatin1(row.name);
    }
    return std::nullopt;
}

} // namespace

// The span points into a table with static storage, so callers may keep it without copying the
// rows.
std::span<const StyleName> MarkerShapeCodes()
{
    return styleMarkerRows;
}

std::span<const StyleName> LinePatternCodes()
{
    return styleLineRows;
}

std::span<const StyleName> FillPatternCodes()
{
    return styleFillRows;
}

std::optional<int> markerShapeCode(const QString& key)
{
    return styleCodeOf(styleMarkerRows, key);
}

std::optional<int> linePatternCode(const QString& key)
{
    return styleCodeOf(styleLineRows, key);
}

// Surrounding blanks are dropped first, so " 25% " finds Percent25, whereas linePatternCode finds
// nothing for " Dot".
std::optional<int> fillPatternCode(const QString& text)
{
    return styleCodeOf(styleFillRows, text.trimmed());
}

std::optional<QString> markerShapeName(int code)
{
    return styleNameOf(styleMarkerRows, code);
}

std::optional<QString> linePatternName(int code)
{
    return styleNameOf(styleLineRows, code);
}

std::optional<QString> fillPatternName(int code)
{
    return styleNameOf(styleFillRows, code);
}

} // namespace chartprops
