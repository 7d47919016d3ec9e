// Where Tile Horizontally and Tile Vertically put the windows.
#include "shell/WindowTiling.h"

#include <algorithm>

namespace shell {

std::vector<QRect> tiledPlaces(int count, const QSize& area, const QSize& least, TileWay way)
{
    std::vector<QRect> places;
    if (count <= 0)
        return places;
    const int width = std::max(area.width(), 0);
    const int height = std::max(area.height(), 0);
    const int leastWidth = std::max(least.width(), 1);
    const int leastHeight = std::max(least.height(), 1);
    // The strips that fit across the way the windows are laid, then as few lines of them as hold every
    // window, evened out so that the last line is not left nearly empty.
    const bool across = way == TileWay::Horizontally;
    const int fit = std::max(1, across ? height / leastHeight : width / leastWidth);
    int inLine = std::min(count, fit);
    const int lines = (count + inLine - 1) / inLine;
    inLine = (count + lines - 1) / lines;
    const int rows = across ? inLine : lines;
    const int cols = across ? lines : inLine;
    const int cellWidth = std::max(width / cols, leastWidth);
    const int cellHeight = std::max(height / rows, leastHeight);
    places.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int row = across ? i % inLine : i / inLine;
        const int col = across ? i / inLine : i % inLine;
        places.emplace_back(col * cellWidth, row * cellHeight, cellWidth, cellHeight);
    }
    return places;
}

} // namespace shell
