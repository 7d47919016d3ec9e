// Geometry, header, code cells and code legend of the control-chart result grid.
#include "controlcharts/ControlGridLayout.h"

#include "platform/basic/NumberRules.h"

#include <algorithm>
#include <unordered_map>

namespace controlcharts {

GridCell numberCell(int col, int row, double value)
{
    GridCell c;
    c.col = col;
    c.row = row;
    c.text = basic::numberText(value);
    c.number = value;
    c.align = CellAlign::Right;
    return c;
}

namespace ControlGridLayout {

int statisticColumn(ChartBlock block)
{
    return block == ChartBlock::One ? 1 : 6;
}
int codeColumn(ChartBlock block)
{
    return block == ChartBlock::One ? 5 : 10;
}

QStringList xbarRCaptions()
{
    return { QStringLiteral("xbar"), QStringLiteral("xbar UCL"), QStringLiteral("xbar CL"),
        QStringLiteral("xbar LCL"), QStringLiteral("xbar Code"), QStringLiteral("R"), QStringLiteral("R UCL"),
        QStringLiteral("R CL"), QStringLiteral("R LCL"), QStringLiteral("R Code") };
}

QStringList singleChartCaptions(const QString& statistic)
{
    return { statistic, QStringLiteral("UCL"), QStringLiteral("CL"), QStringLiteral("LCL"),
        QStringLiteral("Out-of-control Code") };
}

void reserveCells(ControlGridContent& grid, std::size_t extra)
{
    const std::size_t needed = grid.cells.size() + extra;
    if (needed > grid.cells.capacity())
        grid.cells.reserve(std::max(needed, grid.cells.capacity() * 2));
}

ControlGridContent makeGrid(ControlWindowKind kind, const QStringList& captions, int sampleCount)
{
    ControlGridContent grid;
    grid.maxCols = kind == ControlWindowKind::ChartOneAndGrid ? 5 : 10;
    grid.maxRows = sampleCount;
    grid.captionFirstCol = kind == ControlWindowKind::ChartTwoAndGrid ? 6 : 1;
    grid.captions = captions;
    if (kind == ControlWindowKind::ChartTwoAndGrid)
        grid.hiddenColumns = { 1, 2, 3, 4, 5 };
    // Room for every cell the grid can get, taken once: a list of a million cells is not moved while
    // it fills. Pages never written take no memory.
    grid.cells.reserve(static_cast<std::size_t>(grid.maxCols) * static_cast<std::size_t>(std::max(sampleCount, 0))
        + ControlGridLayout::LegendRowCount);
    return grid;
}


void writeStatistics(ControlGridContent& grid, ChartBlock block, std::span<const double> shown)
{
    const int col = statisticColumn(block);
    reserveCells(grid, shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        grid.cells.push_back(numberCell(col, static_cast<int>(i) + 1, shown[i]));
}

void writeLimits(ControlGridContent& grid, ChartBlock block, int sampleCount, std::optional<double> ucl,
    double cl, double lcl)
{
    const int first = statisticColumn(block) + 1;
    // The same three numbers on every row: their texts are made once.
    const GridCell upper = numberCell(first, 0, ucl.value_or(0));
    const GridCell centre = numberCell(first + 1, 0, cl);
    const GridCell lower = numberCell(first + 2, 0, lcl);
    reserveCells(grid, static_cast<std::size_t>(sampleCount) * 3);
    for (int row = 1; row <= sampleCount; ++row) {
        for (const GridCell* c : { &upper, &centre, &lower }) {
            if (c == &upper && !ucl)
                continue;
            grid.cells.push_back(*c);
            grid.cells.back().row = row;
        }
    }
}

void writeLimits(ControlGridContent& grid, ChartBlock block, int sampleCount, const PointLimits& limits)
{
    if (!limits.varies()) {
        const ControlLimitSet& l = limits.front();
        writeLimits(grid, block, sampleCount, l.UCL, l.CL, l.LCL);
        return;
    }
    const int first = statisticColumn(block) + 1;
    reserveCells(grid, static_cast<std::size_t>(sampleCount) * 3);
    // Limits repeat wherever sample sizes do: each distinct value is turned into text once.
    std::unordered_map<double, QString> texts;
    for (int row = 1; row <= sampleCount; ++row) {
        const ControlLimitSet& l = limits.at(static_cast<std::size_t>(row - 1));
        for (const auto& [col, value] :
            { std::pair { first, l.UCL }, std::pair { first + 1, l.CL }, std::pair { first + 2, l.LCL } }) {
            auto it = texts.find(value);
            if (it == texts.end())
                it = texts.emplace(value, basic::numberText(value)).first;
            GridCell c;
            c.col = col;
            c.row = row;
            c.text = it->second;
            c.number = value;
            c.align = CellAlign::Right;
            grid.cells.push_back(std::move(c));
        }
    }
}

void writeCodes(ControlGridContent& grid, ChartBlock block, std::span<const QString> codes)
{
    const int col = codeColumn(block);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i].isEmpty())
            continue;
        GridCell c;
        c.col = col;
        c.row = static_cast<int>(i) + 1;
        c.text = codes[i];
        if (codes[i].startsWith(QStringLiteral("* "))) {
            c.align = CellAlign::Left;
            c.foreColor = Red;
        }
        grid.cells.push_back(c);
    }
}

} // namespace ControlGridLayout

namespace CodeLegend {

QStringList explanations()
{
    return {
        QStringLiteral(" * : outside the control limits"),
        QStringLiteral(" Run: successive points appear on the one side of the centerline"),
        QStringLiteral(" A : 7 successive points are on the same side of the centerline"),
        QStringLiteral(" B : 7 or more successive points tend to increase or decrease"),
        QStringLiteral(" C : ten out of 11 successive points fall on the same side of the centerline"),
        QStringLiteral(" D : twelve out of 14 successive points fall on the same side of the centerline"),
        QStringLiteral(" E : fourteen out of 17 successive points fall on the same side of the centerline"),
        QStringLiteral(" F : sixteen out of 20 successive points fall on the same side of the centerline"),
        QStringLiteral(" G : at least two out of 3 successive points fall in between 2sigma and 3sigma "),
        QStringLiteral(" H : at least three out of 7 successive points fall in between 2sigma and 3sigma "),
        QStringLiteral(" I : at least four out of 10 successive points fall in between 2sigma and 3sigma "),
    };
}

void append(ControlGridContent& grid, ControlWindowKind kind, const QString& title)
{
    const int col = kind == ControlWindowKind::ChartTwoAndGrid ? 6 : 1;
    grid.maxRows += ControlGridLayout::LegendRowCount;
    const int last = grid.maxRows;

    GridCell head;
    head.col = col;
    head.row = last - 11;
    head.text = title;
    head.foreColor = Blue;
    grid.cells.push_back(head);

    const QStringList texts = explanations();
    for (int j = 10; j >= 0; --j) {
        GridCell c;
        c.col = col;
        c.row = last - j;
        c.text = texts[10 - j];
        c.fontSize = ControlGridLayout::LegendFontSize;
        c.maxTextLength = ControlGridLayout::LegendTextMaxLength;
        grid.cells.push_back(c);
    }
}

} // namespace CodeLegend

} // namespace controlcharts
