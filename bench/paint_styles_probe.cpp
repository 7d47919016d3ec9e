// What painting a chart takes in each style of series: many series (a crowd, drawn from the top down) and
// few (drawn in order), at the sizes a window has on a large screen, each drawn once as the chart's view
// draws it and once point by point in order (no pixel reduction), for the CPU of both.
//   paint_styles_probe [--png DIR] [--size WxH ...] [--ratio R] [CASE ...]
// Without sizes, 1920x1080 and 3840x2160; without cases, every case (paint_styles_probe --list names
// them). --ratio R draws as a window on a screen of R device pixels to each of the window's own (a HiDPI
// screen: the screen's scale set to R), shown and painted, at the sizes given in device pixels. One line a
// case and size: the process's CPU of the picture drawn as the view draws it (view_ms), drawn point by point
// in order (plain_ms), and how many pixels of the two differ by more than 48 in a channel (apart), and the
// longest CPU the view's drawing went without asking whether to go on (gap_ms: from its start to its first
// question, between two, from its last to its end; at ratio 1 only). --png saves both pictures of each. Run
// with QT_QPA_PLATFORM=offscreen (set when unset).
#include "PaceCharts.h"

#include "platform/basic/MemoryReuse.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/chart/PixelReduction.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

namespace {

using chart::ChartModel;

qint64 cpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

const quint32 Colours[] = { chart::rgb(0, 0, 200), chart::rgb(200, 0, 0), chart::rgb(0, 140, 0),
    chart::rgb(120, 0, 160), chart::rgb(200, 120, 0) };

// series x points measurements about 75 (sd 1.5) on x 1..points, in five colours.
void measurements(ChartModel& m, int series, int points)
{
    chart::ChartGroup& g = m.group(1);
    pace::measurementsAbout75(g, series, points);
    for (int s = 1; s <= series; ++s) {
        g.style(s).line.color = Colours[s % 5];
        g.style(s).symbol.color = Colours[s % 5];
        g.style(s).symbol.shape = chart::Shape::None;
        g.style(s).fill = { chart::FillPattern::Solid, Colours[(s + 2) % 5] };
    }
}

std::function<void(ChartModel&)> lines(int series, int points, int pattern, double width)
{
    return [=](ChartModel& m) {
        measurements(m, series, points);
        for (int s = 1; s <= series; ++s) {
            m.group(1).style(s).line.pattern = pattern;
            m.group(1).style(s).line.width = width;
        }
    };
}

// The same lines, each series in a colour of its own, as a user sets them in the chart's properties.
std::function<void(ChartModel&)> ownColours(int series, int points, int pattern, double width)
{
    return [=](ChartModel& m) {
        lines(series, points, pattern, width)(m);
        for (int s = 1; s <= series; ++s)
            m.group(1).style(s).line.color = quint32(s) * 2654435761u & 0xffffffu;
    };
}

// Lines whose every segment runs from near the bottom to near the top of the plot.
std::function<void(ChartModel&)> crossing(int series, int points)
{
    return [=](ChartModel& m) {
        measurements(m, series, points);
        std::mt19937 gen(11);
        std::uniform_real_distribution<double> low(0, 10), high(90, 100);
        for (int s = 1; s <= series; ++s) {
            std::vector<double> ys(static_cast<size_t>(points));
            for (size_t i = 0; i < ys.size(); ++i)
                ys[i] = i % 2 ? high(gen) : low(gen);
            m.group(1).assignY(s, std::move(ys));
        }
    };
}

// Measurements whose every series has one point of 1e300 (a line out of sight), the y axis set to them.
std::function<void(ChartModel&)> farPoint(int series, int points)
{
    return [=](ChartModel& m) {
        measurements(m, series, points);
        for (int s = 1; s <= series; ++s) {
            std::vector<double> ys(static_cast<size_t>(points));
            std::mt19937 gen { unsigned(s) };
            std::normal_distribution<double> noise(75, 1.5);
            for (double& y : ys)
                y = noise(gen);
            ys[size_t(s) % ys.size()] = 1e300;
            m.group(1).assignY(s, std::move(ys));
        }
        m.setBound(2, ChartModel::Bound::Min, 70);
        m.setBound(2, ChartModel::Bound::Max, 80);
    };
}

std::function<void(ChartModel&)> bars(int series, int points, int pattern)
{
    return [=](ChartModel& m) {
        measurements(m, series, points);
        m.group(1).setChartType(chart::ChartType::Bar);
        for (int s = 1; s <= series; ++s)
            m.group(1).style(s).fill.pattern = pattern;
    };
}

std::function<void(ChartModel&)> symbols(int series, int points, int size, int shape)
{
    return [=](ChartModel& m) {
        measurements(m, series, points);
        for (int s = 1; s <= series; ++s) {
            m.group(1).style(s).line.pattern = chart::LinePattern::None;
            m.group(1).style(s).symbol = { shape, size, Colours[s % 5] };
        }
    };
}

// Symbols of two sizes by turns, series by series.
std::function<void(ChartModel&)> symbolsOfSizes(int series, int points, int size, int other, int shape)
{
    return [=](ChartModel& m) {
        symbols(series, points, size, shape)(m);
        for (int s = 2; s <= series; s += 2)
            m.group(1).style(s).symbol.size = other;
    };
}

// The line graph as its tool leaves it: lines 2 wide through symbols 8 across.
std::function<void(ChartModel&)> lineGraph(int series, int points)
{
    return [=](ChartModel& m) {
        measurements(m, series, points);
        for (int s = 1; s <= series; ++s) {
            m.group(1).style(s).line.width = 2;
            m.group(1).style(s).symbol = { chart::Shape::FilledCircle, 8, Colours[(s + 1) % 5] };
        }
    };
}

// The same chart looked at closer: an axis's scale set by hand (1 x, 2 y) from lo to hi, as Chart Properties
// sets it, the points far outside the plot.
std::function<void(ChartModel&)> zoomed(std::function<void(ChartModel&)> fill, int axis, double lo, double hi)
{
    return [=](ChartModel& m) {
        fill(m);
        m.setBound(axis, ChartModel::Bound::Min, lo);
        m.setBound(axis, ChartModel::Bound::Max, hi);
    };
}

struct Case {
    const char* name;
    std::function<void(ChartModel&)> fill;
};

const std::vector<Case>& cases()
{
    using namespace chart;
    static const std::vector<Case> all {
        { "lines-solid-2000x100", lines(2000, 100, LinePattern::Solid, 1) },
        { "lines-dot-2000x100", lines(2000, 100, LinePattern::Dot, 1) },
        { "lines-dot-10000x100", lines(10000, 100, LinePattern::Dot, 1) },
        { "lines-dot-colours-10000x100", ownColours(10000, 100, LinePattern::Dot, 1) },
        { "lines-longdash-2000x100", lines(2000, 100, LinePattern::LongDash, 1) },
        { "lines-dashdot-2000x100", lines(2000, 100, LinePattern::LongShortLongDash, 1) },
        { "lines-wide100-2000x100", lines(2000, 100, LinePattern::Solid, 100) },
        { "lines-wide10-dash-2000x100", lines(2000, 100, LinePattern::ShortDash, 10) },
        { "lines-crossing-2000x100", crossing(2000, 100) },
        { "lines-crossing-10000x100", crossing(10000, 100) },
        { "lines-far-point-2000x100", farPoint(2000, 100) },
        { "lines-dot-3x1000", lines(3, 1000, LinePattern::Dot, 1) },
        { "line-graph-3x1000", lineGraph(3, 1000) },
        { "lines-wide2-3x1000", lines(3, 1000, LinePattern::Solid, 2) },
        { "lines-wide2-dash-3x1000", lines(3, 1000, LinePattern::ShortDash, 2) },
        { "lines-wide20-3x1000", lines(3, 1000, LinePattern::Solid, 20) },
        { "symbols-size8-3x1000", symbols(3, 1000, 8, Shape::FilledCircle) },
        { "line-graph-3x100000", lineGraph(3, 100000) },
        { "line-graph-3x1000-y75-78", zoomed(lineGraph(3, 1000), 2, 75, 78) },
        { "line-graph-3x1000-y75-76", zoomed(lineGraph(3, 1000), 2, 75, 76) },
        { "line-graph-3x1000-y75-75.3", zoomed(lineGraph(3, 1000), 2, 75, 75.3) },
        { "line-graph-3x1000-x500-800", zoomed(lineGraph(3, 1000), 1, 500, 800) },
        { "line-graph-3x1000-x500-600", zoomed(lineGraph(3, 1000), 1, 500, 600) },
        { "line-graph-3x1000-x500-530", zoomed(lineGraph(3, 1000), 1, 500, 530) },
        { "line-graph-3x1000-x500-500.3", zoomed(lineGraph(3, 1000), 1, 500, 500.3) },
        { "line-graph-3x100000-y75-76", zoomed(lineGraph(3, 100000), 2, 75, 76) },
        { "lines-wide2-1x100-y75-75.01", zoomed(lines(1, 100, LinePattern::Solid, 2), 2, 75, 75.01) },
        { "lines-wide2-1x47-y75-75.01", zoomed(lines(1, 47, LinePattern::Solid, 2), 2, 75, 75.01) },
        { "lines-wide2-1x10-y75-75.01", zoomed(lines(1, 10, LinePattern::Solid, 2), 2, 75, 75.01) },
        { "lines-wide2-1x100-x50-50.1", zoomed(lines(1, 100, LinePattern::Solid, 2), 1, 50, 50.1) },
        { "lines-wide2-1x47-x23-23.05", zoomed(lines(1, 47, LinePattern::Solid, 2), 1, 23, 23.05) },
        { "lines-wide2-1x10-x5-5.01", zoomed(lines(1, 10, LinePattern::Solid, 2), 1, 5, 5.01) },
        { "lines-wide2-dash-1x100-y75-75.01",
            zoomed(lines(1, 100, LinePattern::ShortDash, 2), 2, 75, 75.01) },
        { "lines-wide2-dash-3x1000-y75-75.3",
            zoomed(lines(3, 1000, LinePattern::ShortDash, 2), 2, 75, 75.3) },
        { "lines-wide20-3x1000-y75-75.3", zoomed(lines(3, 1000, LinePattern::Solid, 20), 2, 75, 75.3) },
        { "lines-dashdot-wide100-2000x100", lines(2000, 100, LinePattern::LongShortLongDash, 100) },
        { "lines-wide20-2000x100-y75-75.3", zoomed(lines(2000, 100, LinePattern::Solid, 20), 2, 75, 75.3) },
        { "bars-solid-10000x100", bars(10000, 100, FillPattern::Solid) },
        { "bars-percent25-10000x100", bars(10000, 100, FillPattern::Percent25) },
        { "bars-percent25-600x40", bars(600, 40, FillPattern::Percent25) },
        { "bars-crossline-600x40", bars(600, 40, FillPattern::CrossLine) },
        { "bars-horizontal-3x100", bars(3, 100, FillPattern::Horizontal) },
        { "symbols-size1000-1x100000", symbols(1, 100000, 1000, Shape::FilledCircle) },
        { "symbols-size1000-box-1x100000", symbols(1, 100000, 1000, Shape::Box) },
        { "symbols-size1000-200x100", symbols(200, 100, 1000, Shape::FilledDiamond) },
        { "symbols-size1000-diamond-200x100", symbols(200, 100, 1000, Shape::Diamond) },
        { "symbols-size999-circle-20x100", symbolsOfSizes(20, 100, 999, 1000, Shape::Circle) },
        { "symbols-size20-10000x100", symbols(10000, 100, 20, Shape::FilledCircle) },
    };
    return all;
}

// The questions a drawing asks, always yes: the longest CPU between two (a Cancel is heard at the next),
// from where it was made to its first and from its last to the final note() counted too.
class QuestionGaps : public basic::WorkQuestions {
public:
    QuestionGaps()
        : last_(cpuNs())
    {
    }
    bool keepGoing() override
    {
        note();
        return true;
    }
    bool lastQuestion() override { return keepGoing(); }
    void note()
    {
        const qint64 now = cpuNs();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    double longestMs() const { return double(longest_) / 1e6; }

private:
    qint64 last_;
    qint64 longest_ = 0;
};

// The chart drawn as the view draws it into its window at a ratio above 1, else as a picture at size (the
// longest gap between its questions in gapMs, -1 at another ratio).
QImage picture(const Case& c, QSize size, double ratio, bool reduced, double& ms, double& gapMs)
{
    gapMs = -1;
    chart::setPixelReduction(reduced);
    QImage image;
    {
        chart::ChartView view;
        if (ratio == 1) {
            view.resize(size);
            c.fill(view.model());
            QuestionGaps gaps;
            const qint64 start = cpuNs();
            image = view.toImage(size);
            ms = double(cpuNs() - start) / 1e6;
            gaps.note();
            gapMs = gaps.longestMs();
        } else {
            view.resize((QSizeF(size) / ratio).toSize());
            c.fill(view.model());
            view.show();
            const qint64 start = cpuNs();
            image = view.grab().toImage();
            ms = double(cpuNs() - start) / 1e6;
        }
    }
    chart::setPixelReduction(true);
    return image.convertToFormat(QImage::Format_RGB32);
}

int apart(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += std::max({ std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                     std::abs(qBlue(ra[x]) - qBlue(rb[x])) })
                    > 48
                ? 1
                : 0;
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    basic::keepFreedMemoryForReuse();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The screen's scale is read as the application starts.
    double ratio = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--ratio") == 0)
            ratio = std::max(1.0, QByteArray(argv[i + 1]).toDouble());
    if (ratio != 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(ratio));
    QApplication app(argc, argv);
    QString pngs;
    std::vector<QSize> sizes;
    QStringList wanted;
    bool plain = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            for (const Case& c : cases())
                std::printf("%s\n", c.name);
            return 0;
        }
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            pngs = QString::fromLocal8Bit(argv[++i]);
            QDir().mkpath(pngs);
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            const QStringList wh = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('x'));
            if (wh.size() == 2)
                sizes.emplace_back(wh[0].toInt(), wh[1].toInt());
        } else if (std::strcmp(argv[i], "--ratio") == 0 && i + 1 < argc) {
            ++i; // read above
        } else if (std::strcmp(argv[i], "--view-only") == 0) {
            plain = false;
        } else {
            wanted << QString::fromLocal8Bit(argv[i]);
        }
    }
    if (sizes.empty())
        sizes = { QSize(1920, 1080), QSize(3840, 2160) };
    std::printf("%-32s %-10s %10s %10s %8s %8s\n", "case", "size", "view_ms", "plain_ms", "apart", "gap_ms");
    for (const Case& c : cases()) {
        if (!wanted.isEmpty() && !wanted.contains(QString::fromLatin1(c.name)))
            continue;
        for (const QSize& size : sizes) {
            double viewMs = 0, plainMs = -1, gapMs = -1, plainGapMs = -1;
            const QImage view = picture(c, size, ratio, true, viewMs, gapMs);
            QImage inOrder;
            if (plain)
                inOrder = picture(c, size, ratio, false, plainMs, plainGapMs);
            const QString stem = QStringLiteral("%1/%2-%3x%4")
                                     .arg(pngs, QString::fromLatin1(c.name))
                                     .arg(size.width())
                                     .arg(size.height());
            if (!pngs.isEmpty()) {
                view.save(stem + "-view.png");
                if (plain) {
                    inOrder.save(stem + "-plain.png");
                    // The pixels apart in red over the plain picture made pale.
                    QImage marked = inOrder;
                    for (int y = 0; y < marked.height(); ++y) {
                        auto* m = reinterpret_cast<QRgb*>(marked.scanLine(y));
                        const auto* v = reinterpret_cast<const QRgb*>(view.constScanLine(y));
                        for (int x = 0; x < marked.width(); ++x) {
                            const int most = std::max({ std::abs(qRed(m[x]) - qRed(v[x])),
                                std::abs(qGreen(m[x]) - qGreen(v[x])), std::abs(qBlue(m[x]) - qBlue(v[x])) });
                            m[x] = most > 48
                                ? qRgb(255, 0, 0)
                                : qRgb(200 + qGray(m[x]) / 5, 200 + qGray(m[x]) / 5, 200 + qGray(m[x]) / 5);
                        }
                    }
                    marked.save(stem + "-apart.png");
                }
            }
            std::printf("%-32s %-10s %10.0f %10.0f %8d %8.0f\n", c.name,
                qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())), viewMs, plainMs,
                plain ? apart(view, inOrder) : -1, gapMs);
            std::fflush(stdout);
        }
    }
    return 0;
}
