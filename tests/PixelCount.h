// Pixel counts for tests that check what a picture shows: how many pixels of a colour, and where they lie.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <functional>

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

} // namespace testing_support
