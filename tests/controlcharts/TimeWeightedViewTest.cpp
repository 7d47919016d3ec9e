// The EWMA, moving-average and CV charts from their menu tools through the real dialogs, headless:
// grids, series, labels, messages and log lines; the refusals, cancels, result grids and series of all
// four time-weighted and CV tools.
#include "TimeWeightedViewFixture.h"

#include <QTabWidget>

#include <functional>

using namespace controlcharts::testing;

// Refusals: each ends the request with its message, no log line and no window.
TEST_F(TwView, Refusals)
{
    struct Case {
        const char* tool;
        QStringList cells;
        bool dialogsAfterLabels;
        QString message;
    };
    const Case cases[] = {
        { "mnuCUSUM", { "1", "x", "3" }, false, "Improper data for CUSUM control chart" },
        { "mnuEWMA", { "1", "x", "3" }, false, "Improper data for EWMA control chart" },
        { "mnuMA", { "1", "x", "3" }, false, "Improper data for MA control chart" },
        // constant data: no spread to estimate
        { "mnuCUSUM", { "4.2", "4.2", "4.2" }, true, "Please, input valid data" },
        { "mnuMA", { "4.2", "4.2", "4.2", "4.2" }, true, "Please, input valid data" },
        { "mnuEWMA", { "4.2", "4.2" }, true, "Please, input valid data" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        sheet().clearRange(1, 1, 5, 20);
        restartTranscript();
        column(c.cells);
        select(1, 1, 1, static_cast<int>(c.cells.size()));
        orderLabels();
        const QString tool = QString::fromLatin1(c.tool);
        if (c.dialogsAfterLabels) {
            if (tool == "mnuCUSUM")
                optionForm("0", "", "0.5", "5");
            else
                ewmaForm("0", "", tool == "mnuEWMA" ? "3" : "", tool == "mnuEWMA" ? "0.2" : "3");
        }
        click(c.tool);
        EXPECT_TRUE(runner.unexpected.isEmpty());
        EXPECT_EQ(transcript(), QStringList { "! " + c.message });
        EXPECT_EQ(openControlWindows(), 0);
    }
}

// EWMA worked example: T 10, lambda 0.2, L 3, sigma 1, samples 11, 9, 12, 14.
TEST_F(TwView, EwmaWorkedExample)
{
    column({ "11", "9", "12", "14" });
    select(1, 1, 1, 4);
    orderLabels();
    ewmaForm("10", "1", "3", "0.2");
    click("mnuEWMA");
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(transcript(), (QStringList { "EWMA control chart generation is starting",
                                "EWMA control chart generation is completed" }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->tag(), "7");
    EXPECT_FALSE(form->ChartOne()->isVisibleTo(form));
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.maxCols(), 11);
    EXPECT_TRUE(g.colHidden(1));
    EXPECT_EQ(captions(g).mid(5), (QStringList { "X", "Z", "UCL", "CL", "LCL", "Out-of-control" }));
    EXPECT_EQ(gridColumn(g, 7), (QStringList { "10.2", "9.96", "10.368", "11.0944" }));
    EXPECT_EQ(gridColumn(g, 8), (QStringList { "10.6", "10.76837491", "10.85898545", "10.91226522" }));
    EXPECT_EQ(gridColumn(g, 9), (QStringList { "10", "10", "10", "10" }));
    EXPECT_EQ(gridColumn(g, 10), (QStringList { "9.4", "9.23162509", "9.14101455", "9.08773478" }));
    EXPECT_EQ(gridColumn(g, 11), (QStringList { "", "", "", "* " }));
    const chart::ChartModel& m = form->ChartTwo()->model();
    EXPECT_EQ(m.header().text, "EWMA control chart (Target : 10 , Standard deviation : 1 , Lamda : 0.2)");
    EXPECT_EQ(points(m, 4), (QStringList { "1:10.2", "2:9.96", "3:10.368", "4:11.0944" }));
    EXPECT_EQ(points(m, 7), (QStringList { "4:11.0944" }));
    EXPECT_EQ(group2(m, 1).mid(0, 4), (QStringList { "0.5:10.6", "1.5:10.6", "1.5:10.76837491", "2.5:10.76837491" }));
    EXPECT_EQ(group2(m, 2).last(), "4.5:9.08773478");
    EXPECT_EQ(labels(m.axis(3)), QStringList { "CL= 10@10" });
    EXPECT_EQ(m.axis(2).title, "EWMA");
    // Ends worked by hand: the top is z = 11.0944 (above every UCL), raised to the next 0.001 step; the
    // bottom is the smallest LCL 9.08773478 on y2 (below T and every z), lowered by one unit of its 7th
    // decimal. Both axes share the range.
    EXPECT_EQ(range(m, 1), "0.95..4.05");
    EXPECT_EQ(range(m, 2), "9.08773468..11.095");
    EXPECT_EQ(range(m, 3), "9.08773468..11.095");
}

// lambda of 2 and above has no limits: refused in the dialog, which stays open on its entries so that
// lambda can be corrected.
TEST_F(TwView, EwmaRefusesLambdaOfTwoAndAbove)
{
    for (const char* lambda : { "2", "2.5" }) {
        SCOPED_TRACE(lambda);
        restartTranscript();
        column({ "11", "9", "12", "14" });
        select(1, 1, 1, 4);
        orderLabels();
        runner.expect(analysis::EWMAForm::FormName, [lambda](QDialog* d) {
            auto* f = static_cast<analysis::EWMAForm*>(d);
            f->Targettxt->setText(QStringLiteral("10"));
            f->inputopt->click();
            f->sigmatxt->setText(QStringLiteral("1"));
            f->Ltxt->setText(QStringLiteral("3"));
            f->Lamdatxt->setText(QString::fromLatin1(lambda));
            f->OptionOk->click();
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->Lamdatxt->text(), QString::fromLatin1(lambda));
            EXPECT_EQ(f->Targettxt->text(), QStringLiteral("10"));
            f->Lamdatxt->setText(QStringLiteral("0.2"));
            f->OptionOk->click();
        });
        click("mnuEWMA");
        EXPECT_EQ(transcript(), (QStringList { "! Please, input valid numerical data",
                                    "EWMA control chart generation is starting",
                                    "EWMA control chart generation is completed" }));
        EXPECT_EQ(openControlWindows(), 1);
        current()->close();
        QApplication::processEvents();
        activateWorksheet();
    }
}

// EWMA of 500 values near 74.000 against an independent python3 recursion
// (z = 0.1 x + 0.9 z_prev with z rounded to 8 decimals; w = sqrt(l/(2-l) (1 - (1-l)^(2i))).
TEST_F(TwView, EwmaLongSeriesAndLook)
{
    QStringList values;
    for (int i = 0; i < 500; ++i)
        values << QString::number(74.0 + 0.01 * std::sin(i * 0.7) + (i > 400 ? 0.012 : 0), 'f', 4);
    column(values);
    select(1, 1, 1, 500);
    orderLabels();
    ewmaForm("74", "0.01", "2.7", "0.1");
    click("mnuEWMA");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.text(8, 1), "74.0027");
    EXPECT_EQ(g.text(10, 500), "73.99380578");
    EXPECT_EQ(g.text(8, 500), "74.00619422");
    shot(form, "ewma.png");
}

// Moving-average worked example: T 10, sigma 1, w 3, samples 11, 9, 12, 15.
TEST_F(TwView, MovingAverageWorkedExample)
{
    column({ "11", "9", "12", "15" });
    select(1, 1, 1, 4);
    orderLabels();
    ewmaForm("10", "1", "", "3");
    click("mnuMA");
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(transcript(), (QStringList { "MA control chart generation is starting",
                                "MA control chart generation is completed" }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), "Moving Average control chart");
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(captions(g).mid(5), (QStringList { "X", "MA", "UCL", "CL", "LCL", "Out-of-control" }));
    EXPECT_EQ(gridColumn(g, 7), (QStringList { "11", "10", "10.66666667", "12" }));
    EXPECT_EQ(gridColumn(g, 8), (QStringList { "13", "12.12132034", "11.73205081", "11.73205081" }));
    EXPECT_EQ(gridColumn(g, 10), (QStringList { "7", "7.87867966", "8.26794919", "8.26794919" }));
    EXPECT_EQ(gridColumn(g, 11), (QStringList { "", "", "", "* " }));
    const chart::ChartModel& m = form->ChartTwo()->model();
    EXPECT_EQ(m.header().text, "Moving Average control chart");
    EXPECT_EQ(points(m, 7), (QStringList { "4:12" }));
    EXPECT_EQ(labels(m.axis(3)),
        (QStringList { "UCL= 11.732051@11.73205081", "LCL= 8.267949@8.26794919", "CL= 10@10" }));
    // The first sample's limits 13 and 7 are the extremes, both on y2: the top is not a plotted MA and
    // stays; the whole bottom moves down by 1 % (6.93).
    EXPECT_EQ(range(m, 2), "6.93..13");
    EXPECT_EQ(range(m, 3), "6.93..13");
}

// Two samples: the starting line, the message, the cancel line that ends the run, and no window left (its
// tag given up).
TEST_F(TwView, MovingAverageNeedsThreeSamples)
{
    column({ "11", "9" });
    select(1, 1, 1, 2);
    orderLabels();
    ewmaForm("10", "1", "", "3");
    click("mnuMA");
    EXPECT_EQ(transcript(),
        (QStringList { "MA control chart generation is starting", "! Please, input valid data",
            "Cancel MA control chart generation" }));
    EXPECT_EQ(openControlWindows(), 0);
    EXPECT_EQ(current(), nullptr);
}

// CV chart: subgroups {10, 12, 14} give CV 0.166667; typed limits are drawn as typed.
TEST_F(TwView, CvChartWithTypedLimits)
{
    fill({ { "10", "12", "14" }, { "10", "10.5", "11" }, { "20", "21", "22" }, { "5", "9", "13" } });
    select(1, 1, 3, 4);
    cvLimits({ "0.3", "0.1", "0.01" });
    orderLabels();
    click("mnuCV");
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(runner.shown, (QStringList { "ControlLimit", "ControlData" }));
    EXPECT_EQ(transcript(),
        (QStringList { "CV control chart generation is starting", "CV control chart generation is completed" }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), "CV control  chart");
    const grid::SheetModel& g = *form->DataView();
    // python3: statistics.stdev(row)/statistics.mean(row), rounded to 6 then 4 decimals.
    EXPECT_EQ(gridRows(g, 1, 4),
        (QStringList { "0.1667| .3| .1| .01|", "0.0476| .3| .1| .01|", "0.0476| .3| .1| .01|",
            "0.4444| .3| .1| .01|* {L,red}" }));
    const chart::ChartModel& m = form->ChartOne()->model();
    EXPECT_EQ(points(m, 4), (QStringList { "1:0.166667", "2:0.047619", "3:0.047619", "4:0.444444" }));
    EXPECT_EQ(points(m, 7), (QStringList { "4:0.444444" }));
    EXPECT_EQ(labels(m.axis(3)), (QStringList { "UCL= 0.3@0.3", "LCL= 0.01@0.01", "CL= 0.1@0.1" }));
    EXPECT_EQ(range(m, 1), "0.95..4.05");
    // Top: CV 0.444444 raised to the next 0.00001 step; bottom: LCL 0.01 lowered by 0.1.
    EXPECT_EQ(range(m, 2), "-0.09..0.44445");
    EXPECT_EQ(range(m, 3), "-0.09..0.44445");
}

// Whole ends of the CV chart move by a tenth of a percent: a typed UCL of 2 tops the axis at 2.002; an
// LCL of 0 stays 0.
TEST_F(TwView, CvChartWholeEndsMoveByATenthOfAPercent)
{
    fill({ { "10", "12", "14" }, { "10", "10.5", "11" }, { "20", "21", "22" }, { "5", "9", "13" } });
    select(1, 1, 3, 4);
    cvLimits({ "2", "1", "0" });
    orderLabels();
    click("mnuCV");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const chart::ChartModel& m = form->ChartOne()->model();
    EXPECT_EQ(range(m, 2), "0..2.002");
    EXPECT_EQ(range(m, 3), "0..2.002");
}

// Estimated limits against the 0.99865 and 0.00135 points of s/xbar computed in python3 with mpmath
// (sqrt(n)/CV is noncentral t with n - 1 degrees of freedom and noncentrality sqrt(n)/cv):
// n 5, cv 0.1: 0.214135 and 0.016214. The search steps are 0.0003 and 0.0001 on the divisor-n scale.
TEST_F(TwView, CvChartEstimatedLimitsMatchTheDistribution)
{
    fill({ { "10", "11", "9", "10", "10" }, { "10", "12", "9", "10", "9" } });
    select(1, 1, 5, 2);
    cvLimits();
    orderLabels();
    cvEstimation("0.1");
    click("mnuCV");
    EXPECT_TRUE(runner.unexpected.isEmpty());
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    const double ucl = g.text(2, 1).toDouble();
    const double lcl = g.text(4, 1).toDouble();
    EXPECT_NEAR(ucl, 0.214135, 0.0006);
    EXPECT_NEAR(lcl, 0.016214, 0.0003);
    EXPECT_EQ(g.text(3, 1), " .1");
}

TEST_F(TwView, CvChartRefusals)
{
    struct Case {
        QString typedCv; // for the estimation dialog; empty: none shown
        int cols;
        QString message;
    };
    const Case cases[] = {
        { "", 2, "Improper data for CV control chart" }, // two columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.typedCv.toStdString());
        restartTranscript();
        fill({ { "10", "12", "14" }, { "10", "10.5", "11" }, { "20", "21", "22" }, { "5", "9", "13" } });
        select(1, 1, c.cols, 4);
        cvLimits();
        orderLabels();
        if (!c.typedCv.isEmpty())
            cvEstimation(c.typedCv);
        click("mnuCV");
        EXPECT_TRUE(runner.unexpected.isEmpty());
        EXPECT_EQ(transcript(), QStringList { "! " + c.message });
        EXPECT_EQ(openControlWindows(), 0);
    }
    // Nine values: refused with the information icon.
    restartTranscript();
    sheet().clearRange(1, 1, 5, 20);
    fill({ { "10", "12", "14" }, { "10", "10.5", "11" }, { "20", "21", "22" } });
    select(1, 1, 3, 3);
    cvLimits();
    orderLabels();
    click("mnuCV");
    ASSERT_EQ(ordered.calls.size(), 1u);
    EXPECT_EQ(ordered.calls[0].text, "Improper data for CV control chart");
    EXPECT_EQ(ordered.calls[0].icon, ui::Icon::Information);
}

// A block selected from the bottom up is read bottom first, and each sample is labelled from its own
// worksheet row. Rows 1..4 hold 14, 12, 9, 11, so the samples are the worked example's 11, 9, 12, 14.
TEST_F(TwView, EwmaBottomUpBlockWithLabelColumn)
{
    fill({ { "d1", "14" }, { "d2", "12" }, { "d3", "9" }, { "d4", "11" } });
    select(2, 4, 2, 1);
    QStringList offered;
    columnLabels("1", "Angle45", &offered);
    ewmaForm("10", "1", "3", "0.2");
    click("mnuEWMA");
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(offered, QStringList { "1" });
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(gridColumn(g, 6), (QStringList { "11", "9", "12", "14" }));
    EXPECT_EQ(gridColumn(g, 7), (QStringList { "10.2", "9.96", "10.368", "11.0944" }));
    const chart::ChartModel& m = form->ChartTwo()->model();
    EXPECT_EQ(labels(m.axis(1)), (QStringList { "d4@1", "d3@2", "d2@3", "d1@4" }));
    EXPECT_EQ(m.axis(1).annotationRotation, 45);
}

// The moving average of a bottom-up column: the worked example's samples 11, 9, 12, 15 from rows 4..1,
// labelled from column 1; an empty label cell gives an empty label.
TEST_F(TwView, MovingAverageBottomUpWithLabelColumn)
{
    fill({ { "w1", "15" }, { "", "12" }, { "w3", "9" }, { "w4", "11" } });
    select(2, 4, 2, 1);
    columnLabels("1", "Angle0");
    ewmaForm("10", "1", "", "3");
    click("mnuMA");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(gridColumn(g, 7), (QStringList { "11", "10", "10.66666667", "12" }));
    EXPECT_EQ(gridColumn(g, 11), (QStringList { "", "", "", "* " }));
    EXPECT_EQ(labels(form->ChartTwo()->model().axis(1)), (QStringList { "w4@1", "w3@2", "@3", "w1@4" }));
}

// The CV chart labels its samples from a column outside the block.
TEST_F(TwView, CvChartLabelColumn)
{
    fill({ { "10", "12", "14", "Mon" }, { "10", "10.5", "11", "Tue" }, { "20", "21", "22", "Wed" },
        { "5", "9", "13", "Thu" } });
    select(1, 1, 3, 4);
    cvLimits({ "0.3", "0.1", "0.01" });
    columnLabels("4", "Angle270");
    click("mnuCV");
    EXPECT_TRUE(runner.unexpected.isEmpty());
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const chart::ChartModel& m = form->ChartOne()->model();
    EXPECT_EQ(labels(m.axis(1)), (QStringList { "Mon@1", "Tue@2", "Wed@3", "Thu@4" }));
    EXPECT_EQ(m.axis(1).annotationRotation, 270);
}

// Every cancel ends the request without a window: the label dialog silently, the option dialogs with
// their own "Cancel selection of variables" line, by the Cancel button and by the close box alike.
TEST_F(TwView, CancelledDialogsEndTheRequest)
{
    enum class Step { Limits, Labels, Options };
    struct Case {
        const char* tool;
        Step step;
        bool closeBox;
        QStringList log;
    };
    const QStringList cancelLine { "Cancel selection of variables" };
    const Case cases[] = {
        { "mnuCUSUM", Step::Labels, false, {} },
        { "mnuCUSUM", Step::Labels, true, {} },
        { "mnuCUSUM", Step::Options, false, cancelLine },
        { "mnuCUSUM", Step::Options, true, cancelLine },
        { "mnuEWMA", Step::Labels, false, {} },
        { "mnuEWMA", Step::Options, false, cancelLine },
        { "mnuEWMA", Step::Options, true, cancelLine },
        { "mnuMA", Step::Labels, true, {} },
        { "mnuMA", Step::Options, false, cancelLine },
        { "mnuMA", Step::Options, true, cancelLine },
        { "mnuCV", Step::Limits, false, {} },
        { "mnuCV", Step::Limits, true, {} },
        { "mnuCV", Step::Labels, false, {} },
        { "mnuCV", Step::Options, false, cancelLine },
        { "mnuCV", Step::Options, true, cancelLine },
    };
    fill({ { "10", "12", "14" }, { "10", "10.5", "11" }, { "20", "21", "22" }, { "5", "9", "13" } });
    for (const Case& c : cases) {
        const QString tool = QString::fromLatin1(c.tool);
        SCOPED_TRACE(tool.toStdString() + " step " + std::to_string(static_cast<int>(c.step)) + (c.closeBox ? " close box" : ""));
        restartTranscript();
        activateWorksheet();
        select(1, 1, tool == "mnuCV" ? 3 : 1, 4);
        const bool closeBox = c.closeBox;
        // Presses the dialog's cancel button, or closes it by its close box.
        auto cancel = [closeBox](QDialog* d, QPushButton* button) {
            if (closeBox)
                d->close();
            else
                button->click();
        };
        if (tool == "mnuCV") {
            runner.expect(analysis::ControlLimit::FormName, [&](QDialog* d) {
                auto* dlg = static_cast<analysis::ControlLimit*>(d);
                if (c.step == Step::Limits)
                    cancel(d, dlg->Cancel);
                else
                    dlg->Okay->click();
            });
        }
        if (c.step == Step::Labels) {
            runner.expect(analysis::ControlData::FormName,
                [&](QDialog* d) { cancel(d, d->findChild<QPushButton*>("Cancel")); });
        } else if (c.step == Step::Options) {
            orderLabels();
            if (tool == "mnuCUSUM")
                runner.expect(analysis::OptionForm::FormName,
                    [&](QDialog* d) { cancel(d, static_cast<analysis::OptionForm*>(d)->OptionCacle); });
            else if (tool == "mnuCV")
                runner.expect(analysis::CVEstimation::FormName,
                    [&](QDialog* d) { cancel(d, static_cast<analysis::CVEstimation*>(d)->SelectCanlce); });
            else
                runner.expect(analysis::EWMAForm::FormName,
                    [&](QDialog* d) { cancel(d, static_cast<analysis::EWMAForm*>(d)->OptionCacle); });
        }
        click(c.tool);
        EXPECT_TRUE(runner.unexpected.isEmpty());
        QStringList shown;
        if (tool == "mnuCV")
            shown << analysis::ControlLimit::FormName;
        if (c.step != Step::Limits)
            shown << analysis::ControlData::FormName;
        if (c.step == Step::Options)
            shown << (tool == "mnuCUSUM" ? analysis::OptionForm::FormName
                    : tool == "mnuCV"    ? analysis::CVEstimation::FormName
                                         : analysis::EWMAForm::FormName);
        EXPECT_EQ(runner.shown, shown);
        EXPECT_EQ(transcript(), c.log);
        EXPECT_EQ(openControlWindows(), 0);
        EXPECT_EQ(current(), nullptr);
    }
}

// These result grids have no code legend below their rows: every row keeps its own cells (no row is
// merged across the columns, which would draw one cell's text over the others), and a column whose
// longest number is wider than the column is widened to show it.
TEST_F(TwView, ResultGridsKeepEveryRowUnmergedAndNumbersInFull)
{
    for (const QString tool : { "mnuCUSUM", "mnuEWMA", "mnuMA", "mnuCV" }) {
        SCOPED_TRACE(tool.toStdString());
        restartTranscript();
        sheet().clearRange(1, 1, 5, 40);
        const bool cv = tool == "mnuCV";
        for (int r = 1; r <= 20; ++r) {
            if (cv) {
                sheet().setText(1, r, QString::number(10 + r % 3));
                sheet().setText(2, r, QString::number(11 + r % 4));
                sheet().setText(3, r, "12");
            } else {
                sheet().setText(1, r, QStringLiteral("-1234567.8901234%1").arg(r % 10));
            }
        }
        if (cv) {
            select(1, 1, 3, 20);
            cvLimits({ "0.3", "0.1", "0.01" });
            orderLabels();
        } else {
            select(1, 1, 1, 20);
            orderLabels();
            if (tool == "mnuCUSUM")
                optionForm("-1234567", "1", "0.5", "5");
            else if (tool == "mnuEWMA")
                ewmaForm("-1234567", "1", "3", "0.2");
            else
                ewmaForm("-1234567", "1", "", "3");
        }
        click(tool.toLatin1().constData());
        analysis::ControlForm* form = current();
        ASSERT_NE(form, nullptr);
        const grid::SheetModel& g = *form->DataView();
        EXPECT_TRUE(g.mergedBlocks().isEmpty());
        if (!cv) {
            // 17 characters, more than the X column's width of 15 or 13.
            const int xCol = tool == "mnuCUSUM" ? 1 : 6;
            EXPECT_EQ(g.text(xCol, 19), "-1234567.89012349");
            EXPECT_GT(g.colWidth(xCol), 15);
        }
        if (auto* tabs = form->findChild<QTabWidget*>())
            tabs->setCurrentIndex(tabs->count() - 1);
        shot(form, tool.mid(3) + "-grid.png");
        form->close();
        QApplication::processEvents();
    }
}

// Every series of both chart groups in full, worked by hand from the recursions: each point of a
// series is there (a hole shows as "-"), series 1 alone carries the x values of group 1 and the other
// series share them ("1" is a shared x, "1*" an own one), and the steps of the EWMA and
// moving-average limits carry their own x in both series. A point missing, an x written to the wrong
// series or a value slipped by one sample shows here.
TEST_F(TwView, SeriesHoldEveryPointAndShareTheSampleX)
{
    struct Case {
        const char* tool;
        QStringList cells;
        std::function<void()> answer;
        int chart; // 1 or 2: the window's chart that holds the series
        std::vector<QStringList> group1; // series 1, 2, ... of group 1
        std::vector<QStringList> group2;
    };
    const QStringList fiveHoles { "1:-", "2:-", "3:-", "4:-", "5:-" };
    const QStringList fourHoles { "1:-", "2:-", "3:-", "4:-" };
    // CUSUM, T 10, sigma 2, k 0.5, h 1: H = 2; u = x - 11, l = 9 - x; C+ 0, 5, 10, 3, 0 and
    // C- 0, 0, 0, 5, 10 (drawn negated); C+ is past H at samples 2-4, C- at 4 and 5.
    const QStringList cusumUpMarks { "1:-", "2:5", "3:10", "4:3", "5:-" };
    const QStringList cusumDownMarks { "1:-", "2:-", "3:-", "4:-5", "5:-10" };
    // EWMA, T 10, sigma 1, L 3, lambda 0.2 (as the worked example above): z passes its UCL at sample 4.
    const QStringList ewmaMarks { "1:-", "2:-", "3:-", "4:11.0944" };
    // Moving average, T 10, sigma 1, span 3: the mean 12 of sample 4 passes its UCL 11.73205081.
    const QStringList maMarks { "1:-", "2:-", "3:-", "4:12" };
    const Case cases[] = {
        { "mnuCUSUM", { "10", "16", "16", "4", "4" }, [this] { optionForm("10", "2", "0.5", "1"); }, 1,
            { { "1*:2", "2*:2", "3*:2", "4*:2", "5*:2" }, { "1:-2", "2:-2", "3:-2", "4:-2", "5:-2" }, fiveHoles,
                { "1:0", "2:5", "3:10", "4:3", "5:0" }, fiveHoles, fiveHoles, cusumUpMarks, cusumUpMarks,
                cusumUpMarks, { "1:0", "2:0", "3:0", "4:-5", "5:-10" }, fiveHoles, cusumDownMarks,
                cusumDownMarks, cusumDownMarks },
            // Group 2's one point has no value (nor an x: it stands at its number).
            { { "1:-" } } },
        { "mnuEWMA", { "11", "9", "12", "14" }, [this] { ewmaForm("10", "1", "3", "0.2"); }, 2,
            { { "1*:-", "2*:-", "3*:-", "4*:-" }, fourHoles, { "1:10", "2:10", "3:10", "4:10" },
                { "1:10.2", "2:9.96", "3:10.368", "4:11.0944" }, fourHoles, fourHoles, ewmaMarks, ewmaMarks,
                ewmaMarks, fourHoles, fourHoles },
            { { "0.5*:10.6", "1.5*:10.6", "1.5*:10.76837491", "2.5*:10.76837491", "2.5*:10.85898545",
                  "3.5*:10.85898545", "3.5*:10.91226522", "4.5*:10.91226522" },
                { "0.5*:9.4", "1.5*:9.4", "1.5*:9.23162509", "2.5*:9.23162509", "2.5*:9.14101455",
                    "3.5*:9.14101455", "3.5*:9.08773478", "4.5*:9.08773478" } } },
        { "mnuMA", { "11", "9", "12", "15" }, [this] { ewmaForm("10", "1", "", "3"); }, 2,
            { { "1*:-", "2*:-", "3*:-", "4*:-" }, fourHoles, { "1:10", "2:10", "3:10", "4:10" },
                { "1:11", "2:10", "3:10.66666667", "4:12" }, fourHoles, fourHoles, maMarks, maMarks, maMarks,
                fourHoles, fourHoles },
            { { "0.5*:13", "1.5*:13", "1.5*:12.12132034", "2.5*:12.12132034", "2.5*:11.73205081",
                  "3.5*:11.73205081", "3.5*:11.73205081", "4.5*:11.73205081" },
                { "0.5*:7", "1.5*:7", "1.5*:7.87867966", "2.5*:7.87867966", "2.5*:8.26794919",
                    "3.5*:8.26794919", "3.5*:8.26794919", "4.5*:8.26794919" } } },
    };
    const auto dump = [](const chart::ChartGroup& g, int series) {
        QStringList out;
        for (int i = 1; i <= g.numPoints(series); ++i) {
            const double x = g.x(series, i), y = g.y(series, i);
            const QString xs = chart::isHole(x) ? QStringLiteral("-")
                                                : QString::number(x, 'g', 15) + (g.hasOwnX(series, i) ? "*" : "");
            out << xs + ":" + (chart::isHole(y) ? QStringLiteral("-") : QString::number(y, 'g', 15));
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        restartTranscript();
        sheet().clearRange(1, 1, 2, 10);
        column(c.cells);
        select(1, 1, 1, static_cast<int>(c.cells.size()));
        orderLabels();
        c.answer();
        click(c.tool);
        analysis::ControlForm* form = current();
        ASSERT_NE(form, nullptr);
        const chart::ChartModel& m = (c.chart == 1 ? form->ChartOne() : form->ChartTwo())->model();
        for (int grp = 1; grp <= 2; ++grp) {
            const std::vector<QStringList>& expected = grp == 1 ? c.group1 : c.group2;
            const chart::ChartGroup& g = m.group(grp);
            ASSERT_EQ(g.numSeries(), static_cast<int>(expected.size())) << "group " << grp;
            for (int s = 1; s <= g.numSeries(); ++s)
                EXPECT_EQ(dump(g, s), expected[static_cast<std::size_t>(s - 1)]) << "group " << grp << " series " << s;
        }
        form->close();
        QApplication::processEvents();
    }
}
