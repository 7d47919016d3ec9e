// Pixel counts for tests that check what a picture shows: how many pixels of a colour, and where they lie.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace testing_support {

// The pixels inside area (the whole image when empty) for which accept is true.
inline int countPixels(const QImage& image, const std::function<bool(QColor)>& accept, QRect area = {})
{
    const QRect box = (area.isEmpty() ? image.rect() : area).intersected(image.rect());
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += accept(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Whether c is within tolerance of want in each of red, green and blue.
inline bool nearColour(QColor c, QColor want, int tolerance = 24)
{
    return std::abs(c.red() - want.red()) <= tolerance && std::abs(c.green() - want.green()) <= tolerance
        && std::abs(c.blue() - want.blue()) <= tolerance;
}

// Whether c is a shade of want as a line or symbol smoothed into a white background shows it: the same hue
// (within 12 degrees), and coloured at all.
inline bool shadeOf(QColor c, QColor want)
{
    if (c.saturation() < 50 || want.saturation() < 50)
        return false;
    const int apart = std::abs(c.hsvHue() - want.hsvHue());
    return std::min(apart, 360 - apart) <= 12;
}

// The pixels of colour want (within tolerance) inside area.
inline int countColour(const QImage& image, QColor want, QRect area = {}, int tolerance = 24)
{
    return countPixels(image, [&](QColor c) { return nearColour(c, want, tolerance); }, area);
}

// The rows of the image that hold at least minRun pixels of colour want (within tolerance), top down.
inline QList<int> rowsWithColour(const QImage& image, QColor want, int minRun, int tolerance = 24)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (countColour(image, want, QRect(0, y, image.width(), 1), tolerance) >= minRun)
            rows << y;
    return rows;
}

// Horizontal lines of a colour: runs of adjacent rows each holding at least minRun accepted pixels, top
// down, each at its count-weighted middle row (a line smoothed over two rows is one line).
inline std::vector<double> horizontalLines(const QImage& image, const std::function<bool(QColor)>& accept, int minRun)
{
    std::vector<double> lines;
    double weighted = 0, total = 0;
    for (int y = 0; y <= image.height(); ++y) {
        const int n = y < image.height() ? countPixels(image, accept, QRect(0, y, image.width(), 1)) : 0;
        if (n >= minRun) {
            weighted += double(n) * y;
            total += n;
        } else if (total > 0) {
            lines.push_back(weighted / total);
            weighted = total = 0;
        }
    }
    return lines;
}

// The x (from box's left) of each pixel column of box holding dark pixels, as text is drawn on a light
// ground.
inline QList<int> inkColumns(const QImage& image, const QRect& box)
{
    QList<int> xs;
    for (int x = box.left(); x <= box.right(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (image.pixelColor(x, y).lightness() < 90) {
                xs << x - box.left();
                break;
            }
    return xs;
}

// The bands of rows of box holding dark pixels (text on a light ground), top down: the first and the last
// row of each.
inline std::vector<std::pair<int, int>> inkBands(const QImage& image, const QRect& box)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        bool ink = false;
        for (int x = box.left(); x <= box.right() && !ink; ++x)
            ink = image.rect().contains(x, y) && image.pixelColor(x, y).lightness() < 90;
        if (!ink)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.push_back({ y, y });
    }
    return bands;
}

// Red as limit lines are drawn, dark or light, smoothed edges included.
inline bool limitRed(QColor c)
{
    return c.red() > 150 && c.red() - c.green() > 60 && std::abs(c.green() - c.blue()) < 40;
}

} // namespace testing_support
