// One-way analysis of variance from its tool through the two-column dialog to the result window.
#include "AnovaFixture.h"
#include "ChartPixels.h"

#include "anova/AnovaProcedures.h"
#include "platform/grid/SheetView.h"

using namespace anovatest;

class OnewayAnova : public AnovaFixture {
protected:
    // Codes 7, 3 and 12 in mixed order with 4, 4 and 5 rows: values in the thousandths, as a length
    // measured around 74 mm.
    void fillLengths(int row = 1)
    {
        fill({ { "7", "74.012" }, { "3", "74.002" }, { "12", "73.995" }, { "3", "74.006" }, { "7", "74.010" },
                 { "12", "73.998" }, { "3", "73.999" }, { "7", "74.015" }, { "12", "74.001" },
                 { "3", "74.004" }, { "7", "74.009" }, { "12", "73.992" }, { "12", "73.997" } },
            1, row);
    }
};

namespace {

const QString OnewayCompleted = QStringLiteral("One-way ANOVA is completed");
const QString OnewayCancel = QStringLiteral("Cancel one-way ANOVA");
const QString OnewayImproper = QStringLiteral("Improper data for one-way ANOVA");

} // namespace

TEST_F(OnewayAnova, UnequalSizesAndScatteredCodesAgainstAnIndependentAnova)
{
    fillLengths();
    QStringList dialog;
    select(1, 1, 2, 13);
    chooseTwo(0, 1, &dialog);
    click("mnuOneway");

    EXPECT_EQ(runner.shown, QStringList { "Selection" });
    EXPECT_EQ(dialog, (QStringList { "Input Factor", "Response Factor", "1", "2" }));
    EXPECT_EQ(transcript(), QStringList { OnewayCompleted });
    analysis::DataChart* w = current();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->caption(), QStringLiteral("One-way ANOVA"));
    EXPECT_EQ(w->tag(), QStringLiteral("2"));
    EXPECT_EQ(w->DataChartTab()->currentIndex(), 0);

    // Expected numbers: tests/anova/anova_reference.py (exact fractions of the typed decimals, mpmath F
    // and t distributions), case O1; the same table as R's aov(y ~ factor(code)). t is Student's 95 %
    // point for the 10 error degrees of freedom.
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(g.maxCols(), 6);
    EXPECT_EQ(g.maxRows(), 18);
    EXPECT_EQ(gridRows(g, 1, 18),
        (QStringList {
            "1. ANOVA Table|||||",
            "Source|Sum of squares(SS)|DF|Mean square(MS)|F0|p-value",
            "Factor|0.000494|2|0.000247|26.571978|" + g.text(6, 3),
            "Error|0.000093|10|0.000009||",
            "Total|0.000587|12|||",
            "Test result :|(significance level 5%)|Reject H0|||",
            "|(significance level 1%)|Reject H0|||",
            "2. A 95% CI on the treatment mean|||||",
            "Level|Lower confidence limit|Mean|Upper confidence limit|Replicates|",
            "3|73.999353|74.00275|74.006147|4|",
            "7|74.008103|74.0115|74.014897|4|",
            "12|73.993562|73.9966|73.999638|5|",
            "Total|||||",
            "3. A 95% CI on the difference in two treatment means|||||",
            "Level|Lower confidence limit|Mean|Upper confidence limit||",
            "(3 - 7)|-0.013553|-0.0088|-0.003947||",
            "(3 - 12)|0.001593|0.0061|0.010707||",
            "(7 - 12)|0.010343|0.0149|0.019457||",
        }));
    // p = 1 - F(F0): its last shown decimal is at the edge of double precision.
    EXPECT_NEAR(g.value(6, 3), 0.0000996187395232444, 2e-15);
    // The difference (3 - 12) is 0.00615 in decimals, a tie at four decimals; the means as doubles
    // differ by 0.00614999999999 (python3: (74.002+74.006+73.999+74.004)/4 - (73.995+...+73.997)/5),
    // which the half-to-even rule on the double takes down to 0.0061.
    EXPECT_TRUE(g.rowHidden(13));
    for (int r = 1; r <= 18; ++r)
        EXPECT_EQ(g.rowHidden(r), r == 13) << r;
    EXPECT_TRUE(g.colHidden(0));
    EXPECT_TRUE(g.rowHidden(0));
    EXPECT_EQ(g.typeHAlign(1, 1), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(1, 3), grid::HAlign::Center);
    EXPECT_EQ(g.typeHAlign(2, 3), grid::HAlign::Right);
    EXPECT_EQ(g.typeHAlign(4, 2), grid::HAlign::Center);
    EXPECT_EQ(g.typeHAlign(3, 6), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(3, 7), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(1, 8), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(1, 14), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(2, 15), grid::HAlign::Center);
    EXPECT_EQ(g.typeHAlign(3, 9), grid::HAlign::Center);
    EXPECT_EQ(g.typeHAlign(2, 10), grid::HAlign::Right);
    EXPECT_EQ(g.fontSize(4, 17), 11);
    EXPECT_EQ(g.rowHeight(17), 14);
    // The layout's widths are the least a column gets: one too narrow for its longest text is widened
    // so nothing is cut off, and the section titles span the six columns.
    const double widths[] = { 15, 18, 18, 18, 18, 20 };
    const grid::SheetView& view = *w->dataViewWidget();
    const QString longest[] = { "Test result :", "(significance level 5%)", "Reject H0",
        "Upper confidence limit", "Replicates", "p-value" };
    for (int c = 1; c <= 6; ++c) {
        EXPECT_GE(g.colWidth(c), widths[c - 1]) << c;
        QFont font(g.style(c, 3).fontName);
        font.setPointSizeF(11);
        EXPECT_GE(view.columnWidth(c - 1), QFontMetrics(font).horizontalAdvance(longest[c - 1])) << c;
    }
    for (int r : { 1, 8, 14 })
        EXPECT_EQ(view.columnSpan(r - 1, 0), 6) << r;
    EXPECT_EQ(view.columnSpan(9 - 1, 0), 1);

    // The chart: the means over the level numbers (not the codes), each interval a high-low-open-close
    // item from the limits shown in the grid.
    const chart::ChartModel& m = w->DataChartView()->model();
    EXPECT_EQ(m.group(1).chartType(), chart::ChartType::Plot);
    EXPECT_EQ(m.group(2).chartType(), chart::ChartType::HiLoOpenClose);
    EXPECT_EQ(points(m, 1, 1), (QStringList { "1:74.00275", "2:74.0115", "3:73.9966" }));
    const QStringList lower { "1:73.999353", "2:74.008103", "3:73.993562" };
    const QStringList upper { "1:74.006147", "2:74.014897", "3:73.999638" };
    EXPECT_EQ(points(m, 2, 1), lower);
    EXPECT_EQ(points(m, 2, 4), lower);
    EXPECT_EQ(points(m, 2, 2), upper);
    EXPECT_EQ(points(m, 2, 3), upper);
    EXPECT_EQ(m.group(1).seriesLabels(), QStringList { "Factor A" });
    EXPECT_EQ(m.group(2).seriesLabels(), QStringList { "95% CI" });
    EXPECT_EQ(m.legend().text, QStringLiteral("Item"));
    EXPECT_EQ(m.legend().font.name, QStringLiteral("Arial"));
    EXPECT_EQ(m.legend().font.size, 10);
    EXPECT_EQ(m.axis(1).title, QStringLiteral("Factor Levels"));
    EXPECT_EQ(m.axis(2).title, QStringLiteral("Individual 95% CIs for Mean"));
    EXPECT_FALSE(m.axis(3).isShowing);
    EXPECT_TRUE(m.header().text.isEmpty());
    // Ranges by hand: the interval ends run from 73.993562 to 74.014897, and the automatic range adds a
    // twentieth of that span on each side (python3: 73.993562 - 0.021335 / 20 and so on); no bound lies
    // on a drawn value, so the widening steps leave it.
    EXPECT_EQ(range(m, 1), QStringLiteral("0.95..3.05"));
    EXPECT_EQ(range(m, 2), QStringLiteral("73.99249525..74.01596375"));
    EXPECT_EQ(range(m, 3), range(m, 2));
    // The means' line and symbols get colours from the program's generator, drawn after a restart.
    basic::ProgramRandom& random = basic::ProgramRandom::instance();
    random.restart();
    const int red = static_cast<int>(255 * random.next()), green = static_cast<int>(255 * random.next()),
              blue = static_cast<int>(255 * random.next());
    EXPECT_EQ(m.group(1).style(1).symbol.color, chart::rgb(red, green, blue));
    EXPECT_EQ(m.group(1).style(1).symbol.shape, chart::Shape::FilledCircle);
}

TEST_F(OnewayAnova, WorkedExampleAndBlockDrawnUpwards)
{
    fill({ { "1", "1" }, { "1", "2" }, { "1", "3" }, { "2", "4" }, { "2", "5" }, { "2", "6" }, { "3", "7" },
        { "3", "8" }, { "3", "9" } });
    // Drawn from the bottom row upwards: read upwards, the same report.
    runOneway(1, 9, 2, 1);
    ASSERT_NE(current(), nullptr);
    const grid::SheetModel& g = *current()->DataView();
    // Worked example: SS_A 54, SS_E 6, F0 27, p = (1 + 2F/6)^-3 = 0.001; t for 6 df is 2.446912 (case O0
    // of tests/anova/anova_reference.py).
    EXPECT_EQ(
        gridRows(g, 3, 5), (QStringList { "Factor|54|2|27|27|0.001", "Error|6|6|1||", "Total|60|8|||" }));
    EXPECT_EQ(gridRows(g, 10, 12),
        (QStringList { "1|0.587275|2|3.412725|3|", "2|3.587275|5|6.412725|3|", "3|6.587275|8|9.412725|3|" }));
    EXPECT_EQ(gridRows(g, 16, 18),
        (QStringList { "(1 - 2)|-4.997895|-3|-1.002105||", "(1 - 3)|-7.997895|-6|-4.002105||",
            "(2 - 3)|-4.997895|-3|-1.002105||" }));
}

TEST_F(OnewayAnova, DecisionsAtBothLevels)
{
    struct Case {
        std::vector<QStringList> rows;
        QString at5, at1;
    };
    // p by the F survival of tests/anova/anova_reference.py: 1 for equal means; 0.0213 for means 2 and 5
    // with error variance 1 (F0 = 13.5 on 1 and 4 df).
    const std::vector<Case> cases {
        { { { "1", "1" }, { "1", "3" }, { "2", "1" }, { "2", "3" } }, "Fail to reject H0",
            "Fail to  reject H0" },
        { { { "1", "1" }, { "1", "2" }, { "1", "3" }, { "2", "4" }, { "2", "5" }, { "2", "6" } }, "Reject H0",
            "Fail to reject H0" },
    };
    for (const Case& c : cases) {
        sheet().clearRange(1, 1, 2, 100);
        fillRows(c.rows);
        activateWorksheet();
        runOneway(1, 1, 2, static_cast<int>(c.rows.size()));
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(current()->DataView()->text(3, 6), c.at5);
        EXPECT_EQ(current()->DataView()->text(3, 7), c.at1);
    }
}

TEST_F(OnewayAnova, LargeOffsetKeepsTheSpread)
{
    // One-pass sums of squares lose these values' spread (a negative variance); two-pass sums keep it.
    // Expected: case O2 of tests/anova/anova_reference.py.
    fill({ { "1", "100000000.1" }, { "1", "100000000.2" }, { "1", "100000000.4" }, { "2", "100000000.3" },
        { "2", "100000000.5" }, { "2", "100000000.6" } });
    runOneway(1, 1, 2, 6);
    ASSERT_NE(current(), nullptr);
    const grid::SheetModel& g = *current()->DataView();
    EXPECT_EQ(gridRows(g, 3, 5).mid(0, 3),
        (QStringList { "Factor|0.081667|1|0.081667|3.5|" + g.text(6, 3), "Error|0.093333|4|0.023333||",
            "Total|0.175|5|||" }));
    // The typed decimals are stored as the nearest doubles, about 1E-8 off at this size: F0 and p move
    // by that much, below what the table shows.
    EXPECT_NEAR(g.value(6, 3), 0.134701935318967, 1e-8);
    EXPECT_EQ(gridRows(g, 10, 11),
        (QStringList { "1|99999999.988474|100000000.233333|100000000.478193|3|",
            "2|100000000.221807|100000000.466667|100000000.711526|3|" }));
}

TEST_F(OnewayAnova, SmallPValueIsTheUpperTailItself)
{
    // Three well-separated levels: p is the F distribution's upper tail, 1.6208836539876737e-8, shown to 15
    // decimals; 1 less the lower tail is 4.5e-17 off and shows 0.000000016208836. Expected: case O3 of
    // tests/anova/anova_reference.py.
    fill({ { "1", "10.012" }, { "1", "9.986" }, { "1", "9.958" }, { "1", "10.043" }, { "2", "10.86" },
        { "2", "11.158" }, { "2", "11.368" }, { "2", "11.449" }, { "3", "12.464" }, { "3", "12.657" },
        { "3", "12.717" }, { "3", "12.512" } });
    runOneway(1, 1, 2, 12);
    ASSERT_NE(current(), nullptr);
    const grid::SheetModel& g = *current()->DataView();
    EXPECT_EQ(gridRows(g, 3, 3), QStringList { "Factor|13.41211|2|6.706055|237.814147|0.000000016208837" });
}

TEST_F(OnewayAnova, Refusals)
{
    struct Case {
        const char* what;
        std::vector<QStringList> rows;
        QStringList transcript;
    };
    const QStringList data { "! " + OnewayImproper, OnewayCancel };
    const QStringList dataFinal { "- " + OnewayImproper };
    std::vector<QStringList> manyLevels;
    for (int i = 1; i <= 1001; ++i)
        manyLevels.push_back({
            QString::number(i),
            QString::number(i % 7),
        });
    manyLevels.push_back({ "1", "3" });
    const std::vector<Case> cases {
        { "factor text beside a response", { { "1", "1" }, { "A", "2" }, { "2", "3" } }, data },
        { "negative factor beside a response", { { "1", "1" }, { "-1", "2" }, { "2", "3" } },
            { "! Include improper input factor", OnewayCancel } },
        { "negative factor beside an empty cell: the one-cell test comes first",
            { { "1", "1" }, { "-1", "" }, { "2", "3" } }, data },
        { "negative factor text beside an empty cell",
            { { "1", "1" }, { "-2x", "" }, { "2", "3" }, { "2", "4" } },
            { "! Include improper input factor", OnewayCancel } },
        { "factor 0 beside a response",
            { { "1", "1" }, { "1", "2" }, { "0", "5" }, { "2", "3" }, { "2", "5" } }, data },
        { "accepted factor beside an empty response",
            { { "1", "1" }, { "1", "2" }, { "2", "" }, { "2", "3" }, { "2", "5" } }, data },
        { "the two row faults together leave equal counts",
            { { "1", "1" }, { "1", "2" }, { "2", "" }, { "0", "4" }, { "2", "3" }, { "2", "5" } }, data },
        { "one factor value", { { "1", "1" }, { "1", "2" }, { "1", "3" } }, data },
        { "no accepted row", { { "0", "5" }, { "0", "6" } }, data },
        { "all responses equal", { { "1", "4" }, { "1", "4" }, { "2", "4" } }, data },
        { "more than 1000 levels", manyLevels,
            { "! " + OnewayImproper + "\r\n\rThe factor has more than 1000 levels", OnewayCancel } },
        { "one observation per level", { { "1", "1" }, { "2", "2" }, { "3", "3" } }, dataFinal },
        { "codes 0.6 and 1.4 are one level", { { "0.6", "1" }, { "1.4", "2" }, { "0.6", "3" } }, dataFinal },
        { "no spread inside the levels", { { "1", "1.1" }, { "1", "1.1" }, { "2", "2.3" }, { "2", "2.3" } },
            dataFinal },
        { "squares beyond the number range",
            { { "1", "1E200" }, { "1", "-1E200" }, { "2", "3E200" }, { "2", "2" } }, data },
        { "code beyond 32 bits", { { "1", "1" }, { "1", "2" }, { "5E9", "3" }, { "5E9", "4" } }, data },
        // Two levels of 1E300, 1E300, 2E300: every squared deviation overflows, and so does the square of
        // the deviations' rounding sum, so each level's sum of squares is inf - inf, while the level means
        // and the grand mean agree exactly (python3 replaying the same compensated sums). It must not
        // pass for "no spread".
        { "sums of squares that are not numbers",
            { { "1", "1E300" }, { "1", "1E300" }, { "1", "2E300" }, { "2", "1E300" }, { "2", "1E300" },
                { "2", "2E300" } },
            data },
    };
    sheet().setMaxRows(2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 2, 2000);
        fillRows(c.rows);
        activateWorksheet();
        restartTranscript();
        runOneway(1, 1, 2, static_cast<int>(c.rows.size()));
        EXPECT_EQ(transcript(), c.transcript);
        EXPECT_EQ(current(), nullptr);
        EXPECT_EQ(openResultWindows(), 0);
    }
}

TEST_F(OnewayAnova, UnconfirmedSelectionOpensNothing)
{
    fill({ { "1", "1" }, { "1", "2" }, { "2", "3" }, { "2", "5" } });
    select(1, 1, 2, 4);
    anova::OnewayANOVA(*main, false);
    EXPECT_EQ(transcript(), QStringList { "! Please, select data" });
    EXPECT_EQ(openResultWindows(), 0);
}

TEST_F(OnewayAnova, LookAtTheIntervalChart)
{
    // Eight levels of a negative series around -3.2, 60 rows each, spread 0.05: a picture to look at.
    std::vector<QStringList> rows;
    unsigned state = 12345;
    for (int i = 1; i <= 480; ++i) {
        const int level = (i - 1) % 8 + 1;
        double noise = 0;
        for (int k = 0; k < 4; ++k) {
            state = state * 1103515245u + 12345u;
            noise += static_cast<double>((state >> 8) % 1000) / 1000.0 - 0.5;
        }
        const double v = -3.2 + 0.02 * ((level * 5) % 7 - 3) + 0.08 * noise;
        rows.push_back({ QString::number(level), QString::number(v, 'f', 4) });
    }
    fillRows(rows);
    runOneway(1, 1, 2, 480);
    ASSERT_NE(current(), nullptr);
    analysis::DataChart* w = current();
    EXPECT_EQ(w->DataView()->maxRows(), 8 + 12 + 8 * 7 / 2);
    EXPECT_EQ(w->DataView()->text(1, 8 + 12 + 28), QStringLiteral("(7 - 8)"));

    // The highest and the lowest interval end: their caps drawn whole, some pixels inside the plot.
    w->resize(900, 600);
    w->DataChartTab()->setCurrentIndex(0);
    chart::ChartView& view = *w->DataChartView();
    const chart::ChartGroup& bars = view.model().group(2);
    int highest = 1, lowest = 1;
    for (int i = 2; i <= 8; ++i) {
        highest = bars.y(2, i) > bars.y(2, highest) ? i : highest;
        lowest = bars.y(1, i) < bars.y(1, lowest) ? i : lowest;
    }
    const QImage image = chartpixels::picture(view);
    const QColor colour = chart::toQColor(bars.style(1).line.color);
    const int tick = std::max(1, bars.style(1).symbol.size) / 2;
    const chartpixels::EndCap top
        = chartpixels::endCap(view, image, highest, bars.y(2, highest), true, tick + 1, colour);
    const chartpixels::EndCap bottom
        = chartpixels::endCap(view, image, lowest, bars.y(1, lowest), false, tick + 1, colour);
    EXPECT_GE(top.inset, 4);
    EXPECT_GE(bottom.inset, 4);
    EXPECT_GE(top.columns, tick);
    EXPECT_GE(bottom.columns, tick);

    const QByteArray dir = qgetenv("ORVEX_SHOTS");
    if (!dir.isEmpty()) {
        w->resize(900, 600);
        w->DataChartView()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/oneway_chart.png"));
        w->DataChartTab()->setCurrentIndex(1);
        w->dataViewWidget()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/oneway_grid.png"));
    }
}
