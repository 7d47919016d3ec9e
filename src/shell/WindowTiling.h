// Where Tile Horizontally and Tile Vertically put the windows: strips while they fit, else a grid whose
// cells are never smaller than a window can be, running past the area where even those do not fit.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

namespace shell {

enum class TileWay {
    // One above the other, each the full width; a grid of columns filled from the top when they do not fit.
    Horizontally,
    // Side by side, each the full height; a grid of rows filled from the left when they do not fit.
    Vertically,
};

// The places of count windows tiled over an area of that size, in the windows' order: none is smaller than
// least (the least size any of the windows can take with its title bar showing). Where even a grid of
// cells of that size does not fit, the grid runs past the area's right edge (tiled horizontally) or its
// bottom (vertically), and the MDI area scrolls to the rest.
std::vector<QRect> tiledPlaces(int count, const QSize& area, const QSize& least, TileWay way);

} // namespace shell
