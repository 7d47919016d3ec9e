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
                style.drawShape(
                    &p, fx * side + m_half + double(fx) / Steps, fy * side + m_half + double(fy) / Steps);
            }
    }
    Stamp made[Steps * Steps];
    qint64 ink = 0, opaque = 0;
    try {
        for (int fy = 0; fy < m_steps; ++fy)
            for (int fx = 0; fx < m_steps; ++fx) {
                Stamp& s = made[fy * Steps + fx];
                s.cell = QRect(fx * side, fy * side, side, side);
                s.rows.assign(size_t(2 * side + 1), 0);
                s.firstInkRow.assign(size_t(side), qint16(side));
                s.endInkRow.assign(size_t(side), qint16(0));
                s.hulls.assign(size_t(side), Run { 0, 0 });
                int inkTop = side, inkBottom = -1, inkLeft = side, inkRight = -1;
                for (int y = 0; y < side; ++y) {
                    const auto* row
                        = reinterpret_cast<const quint32*>(picture.constScanLine(s.cell.top() + y))
                        + s.cell.left();
                    s.rows[size_t(2 * y)] = int(s.runs.size());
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
                        qint16* const first = s.firstInkRow.data();
                        qint16* const end = s.endInkRow.data();
                        for (int c = from; c < x; ++c) {
                            first[c] = std::min(first[c], qint16(y));
                            end[c] = qint16(y + 1);
                        }
                    }
                    s.rows[size_t(2 * y + 1)] = int(s.runs.size());
                    if (s.rows[size_t(2 * y + 1)] > s.rows[size_t(2 * y)])
                        s.hulls[size_t(y)] = { s.runs[size_t(s.rows[size_t(2 * y)])].from, s.runs.back().to };
                    for (int k = s.rows[size_t(2 * y)]; k < s.rows[size_t(2 * y + 1)]; ++k) {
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
                }
                s.rows[size_t(2 * side)] = int(s.runs.size());
                // Rows alike, one after another: the same runs of the same pixels.
                s.rowKinds.assign(size_t(side), 0);
                for (int y = 1; y < side; ++y) {
                    const auto* above
                        = reinterpret_cast<const quint32*>(picture.constScanLine(s.cell.top() + y - 1))
                        + s.cell.left();
                    const auto* row
                        = reinterpret_cast<const quint32*>(picture.constScanLine(s.cell.top() + y))
                        + s.cell.left();
                    bool same = s.rows[size_t(2 * y + 2)] - s.rows[size_t(2 * y)]
                        == s.rows[size_t(2 * y)] - s.rows[size_t(2 * y - 2)];
                    for (const Run *run = s.inkBegin(y), *was = s.inkBegin(y - 1);
                         same && run != s.opaqueEnd(y); ++run, ++was)
                        same = run->from == was->from && run->to == was->to;
                    for (const Run* run = s.inkBegin(y); same && run != s.inkEnd(y); ++run)
                        same = std::memcmp(row + run->from, above + run->from,
                                   size_t(run->to - run->from) * sizeof(quint32))
                            == 0;
                    s.rowKinds[size_t(y)] = same ? s.rowKinds[size_t(y - 1)] : qint16(y);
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
    set.inkPixels = ink;
    set.opaquePixels = opaque;
    set.made = true;
    return true;
}

} // namespace chart
