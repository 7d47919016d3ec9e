// The names under which the property dialog shows marker shapes, line patterns and fill patterns, and
// the chart codes they stand for.
#pragma once

#include <QString>
#include <optional>
#include <span>

namespace chartprops {

struct StyleName {
    const char* name;
    int code;
};

// Each table in the order its names are tested; names are compared exactly, letter case included
// (the line table's "none" is lower-case, the fill table's "None" capitalised).
std::span<const StyleName> MarkerShapeCodes();
std::span<const StyleName> LinePatternCodes();
std::span<const StyleName> FillPatternCodes();

// Name to code; nothing for a name no row holds. The marker and line keys are compared as they stand;
// the fill text is trimmed first, as the fill combo boxes show it.
std::optional<int> markerShapeCode(const QString& key);
std::optional<int> linePatternCode(const QString& key);
std::optional<int> fillPatternCode(const QString& text);

// Code to name, for showing a chart's style; nothing for a code no row holds.
std::optional<QString> markerShapeName(int code);
std::optional<QString> linePatternName(int code);
std::optional<QString> fillPatternName(int code);

} // namespace chartprops
