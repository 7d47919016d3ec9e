// Plain description of a menu-bar layout: bands and their tool placements.
#pragma once

#include <QString>
#include <vector>

namespace menubar {

enum class BandKind { MenuBar, Popup, Toolbar, StatusBar, Dock };
enum class ToolKind { Button, Separator, Combo, Label, WindowList, Window };

// Colour value of a tool that carries none.
constexpr long long NoColour = -1;

struct ToolSpec {
    const char* name;
    const char* caption;
    const char* tooltip;
    int id;
    ToolKind kind;
    const char* subBand;   // band opened as a sub-menu, "" for none
    int width;
    const char* text;      // combo tools: the shown text
    const char* category;
    long long colour;      // 32-bit colour (red in the lowest byte) or NoColour
};

struct BandSpec {
    const char* name;
    const char* caption;
    BandKind kind;
    std::vector<ToolSpec> tools;
};

}  // namespace menubar
