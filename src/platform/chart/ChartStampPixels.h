// The pixel arithmetic of symbol stamps: where a point's stamp goes, and QPainter's blending of its pixels
// into a picture's, to the bit.
#pragma once

#include "platform/chart/ChartPixelCover.h"

#include <QPointF>
#include <QtGlobal>

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chart {

// Stamps are blended into a picture a strip of this many rows at a time (ChartStampRows.cpp).
constexpr int StampStripRows = 8;

// Where a point's stamp goes: the pixel of its centre and its quarter-pixel phase; false for a point
// that is not drawn.
inline bool stampPlace(double x, double y, int steps, int& wx, int& wy, int& fx, int& fy)
{
    if (!withinPixelReach(QPointF(x, y)))
        return false;
    const double qx = std::round(x * steps);
    const double qy = std::round(y * steps);
    const double fwx = std::floor(qx / steps);
    const double fwy = std::floor(qy / steps);
    fx = int(qx - fwx * steps);
    fy = int(qy - fwy * steps);
    wx = int(fwx);
    wy = int(fwy);
    return true;
}

// QPainter's source-over of a premultiplied pixel onto a 32-bit one, to the bit: each channel of the
// picture times (255 - source alpha) / 255 with its rounding, plus the source; an opaque source is
// copied, an all-zero one leaves the pixel.
inline quint32 stampByteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// Without a branch per pixel (the pixels of a stamp's edge alternate between kinds): an opaque source
// gives s + 0, an all-zero one 0 + the pixel itself, both exactly. Four pixels at a time where SSE2 is
// at hand, with the same arithmetic in 16-bit lanes (no lane overflows: 255 * 255 + 254 + 128).
inline void stampBlendRow(quint32* dst, const quint32* src, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i a = _mm_srli_epi32(s, 24);
        a = _mm_sub_epi16(full, _mm_or_si128(a, _mm_slli_epi32(a, 16)));
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, lowBytes), a);
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), a);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half), 8);
        const __m128i scaled = _mm_or_si128(rb, _mm_slli_epi16(ag, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_add_epi32(s, scaled));
    }
#endif
    for (; i < count; ++i) {
        const quint32 s = src[i];
        dst[i] = s + stampByteMul(dst[i], 255 - (s >> 24));
    }
}

// The same `times` over: a pixel that one more blend leaves as it is stays so.
inline void stampBlendRow(quint32* dst, const quint32* src, int count, int times)
{
    if (times == 1) {
        stampBlendRow(dst, src, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const quint32 s = src[i];
        quint32 d = dst[i];
        for (int k = 0; k < times; ++k) {
            const quint32 next = s + stampByteMul(d, 255 - (s >> 24));
            if (next == d)
                break;
            d = next;
        }
        dst[i] = d;
    }
}

// The first pixel from x to the one before end whose (pixel & mask) == value is not `is` (a run of
// pixels that are, or are not, skipped), else end.
inline int stampSkip(const quint32* row, int x, int end, quint32 mask, quint32 value, bool is)
{
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi32(int(mask)), v = _mm_set1_epi32(int(value));
    const int all = is ? 0xffff : 0;
    for (; x + 4 <= end; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, m), v)) != all)
            break;
    }
#endif
    while (x < end && ((row[x] & mask) == value) == is)
        ++x;
    return x;
}

// The stamp's pixels behind the picture's (QPainter's destination-over).
inline void stampBehindRow(quint32* dst, const quint32* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = pixelBehind(dst[i], src[i]);
}

} // namespace chart
