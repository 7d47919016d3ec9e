// Symbol stamps made: a look's picture drawn once, every phase of its stamp in it, and each stamp's rows
// taken as runs of ink and of opaque pixels.
#include "platform/chart/ChartSymbolStamps.h"

#include "platform/chart/ChartStampPixels.h"

#include <QImage>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace chart {

namespace {

std::atomic<std::uint64_t> stampPictures { 0 };

} // namespace

std::uint64_t SymbolStamps::picturesDrawn()
{
    return stampPictures.load(std::memory_order_relaxed);
}

bool SymbolStamps::makeStamps()
{
    StampSet& set = *m_images;
    const std::lock_guard lock(set.making);
    if (set.made)
        return true;
    const int side = 2 * m_half + 2;
    // Memory running out leaves the picture null, or the runs unmade: no stamps then, and the caller
    // draws the paths.
    QImage picture(m_steps * side, m_steps * side, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return false;
    picture.fill(Qt::transparent);
    {
        // Drawn through a picture of its own over the same pixels: the paint engine that draws into a
        // picture stays with it, and its buffers with it (two thirds as much again as a small look's
        // pixels).
        QImage canvas(
            picture.bits(), picture.width(), picture.height(), picture.bytesPerLine(), picture.format());
        QCPPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing, m_antialiased);
        m_style.applyTo(&p, m_defaultPen);
        // A path keeps what the painter made of it for drawing as long as it lives: drawn here from a copy
        // of its own, the series' path (a series' own, thousands of them) keeps nothing.
        QCPScatterStyle style = m_style;
        if (style.shape() == QCPScatterStyle::ssCustom) {
            QPainterPath own;
            own.addPath(m_style.customPath());
            style.setCustomPath(own);
        }
        for (int fy = 0; fy < m_steps; ++fy)
            for (int fx = 0; fx < m_steps; ++fx) {
                stampPictures.fetch_add(1, std::memory_order_relaxed);
                p.save();
                p.translate(fx * side + m_half + double(fx) / Steps, fy * side + m_half + double(fy) / Steps);
                p.scale(m_scale, m_scale);
                style.drawShape(&p, 0, 0);
                p.restore();
            }
    }
    Stamp made[Steps * Steps];
    std::vector<Run> strips;
    qint64 ink = 0, opaque = 0;
    try {
        // Each column's first row of ink and the one past its last, worked out a row at a time.
        std::vector<qint16> firstRow(static_cast<size_t>(side)), endRow(static_cast<size_t>(side));
        for (int fy = 0; fy < m_steps; ++fy)
            for (int fx = 0; fx < m_steps; ++fx) {
                Stamp& s = made[fy * Steps + fx];
                s.cell = QRect(fx * side, fy * side, side, side);
                s.lines.assign(size_t(side), Stamp::Line {});
                std::fill(firstRow.begin(), firstRow.end(), qint16(side));
                std::fill(endRow.begin(), endRow.end(), qint16(0));
                int inkTop = side, inkBottom = -1, inkLeft = side, inkRight = -1;
                for (int y = 0; y < side; ++y) {
                    const auto* row
                        = reinterpret_cast<const quint32*>(picture.constScanLine(s.cell.top() + y))
                        + s.cell.left();
                    Stamp::Line& line = s.lines[size_t(y)];
                    line.first = int(s.runs.size());
                    for (int x = stampSkip(row, 0, side, ~0u, 0, true); x < side;
                         x = stampSkip(row, x, side, ~0u, 0, true)) {
                        const int from = x;
                        x = stampSkip(row, x, side, ~0u, 0, false);
                        s.runs.push_back({ qint16(from), qint16(x) });
                        ink += x - from;
                        inkTop = std::min(inkTop, y);
                        inkBottom = y;
                        inkLeft = std::min(inkLeft, from);
                        inkRight = std::max(inkRight, x - 1);
                        for (int c = from; c < x; ++c) {
                            firstRow[size_t(c)] = std::min(firstRow[size_t(c)], qint16(y));
                            endRow[size_t(c)] = qint16(y + 1);
                        }
                    }
                    line.ink = qint16(int(s.runs.size()) - line.first);
                    for (int k = line.first; k < line.first + line.ink; ++k) {
                        const int inkEnd = s.runs[size_t(k)].to;
                        for (int x = stampSkip(
                                 row, s.runs[size_t(k)].from, inkEnd, 0xff000000u, 0xff000000u, false);
                             x < inkEnd; x = stampSkip(row, x, inkEnd, 0xff000000u, 0xff000000u, false)) {
                            const int from = x;
                            x = stampSkip(row, x, inkEnd, 0xff000000u, 0xff000000u, true);
                            s.runs.push_back({ qint16(from), qint16(x) });
                            opaque += x - from;
                        }
                    }
                    line.opaque = qint16(int(s.runs.size()) - line.first - line.ink);
                    // Alike the row above: the same runs of the same pixels.
                    line.kind = qint16(y);
                    if (y == 0)
                        continue;
                    const Stamp::Line& above = s.lines[size_t(y - 1)];
                    bool same = line.ink == above.ink && line.opaque == above.opaque;
                    for (int k = 0; same && k < line.ink + line.opaque; ++k)
                        same = s.runs[size_t(line.first + k)].from == s.runs[size_t(above.first + k)].from
                            && s.runs[size_t(line.first + k)].to == s.runs[size_t(above.first + k)].to;
                    const quint32* const aboveRow = row - picture.bytesPerLine() / 4;
                    for (int k = line.first; same && k < line.first + line.ink; ++k)
                        same = std::memcmp(row + s.runs[size_t(k)].from, aboveRow + s.runs[size_t(k)].from,
                                   size_t(s.runs[size_t(k)].to - s.runs[size_t(k)].from) * sizeof(quint32))
                            == 0;
                    if (same)
                        line.kind = above.kind;
                }
                if (m_steps == 1) {
                    strips.assign(size_t(side), Run { qint16(side), 0 });
                    for (int y = 0; y < side; ++y) {
                        Run& strip = strips[size_t(y)];
                        for (int k = y; k < std::min(side, y + StampStripRows); ++k) {
                            const Stamp::Line& row = s.lines[size_t(k)];
                            if (row.ink == 0)
                                continue;
                            strip.from = std::min(strip.from, s.runs[size_t(row.first)].from);
                            strip.to = std::max(strip.to, s.runs[size_t(row.first + row.ink - 1)].to);
                        }
                    }
                }
                for (int c = 0; c < side; ++c) {
                    s.lines[size_t(c)].firstInkRow = firstRow[size_t(c)];
                    s.lines[size_t(c)].endInkRow = endRow[size_t(c)];
                }
                s.runs.shrink_to_fit();
                if (inkRight >= 0)
                    s.ink = QRect(QPoint(inkLeft, inkTop), QPoint(inkRight, inkBottom));
            }
    } catch (const std::bad_alloc&) {
        return false;
    }
    set.picture = std::move(picture);
    for (int k = 0; k < Steps * Steps; ++k)
        set.stamps[k] = std::move(made[k]);
    set.strips = std::move(strips);
    set.inkPixels = ink;
    set.opaquePixels = opaque;
    set.made = true;
    return true;
}

} // namespace chart
