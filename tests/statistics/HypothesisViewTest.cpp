// The hypothesis tests from their menu tools through the real dialogs to the report window, headless.
#include "StatisticsViewFixture.h"

#include "platform/grid/SheetView.h"
#include "platform/ui/SpinButton.h"

#include <QMdiArea>
#include <QTest>

using namespace statistics::testing;

// Runs the hypothesis tests on small samples and compares statistic, p-values, verdicts and
// written lines with worked values. As in the interval tests, the dialog answers are queued first,
// the click runs the command, and report() and transcript() are read afterwards. A report has
// three result columns: column 3 for the two-sided alternative, column 4 for "greater" and column
// 5 for "less". The p-values of columns 4 and 5 add up to 1, and column 3 is twice the smaller
// one. H0 is rejected in a column when its p-value lies below the level.
class HypothesisView : public StatisticsViewFixture { };

namespace {

// The verdict texts as the Result cells show them, compared letter for letter.
const QString Fail = QStringLiteral("Fail to reject H0");
const QString Reject = QStringLiteral("Reject H0");

// Joins cells with the same "|" that rows() puts between them, so that a row with verdict
// constants can stand among literal rows in an expected list.
QString row(std::initializer_list<QString> cells)
{
    return QStringList(cells).join(u'|');
}

} // namespace

TEST_F(HypothesisView, MeanTestCellByCell)
{
    column(1, { "10", "12", "9", "11", "13" });
    select(1, 1, 1, 5);
    // The first argument is the hypothesised mean and the second the level in percent; with no
    // sigma passed the test uses t. Here t = (11 - 10) / (1.58113883 / sqrt(5)) = 1.41421356.
    meanHypoth(QStringLiteral("10"), QStringLiteral("5"));
    click("mnuMeanHypoth");
    EXPECT_EQ(transcript(),
        (QStringList { "Hypothesis test for 1-sample mean is starting",
            "Hypothesis test for 1-sample mean is completed" }));
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Hypothesis test for 1-sample mean")));
    const grid::SheetModel& g = *report()->DataView();
    EXPECT_EQ(g.maxCols(), 5);
    EXPECT_EQ(g.maxRows(), 6);
    // Worked example: n 5, mean 11, s 1.58113883.
    EXPECT_EQ(rows(g, 1, 6),
        (QStringList {
            "1. Hypothesis|H0|mu = 10|mu = 10|mu = 10",
            "|H1|mu >< 10|mu > 10|mu < 10",
            "2. Test statistics||t = 1.41421356||",
            "3. Test result|p-value|0.230200|0.115100|0.884900",
            row({ "", "Result", Fail, Fail, Fail }),
            "|significance level|5%|5%|5%",
        }));
    EXPECT_EQ(g.typeHAlign(1, 1), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(3, 4), grid::HAlign::Center);
    EXPECT_EQ(g.fontSize(4, 2), 11);
    EXPECT_EQ(g.rowHeight(6), 15);
    for (int c = 1; c <= 5; ++c)
        EXPECT_GE(g.colWidth(c), (QList<double> { 12, 13, 15, 15, 15 }[c - 1])) << c;
    expectTextsFit();
    EXPECT_TRUE(g.colHidden(0));
    EXPECT_TRUE(g.rowHidden(grid::HeaderRowAlias));
    // The level was typed as 5; after a completed test the state holds it as a fraction.
    EXPECT_DOUBLE_EQ(main->state().DialogValue4, 0.05);
}

TEST_F(HypothesisView, MeanTestWorkedCases)
{
    struct Case {
        QStringList data;
        const char* mu0;
        const char* level;
        // An empty sigma gives the t statistic, a typed one gives Z.
        const char* sigma;
        QString statistic;
        QString pValues;
        QString results;
    };
    // Worked examples of the one-sample mean test; the last one is t exactly 0, whose one-sided
    // p-values are one half each.
    const Case cases[] = {
        { { "10", "12", "9", "11", "13" }, "10", "25", "", "t = 1.41421356", "0.230200|0.115100|0.884900",
            row({ Reject, Reject, Fail }) },
        { { "10", "12", "9", "11", "13" }, "13", "5", "", "t = -2.82842712", "0.047421|0.976290|0.023710",
            row({ Reject, Fail, Reject }) },
        { { "10", "12", "9", "11", "13" }, "10", "5", "1", "Z = 2.23606798", "0.025347|0.012674|0.987326",
            row({ Reject, Reject, Fail }) },
        { { "8", "9", "10" }, "10", "5", "1", "Z = -1.73205081", "0.083265|0.958368|0.041632",
            row({ Fail, Fail, Reject }) },
        { { "9", "11" }, "10", "5", "2", "Z = 0", "1.000000|0.500000|0.500000", row({ Fail, Fail, Fail }) },
        { { "9", "11" }, "10", "60", "", "t = 0", "1.000000|0.500000|0.500000",
            row({ Fail, Reject, Reject }) },
    };
    for (const Case& c : cases) {
        // The statistic differs from case to case, so it names the failing one; it also means that
        // a report left from the previous case could not pass.
        SCOPED_TRACE(c.statistic.toStdString());
        sheet().clearRange(1, 1, 3, 10);
        column(1, c.data);
        // The block is as long as the data, which vary from two to five values.
        select(1, 1, 1, static_cast<int>(c.data.size()));
        // With sigma 1 typed, the third case gives Z = (11 - 10) / (1 / sqrt(5)) = 2.23606798,
        // where the sample's own deviation gave t = 1.41421356 for the same data and mean.
        meanHypoth(QString::fromLatin1(c.mu0), QString::fromLatin1(c.level), QString::fromLatin1(c.sigma));
        click("mnuMeanHypoth");
        ASSERT_NE(report(), nullptr);
        const grid::SheetModel& g = *report()->DataView();
        EXPECT_EQ(g.text(3, 3), c.statistic);
        EXPECT_EQ(row({ g.text(3, 4), g.text(4, 4), g.text(5, 4) }), c.pValues);
        EXPECT_EQ(row({ g.text(3, 5), g.text(4, 5), g.text(5, 5) }), c.results);
    }
}

TEST_F(HypothesisView, MeanTestRefusals)
{
    struct Case {
        const char* what;
        QStringList data;
        const char* level;
        const char* sigma;
        QString message;
    };
    // All three cases leave sigma empty and so take the t path. It needs one number for a mean,
    // two for a deviation, and a deviation above 0, since s / sqrt(n) is the divisor.
    const Case cases[] = {
        { "no value", { "a", "b" }, "5", "", QStringLiteral("Please, input valid data") },
        { "one value", { "a", "4" }, "5", "", QStringLiteral("All data are not enough to analysis") },
        { "equal values, s = 0", { "3", "3", "3" }, "5", "",
            QStringLiteral("Improper data for hypothesis test for 1-sample mean") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 3, 10);
        column(1, c.data);
        // The block is three rows long for all cases, so the shorter samples also bring in a blank
        // cell.
        select(1, 1, 1, 3);
        restartTranscript();
        meanHypoth(QStringLiteral("0"), QString::fromLatin1(c.level), QString::fromLatin1(c.sigma));
        click("mnuMeanHypoth");
        // Each run writes its start line before it looks at the data, so the message stands
        // between the start line and the cancel line.
        EXPECT_EQ(transcript(),
            (QStringList { "Hypothesis test for 1-sample mean is starting", "! " + c.message,
                "Cancel hypothesis test for 1-sample" }));
        messages();
        EXPECT_EQ(openReports(), 0);
        EXPECT_EQ(report(), nullptr);
    }
}

TEST_F(HypothesisView, VarianceTest)
{
    column(1, { "1", "2", "3", "4", "5" });
    select(1, 1, 1, 5);
    // The dialog of the mean test serves here too, and its first entry is now the hypothesised
    // variance.
    meanHypoth(QStringLiteral("2.5"), QStringLiteral("5"));
    // X = 4 * 2.5 / 2.5 = 4. The upper tail 0.406006 is the smaller one, so the two-sided p-value
    // is 2 * 0.406006 = 0.812012.
    click("mnuVarianceHypoth");
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Hypothesis test for 1-sample variance")));
    // Worked example: s^2 2.5, X 4 with 4 df; p-values from mpmath's chi-square distribution function.
    EXPECT_EQ(rows(*report()->DataView(), 1, 6),
        (QStringList { "1. Hypothesis|H0|sigma^2 = 2.5|sigma^2 = 2.5|sigma^2 = 2.5",
            "|H1|sigma^2 >< 2.5|sigma^2 > 2.5|sigma^2 < 2.5", "2. Test statistic||Chi-Square = 4||",
            "3. Test result|p-value|0.812012|0.406006|0.593994", row({ "", "Result", Fail, Fail, Fail }),
            "|significance level|5%|5%|5%" }));
    EXPECT_GE(report()->DataView()->colWidth(3), 25);
    expectTextsFit();

    // A variance of 0 typed with the hidden "Input :" choice never reaches the division.
    restartTranscript();
    // The start line in the transcript shows that this zero gets through the dialog and is stopped
    // by the test itself, before X = (n - 1) s^2 / 0 is formed.
    meanHypoth(QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("1"));
    click("mnuVarianceHypoth");
    EXPECT_EQ(transcript(),
        (QStringList { "Hypothesis test for 1-sample variance is starting",
            "! Improper data for hypothesis test for 1-sample variance",
            "Cancel hypothesis test for 1-sample variance" }));
    // One value: the message, and the cancel line that ends the run.
    restartTranscript();
    // Row 5 holds the last value and row 6 is blank, so the block yields one number.
    select(1, 5, 1, 6);
    meanHypoth(QStringLiteral("2"), QStringLiteral("5"));
    click("mnuVarianceHypoth");
    EXPECT_EQ(transcript(),
        (QStringList { "Hypothesis test for 1-sample variance is starting", "! All data are not enough to analysis",
            "Cancel hypothesis test for 1-sample variance" }));
}

// A level is decided as typed: at 2.5 % (never rounded to 2 %) the two-sided tests below reject. Levels 0
// and 100, which no test can be decided at, are refused in the dialog, which stays open on the other
// entries. Expected values: mpmath (t distribution by the regularized incomplete beta, chi-square by the
// regularized incomplete gamma) on the same data; the two-sided p-values lie between 2 % and 2.5 %.
TEST_F(HypothesisView, LevelsAreDecidedAsTypedAndRefusedInTheDialog)
{
    struct Case {
        const char* tool;
        const char* hypothesised;
        QStringList rows; // rows 3 to 6 of the report
    };
    // Both two-sided p-values, 0.022632 and 0.022679, lie above 0.02 and below 0.025, so a level
    // cut to a whole percent would turn the first verdict round. The statistics are (11 - 8.45) /
    // 0.70710678 = 3.60624458 and 4 * 2.5 / 0.77 = 12.987013.
    const Case cases[] = {
        { "mnuMeanHypoth", "8.45",
            { "2. Test statistics||t = 3.60624458||", "3. Test result|p-value|0.022632|0.011316|0.988684",
                row({ "", "Result", Reject, Reject, Fail }), "|significance level|2.5%|2.5%|2.5%" } },
        { "mnuVarianceHypoth", "0.77",
            { "2. Test statistic||Chi-Square = 12.987013||", "3. Test result|p-value|0.022679|0.011339|0.988661",
                row({ "", "Result", Reject, Reject, Fail }), "|significance level|2.5%|2.5%|2.5%" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        sheet().clearRange(1, 1, 3, 10);
        column(1, QString::fromLatin1(c.tool) == QLatin1String("mnuMeanHypoth")
                ? QStringList { "10", "12", "9", "11", "13" }
                : QStringList { "1", "2", "3", "4", "5" });
        select(1, 1, 1, 5);
        restartTranscript();
        // The checks inside the dialog callback count for nothing if the dialog does not open;
        // this flag, tested after the click, makes that case fail.
        bool ran = false;
        // The callback holds references to ran and c. That is sound because the click below runs
        // it within the same pass of the loop.
        runner.expect(analysis::MeanHypoth::FormName, [&](QDialog* d) {
            ran = true;
            // The cast is unchecked and relies on the callback being registered under this form's
            // own name; both tools open the same form.
            auto* m = static_cast<analysis::MeanHypoth*>(d);
            m->Meantxt->setText(QString::fromLatin1(c.hypothesised));
            // The ends of the percent range are refused on OK. The dialog has to stay open, empty
            // the level box and keep the hypothesised value, so that just the level needs typing
            // again.
            for (const char* refused : { "0", "100" }) {
                m->Alphatxt->setText(QString::fromLatin1(refused));
                m->CmdOk->click();
                EXPECT_TRUE(m->isVisible()) << refused;
                EXPECT_TRUE(m->Alphatxt->text().isEmpty()) << refused;
                EXPECT_EQ(m->Meantxt->text(), QString::fromLatin1(c.hypothesised)) << refused;
            }
            m->Alphatxt->setText(QStringLiteral("2.5"));
            // The spin button takes whole numbers and shows 2 while the box keeps 2.5. If the spin
            // value were written back into the box, the test would be decided at 2 %.
            EXPECT_EQ(m->AlphaScroll->value(), 2);
            EXPECT_EQ(m->Alphatxt->text(), QStringLiteral("2.5"));
            m->CmdOk->click();
        });
        click(c.tool);
        EXPECT_TRUE(ran);
        const QString name = QString::fromLatin1(c.tool) == QLatin1String("mnuMeanHypoth")
            ? QStringLiteral("Hypothesis test for 1-sample mean")
            : QStringLiteral("Hypothesis test for 1-sample variance");
        // The two messages belong to the levels 0 and 100. They stand before the start line
        // because the test starts after the dialog has been accepted.
        EXPECT_EQ(transcript(),
            (QStringList { "! Please, input valid numerical data", "! Please, input valid numerical data",
                name + " is starting", name + " is completed" }));
        ASSERT_NE(report(), nullptr);
        EXPECT_EQ(rows(*report()->DataView(), 3, 6), c.rows);
        // The fraction has to come from the typed 2.5 and not from the spin button, which would
        // give 0.02.
        EXPECT_DOUBLE_EQ(main->state().DialogValue4, 0.025);
        activateWorksheet();
    }
}

TEST_F(HypothesisView, TwoSampleTTestCellByCell)
{
    column(1, { "1", "2", "3", "4", "5" });
    column(2, { "2", "4", "6", "8", "" });
    select(1, 1, 2, 5);
    QString labels;
    // The labels read back show what the dialog asks for: two populations and a level, with "-"
    // where the paired test has its difference of means.
    selection("1", "2", {}, {}, nullptr, &labels);
    // The means differ by -2. The pooled standard error is sqrt(4.28571429 * 0.45) = 1.38873, so t
    // = -1.440165; without pooling it is sqrt(2.5 / 5 + 6.66666667 / 4) = 1.47196, so t =
    // -1.358732.
    click("mnuIndependent");
    EXPECT_EQ(labels, QStringLiteral("Population1|Population2|-|level"));
    EXPECT_EQ(transcript(),
        (QStringList { "Hypothesis for 2-sample mean(2-sample t test) is starting",
            "Hypothesis for 2-sample mean(2-sample t test) is completed" }));
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("2-sample t test")));
    const grid::SheetModel& g = *report()->DataView();
    // Two blocks of seven rows: rows 1 to 7 assume equal variances, rows 8 to 14 do not.
    EXPECT_EQ(g.maxRows(), 14);
    const QString fails = row({ "", "Result", Fail, Fail, Fail });
    // Worked example: pooled t -1.4401646 with 7 df, Welch t -1.3587324 with 4.7494 df.
    EXPECT_EQ(rows(g, 1, 14),
        (QStringList {
            "(Assume equal variance)||||",
            "1. Hypothesis|H0|mu1= mu2|mu1= mu2|mu1= mu2",
            "|H1|mu1>< mu2|mu1> mu2|mu1< mu2",
            "2. Test statistics||t = -1.440165||",
            "3. Test result|p-value|0.193006|0.903497|0.096503",
            fails,
            "|significance level|5%|5%|5%",
            "(Assume unequal variance)||||",
            "1. Hypothesis|H0|mu1= mu2|mu1= mu2|mu1= mu2",
            "|H1|mu1>< mu2|mu1> mu2|mu1< mu2",
            "2. Test statistics||t = -1.358732||",
            "3. Test result|p-value|0.235194|0.882403|0.117597",
            fails,
            "|significance level|5%|5%|5%",
        }));
    for (int c = 1; c <= 5; ++c)
        EXPECT_GE(g.colWidth(c), (QList<double> { 20, 18, 25, 25, 25 }[c - 1])) << c;
    expectTextsFit();
    // As after the intervals, the confirmed column choice is used up once the test has run.
    EXPECT_FALSE(main->state().SelectionConfirmed);

    keepShot(QStringLiteral("two-sample-t.png"));
}

TEST_F(HypothesisView, TwoSampleTTestSecondExampleAndSwap)
{
    // Six values against five, with means 5.45 and 4.6, so the two ways of forming the standard
    // error give different statistics.
    column(1, { "5.1", "4.9", "5.6", "5.8", "6.0", "5.3" });
    column(2, { "4.2", "4.8", "4.4", "5.0", "4.6" });
    select(1, 1, 2, 6);
    selection("1", "2");
    click("mnuIndependent");
    const grid::SheetModel& g = *report()->DataView();
    // Worked example: pooled df 9, Welch df 8.93277.
    EXPECT_EQ(g.text(3, 4), QStringLiteral("t = 3.700578"));
    EXPECT_EQ(
        row({ g.text(3, 5), g.text(4, 5), g.text(5, 5) }), QStringLiteral("0.004916|0.002458|0.997542"));
    EXPECT_EQ(row({ g.text(3, 6), g.text(4, 6), g.text(5, 6) }), row({ Reject, Reject, Fail }));
    // Row 11 is the statistic of the second block, seven rows below its counterpart in row 4.
    EXPECT_EQ(g.text(3, 11), QStringLiteral("t = 3.807667"));
    EXPECT_EQ(
        row({ g.text(3, 12), g.text(4, 12), g.text(5, 12) }), QStringLiteral("0.004226|0.002113|0.997887"));

    select(1, 1, 2, 6);
    // The first argument becomes the first population. Exchanging the columns turns the sign of t
    // and swaps the one-sided p-values 0.002458 and 0.997542, while the two-sided 0.004916 stays.
    selection("2", "1", QStringLiteral("7"));
    click("mnuIndependent");
    // A new reference, because report() now gives the second run's window; g still refers to the
    // first report.
    const grid::SheetModel& s = *report()->DataView();
    EXPECT_EQ(s.text(3, 2), QStringLiteral("mu2= mu1"));
    EXPECT_EQ(s.text(3, 4), QStringLiteral("t = -3.700578"));
    EXPECT_EQ(
        row({ s.text(3, 5), s.text(4, 5), s.text(5, 5) }), QStringLiteral("0.004916|0.997542|0.002458"));
    EXPECT_EQ(s.text(3, 7), QStringLiteral("7%"));
}

// A level typed key by key into the Selection dialog: 2.5 stays 2.5 (the spin rounds it half to even to 2,
// as the "2" typed before it did, so nothing is written back), and the test decides at 2.5 %.
TEST_F(HypothesisView, TwoSampleTTestTypedFractionalLevel)
{
    column(1, { "1", "2", "3", "4", "5" });
    // The values of column 1 raised by 2.76. Both variances are 2.5, so the standard error is
    // sqrt(2.5 * 2 / 5) = 1 and t is the plain difference -2.76.
    column(2, { "3.76", "4.76", "5.76", "6.76", "7.76" });
    select(1, 1, 2, 5);
    QString shown;
    // The dialog is driven by hand here because the level has to arrive as key strokes, not as one
    // finished text.
    runner.expect(analysis::Selection::FormName, [&shown](QDialog* d) {
        auto* s = static_cast<analysis::Selection*>(d);
        // List rows count from 0, so rows 0 and 1 are the worksheet columns 1 and 2.
        s->SelList1->setCurrentRow(0);
        s->SelList2->setCurrentRow(1);
        // Selecting the old level first lets the first key replace it; otherwise the digits would
        // be added to what the box already holds.
        s->Alphatxt->selectAll();
        QTest::keyClicks(s->Alphatxt, QStringLiteral("2.5"));
        // Text and spin value are read before OK is clicked, while the dialog is still open.
        shown = s->Alphatxt->text() + u'|' + QString::number(s->alphaUD->value());
        s->SelOk->click();
    });
    click("mnuIndependent");
    EXPECT_EQ(shown, QStringLiteral("2.5|2"));
    const grid::SheetModel& g = *report()->DataView();
    // mpmath (regularised incomplete beta): t = -2.76 with 8 df, two-sided p 0.0246748, lower tail
    // 0.0123374; equal variances and sizes give the same t and df without pooling.
    for (int top : { 0, 7 }) {
        EXPECT_EQ(g.text(3, top + 4), QStringLiteral("t = -2.760000")) << top;
        EXPECT_EQ(row({ g.text(3, top + 5), g.text(4, top + 5), g.text(5, top + 5) }),
            QStringLiteral("0.024675|0.987663|0.012337"))
            << top;
        EXPECT_EQ(row({ g.text(3, top + 6), g.text(4, top + 6), g.text(5, top + 6) }), row({ Reject, Fail, Reject }))
            << top;
        EXPECT_EQ(row({ g.text(3, top + 7), g.text(4, top + 7), g.text(5, top + 7) }),
            QStringLiteral("2.5%|2.5%|2.5%"))
            << top;
    }
}

TEST_F(HypothesisView, TwoSampleTTestRefusals)
{
    struct Case {
        const char* what;
        QStringList first, second;
        const char* level;
        QStringList expected;
    };
    // Too few numbers in either column give one message; numbers without a usable variance give
    // the other. Two constant columns make the standard error 0, and a spread of 4e300 squares to
    // infinity.
    const Case cases[] = {
        { "one value in the first column", { "1", "x" }, { "1", "2" }, "5",
            { "! All data are not enough to analysis",
                "Cancel hypothesis for 2-sample mean(2-sample t test)" } },
        { "no value in the second column", { "1", "2" }, { "", "y" }, "5",
            { "! All data are not enough to analysis",
                "Cancel hypothesis for 2-sample mean(2-sample t test)" } },
        { "two constant columns", { "4", "4" }, { "6", "6" }, "5",
            { "! Improper data for Hypothesis for 2-sample mean(2-sample t test)",
                "Cancel hypothesis for 2-sample mean(2-sample t test)" } },
        // The first column's variance lies beyond the largest double.
        { "a spread past 1e154", { "1e300", "5e300", "9e300" }, { "1", "2", "4" }, "5",
            { "! Improper data for Hypothesis for 2-sample mean(2-sample t test)",
                "Cancel hypothesis for 2-sample mean(2-sample t test)" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 3, 10);
        column(1, c.first);
        column(2, c.second);
        // A third column with a word in it lies inside the block but is not chosen, so it must not
        // affect the outcome.
        column(3, { "z" });
        select(1, 1, 3, 3);
        restartTranscript();
        selection("1", "2", QString::fromLatin1(c.level));
        click("mnuIndependent");
        // No start line is expected: the data are checked before this test announces itself.
        EXPECT_EQ(transcript(), c.expected);
        EXPECT_EQ(openReports(), 0);
        // The level stays in percent after a refusal.
        EXPECT_DOUBLE_EQ(main->state().DialogValue4, QString::fromLatin1(c.level).toDouble());
    }
    // A level of 0 no test can be decided at: refused in the column dialog, which stays open on its
    // choices; the test never starts.
    sheet().clearRange(1, 1, 3, 10);
    column(1, { "1", "2" });
    column(2, { "3", "5" });
    select(1, 1, 2, 2);
    restartTranscript();
    // The queued answer gives a level of 0. The transcript has the message and then the dialog's
    // own cancel line, with nothing from the test.
    selection("1", "2", QStringLiteral("0"));
    click("mnuIndependent");
    EXPECT_EQ(transcript(), (QStringList { "! Please, input valid numerical data", "Cancel selection of variables" }));
    EXPECT_EQ(openReports(), 0);
}

TEST_F(HypothesisView, PairedTTest)
{
    column(1, { "10", "12", "9", "", "11", "13" });
    column(2, { "9", "11", "9", "", "10", "11" });
    // A row of -1 stands for whole columns, taken here from column 2 back to column 1. The order
    // of the populations comes from the dialog and not from the direction of the drag.
    sheet().setSelection(2, -1, 1, -1);
    QString labels;
    // The fourth argument is the hypothesised difference. The pairs have mean difference 1 and
    // standard error 0.31622777, so t = (1 - 0.1) / 0.31622777 = 2.846050.
    selection("1", "2", {}, QStringLiteral("0.1"), nullptr, &labels);
    click("mnuHypoPaired");
    EXPECT_EQ(labels, QStringLiteral("Population1|Population2|Difference of means = |level"));
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Paired t test")));
    // mpmath: differences 1, 1, 0, 1, 2 against the single-precision 0.1 with 4 df.
    EXPECT_EQ(rows(*report()->DataView(), 1, 6),
        (QStringList { QString::fromUtf8("1. Hypothesis|H0|Difference of means(\u03BCD) = 0.1|Difference of "
                                         "means(\u03BCD) = 0.1|Difference of means(\u03BCD) = 0.1"),
            QString::fromUtf8("|H1|Difference of means(\u03BCD) ><0.1|Difference of means(\u03BCD) > "
                              "0.1|Difference of means(\u03BCD) < 0.1"),
            "2. Test statistics||t = 2.846050||", "3. Test result|p-value|0.046582|0.023291|0.976709",
            row({ "", "Result", Reject, Reject, Fail }), "|significance level|5%|5%|5%" }));
    EXPECT_EQ(transcript(),
        (QStringList { "Hypothesis for 2-sample mean(paired t test) is starting",
            "Hypothesis for 2-sample mean(paired t test) is completed" }));

    // The same block dragged from the bottom right up to the top left: the same pairs, the same test.
    select(2, 6, 1, 1);
    selection("1", "2", {}, QStringLiteral("0.1"));
    click("mnuHypoPaired");
    // The step confirms that the block was really read from the bottom upwards; the statistic and
    // the p-value below must not change with it.
    EXPECT_EQ(main->state().BlockRowStep, -1);
    EXPECT_EQ(report()->DataView()->text(3, 3), QStringLiteral("t = 2.846050"));
    EXPECT_EQ(report()->DataView()->text(3, 4), QStringLiteral("0.046582"));

    restartTranscript();
    // Column 2 is blank in row 8. The whole-column selection that follows is what reaches this
    // row: the six-row block used above would miss it.
    sheet().setText(1, 8, QStringLiteral("7")); // a value without its pair
    sheet().setSelection(1, -1, 2, -1);
    selection("1", "2");
    click("mnuHypoPaired");
    EXPECT_EQ(transcript(),
        (QStringList { "Hypothesis for 2-sample mean(paired t test) is starting",
            "! Improper data for Hypothesis for 2-sample mean(paired t test)",
            "Cancel hypothesis for 2-sample mean(paired t test)" }));
    // The two reports come from the two completed runs above; the refused run adds none.
    EXPECT_EQ(openReports(), 2);
}

TEST_F(HypothesisView, TwoVarianceTest)
{
    column(3, { "1", "2", "3", "4", "5" });
    column(5, { "2", "4", "6", "8", "" });
    // The block spans columns 3 to 5 with an empty column 4 between the data, and the dialog
    // offers that one as well.
    select(3, 1, 5, 5);
    QStringList offered;
    selection("3", "5", {}, {}, &offered);
    // F is the first variance over the second as chosen, here 0.375 and not its inverse 2.667. The
    // lower tail 0.183503 is the smaller one and is doubled for the two-sided p-value.
    click("mnuVarDiffHypoth");
    EXPECT_EQ(offered, (QStringList { "3", "4", "5" }));
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Hypothesis test for 2-sample variance")));
    // mpmath: F = 2.5 / (20/3) with (4, 3) df.
    EXPECT_EQ(rows(*report()->DataView(), 1, 6),
        (QStringList { "1. Hypothesis|H0|sigma^2_3= sigma^2_5|sigma^2_3= sigma^2_5|sigma^2_3= sigma^2_5",
            "|H1|sigma^2_3>< sigma^2_5|sigma^2_3> sigma^2_5|sigma^2_3< sigma^2_5",
            "2. Test statistics||F = 0.375000||", "3. Test result|p-value|0.367007|0.816497|0.183503",
            row({ "", "Reault", Fail, Fail, Fail }), "|significance level|5%|5%|5%" }));
    EXPECT_EQ(transcript(),
        (QStringList { "Hypothesis test for 2-sample variance is starting",
            "Hypothesis test for 2-sample variance is completed" }));

    restartTranscript();
    // A constant second column has variance 0, which F would divide by. The refusal comes before
    // any start line.
    column(5, { "7", "7", "7", "7", "7" });
    select(3, 1, 5, 5);
    selection("3", "5");
    click("mnuVarDiffHypoth");
    EXPECT_EQ(transcript(),
        (QStringList {
            "! All data are not enough to analysis", "Cancel hypothesis test for 2-sample variance" }));
}

TEST_F(HypothesisView, ProportionTests)
{
    // The order is hypothesised proportion, size, count, level. The standard error comes from the
    // hypothesised value: Z = (0.6 - 0.5) / sqrt(0.5 * 0.5 / 100) = 2.
    hypothProportion(QStringLiteral("0.5"), QStringLiteral("100"), QStringLiteral("60"), QStringLiteral("5"));
    click("mnuRatioHypoth");
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Hypothesis test for 1-sample proportion")));
    // Worked example: Z = 2 exactly.
    EXPECT_EQ(rows(*report()->DataView(), 1, 6),
        (QStringList { "1. Hypothesis|H0|p = 0.5|p = 0.5|p = 0.5", "|H1|p >< 0.5|p > 0.5|p < 0.5",
            "2. Test statistics||Z = 2.000000||", "3. Test result|p-value|0.045500|0.022750|0.977250",
            row({ "", "Result", Reject, Reject, Fail }), "|significance level|5%|5%|5%" }));
    // Worked example: 30 of 200 against 0.1 at 1 %.
    hypothProportion(QStringLiteral("0.1"), QStringLiteral("200"), QStringLiteral("30"), QStringLiteral("1"));
    click("mnuRatioHypoth");
    const grid::SheetModel& g = *report()->DataView();
    EXPECT_EQ(g.text(3, 3), QStringLiteral("Z = 2.357023"));
    EXPECT_EQ(row({ g.text(3, 4), g.text(4, 4) }), QStringLiteral("0.018422|0.009211"));
    // At 1 % the two verdicts part: the two-sided 0.018422 is above 0.01, the one-sided 0.009211
    // below it.
    EXPECT_EQ(row({ g.text(3, 5), g.text(4, 5) }), row({ Fail, Reject }));
    // A sample size with a fraction is used as typed: 5 of 12.6 against 0.2 (mpmath, 40 digits, in
    // proportion_reference.py).
    hypothProportion(QStringLiteral("0.2"), QStringLiteral("12.6"), QStringLiteral("5"), QStringLiteral("5"));
    // Z = (0.39682540 - 0.2) / sqrt(0.2 * 0.8 / 12.6) = 1.746652; a size rounded to 13 would give
    // another proportion and another Z.
    click("mnuRatioHypoth");
    EXPECT_EQ(rows(*report()->DataView(), 3, 5),
        (QStringList { "2. Test statistics||Z = 1.746652||", "3. Test result|p-value|0.080698|0.040349|0.959651",
            row({ "", "Result", Fail, Reject, Fail }) }));

    // What the test cannot be decided on is refused in the dialog, before the test starts.
    const int reports = openReports();
    // A hypothesised proportion of 0 or 1 makes the standard error sqrt(p (1 - p) / n) zero, a
    // size of 0 leaves no proportion, and a level of 100 % decides nothing. Each list changes one
    // of these and keeps the rest usable.
    for (const QStringList& in : { QStringList { "0", "10", "1", "5" }, QStringList { "1", "10", "1", "5" },
             QStringList { "0.5", "0", "0", "5" }, QStringList { "0.5", "10", "1", "100" } }) {
        SCOPED_TRACE(in.join(u' ').toStdString());
        restartTranscript();
        hypothProportion(in[0], in[1], in[2], in[3]);
        click("mnuRatioHypoth");
        EXPECT_EQ(transcript(), (QStringList { "! Please, input valid numerical data", "Cancel selection of variables" }));
        // The count was taken after the three completed runs, so it shows that the refused entries
        // open no further window.
        EXPECT_EQ(openReports(), reports);
    }
}

TEST_F(HypothesisView, TwoProportionTests)
{
    // The list holds size, count, size, count; then come the level and the hypothesised
    // difference. The standard error uses the joint proportion 30 / 200 = 0.15: sqrt(0.15 * 0.85 *
    // (1/100 + 1/100)) = 0.0504975, and 0.1 / 0.0504975 = 1.980295.
    twoHypothProportion({ "100", "20", "100", "10" }, QStringLiteral("5"), QStringLiteral("0"));
    click("mnuRatioDiffHypoth");
    ASSERT_NO_FATAL_FAILURE(expectGridOnlyWindow(QStringLiteral("Hypothesis test for 2-sample proportion")));
    // Worked example.
    EXPECT_EQ(rows(*report()->DataView(), 1, 6),
        (QStringList {
            "1. Hypothesis|H0|Proportion differnce = 0|Proportion differnce = 0|Proportion differnce = 0",
            "|H1|Proportion differnce >< 0|Proportion differnce > 0|Proportion differnce < 0",
            "2. Test statistics||Z = 1.980295||", "3. Test result|p-value|0.047670|0.023835|0.976165",
            row({ "", "Result", Reject, Reject, Fail }), "|significance level|5%|5%|5%" }));
    // The joint proportion stays in use for a difference other than 0: Z = (0.1 - 0.05) /
    // 0.0504975 = 0.990148.
    twoHypothProportion({ "100", "20", "100", "10" }, QStringLiteral("5"), QStringLiteral("0.05"));
    click("mnuRatioDiffHypoth");
    EXPECT_EQ(report()->DataView()->text(3, 1), QStringLiteral("Proportion differnce = 0.05"));
    EXPECT_EQ(report()->DataView()->text(3, 3), QStringLiteral("Z = 0.990148"));
    EXPECT_EQ(report()->DataView()->text(3, 4), QStringLiteral("0.322102"));
    // 5 of 50 against 15 of 60 at 10 %, with the exact 1/50 + 1/60 (mpmath).
    twoHypothProportion({ "50", "5", "60", "15" }, QStringLiteral("10"), {});
    // An empty difference counts as 0: with the joint proportion 20 / 110, Z = (0.1 - 0.25) /
    // 0.0738549 = -2.031010.
    click("mnuRatioDiffHypoth");
    const grid::SheetModel& g = *report()->DataView();
    EXPECT_EQ(g.text(3, 3), QStringLiteral("Z = -2.031010"));
    EXPECT_EQ(
        row({ g.text(3, 4), g.text(4, 4), g.text(5, 4) }), QStringLiteral("0.042254|0.978873|0.021127"));
    EXPECT_EQ(row({ g.text(3, 5), g.text(4, 5), g.text(5, 5) }), row({ Reject, Fail, Reject }));
    // 5 of 12.6 against 2 of 20, the fractional size as typed (proportion_reference.py).
    twoHypothProportion({ "12.6", "5", "20", "2" }, QStringLiteral("5"), QStringLiteral("0"));
    // The fractional size enters twice, in 5 / 12.6 and in the joint proportion 7 / 32.6, so
    // rounding it would move both parts of Z.
    click("mnuRatioDiffHypoth");
    EXPECT_EQ(rows(*report()->DataView(), 3, 5),
        (QStringList { "2. Test statistics||Z = 2.009746||", "3. Test result|p-value|0.044458|0.022229|0.977771",
            row({ "", "Result", Reject, Reject, Fail }) }));

    // No nonconforming item at all: refused in the dialog, before the test starts.
    restartTranscript();
    const int reports = openReports();
    // With no item in either sample the joint proportion is 0 and so is the standard error. The
    // message differs from the one for entries that are not usable numbers.
    twoHypothProportion({ "20", "0", "30", "0" }, QStringLiteral("5"), QStringLiteral("0"));
    click("mnuRatioDiffHypoth");
    EXPECT_EQ(transcript(), (QStringList { "! Improper input value for analysis", "Cancel selection of variables" }));
    EXPECT_EQ(openReports(), reports);
}
