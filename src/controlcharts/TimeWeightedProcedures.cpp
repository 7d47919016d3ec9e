// The CUSUM, EWMA, moving-average and CV control-chart procedures: data checks, dialogs, the filled
// window and the session-log lines.
#include "controlcharts/TimeWeightedProcedures.h"

#include "analysis/ControlDataDialog.h"
#include "analysis/ControlForm.h"
#include "analysis/ControlLimitDialogs.h"
#include "analysis/ControlOptionDialogs.h"
#include "controlcharts/ControlChartContent.h"
#include "controlcharts/ControlChartSetup.h"
#include "controlcharts/ControlChartWindow.h"
#include "controlcharts/ControlWindowFill.h"
#include "controlcharts/RescaleChartAxes.h"
#include "controlcharts/SampleAxisLabels.h"
#include "controlcharts/TimeWeightedCharts.h"
#include "controlcharts/TimeWeightedGrid.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandTable.h"
#include "shell/CommandWork.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SharedState.h"
#include "shell/SheetSelection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace controlcharts {

namespace {

// Each chart command runs from sheet selection through the data dialog, a complete block of
// numbers and the option dialog to a sigma and a computed result. The result then fills a grid and
// a chart in a new window, which is shown last. The selection and the dialogs leave their answers
// in the shared state, so the steps after them depend on that order. The result's columns are
// moved into the grid, written to the window and then taken back as chart series, so anything read
// from them must be read before the move or after the return. EWMA and moving average share one
// routine; CUSUM has its own.
const QString twValidData = QStringLiteral("Please, input valid data");

QString twNum(double v)
{
    return basic::numberText(v);
}

// The block as numbers, or the message that refuses it; every row must be complete.
std::optional<NumberBlock> twReadNumbers(const grid::SheetModel& sheet, const shell::SharedState& st,
    const QString& improper, const QString& noRows)
{
    // Read as numbers: a cell is data exactly when its text reads as a number, without making a text
    // per number.
    SubgroupBlock cells = readSubgroupNumbers(sheet, st);
    // Rows without a usable column and no rows at all are separate refusals, because callers may
    // pass a different text for each. Both must be ruled out before the numbers are dereferenced.
    if (cells.cols == 0 && cells.rows > 0) {
        warnData(improper);
        return std::nullopt;
    }
    if (cells.rows == 0) {
        warnData(noRows);
        return std::nullopt;
    }
    ParsedBlock& parsed = *cells.numbers;
    // One zero flag anywhere refuses the whole block, so the computations after this never meet a
    // gap.
    if (std::find(parsed.isData.begin(), parsed.isData.end(), 0) != parsed.isData.end()) {
        warnData(improper);
        return std::nullopt;
    }
    NumberBlock b;
    b.rows = cells.rows;
    b.cols = cells.cols;
    // The values are moved, not copied; `cells` must not be read for numbers after this.
    b.values = std::move(parsed.values);
    return b;
}

shell::SelectionOptions twSelection(const QString& noBlock)
{
    shell::SelectionOptions o;
    o.kind = shell::SelectionKind::Standard;
    o.noBlockMessage = noBlock;
    return o;
}

// The sample labels of the x axis, by order or from the chosen column.
chart::ValueLabels twSampleLabels(const grid::SheetModel& sheet, const shell::SharedState& st, int k)
{
    // A null text list asks for labels by order; otherwise the column's texts are read for k
    // samples.
    if (st.XLabelColumn == static_cast<int>(LabelByOrder))
        return SampleAxisLabels(k, nullptr);
    const QStringList texts = sampleLabelTexts(sheet, st.XLabelColumn, st, k);
    return SampleAxisLabels(k, &texts);
}

// The labels go to the axis whole.
void twValueLabels(chart::Axis& axis, chart::ValueLabels labels)
{
    axis.annotationMethod = chart::Annotation::ValueLabels;
    axis.valueLabels = std::move(labels);
}

// The x values 1..count of series 1, which every series of the group shares.
std::vector<double> twSampleXs(int count)
{
    // A negative count is clamped to 0 before the cast, which would otherwise turn it into a huge
    // size.
    std::vector<double> xs(static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < xs.size(); ++i)
        xs[i] = static_cast<double>(i + 1);
    return xs;
}

// The values of the grid's number run in column col, taken back once the grid is written (the run
// is left empty); count values of a run that repeats one value.
std::vector<double> twTakeColumn(ControlGridContent& grid, int col, int count)
{
    for (NumberRun& run : grid.numbers) {
        if (run.col != col)
            continue;
        // A run of one value stands for the whole column, so it is expanded: {2.5} with count 4
        // gives four times 2.5. With count 1 this is also right for an ordinary run of a single
        // row.
        if (run.values.size() == 1)
            return std::vector<double>(static_cast<std::size_t>(std::max(count, 0)), run.values.front());
        // Taking the same column a second time would give an empty vector, so each caller takes a
        // column once and keeps it.
        return std::move(run.values);
    }
    return {};
}

void twSetRange(chart::ChartModel& c, int axis, const AxisRange& r)
{
    c.setBound(axis, chart::ChartModel::Bound::Max, r.max);
    c.setBound(axis, chart::ChartModel::Bound::Min, r.min);
}

// The running lowest and highest of the values added. The infinite start values let the first
// value set both ends, and a NaN changes neither, because its comparisons are false. Until
// something is added the range is inverted, with lo above hi.
struct TwExtent {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    AxisRange range() const { return { lo, hi }; }
};

GridCell twMarkCell(int col, int row)
{
    GridCell c;
    c.col = col;
    c.row = row;
    c.text = QStringLiteral("* ");
    c.align = CellAlign::Left;
    c.foreColor = Red;
    return c;
}

// The sigma the chart uses: typed as the sigma of the plotted values, or estimated (for subgroup
// means divided by the square root of the subgroup size). nullopt: refused with its message.
std::optional<double> twSigma(const shell::SharedState& st, const NumberBlock& b, bool ewma, bool* estimated)
{
    *estimated = st.DialogValue2 == shell::ResultEstimate;
    if (!*estimated)
        return st.DialogValue2;
    // For EWMA, one column with one row offers neither a spread within subgroups nor one between
    // rows, so it is refused before the estimate. The other charts pass false here and depend on
    // the test of the estimate below.
    if (ewma && b.cols == 1 && b.rows < 2) {
        warnData(QStringLiteral("Please, input valid data "));
        return std::nullopt;
    }
    // The estimate is taken in the form that applies to plotted values, to match what a typed
    // sigma means.
    const double sigma = EstimateProcessSigma(b).plotted();
    // No spread (constant data, one value, one subgroup row) gives limits of zero width.
    if (!(sigma > 0) || !std::isfinite(sigma)) {
        warnData(twValidData);
        return std::nullopt;
    }
    return sigma;
}

// The lower chart of the EWMA and moving-average windows: statistic, centre line, out-of-limit marks,
// and the stepped limits in chart group 2 against the y2 axis.
void twLoadStepChart(chart::ChartModel& c, EwmaResult& r, double target, const QString& yTitle,
    chart::ValueLabels sampleLabels, double angle, chart::ValueLabels y2Labels,
    const QString& header)
{
    // At least one sample is required, since the last lower limit is read with back() further
    // down.
    const int k = r.size();
    const auto points = static_cast<std::size_t>(k);
    chart::ChartGroup& g2 = c.group(2);
    g2.setChartType(chart::ChartType::Plot);
    g2.setNumSeries(2);
    // Each sample owns points 2i - 1 and 2i of the steps, half a sample either side of it.
    std::vector<double> stepX;
    stepX.reserve(2 * points);
    TwExtent y, y2;
    for (std::size_t i = 0; i < points; ++i) {
        const double at = static_cast<double>(i + 1);
        // Sample 1 covers x from 0.5 to 1.5 and sample 2 from 1.5 to 2.5. Neighbours share an x,
        // so a change of limit is drawn as a vertical riser between them.
        stepX.push_back(at - 0.5);
        stepX.push_back(at + 0.5);
        y2.add(r.ucl[i]);
        y2.add(r.lcl[i]);
    }
    loadStepSeries(g2, 1, r.ucl);
    loadStepSeries(g2, 2, r.lcl);
    // Both limit series use the same x values: the first assignment copies them and the second
    // moves them, so the order can't be swapped.
    g2.assignX(1, stepX);
    g2.assignX(2, std::move(stepX));
    SetupChartTwo(c, r.lcl.back());
    chart::ChartGroup& g = c.group(1);
    chart::Axis& x = c.axis(1);
    x.annotationRotation = angle;
    twValueLabels(x, std::move(sampleLabels));
    // Point numbers start at 1 while the vectors start at 0. The values are copied here because
    // r.z is moved into the chart below.
    std::vector<std::pair<int, double>> marked; // (point, value) of the samples past their limits
    for (std::size_t i = 0; i < points; ++i) {
        // The target is added so that the centre line stays inside the y range even when every
        // statistic lies on one side of it. The limits go into the separate y2 range, as they are
        // drawn against that axis.
        y.add(target);
        y.add(r.z[i]);
        if (r.chartMark[i])
            marked.push_back({ static_cast<int>(i) + 1, r.z[i] });
    }
    // Each series first gets k points, as a flat line, the statistic or holes. The marks written
    // afterwards replace single holes, so this loop has to come first.
    for (int s = 1; s <= ControlSeriesCount; ++s) {
        switch (static_cast<ControlSeries>(s)) {
        case ControlSeries::CenterLine:
            g.fillY(s, k, target);
            break;
        case ControlSeries::StatPoints:
            g.assignY(s, std::move(r.z));
            break;
        default:
            g.fillY(s, k, chart::HoleValue);
        }
    }
    // The marks: holes but at the marked samples, written in rising order.
    for (ControlSeries s : { ControlSeries::OutPoint, ControlSeries::OutRingOuter, ControlSeries::OutRingInner })
        for (const auto& [point, value] : marked)
            g.setY(static_cast<int>(s), point, value);
    g.assignX(1, twSampleXs(k));
    chart::Axis& ya = c.axis(2);
    ya.title = yTitle;
    ya.titleRotation = 2;
    ya.titleFont.size = 11;
    for (int s = 1; s <= 2; ++s) {
        chart::SeriesStyle& st = g2.style(s);
        st.line.pattern = chart::LinePattern::ShortDash;
        st.line.color = chart::rgb(255, 0, 0);
        st.symbol.shape = chart::Shape::None;
    }
    c.axis(2).isShowing = true;
    c.axis(3).isShowing = true;
    twValueLabels(c.axis(3), std::move(y2Labels));

    // Both y extents are handed over together with the sample count, and the bounds that come back
    // are set on the x, y and y2 axes. Their extents must be complete by now.
    const ChartAxisBounds b = RescaleChartAxes({ y.range(), y2.range(), static_cast<double>(k) },
        RescaleConfig::XbarChart);
    twSetRange(c, 1, b.x);
    twSetRange(c, 2, b.y);
    twSetRange(c, 3, b.y2);
    c.header().text = header;
    c.header().font.size = 12;
    c.footer().text = QStringLiteral("Sample");
    c.footer().font.size = 12;
}

// The step of the CUSUM's y labels: a round number that gives about eight steps over the range.
double twLabelStep(double span)
{
    // A zero, negative or NaN span can't go through the logarithm below, so the step falls back to
    // 1.
    if (!(span > 0))
        return 1;
    // Rounds an eighth of the span up to 1, 2, 5 or 10 times a power of ten. A span of 100 gives
    // raw 12.5 and p 10; 10 is too small and 20 is enough, so the step is 20 and the range holds
    // five steps. A span of 16 gives exactly 2 and eight steps.
    const double raw = span / 8;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : { 1.0, 2.0, 5.0, 10.0 })
        if (raw <= f * p)
            return f * p;
    // By construction raw lies below 10 * p, so this is reached only if rounding in log10 or pow
    // puts p slightly too low.
    return 10 * p;
}

} // namespace

// Runs the CUSUM command from selection to finished window. Every refusal happens before the start
// line is logged and the window is created, so a refused run leaves neither behind. The grid shows
// both sums as positive numbers, while the chart draws C- below zero.
void CUSUMView(shell::OrvexMainMDI& main)
{
    if (!shell::ReadSheetSelection(main, twSelection(QStringLiteral("Select valid data"))))
        return;
    const grid::SheetModel& sheet = *activeSheet(main);
    if (!analysis::runControlData(main, sheet))
        return;
    const QString improper = QStringLiteral("Improper data for CUSUM control chart");
    // CUSUM gives the same message for improper cells and for an empty block, so one text is
    // passed twice.
    const std::optional<NumberBlock> block = twReadNumbers(sheet, main.state(), improper, improper);
    if (!block)
        return;
    // This dialog has to finish before the state is read below: the target, the sigma choice and
    // two further CUSUM settings come from its values.
    if (!analysis::runOptionForm(main))
        return;
    const shell::SharedState& st = main.state();
    bool estimated = false;
    const std::optional<double> sigma = twSigma(st, *block, false, &estimated);
    if (!sigma)
        return;
    const double target = st.DialogValue1;
    CusumResult r = computeCusum(*block, target, *sigma, st.DialogValue3, st.DialogValue4);
    // Sums past the range of a double would show as "Infinity" and draw nothing.
    if (!r.finite) {
        warnData(twValidData);
        return;
    }
    const int m = r.size();
    chart::ValueLabels labels = twSampleLabels(sheet, st, m);
    // Only the sigma in the header is rounded, and only if it was estimated. The sums were
    // computed with the full value, and a typed sigma appears as entered.
    const double sigmaShown = estimated ? basic::roundHalfEven(*sigma, 8) : *sigma;

    // The CUSUM chart has no cancel line of its own.
    shell::logRunStart(main, QStringLiteral("CUSUM control chart generation is starting"), QString());
    analysis::ControlForm* form = analysis::ControlForm::create(
        main, QStringLiteral("mnuCUSUM"), QString::number(static_cast<int>(ControlWindowKind::ChartOneAndGrid)));

    TwGridFill fill;
    ControlGridContent& grid = fill.grid;
    // Captions cover columns 1 to 7. Columns 8 and 9 carry two more number runs but are hidden.
    grid.maxCols = 9;
    grid.maxRows = m;
    grid.captionFirstCol = 1;
    grid.captions = { "X", "C+", "N+", "C-", "N-", "H", "Out-of-control" };
    grid.hiddenColumns = { 8, 9 };
    // The chart's extent and marks are read off the sums before the grid takes its columns.
    const auto points = static_cast<std::size_t>(m);
    std::vector<std::pair<int, double>> markedUp, markedDown; // (point, value) of the samples past H
    TwExtent ext;
    if (m > 0) {
        // Both decision lines, at H and -H, belong to the extent, so they stay in view when the
        // sums are small.
        ext.add(r.hd);
        ext.add(-r.hd);
    }
    for (std::size_t i = 0; i < points; ++i) {
        ext.add(r.cPlus[i]);
        // C- is kept as a magnitude and plotted negated: a value of 5.2 is drawn at -5.2. The
        // extent and the down marks must use the same sign as the series.
        ext.add(-r.cMinus[i]);
        if (r.outUp[i])
            markedUp.push_back({ static_cast<int>(i) + 1, r.cPlus[i] });
        if (r.outDown[i])
            markedDown.push_back({ static_cast<int>(i) + 1, -r.cMinus[i] });
        // A sample past the interval on both sides still gets a single mark cell in the grid,
        // although the chart marks each side separately.
        if (r.outUp[i] || r.outDown[i]) {
            const int at = static_cast<int>(i) + 1;
            grid.cells.push_back(twMarkCell(7, at));
            fill.boldCells.push_back({ 7, at });
        }
    }
    // The column numbers must match the caption order above. These moves empty the result's
    // vectors, so the loop over the sums has to be finished.
    ControlGridLayout::writeNumbers(grid, 1, 1, std::move(r.x));
    ControlGridLayout::writeNumbers(grid, 2, 1, std::move(r.cPlus));
    ControlGridLayout::writeNumbers(grid, 3, 1, std::move(r.nPlus));
    ControlGridLayout::writeNumbers(grid, 4, 1, std::move(r.cMinus));
    ControlGridLayout::writeNumbers(grid, 5, 1, std::move(r.nMinus));
    // H is the same for every sample, so it is written as a repeated value rather than as a vector
    // of m numbers.
    ControlGridLayout::writeRepeated(grid, 6, 1, m, r.hd);
    ControlGridLayout::writeNumbers(grid, 8, 1, std::move(r.u));
    ControlGridLayout::writeNumbers(grid, 9, 1, std::move(r.l));
    fill.widths = { { 0, 6 }, { 1, 15 }, { 2, 15 }, { 3, 15 }, { 4, 15 }, { 5, 15 }, { 6, 15 }, { 7, 13 } };
    fillTimeWeightedGrid(*form, fill);
    // The grid is written: its C+ and C- columns become the chart's series.
    std::vector<double> sumUp = twTakeColumn(grid, 2, m);
    std::vector<double> sumDown = twTakeColumn(grid, 4, m);
    // The sign changes only now, after the grid has received the positive magnitudes.
    for (double& v : sumDown)
        v = -v;

    chart::ChartModel& c = form->ChartOne()->model();
    const QString caption = form->caption();
    SetupChartOne(c, caption);
    chart::ChartGroup& g = c.group(1);
    g.setNumSeries(14);
    // Nothing is drawn from the second group here, so it is cut down to one series with one point.
    c.group(2).setNumSeries(1);
    c.group(2).setNumPoints(1, 1);
    chart::Axis& x = c.axis(1);
    x.annotationRotation = st.XLabelAngle;
    twValueLabels(x, std::move(labels));
    // Series 1 and 2 the decision interval, 4 C+ and 10 the negated C-; 7-9 and 12-14 mark the samples
    // past it; the others stay empty.
    for (int s = 1; s <= 14; ++s) {
        switch (s) {
        case 1:
            g.fillY(s, m, r.hd);
            break;
        case 2:
            g.fillY(s, m, -r.hd);
            break;
        case 4:
            g.assignY(s, std::move(sumUp));
            break;
        case 10:
            g.assignY(s, std::move(sumDown));
            break;
        default:
            g.fillY(s, m, chart::HoleValue);
        }
    }
    // The marks: holes but at the marked samples, written in rising order.
    for (int s : { 7, 8, 9 })
        for (const auto& [point, value] : markedUp)
            g.setY(s, point, value);
    for (int s : { 12, 13, 14 })
        for (const auto& [point, value] : markedDown)
            g.setY(s, point, value);
    g.assignX(1, twSampleXs(m));
    {
        chart::SeriesStyle& s10 = g.style(10);
        s10.line.pattern = chart::LinePattern::Solid;
        s10.line.color = chart::rgb(0, 0, 255);
        s10.symbol.shape = chart::Shape::Circle;
        s10.symbol.color = chart::rgb(0, 0, 255);
        s10.symbol.size = 10;
        // Each down mark is built from three symbols on one point: a filled red circle of size 9,
        // a red ring of 13 and a white ring of 11 between them. The line pattern is None so that
        // separate marks are not joined.
        const struct {
            int series, shape, size;
            quint32 color;
        } looks[3] = { { 12, chart::Shape::FilledCircle, 9, chart::rgb(255, 0, 0) },
            { 13, chart::Shape::Circle, 13, chart::rgb(255, 0, 0) },
            { 14, chart::Shape::Circle, 11, chart::rgb(255, 255, 255) } };
        for (const auto& l : looks) {
            chart::SeriesStyle& s = g.style(l.series);
            s.line.pattern = chart::LinePattern::None;
            s.symbol.shape = l.shape;
            s.symbol.size = l.size;
            s.symbol.color = l.color;
        }
    }
    chart::Axis& ya = c.axis(2);
    ya.title = QStringLiteral("CUSUM");
    ya.titleRotation = 2;
    ya.titleFont.size = 11;
    c.header().text = caption + QStringLiteral(" (Target : ") + twNum(target)
        + QStringLiteral(" , Standard deviation : ") + twNum(sigmaShown) + QStringLiteral(")");
    c.header().font.size = 12;
    c.footer().text = QStringLiteral("Sample");
    c.footer().font.size = 12;

    // The step comes from the extent of the data and H, before the axis is rescaled. The number of
    // labels is then worked out from the final axis bounds.
    const double step = twLabelStep(ext.hi - ext.lo);
    const ChartAxisBounds b = RescaleChartAxes({ ext.range(), std::nullopt, static_cast<double>(m) },
        RescaleConfig::XbarChart);
    twSetRange(c, 1, b.x);
    twSetRange(c, 2, b.y);
    // The y2 axis takes the bounds of the y axis, so the H labels on it line up with the decision
    // lines, which are plotted against y.
    twSetRange(c, 3, b.y);
    // The lower half reads as magnitudes of C-.
    chart::ValueLabels yLabels { { 0, QStringLiteral("0") } };
    // The cast drops the fraction. Labels are added in pairs, a blank one and then a number: with
    // a maximum of 12 and a step of 2, up is 6, giving blanks at 2, 6 and 10 and texts at 4, 8 and
    // 12.
    const long long up = static_cast<long long>(b.y.max / step);
    for (long long j = 1; j <= up; j += 2) {
        yLabels.push_back({ j * step, QString() });
        yLabels.push_back({ (j + 1) * step, twNum((j + 1) * step) });
    }
    const long long down = static_cast<long long>(std::fabs(b.y.min) / step);
    for (long long j = 1; j <= down; j += 2) {
        yLabels.push_back({ -j * step, QString() });
        // The position is negative but the text is not: with a step of 2 the label at -4 reads 4.
        yLabels.push_back({ -(j + 1) * step, twNum((j + 1) * step) });
    }
    c.axis(2).isShowing = true;
    c.axis(3).isShowing = true;
    twValueLabels(c.axis(2), std::move(yLabels));
    chart::ValueLabels hLabels { { r.hd, QStringLiteral("H= ") + twNum(r.hd) } };
    // With H at 0 both labels would fall on the same position, so the second is left out.
    if (r.hd != 0)
        hLabels.push_back({ -r.hd, QStringLiteral("H= ") + twNum(r.hd) });
    twValueLabels(c.axis(3), std::move(hLabels));

    // The window is shown only when its grid and chart are complete, and the completion line
    // follows that.
    form->showFilled();
    main.AppendSessionLog(QStringLiteral("CUSUM control chart generation is completed"));
}

namespace {

// The shared run of the EWMA and moving-average charts.
void twStepChartView(shell::OrvexMainMDI& main, bool movingAverage)
{
    const QString improper = movingAverage ? QStringLiteral("Improper data for MA control chart")
                                           : QStringLiteral("Improper data for EWMA control chart");
    if (!shell::ReadSheetSelection(main, twSelection(QStringLiteral("Please, select valid data"))))
        return;
    const grid::SheetModel& sheet = *activeSheet(main);
    if (!analysis::runControlData(main, sheet))
        return;
    const std::optional<NumberBlock> block = twReadNumbers(sheet, main.state(), improper, twValidData);
    if (!block)
        return;
    if (!analysis::runEWMAForm(main, movingAverage))
        return;
    const shell::SharedState& st = main.state();
    const double target = st.DialogValue1;
    // The dialog's fourth value has two meanings: the weight lambda for EWMA and the number of
    // samples averaged for MA. It is read here for both, but used as lambda only for EWMA.
    const double lambda = st.DialogValue4;
    // lambda / (2 - lambda) has no meaning from 2 on: the limits would divide by zero or overflow.
    if (!movingAverage && !(lambda < 2)) {
        warnData(twValidData);
        return;
    }
    bool estimated = false;
    const std::optional<double> sigma = twSigma(st, *block, !movingAverage, &estimated);
    if (!sigma)
        return;
    // Both statistics are computed from one mean per row, so the subgroup size matters only
    // through sigma.
    const std::vector<double> means = block->rowMeans();
    // The cast drops any fraction, so 3.7 would average three samples.
    const int span = movingAverage ? static_cast<int>(st.DialogValue4) : 0;
    EwmaResult r = movingAverage ? computeMovingAverage(means, target, *sigma, span)
                                       : computeEwma(means, target, *sigma, st.DialogValue3, lambda);
    const QString startLine = movingAverage ? QStringLiteral("MA control chart generation is starting")
                                            : QStringLiteral("EWMA control chart generation is starting");
    if (!r.finite) {
        warnData(twValidData);
        return;
    }
    const int k = r.size();
    shell::logRunStart(
        main, startLine, movingAverage ? QStringLiteral("Cancel MA control chart generation") : QString());
    analysis::ControlForm* form = analysis::ControlForm::create(main,
        movingAverage ? QStringLiteral("mnuMA") : QStringLiteral("mnuEWMA"),
        QString::number(static_cast<int>(ControlWindowKind::ChartTwoAndGrid)));
    // A moving average over one or two samples is refused here. The start line is already logged
    // and the form already created, so this exit must log the cancel line and give up the form as
    // well as warn.
    if (movingAverage && k <= 2) {
        warnData(twValidData);
        main.AppendSessionLog(QStringLiteral("Cancel MA control chart generation"));
        form->giveUp();
        return;
    }

    TwGridFill fill;
    ControlGridContent& grid = fill.grid;
    // The visible columns are 6 to 11, captioned from 6 on; columns 1 to 5 exist but are hidden.
    grid.maxCols = 11;
    grid.maxRows = k;
    grid.captionFirstCol = 6;
    grid.captions = { "X", movingAverage ? "MA" : "Z", "UCL", "CL", "LCL", "Out-of-control" };
    grid.hiddenColumns = { 1, 2, 3, 4, 5 };
    for (std::size_t i = 0; i < static_cast<std::size_t>(k); ++i) {
        // The grid uses its own mark flags, separate from the chartMark flags that select the
        // points marked in the chart. Change one without the other and the two views may disagree.
        if (r.gridMark[i]) {
            const int at = static_cast<int>(i) + 1;
            grid.cells.push_back(twMarkCell(11, at));
            if (!movingAverage)
                fill.boldCells.push_back({ 11, at });
        }
    }
    ControlGridLayout::writeNumbers(grid, 6, 1, std::move(r.x));
    ControlGridLayout::writeNumbers(grid, 7, 1, std::move(r.z));
    ControlGridLayout::writeNumbers(grid, 8, 1, std::move(r.ucl));
    ControlGridLayout::writeRepeated(grid, 9, 1, k, target);
    ControlGridLayout::writeNumbers(grid, 10, 1, std::move(r.lcl));
    fill.widths = { { 0, 6 }, { 6, 13 }, { 7, 13 }, { 8, 15 }, { 9, 13 }, { 10, 15 }, { 11, 13 } };
    fillTimeWeightedGrid(*form, fill);
    // The grid is written: the chart takes its statistic and limit columns.
    r.z = twTakeColumn(grid, 7, k);
    r.ucl = twTakeColumn(grid, 8, k);
    r.lcl = twTakeColumn(grid, 10, k);

    // The labels use the limits of the last sample, because the limits can differ from sample to
    // sample.
    const double lastUcl = r.ucl.back(), lastLcl = r.lcl.back();
    chart::ValueLabels y2Labels;
    QString header = form->caption();
    if (movingAverage) {
        // Label positions keep the full value, and only the texts are rounded to 6 decimals, so
        // each label sits exactly at its limit.
        y2Labels = { { lastUcl, QStringLiteral("UCL= ") + twNum(basic::roundHalfEven(lastUcl, 6)) },
            { lastLcl, QStringLiteral("LCL= ") + twNum(basic::roundHalfEven(lastLcl, 6)) },
            { target, QStringLiteral("CL= ") + twNum(basic::roundHalfEven(target, 6)) } };
    } else {
        y2Labels = { { target, QStringLiteral("CL= ") + twNum(basic::roundHalfEven(target, 6)) } };
        const double sigmaShown = estimated ? basic::roundHalfEven(*sigma, 8) : *sigma;
        header += QStringLiteral(" (Target : ") + twNum(target) + QStringLiteral(" , Standard deviation : ")
            + twNum(sigmaShown) + QStringLiteral(" , Lamda : ") + twNum(lambda) + QStringLiteral(")");
    }
    // The restored result is handed over by reference and its statistic is moved into the chart,
    // so r.z must not be read after this call.
    twLoadStepChart(form->ChartTwo()->model(), r, target, movingAverage ? QStringLiteral("MA") : QStringLiteral("EWMA"),
        twSampleLabels(sheet, st, k), st.XLabelAngle, std::move(y2Labels), header);

    form->showFilled();
    main.AppendSessionLog(movingAverage ? QStringLiteral("MA control chart generation is completed")
                                        : QStringLiteral("EWMA control chart generation is completed"));
}

} // namespace

void EWMAView(shell::OrvexMainMDI& main)
{
    twStepChartView(main, false);
}

void MAView(shell::OrvexMainMDI& main)
{
    twStepChartView(main, true);
}

// Ties the menu commands to their procedures. CUSUM, EWMA and MA start directly. CV opens the
// control-limit dialog first, and its row names the CVChartView procedure, so that name must be
// the same in both registrations.
void registerTimeWeightedCharts(shell::CommandTable& table)
{
    shell::OrvexMainMDI* m = &table.main();
    // The lambda holds a plain pointer to the main window, which must therefore outlive any call
    // made through the table.
    table.addProcedure(QStringLiteral("CVChartView"), [m](bool) { CVChartView(*m); });
    table.add({ QStringLiteral("mnuCUSUM"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { CUSUMView(main); } });
    table.add({ QStringLiteral("mnuEWMA"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { EWMAView(main); } });
    table.add({ QStringLiteral("mnuMA"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { MAView(main); } });
    table.add({ QStringLiteral("mnuCV"), shell::ModeCVChart,
        [](shell::OrvexMainMDI& main) { analysis::showControlLimit(main); }, false, QStringLiteral("CVChartView") });
}

} // namespace controlcharts
