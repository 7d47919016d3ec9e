// Records of a chart's packed form, put together by hand: what a damaged or crafted project could hold.
#pragma once

#include "platform/chart/ChartModel.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <vector>

namespace packedchart {

template <class T> QByteArray le(T v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

// The packed form of a chart whose group 1 has two empty series and nothing else, before its end 'E':
// records to follow.
inline QByteArray packedHead()
{
    chart::ChartModel m;
    m.group(1).setNumSeries(2);
    QByteArray bytes = m.savePacked();
    if (bytes.endsWith('E'))
        bytes.chop(1);
    return bytes;
}

// What reading a packed part's head charges, counted from its XML as the charges are stated
// (ChartPackedForm.h, ChartXmlScan.h): its bytes and the room it comes through (twice its bytes, at most
// 512 KB), and seven bytes for each character of the attributes' values of the element whose values hold
// most, past the declaration (a head of no labels, markers or point lists).
inline qint64 headCharge(const QByteArray& part)
{
    quint32 length = 0;
    std::memcpy(&length, part.constData() + 12, sizeof length);
    QByteArray xml = part.mid(16, qsizetype(length));
    if (xml.startsWith("<?xml"))
        xml = xml.mid(xml.indexOf("?>"));
    qint64 mostValueChars = 0;
    qint64 valueChars = 0;
    bool inValue = false;
    for (const char c : xml) {
        if (c == '"')
            inValue = !inValue;
        else if (inValue)
            ++valueChars;
        else if (c == '<')
            valueChars = 0;
        mostValueChars = std::max(mostValueChars, valueChars);
    }
    return qint64(length) + std::min(2 * qint64(length), qint64(512) << 10) + 7 * mostValueChars;
}

inline QByteArray seriesRecord(char tag, quint8 group, quint32 series, quint32 count)
{
    return QByteArray(1, tag) + le(group) + le(series) + le(count);
}

inline QByteArray rawNumbers(quint32 first, const std::vector<double>& values)
{
    QByteArray r = QByteArray(1, 'N') + le(first) + le(quint32(values.size()));
    for (double v : values)
        r += le(v);
    return r;
}

// A whole chart part of one series of count points, raw numbers that repeat every thousand (i % 1000 / 7).
inline QByteArray rawSeriesPart(quint32 count)
{
    std::vector<double> ys(count);
    for (quint32 i = 0; i < count; ++i)
        ys[i] = double(i % 1000) / 7.0;
    return packedHead() + seriesRecord('Y', 1, 1, count) + rawNumbers(0, ys) + "E";
}

inline QByteArray decimalRun(quint32 first, quint32 count, quint8 scale, quint8 width, qint64 base)
{
    return QByteArray(1, 'D') + le(first) + le(count) + le(scale) + le(width) + le(base)
        + QByteArray(qsizetype(count) * width, '\x01');
}

// count numbers all of one value (74.5), as runs of decimals whose offsets take no bytes, each as long as a
// run may be: megabytes of points from a few bytes.
inline QByteArray constantRuns(quint32 count)
{
    constexpr quint32 Longest = 1u << 20;
    QByteArray r;
    for (quint32 first = 0; first < count; first += Longest)
        r += decimalRun(first, std::min(Longest, count - first), 1, 0, 745);
    return r;
}

// A text as the form keeps it: its length (one byte below 255, else 255 and 32 bits), then its units.
inline QByteArray packedText(const QString& text)
{
    const quint32 n = quint32(text.size());
    const QByteArray length = n < 255 ? QByteArray(1, char(n)) : QByteArray(1, '\xff') + le(n);
    return length + QByteArray(reinterpret_cast<const char*>(text.utf16()), qsizetype(n) * 2);
}

} // namespace packedchart
