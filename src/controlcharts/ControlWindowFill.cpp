// Loading a computed control chart into a chart model and its grid into a sheet model.
#include "controlcharts/ControlWindowFill.h"

#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <type_traits>
#include <span>
#include <utility>
#include <vector>

namespace controlcharts {

namespace {

void setRange(chart::ChartModel& c, int axis, const AxisRange& r)
{
    c.setBound(axis, chart::ChartModel::Bound::Max, r.max);
    c.setBound(axis, chart::ChartModel::Bound::Min, r.min);
}

// Labels handed over (not const) go to the axis whole; others are copied.
template <class Labels>
void setValueLabels(chart::Axis& axis, Labels& labels)
{
    axis.annotationMethod = chart::Annotation::ValueLabels;
    if constexpr (std::is_const_v<Labels>)
        axis.valueLabels = labels;
    else
        axis.valueLabels = std::move(labels);
}

// The four step series: red, no markers, the limits dashed and the zone lines dotted. Each series goes
// to the group whole (holes as the hole value), as point-by-point writes would leave it; steps handed
// over (not const) are moved, others copied.
template <class Steps>
void loadLimitSteps(chart::ChartModel& c, Steps& steps)
{
    chart::ChartGroup& g = c.group(2);
    g.setChartType(chart::ChartType::Plot);
    const int count = std::clamp(steps.seriesCount, 1, LimitStepCount);
    g.setNumSeries(count);
    const auto points = steps.x.size();
    for (int s = 1; s <= count; ++s)
        g.setNumPoints(s, static_cast<int>(points));
    const auto take = [](auto& values) {
        if constexpr (std::is_const_v<Steps>)
            return std::vector<double>(values);
        else
            return std::move(values);
    };
    g.assignX(1, take(steps.x));
    for (int s = 1; s <= count; ++s) {
        std::vector<double> y = take(steps.y[static_cast<std::size_t>(s - 1)]);
        y.resize(points, NoPointValue);
        g.assignY(s, std::move(y));
        chart::SeriesStyle& st = g.style(s);
        const bool zone = s >= static_cast<int>(LimitStep::UpperZoneStep);
        st.line.pattern = zone ? chart::LinePattern::Dot : chart::LinePattern::ShortDash;
        st.symbol.shape = chart::Shape::None;
        st.line.color = chart::rgb(255, 0, 0);
    }
}

// A series goes to the group in the form that costs the group least: all holes, or one value from a
// first point on, kept as that one value (the few points before it written as holes); a few marked
// points written one by one; any other series made whole once and handed over.
template <class Values>
void loadSeriesY(chart::ChartGroup& g, int s, int k, Values& values)
{
    const std::size_t count = static_cast<std::size_t>(std::max(k, 0));
    std::size_t first = count, last = 0, points = 0;
    double value = NoPointValue;
    bool oneValue = true;
    values.forEachValue([&](std::size_t i, double v) {
        if (i >= count)
            return;
        if (points == 0) {
            first = i;
            value = v;
        } else if (std::bit_cast<std::uint64_t>(v) != std::bit_cast<std::uint64_t>(value)) {
            oneValue = false;
        }
        last = i;
        ++points;
    });
    if (points == 0) {
        g.fillY(s, k, NoPointValue);
        return;
    }
    if (oneValue && last + 1 == count && points == count - first && first <= count / 8) {
        g.fillY(s, k, value);
        for (std::size_t i = 0; i < first; ++i)
            g.setY(s, static_cast<int>(i) + 1, NoPointValue);
        return;
    }
    if (points <= count / 8) {
        g.fillY(s, k, NoPointValue);
        values.forEachValue([&](std::size_t i, double v) {
            if (i < count)
                g.setY(s, static_cast<int>(i) + 1, v);
        });
        return;
    }
    std::vector<double> y;
    if constexpr (std::is_const_v<Values>)
        y = values.toVector();
    else
        y = std::move(values).toVector();
    y.resize(count, NoPointValue);
    g.assignY(s, std::move(y));
}

grid::HAlign hAlign(CellAlign a)
{
    return a == CellAlign::Left ? grid::HAlign::Left : grid::HAlign::Right;
}

// A part handed over (not const) gives its labels to the chart.
template <class Part>
void loadControlChartFrom(chart::ChartModel& c, Part& part, const ChartLoadOptions& options)
{
    auto& content = part.chart;
    const int k = content.pointCount;

    if (content.limitSteps) {
        loadLimitSteps(c, *content.limitSteps);
    } else if (options.sizeSecondGroup) {
        chart::ChartGroup& second = c.group(2);
        second.setNumSeries(1);
        second.setNumPoints(1, 1);
    }
    chart::ChartGroup& g = c.group(1);
    for (int s = 1; s <= ControlSeriesCount; ++s)
        loadSeriesY(g, s, k, content.series[static_cast<std::size_t>(s - 1)]);

    if (content.sampleLabels) {
        chart::Axis& x = c.axis(1);
        x.annotationRotation = content.labelAngle;
        setValueLabels(x, content.xLabels);
    } else {
        // Sample numbers are whole: the numbered axis steps by whole samples, never by 2.5.
        c.axis(1).numSpacing = { 1, false };
    }

    // Only series 1 carries X: every series of the group shares it.
    std::vector<double> x;
    x.reserve(static_cast<std::size_t>(std::max(k, 0)));
    for (int i = 1; i <= k; ++i)
        x.push_back(i);
    g.assignX(1, std::move(x));

    if (content.limitLabels) {
        c.axis(2).isShowing = true;
        c.axis(3).isShowing = true;
        setValueLabels(c.axis(3), content.y2Labels);
    }

    chart::Axis& y = c.axis(2);
    y.title = content.yTitle;
    y.titleRotation = content.yTitleRotation;
    y.titleFont.size = content.yTitleFontSize;

    if (!part.footerText.isEmpty()) {
        chart::TextBlock& footer = c.footer();
        footer.text = part.footerText;
        footer.font.size = 12;
    }
    if (part.headerFromCaption) {
        chart::TextBlock& header = c.header();
        header.text = options.caption;
        header.font.size = 12;
    }

    setRange(c, 1, content.bounds.x);
    setRange(c, 2, content.bounds.y);
    setRange(c, 3, content.bounds.y2);
}

} // namespace

void loadControlChart(chart::ChartModel& c, const ControlChartPart& part, const ChartLoadOptions& options)
{
    loadControlChartFrom(c, part, options);
}

void loadControlChart(chart::ChartModel& c, ControlChartPart&& part, const ChartLoadOptions& options)
{
    loadControlChartFrom(c, part, options);
}

void fillControlGrid(grid::SheetModel& sheet, const ControlGridContent& content)
{
    // Views hear once about the whole grid, not once per cell and format.
    const grid::SheetModel::Batch batch(sheet);
    sheet.setMaxCols(content.maxCols);
    sheet.setMaxRows(content.maxRows);

    for (int i = 0; i < content.captions.size(); ++i)
        sheet.setText(content.captionFirstCol + i, grid::HeaderRowAlias, content.captions[i]);
    sheet.setRowHeight(grid::HeaderRowAlias, ControlGridLayout::HeaderRowHeight);
    sheet.setColWidth(grid::RowNumberCol, content.rowHeaderWidth);
    for (int i = 0; i < content.captions.size(); ++i)
        sheet.setColWidth(content.captionFirstCol + i, ControlGridLayout::CaptionColumnWidth);
    for (int col : content.hiddenColumns)
        sheet.setColHidden(col, true);

    // Alignments are set per run of rows of one column: a long run becomes one block format instead of
    // one format record per cell. Each cell's alignment is set once, so the order of the runs does not
    // matter to what any cell shows.
    struct AlignedRows {
        int first;
        int last;
        CellAlign align;
        bool operator<(const AlignedRows& o) const { return first < o.first; }
    };
    std::map<int, std::vector<AlignedRows>> aligned;

    for (const NumberRun& run : content.numbers) {
        if (run.rows <= 0 || run.values.empty())
            continue;
        // Each cell keeps the value its text reads back as (15 significant digits), as a cell given that
        // text would. Written from a short buffer: a repeated value never becomes a column of copies.
        constexpr int Chunk = 512;
        const bool repeated = run.values.size() == 1;
        const int rows = repeated ? run.rows : std::min(run.rows, static_cast<int>(run.values.size()));
        std::vector<double> buffer(run.shown && !repeated ? 0 : static_cast<std::size_t>(std::min(rows, Chunk)));
        if (repeated)
            std::fill(buffer.begin(), buffer.end(), shownValue(run.values.front()));
        for (int done = 0; done < rows; done += Chunk) {
            const int count = std::min(Chunk, rows - done);
            basic::workDone(count);
            if (run.shown && !repeated) {
                sheet.setNumbers(run.col, run.firstRow + done,
                    std::span<const double>(run.values.data() + done, static_cast<std::size_t>(count)));
                continue;
            }
            if (!repeated)
                for (int i = 0; i < count; ++i)
                    buffer[static_cast<std::size_t>(i)] = shownValue(run.values[static_cast<std::size_t>(done + i)]);
            sheet.setNumbers(run.col, run.firstRow + done,
                std::span<const double>(buffer.data(), static_cast<std::size_t>(count)));
        }
        aligned[run.col].push_back({ run.firstRow, run.firstRow + run.rows - 1, CellAlign::Right });
    }
    for (const CodeRun& run : content.codes)
        for (const PointCode& code : run.codes) {
            basic::workDone();
            const int row = static_cast<int>(code.point) + 1;
            sheet.setText(run.col, row, code.text);
            if (code.text.startsWith(QStringLiteral("* "))) {
                aligned[run.col].push_back({ row, row, CellAlign::Left });
                sheet.setForeColor(grid::Block::cell(run.col, row), Red);
            }
        }
    for (const GridCell& cell : content.cells) {
        basic::workDone();
        const grid::Block at = grid::Block::cell(cell.col, cell.row);
        if (cell.maxTextLength > 0)
            sheet.setMaxTextLength(at, cell.maxTextLength);
        // A number cell already carries the grid's text of its value.
        sheet.setText(cell.col, cell.row, cell.text);
        if (cell.align != CellAlign::Default)
            aligned[cell.col].push_back({ cell.row, cell.row, cell.align });
        if (cell.foreColor)
            sheet.setForeColor(at, *cell.foreColor);
        if (cell.fontSize)
            sheet.setFontSize(at, *cell.fontSize);
    }
    for (auto& [col, rows] : aligned) {
        std::sort(rows.begin(), rows.end());
        std::size_t first = 0;
        for (std::size_t i = 1; i <= rows.size(); ++i) {
            const bool runEnds = i == rows.size() || rows[i].first != rows[i - 1].last + 1
                || rows[i].align != rows[first].align;
            if (!runEnds)
                continue;
            sheet.setTypeHAlign(
                grid::Block { col, rows[first].first, col, rows[i - 1].last }, hAlign(rows[first].align));
            first = i;
        }
    }
}

} // namespace controlcharts
