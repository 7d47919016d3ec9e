// Helpers of the control-chart computation tests: blocks from texts and compact dumps of the results.
#pragma once

#include "controlcharts/ControlWindowResult.h"
#include "controlcharts/SubgroupBlock.h"
#include "platform/basic/NumberRules.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <map>
#include <vector>

namespace controlcharts::testing {

// A block from rows of cell texts; every row must have the same number of cells.
inline SubgroupBlock block(std::initializer_list<QStringList> rows)
{
    SubgroupBlock b;
    b.rows = int(rows.size());
    for (const QStringList& r : rows) {
        b.cols = int(r.size());
        for (const QString& t : r)
            b.cells.push_back(t);
    }
    return b;
}

// Rows 1..lastRow of the grid, one line each: the texts of columns 1..maxCols joined by "|" (numbers
// as the grid writes them), a cell that is left-aligned and red marked with "{L,red}".
inline QStringList dumpRows(const ControlGridContent& grid, int lastRow)
{
    std::map<std::pair<int, int>, QString> texts;
    for (const NumberRun& run : grid.numbers)
        for (int i = 0; i < run.rows; ++i)
            texts[{ run.firstRow + i, run.col }] = basic::numberText(run.at(i));
    for (const CodeRun& run : grid.codes)
        for (const PointCode& code : run.codes)
            texts[{ static_cast<int>(code.point) + 1, run.col }]
                = code.text + (code.text.startsWith(QStringLiteral("* ")) ? QStringLiteral("{L,red}") : QString());
    for (const GridCell& c : grid.cells) {
        QString t = c.text;
        if (c.align == CellAlign::Left && c.foreColor == Red)
            t += QStringLiteral("{L,red}");
        texts[{ c.row, c.col }] = t;
    }
    QStringList lines;
    for (int r = 1; r <= lastRow; ++r) {
        QStringList fields;
        for (int c = 1; c <= grid.maxCols; ++c) {
            auto it = texts.find({ r, c });
            fields << (it == texts.end() ? QString() : it->second);
        }
        lines << fields.join(u'|');
    }
    return lines;
}

// The points of a series that have a value, as "point:value".
inline QStringList seriesPoints(const ControlChartContent& chart, ControlSeries s)
{
    QStringList out;
    const auto& y = chart.y(s);
    for (std::size_t i = 0; i < y.size(); ++i)
        if (y[i] != NoPointValue)
            out << QStringLiteral("%1:%2").arg(i + 1).arg(y[i], 0, 'g', 15);
    return out;
}

template <class Labels> QStringList labelTexts(const Labels& labels)
{
    QStringList out;
    for (const AxisValueLabel& l : labels)
        out << QStringLiteral("%1@%2").arg(l.text).arg(l.value, 0, 'g', 15);
    return out;
}

} // namespace controlcharts::testing
