// The interval tools from their menu tools through the real dialogs to the report window, headless.
#include "StatisticsViewFixture.h"

#include "shell/CommandDispatcher.h"

using namespace statistics::testing;

// Fills a worksheet, runs the interval commands on it and compares the report grid, the written
// lines and the number of windows with worked values. A test writes columns, selects a block and
// queues the dialog answers before it clicks the tool, because the results are read straight after
// the click. In the transcript a line starting with "! " is a message box; the others are start,
// end and cancel lines. Grid and block coordinates go column first, then row, and rows() joins the
// cells of a row with "|". The class adds nothing to the fixture but a suite name.
class EstimationView : public StatisticsViewFixture { };

namespace {

// The sum is 40, so the mean is 5, and the squared deviations add up to 32, so the variance is 32
// / 7 = 4.57142857. Changing a value moves the expected intervals of the mean and the variance
// tests as well as the descriptive rows.
const QStringList Sample8 = { "2", "4", "4", "4", "5", "5", "7", "9" };

} // namespace

TEST_F(EstimationView, MeanIntervalWithKnownSigmaCellByCell)
{
    column(2, Sample8);
    select(2, 1, 2, 8);
    // The typed sigma brings in the normal quantiles: the 95 % half width is 1.96 * 2 / sqrt(8) =
    // 1.38592929, which gives 3.61407071 and 6.38592929 around the mean 5. The sample's own
    // 2.13808994 is reported but does not enter the interval.
    estimation(QStringLiteral("2"));
    click("mnuMeanEst");

    EXPECT_EQ(runner.shown, QStringList { "Estimation" });
    EXPECT_EQ(transcript(),
        (QStringList {
            "Estimation for 1-sample mean is starting", "Estimation for 1-sample mean is completed" }));
    // A fatal failure inside the helper returns from the helper alone; this wrapper makes it end
    // the test too, before the report is dereferenced below.
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Estimation for 1-sample mean")));
    const grid::SheetModel& g = *report()->DataView();
    EXPECT_EQ(g.maxCols(), 2);
    EXPECT_EQ(g.maxRows(), 8);
    // Worked example: z 1.645, 1.96, 2.575 with sigma 2; the descriptive block is the sample's own.
    EXPECT_EQ(rows(g, 0, 8),
        (QStringList {
            "Confidence level|CI for the mean",
            "90.0%|(3.83680934 , 6.16319066)",
            "95.0%|(3.61407071 , 6.38592929)",
            "99.0%|(3.17920004 , 6.82079996)",
            "|Descriptive statistics",
            "N|8",
            "Mean|5",
            "Standard deviation|2.13808994",
            "Variance|4.57142857",
        }));
    EXPECT_EQ(g.typeHAlign(1, 1), grid::HAlign::Center);
    EXPECT_EQ(g.typeHAlign(1, 6), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(2, 1), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(2, 4), grid::HAlign::Center);
    EXPECT_EQ(g.backColor(1, 4), chart::rgb(240, 240, 240));
    EXPECT_EQ(g.backColor(2, 4), chart::rgb(240, 240, 240));
    EXPECT_EQ(g.fontSize(2, 3), 10);
    EXPECT_EQ(g.fontSize(2, grid::HeaderRowAlias), 10);
    // Widths are checked as minimums, so a column may be wider; whether the texts fit is left to
    // expectTextsFit().
    EXPECT_GE(g.colWidth(1), 15);
    EXPECT_GE(g.colWidth(2), 35);
    expectTextsFit();
    EXPECT_EQ(g.rowHeight(8), 18);
    EXPECT_TRUE(g.colHidden(0));
    keepShot(QStringLiteral("mean-interval.png"));
}

TEST_F(EstimationView, MeanIntervalWithEstimatedSigmaAndTwoColumnsPooled)
{
    // The same eight values over two columns, with a word that is skipped.
    column(1, { "2", "4", "4", "4" });
    column(2, { "5", "word", "5", "7", "9" });
    // Five rows reach one past the end of column 1, so a blank cell has to be skipped along with
    // the word, and 4 + 4 numbers remain.
    select(1, 1, 2, 5);
    // Without a sigma the t quantiles with 8 - 1 = 7 df apply: at 90 % the half width is 1.8946 *
    // 2.1381 / sqrt(8) = 1.4322, against 1.1632 for the same values with sigma 2.
    estimation();
    click("mnuMeanEst");
    const grid::SheetModel& g = *report()->DataView();
    // mpmath: t quantiles of 7 df at 0.95, 0.975, 0.995 times s / sqrt(8).
    EXPECT_EQ(rows(g, 1, 3),
        (QStringList { "90.0%|(3.56783319 , 6.43216681)", "95.0%|(3.21251208 , 6.78748792)",
            "99.0%|(2.35463928 , 7.64536072)" }));
    // N counts the numbers found, 8, not the ten selected cells.
    EXPECT_EQ(g.text(2, 5), QStringLiteral("8"));
}

// Covers two refused selections and a cancelled dialog. In the refused cases the start line is
// already written, so the run has to close with its cancel line; the cancelled dialog ends before
// any start line.
TEST_F(EstimationView, MeanIntervalRefusals)
{
    struct Case {
        const char* what;
        QStringList cells;
        QStringList expected;
    };
    // Without a typed sigma the interval needs two numbers at least: with one, the sample variance
    // would divide by n - 1 = 0.
    const Case cases[] = {
        { "words only", { "a", "b" },
            { "Estimation for 1-sample mean is starting", "! Please, input valid data",
                "Cancel estimation for 1-sample mean" } },
        { "one value", { "a", "3", "" },
            { "Estimation for 1-sample mean is starting", "! All data are not enough to analysis",
                "Cancel estimation for 1-sample mean" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears more than the selected block, so that no cell of an earlier case can count in
        // this one.
        sheet().clearRange(1, 1, 5, 10);
        column(1, c.cells);
        select(1, 1, 1, 3);
        // The comparison below is with the whole transcript, so the lines of the previous case
        // have to go first.
        restartTranscript();
        estimation();
        click("mnuMeanEst");
        EXPECT_EQ(transcript(), c.expected);
        messages(); // every box: exclamation, OK, "Confirmation Data"
        EXPECT_EQ(openReports(), 0);
        EXPECT_EQ(report(), nullptr);
    }
    // Cancel: only the dialog's own line.
    column(1, Sample8);
    // These data would give a report, so its absence has to come from the cancelled dialog.
    select(1, 1, 1, 8);
    restartTranscript();
    cancel(analysis::Estimation::FormName, "SelectCanlce");
    click("mnuMeanEst");
    EXPECT_EQ(transcript(), QStringList { "Cancel selection of variables" });
    EXPECT_EQ(openReports(), 0);
}

TEST_F(EstimationView, VarianceIntervalNeedsNoDialog)
{
    column(1, Sample8);
    select(1, 1, 1, 8);
    // The sum of squares 32 is divided by the upper and the lower chi-square point: at 90 %, 32 /
    // 14.0671 = 2.2748 and 32 / 2.16735 = 14.7646. The interval is therefore not centred on the
    // variance 4.5714.
    click("mnuVarianceEst");
    EXPECT_TRUE(runner.shown.isEmpty());
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Estimation for 1-sample variance")));
    const grid::SheetModel& g = *report()->DataView();
    // mpmath: 7 s^2 divided by the chi-square points of 7 df.
    EXPECT_EQ(rows(g, 0, 3),
        (QStringList { "Confidence level|CI for the variance", "90.0%|(2.2748049 , 14.76457487)",
            "95.0%|(1.99840574 , 18.93637707)", "99.0%|(1.57808514 , 32.34755235)" }));
    EXPECT_GE(g.colWidth(1), 17);
    expectTextsFit();
    EXPECT_EQ(transcript(),
        (QStringList { "Estimation for 1-sample variance is starting",
            "Estimation for 1-sample variance is completed" }));
}

TEST_F(EstimationView, TwoSampleMeanIntervals)
{
    column(1, { "1", "2", "3", "4", "5" });
    column(2, { "2", "4", "6", "8", "" });
    select(1, 1, 2, 5);
    QStringList offered;
    QString labels;
    // The two pointers are filled while the dialog is open, so offered and labels are read after
    // the click. The empty arguments are the level and the difference, neither of which this
    // interval asks for: the labels show "-" in both places.
    selection("1", "2", {}, {}, &offered, &labels);
    // Without sigmas the variances are pooled: (4 * 2.5 + 3 * 6.66666667) / 7 = 4.28571429, and
    // times 1/5 + 1/4 = 0.45 that gives a standard error of 1.38873. With the t quantile 1.8946
    // the 90 % half width is 2.6311 around 3 - 5 = -2.
    twoEstimation();
    click("mnuTwoMean");
    EXPECT_EQ(offered, (QStringList { "1", "2" }));
    EXPECT_EQ(labels, QStringLiteral("Sample1|Sample2|-|-"));
    EXPECT_EQ(transcript(),
        (QStringList { "Estimation for 2-sample mean is starting",
            "Estimation for 2-sample mean(2-sample estimation) is starting",
            "Estimation for 2-sample mean(2-sample estimation) is completed" }));
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("2-sample estimation")));
    // The confirmation of the column choice must not outlive the run it was made for.
    EXPECT_FALSE(main->state().SelectionConfirmed);
    // mpmath: pooled s with 7 df and the t quantiles of 7 df.
    EXPECT_EQ(rows(*report()->DataView(), 0, 14),
        (QStringList { "Confidence level|CI for the difference of means", "90.0%|(-4.63105843 , 0.63105843)",
            "95.0%|(-5.28382499 , 1.28382499)", "99.0%|(-6.85983796 , 2.85983796)", "|Descriptive statistics",
            "Population 1|", "N|5", "Mean|3", "Standard deviation|1.58113883", "Variance|2.5",
            "Population 2|", "N|4", "Mean|5", "Standard deviation|2.5819889", "Variance|6.66666667" }));

    // Known sigmas 1 and 1: z sqrt(1/5 + 1/4).
    select(1, 1, 2, 5);
    selection("1", "2");
    twoEstimation(QStringLiteral("1"), QStringLiteral("1"));
    click("mnuTwoMean");
    // This is the 95 % row of the second run's report: 1.96 * 0.67082039 = 1.31480797 around the
    // difference -2.
    EXPECT_EQ(report()->DataView()->text(2, 2), QStringLiteral("(-3.31480797 , -0.68519203)"));
}

TEST_F(EstimationView, TwoColumnChoiceRefusals)
{
    column(1, { "1", "2" });
    column(2, { "3", "4" });
    // Whole rows: the start line, the message, the cancel line.
    sheet().setSelection(-1, 1, -1, 2);
    // No dialog answer is queued for this refusal or the two after it: the check on the columns
    // comes before the Selection dialog would open.
    click("mnuTwoMean");
    EXPECT_EQ(transcript(),
        (QStringList { "Estimation for 2-sample mean is starting", "! Please, select two columns",
            "Cancel estimation for 2-sample mean" }));
    // One column: the start line, the message, and the cancel line that ends the run.
    restartTranscript();
    select(1, 1, 1, 2);
    click("mnuPaired");
    EXPECT_EQ(transcript(),
        (QStringList { "Estimation for 2-sample mean is starting", "! Please, select two columns",
            "Cancel estimation for 2-sample mean" }));
    // The other set-up writes nothing.
    restartTranscript();
    select(2, 1, 2, 2);
    click("mnuRatioVarEst");
    EXPECT_EQ(transcript(), QStringList { "! Please, select two columns" });
    EXPECT_TRUE(runner.shown.isEmpty());
    // A block reaching past the data offers only the data's columns, in ascending order.
    restartTranscript();
    // The block runs backwards, from column 3, row 2 to column 1, row 1. Both steps are therefore
    // -1 below, while the dialog still lists the columns upwards.
    select(3, 2, 1, 1);
    QStringList offered;
    QString labels;
    selection("1", "2", {}, {}, &offered, &labels);
    click("mnuHypoPaired");
    EXPECT_EQ(offered, (QStringList { "1", "2", "3" }));
    EXPECT_EQ(labels, QStringLiteral("Population1|Population2|Difference of means = |level"));
    EXPECT_EQ(main->state().BlockColStep, -1);
    EXPECT_EQ(main->state().BlockRowStep, -1);
}

TEST_F(EstimationView, TwoSampleMeanIntervalRefusesAOneValueColumn)
{
    // One number is left in this column. The pooled df would still be 1 + 3 - 2 = 2, so the
    // refusal has to look at the columns one by one and not at the total.
    column(1, { "1", "", "x" });
    column(2, { "3", "4", "5" });
    select(1, 1, 2, 3);
    selection("1", "2");
    twoEstimation();
    click("mnuTwoMean");
    EXPECT_EQ(transcript(),
        (QStringList { "Estimation for 2-sample mean is starting",
            "! Improper data for estimation for 2-sample mean(2-sample estimation)",
            "Cancel estimation for 2-sample mean(2-sample estimation)" }));
    EXPECT_EQ(openReports(), 0);
}

TEST_F(EstimationView, PairedIntervalAndItsRefusal)
{
    // Row 4 is blank in both columns, as are rows 7 and 8 of the block; such rows are skipped and
    // five pairs remain.
    column(1, { "10", "12", "9", "", "11", "13" });
    column(2, { "9", "11", "9", "", "10", "11" });
    select(1, 1, 2, 8);
    selection("1", "2");
    // The differences have mean 1 and variance 0.5, so the standard error is sqrt(0.5 / 5) =
    // 0.31622777. With the t quantile 2.1318 the 90 % half width is 0.6741.
    click("mnuPaired");
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Paired t estimation")));
    // mpmath: differences 1, 1, 0, 1, 2 with the t quantiles of 4 df.
    EXPECT_EQ(rows(*report()->DataView(), 1, 14),
        (QStringList { "90.0%|(0.32585085 , 1.67414915)", "95.0%|(0.12201097 , 1.87798903)",
            "99.0%|(-0.45594264 , 2.45594264)", "|Descriptive statistics", "Population 1|", "N|5", "Mean|11",
            "Standard deviation|1.58113883", "Variance|2.5", "Smaple 2|", "N|5", "Mean|10",
            "Standard deviation|1", "Variance|1" }));
    // After the general start line the paired run writes no start line of its own, unlike the
    // 2-sample estimation.
    EXPECT_EQ(transcript(),
        (QStringList { "Estimation for 2-sample mean is starting",
            "Estimation for 2-sample mean(paired t estimation) is completed" }));

    restartTranscript();
    // Row 7 now has a number in column 2 and a blank in column 1. A half-filled row refuses the
    // analysis, where a row blank on both sides is passed over.
    sheet().setText(2, 7, QStringLiteral("5")); // a value without its pair
    select(1, 1, 2, 8);
    selection("1", "2");
    click("mnuPaired");
    EXPECT_EQ(transcript(),
        (QStringList { "Estimation for 2-sample mean is starting", "! Improper data for paired t estimation",
            "Cancel estimation for 2-sample mean(paired t estimation)" }));
}

// Values spread over 1e300 and more have a variance beyond the largest double. Where the interval itself
// stays finite (a typed sigma, or pairs without any difference), the descriptive rows would show
// "Infinity": the analysis refuses instead.
TEST_F(EstimationView, OverflowingVarianceIsRefused)
{
    // The mean is 5e300 and the outer deviations are 4e300; their square, 1.6e601, is far past the
    // largest double of about 1.8e308.
    const QStringList huge { "1e300", "5e300", "9e300" };
    column(1, huge);
    column(2, huge);
    select(1, 1, 1, 3);
    estimation(QStringLiteral("2"));
    click("mnuMeanEst");
    EXPECT_EQ(transcript(),
        (QStringList { "Estimation for 1-sample mean is starting",
            "! Improper data for estimation for 1-sample mean", "Cancel estimation for 1-sample mean" }));
    EXPECT_EQ(openReports(), 0);

    restartTranscript();
    // Both columns hold the same values, so the differences are all 0 and the overflow can show up
    // in the columns' own variances alone.
    select(1, 1, 2, 3);
    selection("1", "2");
    click("mnuPaired");
    EXPECT_EQ(transcript(),
        (QStringList { "Estimation for 2-sample mean is starting", "! Improper data for paired t estimation",
            "Cancel estimation for 2-sample mean(paired t estimation)" }));
    EXPECT_EQ(openReports(), 0);
}

TEST_F(EstimationView, VarianceRatioInterval)
{
    column(1, { "1", "2", "3", "4", "5" });
    column(2, { "2", "4", "6", "8", "" });
    select(1, 1, 2, 5);
    selection("1", "2");
    // R = 0.375 is divided by the F point of (4, 3) df and multiplied by that of (3, 4) df: at 90
    // %, 0.375 / 9.1172 = 0.04113 and 0.375 * 6.5914 = 2.47177. The third level of this report is
    // 98 %, not 99 %.
    click("mnuRatioVarEst");
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Estimation for 2-sample variance")));
    // mpmath: R = 2.5 / (20/3) with the F points of (4, 3) and (3, 4) df.
    EXPECT_EQ(rows(*report()->DataView(), 0, 3),
        (QStringList { "Confidence level|CI for the 2-sample variance ", "90.0%|(0.04113113 , 2.47176829)",
            "95.0%|(0.02483283 , 3.74219945)", "98.0%|(0.0130617 , 6.26038846)" }));
    EXPECT_EQ(transcript(),
        (QStringList { "Estimation for 2-sample variance is starting",
            "Estimation for 2-sample variance is completed" }));
    // A constant column is refused.
    restartTranscript();
    // A variance of 0 in the second column would be the divisor of the ratio. The refusal comes
    // before the start line, so the transcript opens with the message.
    column(2, { "3", "3", "3", "3", "3" });
    select(1, 1, 2, 5);
    selection("1", "2");
    click("mnuRatioVarEst");
    EXPECT_EQ(transcript(),
        (QStringList { "! Improper data for estimation for 2-sample variance",
            "Cancel estimation for 2-sample variance" }));
}

TEST_F(EstimationView, ProportionIntervals)
{
    // Worked example: 2 of 100; every lower end negative and shown as 0.000000.
    proportions(QStringLiteral("100"), QStringLiteral("2"));
    // The standard error is sqrt(0.02 * 0.98 / 100) = 0.014, so the 90 % ends are 0.02 - 0.02303
    // and 0.02 + 0.02303. The first is below 0 and is held at 0, with six decimals unlike the
    // other ends.
    click("mnuRatioEst");
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Estimation for 1-sample proportion")));
    EXPECT_EQ(rows(*report()->DataView(), 0, 3),
        (QStringList { "Estimate for the 1-sample proportion|Confidence level|CI for the sample proportion",
            "0.02|90.0%|(0.000000 , 0.04303)", "|95.0%|(0.000000 , 0.04744)",
            "|99.0%|(0.000000 , 0.05605)" }));
    // 9 of 10 at 99 %: the upper end 1.14428595 is kept at 1.
    proportions(QStringLiteral("10"), QStringLiteral("9"));
    click("mnuRatioEst");
    EXPECT_EQ(report()->DataView()->text(3, 3), QStringLiteral("(0.65571405 , 1)"));
    // A sample size with a fraction is used as typed: 3 of 12.6 (python3 decimal, 40 digits, in
    // tests/statistics/proportion_reference.py).
    proportions(QStringLiteral("12.6"), QStringLiteral("3"));
    // Rounding the size would show at once: 3 / 12 is 0.25 and 3 / 13 is 0.23076923, while 3 /
    // 12.6 is 0.23809524.
    click("mnuRatioEst");
    EXPECT_EQ(rows(*report()->DataView(), 1, 3),
        (QStringList { "0.23809524|90.0%|(0.04071379 , 0.43547669)", "|95.0%|(0.00291734 , 0.47327313)",
            "|99.0%|(0.000000 , 0.5470662)" }));
    // n = 0 gives no proportion: refused in the dialog, before any starting line or window.
    restartTranscript();
    // Reports of the runs above may still be open, so the count is compared with its value before
    // the click and not with 0.
    const int reportsBefore = openReports();
    proportions(QStringLiteral("0"), QStringLiteral("0"));
    click("mnuRatioEst");
    EXPECT_EQ(transcript(), (QStringList { "! Please, input valid numerical data", "Cancel selection of variables" }));
    EXPECT_EQ(openReports(), reportsBefore);

    // Worked example of the difference: negative lower ends stand.
    twoProportions({ "100", "20", "120", "15" });
    click("mnuRatioProEst");
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Estimation for 2-sample proportion")));
    // The first column stacks a caption and a proportion for both populations, four rows in all,
    // beside three levels; that leaves the last row with its first cell alone.
    EXPECT_EQ(rows(*report()->DataView(), 0, 4),
        (QStringList { "Estimate for the 2-sample proportion|Confidence level|CI for the 2-sample proportion",
            "[ Population 1 ]|90.0%|(-0.00743827 , 0.15743827)", "0.2|95.0%|(-0.02322433 , 0.17322433)",
            "[ Population 2 ]|99.0%|(-0.05404471 , 0.20404471)", "0.125||" }));
    EXPECT_GE(report()->DataView()->colWidth(1), 30);
    keepShot(QStringLiteral("two-proportion-interval.png"));
    expectTextsFit();
    // 5 of 12.6 against 3 of 20, the fractional size as typed (proportion_reference.py).
    twoProportions({ "12.6", "5", "20", "3" });
    click("mnuRatioProEst");
    EXPECT_EQ(rows(*report()->DataView(), 1, 4),
        (QStringList { "[ Population 1 ]|90.0%|(-0.01519697 , 0.50884776)",
            "0.3968254|95.0%|(-0.06537146 , 0.55902226)", "[ Population 2 ]|99.0%|(-0.16333119 , 0.65698199)",
            "0.15||" }));
}

// Checks the command table without running a tool. The six tools that let the user choose two
// columns have modes 5 to 10 and clear the selection; the others have mode -1 and leave it. A new
// tool of this family needs a row here.
TEST_F(EstimationView, RowsOfTheFamily)
{
    struct Row {
        const char* tool;
        int mode;
        bool clears;
    };
    const Row expected[] = {
        { "mnuMeanEst", -1, false },
        { "mnuVarianceEst", -1, false },
        { "mnuRatioEst", -1, false },
        { "mnuRatioProEst", -1, false },
        { "mnuTwoMean", 5, true },
        { "mnuPaired", 6, true },
        { "mnuRatioVarEst", 7, true },
        { "mnuVarDiffHypoth", 8, true },
        { "mnuIndependent", 9, true },
        { "mnuHypoPaired", 10, true },
        { "mnuMeanHypoth", -1, false },
        { "mnuVarianceHypoth", -1, false },
        { "mnuRatioHypoth", -1, false },
        { "mnuRatioDiffHypoth", -1, false },
    };
    const shell::CommandTable& table = main->dispatcher().table();
    for (const Row& r : expected) {
        const shell::CommandRow* row = table.find(QString::fromLatin1(r.tool));
        // The row is dereferenced next, so a tool missing from the table has to end the test here,
        // with its name in the message.
        ASSERT_NE(row, nullptr) << r.tool;
        EXPECT_EQ(row->mode, r.mode) << r.tool;
        EXPECT_EQ(row->clearSelection, r.clears) << r.tool;
    }
}
