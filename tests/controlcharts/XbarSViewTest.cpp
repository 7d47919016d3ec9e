// The xbar-s chart from its menu tool through the real limit and x-axis dialogs, headless: equal and
// varying subgroup sizes, typed limits, the factors beyond 25 and the refusals.
#include "ControlChartViewFixture.h"

#include <QDir>

using namespace controlcharts::testing;

class XbarSView : public ControlChartViewFixture {
protected:
    // ORVEX_SHOT_DIR keeps a picture of the window.
    static void keepShot(analysis::ControlForm& form, const QString& name)
    {
        const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
        if (dir.isEmpty())
            return;
        form.resize(1100, 750);
        form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
    void fillRows(const QList<QStringList>& rows, int col = 1, int row = 1)
    {
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty())
                    sheet().setText(col + c, row + r, rows[r][c]);
    }
    // The points of a series of chart group 2 (the limit steps) that have a value, as "x:value".
    static QStringList steps(const chart::ChartModel& m, int series)
    {
        QStringList out;
        const chart::ChartGroup& g = m.group(2);
        for (int i = 1; i <= g.numPoints(series); ++i) {
            const double y = g.y(series, i);
            if (!chart::isHole(y))
                out << QStringLiteral("%1:%2").arg(g.x(1, i), 0, 'g', 15).arg(y, 0, 'g', 15);
        }
        return out;
    }
};

namespace {

const QString XsStart = QStringLiteral("xbar-s control chart generation is starting");
const QString XsCompleted = QStringLiteral("xbar-s control chart generation is completed");
const QString XsCancel = QStringLiteral("Cancel xbar-s control chart generation");
const QString XsImproper = QStringLiteral("! Improper data for xbar-s control chart");

// Eight subgroups of five around 74.000; the eighth mean lies above the upper limit.
const QList<QStringList> EqualRows = {
    { "74.030", "74.002", "74.019", "73.992", "74.008", "a" },
    { "73.995", "73.992", "74.001", "74.011", "74.004", "b" },
    { "73.988", "74.024", "74.021", "74.005", "74.002", "c" },
    { "74.002", "73.996", "73.993", "74.015", "74.009", "d" },
    { "73.992", "74.007", "74.015", "73.989", "74.014", "e" },
    { "74.009", "73.994", "73.997", "73.985", "73.993", "f" },
    { "73.995", "74.006", "73.994", "74.000", "74.005", "g" },
    { "74.035", "74.040", "74.038", "74.042", "74.036", "h" },
};

// Subgroups of 5, 5, 4, 5, 3, 5: the fourth mean (10.4) lies inside the wider limits of the size-3
// subgroup but outside its own.
const QList<QStringList> VaryingRows = {
    { "10.2", "9.8", "10.1", "10.4", "9.9" },
    { "10.0", "10.3", "9.7", "10.1", "10.2" },
    { "9.6", "10.0", "10.2", "9.9", "" },
    { "10.4", "10.2", "10.3", "10.6", "10.5" },
    { "10.1", "9.7", "10.0", "", "" },
    { "9.9", "10.0", "10.1", "9.8", "10.0" },
};

} // namespace

TEST_F(XbarSView, EqualSizesGridChartsAndLegend)
{
    fillRows(EqualRows);
    select(1, 1, 5, 8);
    estimatedLimits();
    QStringList offered;
    columnLabels(QStringLiteral("6"), "Angle45", &offered);
    click("mnuBarXS");

    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(runner.shown, (QStringList { "ControlTwoLimit", "ControlData" }));
    EXPECT_EQ(offered, QStringList { "6" });
    EXPECT_EQ(main->state().AnalysisMode, shell::ModeXbarS);
    // The starting line comes once before the subgroups are read and once after.
    EXPECT_EQ(transcript(), (QStringList { XsStart, XsStart, XsCompleted }));

    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->caption(), QStringLiteral("xbar-s control chart"));
    EXPECT_EQ(form->tag(), QStringLiteral("5"));
    keepShot(*form, QStringLiteral("xbar-s-equal.png"));

    // Expected numbers from an independent python3 script (statistics.stdev, decimal half-to-even
    // rounding): xbarbar = Round(sum of Round(xbar_i, 8) / 8, 12) = 74.007375, sbar = Round(mean s_i, 12)
    // = 0.009427145175; A3(5) = 1.427, B3(5) = 0, B4(5) = 2.089; limits to 12 decimals, shown to 8.
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.maxCols(), 10);
    EXPECT_EQ(g.maxRows(), 8 + 13);
    EXPECT_EQ(g.colWidth(0), 6);
    EXPECT_EQ(captions(g).join(u'|'),
        QStringLiteral("xbar|xbar UCL|xbar CL|xbar LCL|xbar Code|s|s UCL|s CL|s LCL|s Code"));
    EXPECT_EQ(gridRows(g, 1, 1).front(),
        QStringLiteral("74.0102|74.02082754|74.007375|73.99392246||0.01477159|0.01969331|0.00942715|0|"));
    EXPECT_EQ(gridRows(g, 7, 8),
        (QStringList { "74|74.02082754|74.007375|73.99392246||0.00552268|0.01969331|0.00942715|0|",
            "74.0382|74.02082754|74.007375|73.99392246|* {L,red}|0.00286356|0.01969331|0.00942715|0|" }));
    for (int col : { 1, 2, 3, 4, 6, 7, 8, 9 })
        EXPECT_EQ(g.typeHAlign(col, 3), grid::HAlign::Right) << col;
    EXPECT_EQ(g.text(1, 9), QString());
    EXPECT_EQ(g.text(1, 10), QStringLiteral(" [xbar & s Code] "));
    EXPECT_EQ(g.foreColor(1, 10), chart::rgb(0, 0, 255));
    EXPECT_EQ(g.text(1, 11), QStringLiteral(" * : outside the control limits"));
    // G and H end without a blank on this chart; I keeps its blank.
    EXPECT_EQ(g.text(1, 19),
        QStringLiteral(" G : at least two out of 3 successive points fall in between 2sigma and 3sigma"));
    EXPECT_EQ(g.text(1, 20),
        QStringLiteral(" H : at least three out of 7 successive points fall in between 2sigma and 3sigma"));
    EXPECT_EQ(g.text(1, 21),
        QStringLiteral(" I : at least four out of 10 successive points fall in between 2sigma and 3sigma "));

    const chart::ChartModel& one = form->ChartOne()->model();
    EXPECT_EQ(points(one, 1).size(), 8);
    EXPECT_EQ(points(one, 1).front(), QStringLiteral("1:74.020827536165"));
    EXPECT_EQ(points(one, 2).front(), QStringLiteral("1:73.993922463835"));
    EXPECT_EQ(points(one, 3).front(), QStringLiteral("1:74.007375"));
    EXPECT_EQ(points(one, 4).mid(6), (QStringList { "7:74", "8:74.0382" }));
    EXPECT_EQ(points(one, 10).front(), QStringLiteral("1:74.016343357443"));
    EXPECT_EQ(points(one, 11).front(), QStringLiteral("1:73.998406642557"));
    EXPECT_EQ(points(one, 7), QStringList { "8:74.0382" });
    EXPECT_EQ(points(one, 9), QStringList { "8:74.0382" });
    EXPECT_EQ(labels(one.axis(1)).mid(0, 2), (QStringList { "a@1", "b@2" }));
    EXPECT_EQ(one.axis(1).annotationRotation, 45);
    EXPECT_EQ(labels(one.axis(3)),
        (QStringList { "UCL= 74.02082754@74.020827536165", "LCL= 73.99392246@73.993922463835",
            "CL= 74.007375@74.007375" }));
    EXPECT_EQ(one.axis(2).title, QStringLiteral("xbar"));
    EXPECT_EQ(range(one, 1), QStringLiteral("0.95..8.05"));

    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(points(two, 4).front(), QStringLiteral("1:0.01477159"));
    EXPECT_EQ(points(two, 1).front(), QStringLiteral("1:0.019693306271"));
    EXPECT_EQ(points(two, 2).front(), QStringLiteral("1:0"));
    // B3(5) = 0: the lower limit is exactly 0 and drawn without a line.
    EXPECT_EQ(two.group(1).style(2).line.pattern, chart::LinePattern::None);
    EXPECT_TRUE(points(two, 7).isEmpty());
    EXPECT_TRUE(points(two, 10).isEmpty());
    EXPECT_EQ(two.axis(2).title, QStringLiteral("s"));
    EXPECT_EQ(labels(two.axis(3)),
        (QStringList { "UCL= 0.01969331@0.019693306271", "LCL= 0@0", "CL= 0.00942715@0.009427145175" }));
    EXPECT_EQ(labels(two.axis(1)).value(7), QStringLiteral("h@8"));
}

TEST_F(XbarSView, VaryingSizesGetTheirOwnLimitsAsSteps)
{
    fillRows(VaryingRows);
    select(1, 1, 5, 6);
    estimatedLimits();
    columnLabels(QStringLiteral("7"), "Angle90"); // offered and chosen, but not used with varying sizes
    sheet().setText(7, 1, QStringLiteral("label"));
    click("mnuBarXS");
    EXPECT_EQ(transcript(), (QStringList { XsStart, XsStart, XsCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);

    // Expected numbers from an independent python3 script: xbarbar = sum of Round(xbar_i, 8) / 6
    // unrounded = 10.0597222216667; sbar = sqrt(sum((n_i - 1) s_i^2) / (N - m)) = 0.203091190714988;
    // each subgroup's A3, B3, B4 for its own n_i; limits to 12 decimals, shown to 9.
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.maxRows(), 6 + 13);
    EXPECT_EQ(gridRows(g, 1, 6),
        (QStringList {
            "10.08|10.349533351|10.059722222|9.769911093||0.23874673|0.424257497|0.203091191|0|",
            "10.06|10.349533351|10.059722222|9.769911093||0.23021729|0.424257497|0.203091191|0|",
            "9.925|10.39035468|10.059722222|9.729089763||0.25|0.460204638|0.203091191|0|",
            "10.4|10.349533351|10.059722222|9.769911093|* {L,red}|0.15811388|0.424257497|0.203091191|0|",
            "9.93333333|10.456562408|10.059722222|9.662882035||0.2081666|0.521538178|0.203091191|0|",
            "9.96|10.349533351|10.059722222|9.769911093||0.11401754|0.424257497|0.203091191|0|",
        }));

    const chart::ChartModel& one = form->ChartOne()->model();
    // The limit lines of group 1 stay empty; the centre line is the grand mean at every point.
    for (int s : { 1, 2, 10, 11 })
        EXPECT_TRUE(points(one, s).isEmpty()) << s;
    EXPECT_EQ(points(one, 3).size(), 6);
    EXPECT_EQ(points(one, 3).front(), QStringLiteral("1:10.0597222216667"));
    EXPECT_EQ(points(one, 7), QStringList { "4:10.4" });
    // Group 2: four step series of 12 points, each subgroup's segment from i - 0.5 to i + 0.5.
    EXPECT_EQ(one.group(2).numSeries(), 4);
    EXPECT_EQ(one.group(2).numPoints(1), 12);
    EXPECT_EQ(steps(one, 1).mid(2, 4),
        (QStringList { "1.5:10.349533350817", "2.5:10.349533350817", "2.5:10.390354680151",
            "3.5:10.390354680151" }));
    EXPECT_EQ(steps(one, 2).mid(8, 2), (QStringList { "4.5:9.66288203501", "5.5:9.66288203501" }));
    EXPECT_EQ(steps(one, 3).front(), QStringLiteral("0.5:10.252929641098"));
    EXPECT_EQ(steps(one, 4).front(), QStringLiteral("0.5:9.866514802235"));
    EXPECT_EQ(one.group(2).style(1).line.pattern, chart::LinePattern::ShortDash);
    EXPECT_EQ(one.group(2).style(3).line.pattern, chart::LinePattern::Dot);
    EXPECT_EQ(one.group(2).style(1).line.color, chart::rgb(255, 0, 0));
    // No sample labels and no limit labels: the axis numbers itself, the y2 axis stays hidden.
    EXPECT_NE(one.axis(1).annotationMethod, chart::Annotation::ValueLabels);
    EXPECT_TRUE(one.axis(3).valueLabels.empty());
    EXPECT_FALSE(one.axis(3).isShowing);
    EXPECT_EQ(one.axis(2).title, QStringLiteral("xbar"));
    EXPECT_EQ(range(one, 1), QStringLiteral("0.95..6.05"));
    // Points and steps share one scale that holds the highest step.
    using B = chart::ChartModel::Bound;
    EXPECT_EQ(one.bound(2, B::Max), one.bound(3, B::Max));
    EXPECT_EQ(one.bound(2, B::Min), one.bound(3, B::Min));
    EXPECT_GE(one.bound(2, B::Max), 10.456562408324);
    EXPECT_LE(one.bound(2, B::Min), 9.66288203501);

    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(two.group(2).numSeries(), 2);
    EXPECT_EQ(two.group(2).numPoints(1), 12);
    EXPECT_EQ(steps(two, 1).mid(8, 2), (QStringList { "4.5:0.521538177756", "5.5:0.521538177756" }));
    EXPECT_EQ(steps(two, 2).size(), 12); // B3 = 0 up to 5: the lower steps lie on 0
    EXPECT_EQ(steps(two, 2).front(), QStringLiteral("0.5:0"));
    EXPECT_TRUE(points(two, 1).isEmpty());
    EXPECT_EQ(points(two, 3).front(), QStringLiteral("1:0.203091190714988"));
    EXPECT_EQ(two.axis(2).title, QStringLiteral("s"));
    EXPECT_GE(two.bound(2, B::Max), 0.521538177756);
    EXPECT_LE(two.bound(2, B::Min), 0.0); // the lower steps on 0 are not cut off
}

TEST_F(XbarSView, TypedLimits)
{
    // Typed limits are used unrounded: zone lines 10 + 0.666666 x 2 = 11.333332, 10 - 0.666666 = 9.333334.
    fillRows({ { "10", "11" }, { "9.5", "10.5" }, { "12.5", "12.7" } });
    select(1, 1, 2, 3);
    typedLimits({ "12", "10", "9", "1.5", "0.5", "0" });
    orderLabels();
    click("mnuBarXS");
    EXPECT_EQ(transcript(), (QStringList { XsStart, XsStart, XsCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    // s of (12.5, 12.7) = 0.2 / sqrt(2) = 0.14142136 to 8 decimals.
    EXPECT_EQ(gridRows(g, 3, 3).front(), QStringLiteral("12.6|12|10|9|* {L,red}|0.14142136|1.5|0.5|0|"));
    const chart::ChartModel& one = form->ChartOne()->model();
    EXPECT_EQ(points(one, 10).front(), QStringLiteral("1:11.333332"));
    EXPECT_EQ(points(one, 11).front(), QStringLiteral("1:9.333334"));

    // Varying sizes take the same typed limits for every subgroup.
    restartTranscript();
    activateWorksheet();
    sheet().setText(3, 1, QStringLiteral("10.5"));
    select(1, 1, 3, 3);
    typedLimits({ "12", "10", "9", "1.5", "0.5", "0" });
    orderLabels();
    click("mnuBarXS");
    form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ChartOne()->model().group(2).numSeries(), 4);
    QStringList upper;
    for (int i = 1; i <= 6; ++i)
        upper << QString::number(form->ChartOne()->model().group(2).y(3, i), 'g', 15);
    EXPECT_EQ(upper.join(u','), QStringLiteral("11.333332,11.333332,11.333332,11.333332,11.333332,11.333332"));

}

TEST_F(XbarSView, FactorsFollowTheSubgroupSizeBeyondTheTable)
{
    // Three subgroups of n values 10.dd. Expected from an independent python3 script: the printed A3,
    // B3, B4 up to 25; for 26 the exact c4 = sqrt(2/25) Gamma(13) / Gamma(12.5) (math.lgamma), giving
    // A3 = 0.594259823526, B3 = 0.573663062501, B4 = 1.426336937499.
    struct Case {
        int n;
        QString chartOne, chartTwo;
    };
    const Case cases[] = {
        { 2, "10.34275893|10.09833333|9.85390773", "0.30031532|0.09192388|0" },
        { 5, "10.36675502|10.16933333|9.97191165", "0.28900764|0.13834736|0" },
        { 25, "10.26735399|10.19413333|10.12091267", "0.17338556|0.12082617|0.06826679" },
        { 26, "10.26310876|10.1924359|10.12176304", "0.16962835|0.11892586|0.06822337" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        TearDown();
        SetUp();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < c.n; ++j)
                sheet().setText(
                    j + 1, i + 1, QStringLiteral("10.%1").arg((i * 7 + j * 3) % 11 + (j % 4) * 10, 2, 10, QChar('0')));
        select(1, 1, c.n, 3);
        estimatedLimits();
        orderLabels();
        click("mnuBarXS");
        analysis::ControlForm* form = current();
        ASSERT_NE(form, nullptr);
        const QStringList row = gridRows(*form->DataView(), 2, 2).front().split(u'|');
        EXPECT_EQ(row.mid(1, 3).join(u'|'), c.chartOne);
        EXPECT_EQ(row.mid(6, 3).join(u'|'), c.chartTwo);
    }
}

TEST_F(XbarSView, Refusals)
{
    struct Case {
        const char* name;
        QList<QStringList> rows;
        int col, row, col2, row2;
        bool labelDialog;
        QStringList transcript;
    };
    const QString oneColumn = QStringLiteral("! If n=1, please select x-MR control chart");
    const Case cases[] = {
        { "empty worksheet", {}, 1, 1, 2, 5, false, { "! Select data from worksheet" } },
        { "one column block", { { "1", "2" }, { "3", "4" } }, 1, 1, 1, 2, false, { oneColumn } },
        { "one whole column", { { "1", "2" }, { "3", "4" } }, 1, 0, 1, 0, false, { oneColumn } },
        { "no number in the first column", { { "a", "2" }, { "b", "4" } }, 1, 1, 2, 2, true,
            { XsStart, XsImproper, XsCancel } },
        { "a row with one observation", { { "1", "2" }, { "3", "x" }, { "5", "6" } }, 1, 1, 2, 3, true,
            { XsStart, XsImproper, XsCancel } },
        // A row without observations would divide by zero.
        { "a row without observations", { { "1", "2" }, { "", "" }, { "5", "6" } }, 1, 1, 2, 3, true,
            { XsStart, XsImproper, XsCancel } },
        // The first column counts fewer subgroups than the rows read: no row may go past the grid.
        { "first cell missing", { { "1", "2", "3" }, { "", "4", "5" }, { "5", "6", "8" } }, 1, 1, 3, 3, true,
            { XsStart, XsImproper, XsCancel } },
        { "every subgroup constant, equal sizes", { { "5", "5", "5" }, { "7", "7", "7" } }, 1, 1, 3, 2, true,
            { XsStart, XsStart, XsCancel, XsImproper } },
        // Varying sizes refuse the same data instead of drawing zero-width limits and marking every mean.
        { "every subgroup constant, varying sizes", { { "5", "5", "5" }, { "7", "7", "" } }, 1, 1, 3, 2, true,
            { XsStart, XsStart, XsCancel, XsImproper } },
        { "overflowing values", { { "1E308", "-1E308" }, { "1E308", "-1E308" } }, 1, 1, 2, 2, true,
            { XsStart, XsStart, XsCancel, XsImproper } },
        { "squares past the largest number", { { "1E308", "-1E308", "1E308" }, { "1", "2", "3" } }, 1, 1, 3, 2,
            true, { XsStart, XsStart, XsCancel, XsImproper } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        fillRows(c.rows);
        select(c.col, c.row, c.col2, c.row2);
        estimatedLimits();
        if (c.labelDialog)
            orderLabels();
        click("mnuBarXS");
        EXPECT_EQ(transcript(), c.transcript);
        messages();
        EXPECT_EQ(openControlWindows(), 0);
        EXPECT_EQ(current(), nullptr);
        EXPECT_TRUE(runner.unexpected.isEmpty());
    }

    // Cancelling the x-axis dialog ends the run without a line or a window.
    TearDown();
    SetUp();
    fillRows(EqualRows);
    select(1, 1, 5, 8);
    estimatedLimits();
    cancelLabels();
    click("mnuBarXS");
    EXPECT_TRUE(transcript().isEmpty());
    EXPECT_EQ(openControlWindows(), 0);
}

TEST_F(XbarSView, VaryingSizesAround74AreDrawnWithStepsAndMarks)
{
    // 30 subgroups of 3 to 6 values 74.000 +/- 0.010; subgroups 12 and 24 shifted up by 0.015.
    const double offsets[] = { 0.002, -0.004, 0.007, -0.001, 0.0, 0.005, -0.008, 0.003, -0.002, 0.009, -0.006 };
    int k = 0;
    for (int r = 1; r <= 30; ++r) {
        const int n = 3 + (r * 5) % 4;
        for (int c = 1; c <= n; ++c) {
            const double shift = (r == 12 || r == 24) ? 0.015 : 0.0;
            sheet().setText(c, r, QString::number(74.0 + offsets[k++ % 11] + shift, 'f', 3));
        }
    }
    select(1, 1, 6, 30);
    estimatedLimits();
    orderLabels();
    click("mnuBarXS");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    keepShot(*form, QStringLiteral("xbar-s-varying.png"));
    const chart::ChartModel& one = form->ChartOne()->model();
    using B = chart::ChartModel::Bound;
    EXPECT_EQ(points(one, 7).size(), 2);
    EXPECT_EQ(form->DataView()->text(5, 12).left(2), QStringLiteral("* "));
    EXPECT_GT(one.bound(2, B::Min), 73.9); // not flattened towards 0
    EXPECT_EQ(range(one, 1), QStringLiteral("0.95..30.05"));
}
