// A window of the MDI area brought into sight: the area scrolled until the window shows.
#pragma once

class QMdiArea;
class QMdiSubWindow;

namespace shell {

// Scrolls the area so that the window lies inside its viewport; a window larger than the viewport shows
// from its top left corner, where its title bar is. A hidden window is left as it is.
void scrollIntoView(QMdiArea& area, QMdiSubWindow& window);

// Makes the window the active one and scrolls it into view: a window the user chose by its name is one
// the user is to see, wherever tiling or scrolling left it.
void activateInView(QMdiArea& area, QMdiSubWindow& window);

// Scrolls the area back to its origin, before its windows are laid out afresh from there (tiled, cascaded,
// a project's windows in place of those the scroll was for): a scroll kept would stand as empty room
// before them. Scrolling moves every window of the area, hidden ones too.
void scrollToOrigin(QMdiArea& area);

} // namespace shell
