// Toolbar pictures: the desktop's icon theme for the common commands, small drawn charts for the analyses.
#pragma once

namespace menubar {
class MenuBar;
}

namespace shell {

// Gives the toolbar tools their pictures and the font box its width; tools without one keep their tile.
void applyToolbarIcons(menubar::MenuBar& bar);

}  // namespace shell
