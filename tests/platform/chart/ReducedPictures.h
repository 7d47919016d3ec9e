// A chart's picture drawn with pixel reduction or without, and how far two pictures lie apart.
#pragma once

#include "platform/chart/ChartTypes.h"
#include "platform/chart/ChartView.h"
#include "platform/chart/PixelReduction.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QRgb>
#include <QScreen>
#include <QSize>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace testing_support {

// The chart fill makes, drawn at 800 x 500 reduced to what the pixels show or point by point: as a picture
// of that size, or on a screen of another pixel ratio (a HiDPI screen's) as its shown window paints it, in
// the screen's device pixels.
inline QImage chartPicture(const std::function<void(chart::ChartModel&)>& fill, bool reduced)
{
    chart::setPixelReduction(reduced);
    chart::ChartView view;
    view.resize(800, 500);
    fill(view.model());
    QImage image;
    if (QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->devicePixelRatio() != 1) {
        view.show();
        QApplication::processEvents();
        image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
    } else {
        image = view.toImage(QSize(800, 500)).convertToFormat(QImage::Format_RGB32);
    }
    chart::setPixelReduction(true);
    return image;
}

// A view's chart drawn at size, reduced to what the pixels show or point by point.
inline QImage chartViewPicture(chart::ChartView& view, const QSize& size, bool reduced)
{
    chart::setPixelReduction(reduced);
    QImage image = view.toImage(size).convertToFormat(QImage::Format_RGB32);
    chart::setPixelReduction(true);
    return image;
}

// series x points measurements about 75 on x 1..points in group 1, each series in one of colours (four);
// with holeEvery, every holeEvery-th point of a series (shifted by the series) a hole.
inline void measurementsAbout75(chart::ChartModel& m, int series, int points, unsigned seed,
    const quint32 (&colours)[4], int holeEvery = 0)
{
    chart::ChartGroup& g = m.group(1);
    g.setNumSeries(series);
    std::vector<double> xs(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
        xs[size_t(i)] = i + 1;
    g.assignX(1, xs);
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(75, 1.5);
    for (int s = 1; s <= series; ++s) {
        std::vector<double> ys(static_cast<size_t>(points));
        for (size_t i = 0; i < ys.size(); ++i)
            ys[i] = holeEvery > 0 && (i + size_t(s)) % size_t(holeEvery) == 0 ? chart::HoleValue : noise(gen);
        g.assignY(s, ys);
        g.style(s).line.color = colours[s % 4];
        g.style(s).symbol.color = colours[s % 4];
    }
}

struct PictureDifference {
    int pixels = 0; // pixels where a channel differs by more than the tolerance
    int largest = 0; // the largest difference of a channel
};

inline PictureDifference pictureDifference(const QImage& a, const QImage& b, int tolerance)
{
    PictureDifference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int most = std::max({ std::abs(qRed(ra[x]) - qRed(rb[x])),
                std::abs(qGreen(ra[x]) - qGreen(rb[x])), std::abs(qBlue(ra[x]) - qBlue(rb[x])) });
            d.largest = std::max(d.largest, most);
            d.pixels += most > tolerance ? 1 : 0;
        }
    }
    return d;
}

} // namespace testing_support
