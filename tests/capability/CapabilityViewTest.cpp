// The capability analysis from its menu tool through the real specification dialog to the window, headless.
#include "CapabilityViewFixture.h"

#include "CommaDecimalLocale.h"

#include "capability/CapabilityChart.h"
#include "capability/CapabilityStatistics.h"
#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/FormRegistry.h"

#include <QMouseEvent>

using namespace capability::testing;

namespace {

using B = chart::ChartModel::Bound;
using capability::CapabilityTexts::Cancel;
using capability::CapabilityTexts::Completed;
using capability::CapabilityTexts::Start;

// Thirty piston-ring diameters around 74.002, and 22 values around -12.4 (rounded normal draws).
const std::vector<double> Rings = { 74.010, 73.993, 74.006, 74.005, 73.995, 74.021, 74.011, 73.998, 73.992,
    74.006, 74.012, 73.997, 73.997, 74.013, 74.014, 74.002, 74.015, 74.015, 73.979, 74.011, 73.995, 74.006,
    74.022, 74.001, 74.030, 74.002, 74.017, 73.984, 73.987, 73.995 };
const std::vector<double> Negative = { -12.81, -12.80, -12.17, -13.20, -12.45, -13.19, -12.01, -12.33, -11.93,
    -12.58, -12.26, -12.50, -12.66, -12.35, -12.84, -12.52, -12.16, -12.38, -12.54, -11.63, -12.38, -12.61 };

const QStringList RingsSummary
    = { "N|30", "Mean|74.0043666667", "Variance|0.0001400333", "Standard deviation|0.0119355816" };
const QStringList NegativeSummary
    = { "N|22", "Mean|-12.4681818182", "Variance|0.1418251082", "Standard deviation|0.3810936499" };

struct CapabilityCase {
    const char* name;
    const std::vector<double>* values;
    int rowsPerColumn; // the values fill columns from A down, this many to a column
    Specification spec;
    QStringList rows; // after the four summary rows
    QString footer;
    QStringList labels; // "name:text@series,point"
    QStringList barMidpoints;
    std::vector<int> frequencies;
    double yMax;
    double xMin, xMax; // the x axis: data, curve and given limits with 1 % spare
};

// Expected texts from tests/capability/capability_expected.py (python3, standard library: statistics.stdev,
// math.erfc for the normal tails, c4 from math.lgamma; the class rule and the 1 % spare computed there).
const CapabilityCase Cases[] = {
    { "rings, both limits, individual values", &Rings, 30, { "two", "74.03", "73.97", "" },
        { "Cp|0.77700713", "Cpk|0.66390942", "Cpu|0.66390942", "Cpl|0.89010483", "Pp|0.83783098",
            "Ppk|0.71588002", "Ppu|0.71588002", "Ppl|0.95978193", "Nonconformity rate(ppm)|0 ppm",
            "Potential nonconformity rate(ppm)|17863.69 ppm", "Long-term sigma level|2.14764007",
            "Short-term sigma level|3.64764007" },
        "Cp : 0.777007   Cpk : 0.663909   Pp : 0.837831   Ppk : 0.71588",
        { "Label2:USL: 74.03@2,163", "Label1:LSL: 73.97@3,166", "Label3:Mean:74.0043666667@6,172" },
        { "73.97895", "73.98625", "73.99355", "74.00085", "74.00815", "74.01545", "74.02275", "74.03005" },
        { 1, 2, 7, 4, 7, 6, 2, 1 }, 7.007, 73.9556694937768, 74.0530638395565 },
    { "rings, both limits, subgroups of 5", &Rings, 30, { "two", "74.03", "73.97", "5" },
        { "Cp|0.79970002", "Cpk|0.68329924", "Cpu|0.68329924", "Cpl|0.9161008", "Pp|0.83783098",
            "Ppk|0.71588002", "Ppu|0.71588002", "Ppl|0.95978193", "Nonconformity rate(ppm)|0 ppm",
            "Potential nonconformity rate(ppm)|17863.69 ppm", "Long-term sigma level|2.14764007",
            "Short-term sigma level|3.64764007" },
        "Cp : 0.7997   Cpk : 0.683299   Pp : 0.837831   Ppk : 0.71588",
        { "Label2:USL: 74.03@2,163", "Label1:LSL: 73.97@3,166", "Label3:Mean:74.0043666667@6,172" },
        { "73.97895", "73.98625", "73.99355", "74.00085", "74.00815", "74.01545", "74.02275", "74.03005" },
        { 1, 2, 7, 4, 7, 6, 2, 1 }, 7.007, 73.9556694937768, 74.0530638395565 },
    // Three columns of ten: the subgroups of 4 run on across the columns and end with two values.
    { "rings, upper limit only, subgroups of 4", &Rings, 10, { "up", "74.02", "", "4" },
        { "Cp|*", "Cpu|0.41739977", "Cpk|0.41739977", "Pp|0.43660303", "Ppk|0.43660303",
            "Nonconformity rate(ppm)|100000 ppm", "Potential nonconformity rate(ppm)|95130.21 ppm",
            "Long-term sigma level|1.3098091", "Short-term sigma level|2.8098091" },
        "Cp : 0   Cpk : 0.4174   Pp : 0.436603   Ppk : 0.436603",
        { "Label2:USL: 74.02@2,163", "Label3:Mean:74.0043666667@6,172" },
        { "73.97895", "73.98625", "73.99355", "74.00085", "74.00815", "74.01545", "74.02275", "74.03005" },
        { 1, 2, 7, 4, 7, 6, 2, 1 }, 7.007, 73.9556694937768, 74.0530638395565 },
    { "rings, lower limit only, individual values", &Rings, 30, { "low", "", "73.99", "" },
        { "Cp|*", "Cpl|0.37210008", "Cpk|0.37210008", "Pp|0.40122795", "Ppk|0.40122795",
            "Nonconformity rate(ppm)|100000 ppm", "Potential nonconformity rate(ppm)|114355.9 ppm",
            "Long-term sigma level|1.20368384", "Short-term sigma level|2.70368384" },
        "Cp : 0   Cpk : 0.3721   Pp : 0.401228   Ppk : 0.401228",
        { "Label1:LSL: 73.99@3,166", "Label3:Mean:74.0043666667@6,172" },
        { "73.97895", "73.98625", "73.99355", "74.00085", "74.00815", "74.01545", "74.02275", "74.03005" },
        { 1, 2, 7, 4, 7, 6, 2, 1 }, 7.007, 73.9556694937768, 74.0530638395565 },
    // Seven subgroups of 3 and one value left over, which counts for nothing.
    { "negative series, both limits, subgroups of 3", &Negative, 22, { "two", "-11.5", "-13.5", "3" },
        { "Cp|0.98929968", "Cpk|0.95782196", "Cpu|0.95782196", "Cpl|1.02077739", "Pp|0.87467564",
            "Ppk|0.84684505", "Ppu|0.84684505", "Ppl|0.90250623", "Nonconformity rate(ppm)|0 ppm",
            "Potential nonconformity rate(ppm)|8923.56 ppm", "Long-term sigma level|2.54053516",
            "Short-term sigma level|4.04053516" },
        "Cp : 0.9893   Cpk : 0.957822   Pp : 0.874676   Ppk : 0.846845",
        { "Label2:USL: -11.5@2,163", "Label1:LSL: -13.5@3,166", "Label3:Mean:-12.4681818182@6,172" },
        { "-13.225", "-12.995", "-12.765", "-12.535", "-12.305", "-12.075", "-11.845", "-11.615" },
        { 2, 0, 4, 6, 5, 3, 1, 1 }, 6.006, -14.0230439098158, -10.9133197265478 },
    { "negative series, lower limit only, individual values", &Negative, 11, { "low", "", "-13", "" },
        { "Cp|*", "Cpl|0.41249866", "Cpk|0.41249866", "Pp|0.46516841", "Ppk|0.46516841",
            "Nonconformity rate(ppm)|90909.09 ppm", "Potential nonconformity rate(ppm)|81431.77 ppm",
            "Long-term sigma level|1.39550523", "Short-term sigma level|2.89550523" },
        "Cp : 0   Cpk : 0.412499   Pp : 0.465168   Ppk : 0.465168",
        { "Label1:LSL: -13@3,166", "Label3:Mean:-12.4681818182@6,172" },
        { "-13.225", "-12.995", "-12.765", "-12.535", "-12.305", "-12.075", "-11.845", "-11.615" },
        { 2, 0, 4, 6, 5, 3, 1, 1 }, 6.006, -14.0230439098158, -10.9133197265478 },
};

QStringList chartLabels(const chart::ChartModel& m)
{
    QStringList out;
    for (int k = 1; k <= m.labelCount(); ++k) {
        const chart::ChartLabel& l = m.label(k);
        EXPECT_EQ(l.group, 2);
        out << QStringLiteral("%1:%2@%3,%4").arg(l.name, l.text).arg(l.series).arg(l.point);
    }
    return out;
}

} // namespace

class CapabilityView : public CapabilityViewFixture {
protected:
    // Builds a window successfully, so that a later refusal has an older window to leave alone.
    void runRings(const Specification& spec)
    {
        fillColumns(Rings, 30);
        select(1, 1, 1, 30);
        specify(spec);
        click("mnuPCR");
    }
};

TEST_F(CapabilityView, ReportAndChartOfEachSpecification)
{
    for (const CapabilityCase& c : Cases) {
        SCOPED_TRACE(c.name);
        sheet().clearRange(1, 1, 10, 40);
        fillColumns(*c.values, c.rowsPerColumn);
        const int n = int(c.values->size());
        const int cols = (n + c.rowsPerColumn - 1) / c.rowsPerColumn;
        select(1, 1, cols, c.rowsPerColumn);
        restartTranscript();
        specify(c.spec);
        click("mnuPCR");

        EXPECT_TRUE(runner.unexpected.isEmpty());
        EXPECT_EQ(runner.shown, QStringList { "CpkForm" });
        EXPECT_FALSE(ui::FormRegistry::instance().isLoaded(main->sharedForm(analysis::CpkForm::FormName)));
        analysis::DataChart* w = current();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->caption(), QStringLiteral("Process capability analysis"));
        EXPECT_EQ(w->tag(), QStringLiteral("2"));
        EXPECT_EQ(w->DataChartTab()->currentIndex(), 0);
        EXPECT_TRUE(w->DataChartTab()->isTabEnabled(1));

        const grid::SheetModel& g = *w->DataView();
        const QStringList& summary = c.values == &Rings ? RingsSummary : NegativeSummary;
        EXPECT_EQ(g.maxCols(), 2);
        EXPECT_EQ(g.maxRows(), summary.size() + c.rows.size());
        EXPECT_EQ(gridRows(g, 1, g.maxRows()), summary + c.rows);

        const chart::ChartModel& m = w->DataChartView()->model();
        EXPECT_EQ(m.header().text, QStringLiteral("Process capability analysis"));
        EXPECT_EQ(m.footer().text, c.footer);
        EXPECT_EQ(chartLabels(m), c.labels);

        const chart::ChartGroup& bars = m.group(1);
        ASSERT_EQ(bars.numPoints(1), int(c.frequencies.size()));
        QStringList mids;
        for (int i = 1; i <= bars.numPoints(1); ++i) {
            EXPECT_EQ(bars.y(1, i), c.frequencies[std::size_t(i - 1)]) << i;
            mids << basic::numberText(bars.x(1, i));
        }
        EXPECT_EQ(mids, c.barMidpoints);
        QStringList valueLabels;
        for (const chart::ValueLabel& l : m.axis(1).valueLabels)
            valueLabels << l.text;
        EXPECT_EQ(valueLabels, c.barMidpoints);

        EXPECT_DOUBLE_EQ(m.bound(2, B::Max), c.yMax);
        EXPECT_EQ(m.bound(2, B::Min), 0);
        EXPECT_EQ(range(m, 3), range(m, 2));
        EXPECT_NEAR(m.bound(1, B::Min), c.xMin, 1e-9);
        EXPECT_NEAR(m.bound(1, B::Max), c.xMax, 1e-9);

        // Every data value has its mark at 0.5, in reading order.
        const chart::ChartGroup& o = m.group(2);
        EXPECT_EQ(o.numPoints(capability::CapabilitySeries::DataMarks), 170 + n);
        const QStringList marks = points(m, 2, capability::CapabilitySeries::DataMarks);
        ASSERT_EQ(marks.size(), n);
        EXPECT_EQ(marks.front(), QStringLiteral("%1:0.5").arg(c.values->front(), 0, 'g', 15));
        EXPECT_EQ(marks.back(), QStringLiteral("%1:0.5").arg(c.values->back(), 0, 'g', 15));

        // The curve: 161 points over mean +/- 4 sigma, its peak 0.7 x 0.39894228 / 0.4 of the y axis top.
        EXPECT_EQ(points(m, 2, capability::CapabilitySeries::Curve).size(), 161);
        EXPECT_DOUBLE_EQ(o.y(1, 81), 0.7 * (0.39894228 / 0.4) * c.yMax);
        EXPECT_DOUBLE_EQ(o.y(1, 1), o.y(1, 161));
        EXPECT_GT(o.x(1, 161), o.x(1, 1));

        // Limit lines stand only where a limit was given, over the whole height; the centre line only
        // between two limits.
        const bool upper = c.spec.side != QLatin1String("low");
        const bool lower = c.spec.side != QLatin1String("up");
        auto line = [&](double x, double at) {
            return QStringList { QStringLiteral("%1:0").arg(x, 0, 'g', 15),
                QStringLiteral("%1:%2").arg(x, 0, 'g', 15).arg(at * c.yMax, 0, 'g', 15),
                QStringLiteral("%1:%2").arg(x, 0, 'g', 15).arg(c.yMax, 0, 'g', 15) };
        };
        const double usl = c.spec.upper.toDouble(), lsl = c.spec.lower.toDouble();
        EXPECT_EQ(points(m, 2, 2), upper ? line(usl, 0.98) : QStringList {});
        EXPECT_EQ(points(m, 2, 3), lower ? line(lsl, 0.98) : QStringList {});
        EXPECT_EQ(points(m, 2, 4), upper && lower ? line((usl + lsl) / 2, 0.1) : QStringList {});
        // The mean mark stands at the mean rounded to 6 decimals (python3, decimal module, half to even).
        const QString mark = c.values == &Rings ? QStringLiteral("74.004367") : QStringLiteral("-12.468182");
        EXPECT_EQ(points(m, 2, 6), (QStringList { mark + QStringLiteral(":0"), mark + QStringLiteral(":1") }));
        EXPECT_EQ(o.y(6, 172), 1);

        EXPECT_EQ(transcript(), (QStringList { Start, Completed }));
        if (c.values == &Rings && c.spec.side == QLatin1String("two") && c.spec.subgroupSize.isEmpty())
            savePicture(w, QStringLiteral("capability-rings"));
        if (c.values == &Negative && c.spec.side == QLatin1String("two"))
            savePicture(w, QStringLiteral("capability-negative"));
        activateWorksheet();
    }
}

// On a German or French desktop the C library reads "74.010" as 74: the worksheet's numbers and the typed
// limits must still read with their point. Expected: the first case of the table above.
TEST_F(CapabilityView, SameReportUnderACommaDecimalLocale)
{
    CommaDecimalLocale comma;
    REQUIRE_COMMA_DECIMAL_LOCALE(comma);
    const CapabilityCase& c = Cases[0];
    fillColumns(Rings, 30);
    select(1, 1, 1, 30);
    restartTranscript();
    specify(c.spec);
    click("mnuPCR");
    analysis::DataChart* w = current();
    ASSERT_NE(w, nullptr);
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(gridRows(g, 1, g.maxRows()), RingsSummary + c.rows);
    EXPECT_EQ(w->DataChartView()->model().footer().text, c.footer);
    EXPECT_EQ(transcript(), (QStringList { Start, Completed }));
}

TEST_F(CapabilityView, ChartStructureAndGridFormat)
{
    runRings({ "two", "74.03", "73.97", "" });
    analysis::DataChart* w = current();
    ASSERT_NE(w, nullptr);
    const chart::ChartModel& m = w->DataChartView()->model();
    EXPECT_EQ(m.group(1).chartType(), chart::ChartType::Bar);
    EXPECT_EQ(m.group(1).numSeries(), 1);
    EXPECT_EQ(m.group(1).style(1).fill.color, chart::rgb(0, 255, 255));
    EXPECT_EQ(m.chartArea().barClusterWidth, 100);
    const chart::ChartGroup& o = m.group(2);
    EXPECT_EQ(o.chartType(), chart::ChartType::Plot);
    EXPECT_EQ(o.numSeries(), 6);
    EXPECT_EQ(o.numPoints(1), 200);
    EXPECT_EQ(o.numPoints(2), 171);
    EXPECT_EQ(o.numPoints(6), 172);
    for (int s : { 1, 2, 3, 4 }) {
        EXPECT_EQ(o.style(s).symbol.shape, chart::Shape::None) << s;
        EXPECT_EQ(o.style(s).line.color, chart::rgb(255, 0, 0)) << s;
    }
    EXPECT_EQ(o.style(4).line.pattern, chart::LinePattern::ShortDash);
    EXPECT_EQ(o.style(5).symbol.shape, chart::Shape::Circle);
    EXPECT_EQ(o.style(5).symbol.color, chart::rgb(0, 0, 255));
    EXPECT_EQ(o.style(5).symbol.size, 5);
    EXPECT_EQ(o.style(5).line.pattern, chart::LinePattern::None);
    EXPECT_EQ(o.style(6).line.pattern, chart::LinePattern::Solid);
    EXPECT_EQ(o.style(6).line.width, 2);
    EXPECT_EQ(o.style(6).line.color, chart::rgb(255, 0, 0));
    EXPECT_TRUE(m.axis(1).isShowing);
    EXPECT_FALSE(m.axis(3).isShowing);
    EXPECT_EQ(m.axis(1).font.size, 9);
    EXPECT_EQ(m.axis(1).annotationMethod, chart::Annotation::ValueLabels);
    EXPECT_EQ(m.header().font.size, 12);
    EXPECT_EQ(m.footer().font.size, 12);
    EXPECT_TRUE(m.chartArea().plotAreaBoxed);

    const grid::SheetModel& g = *w->DataView();
    EXPECT_TRUE(g.colHidden(0));
    EXPECT_TRUE(g.rowHidden(0));
    // Column 1 starts at 28 and widens to its longest label in 11-point type; the values fit 30.
    EXPECT_GT(g.colWidth(1), 28);
    EXPECT_EQ(g.colWidth(2), 30);
    for (int r = 1; r <= 16; ++r) {
        EXPECT_EQ(g.rowHeight(r), 15) << r;
        EXPECT_EQ(g.typeHAlign(2, r), grid::HAlign::Right) << r;
        EXPECT_EQ(g.typeHAlign(1, r), grid::HAlign::Left) << r;
        EXPECT_EQ(g.fontSize(1, r), 11) << r;
        EXPECT_EQ(g.fontSize(2, r), 11) << r;
    }
    const grid::SheetView& view = *w->dataViewWidget();
    QFont font(g.style(1, 14).fontName);
    font.setPointSizeF(11);
    EXPECT_GE(view.columnWidth(0), QFontMetrics(font).horizontalAdvance(g.text(1, 14)));
    EXPECT_GE(view.columnWidth(1), QFontMetrics(font).horizontalAdvance(g.text(2, 14)));
}

TEST_F(CapabilityView, RefusalsBeforeTheDialog)
{
    // An empty worksheet, then data without a selected block: a message, no log line, no dialog.
    click("mnuPCR");
    sheet().setText(1, 1, QStringLiteral("3"));
    sheet().setActiveCell(1, 1);
    click("mnuPCR");
    EXPECT_EQ(transcript(), (QStringList { "! Select data from worksheet", "! Please, select valid data" }));
    expectConfirmationLook();
    EXPECT_TRUE(runner.shown.isEmpty());
}

TEST_F(CapabilityView, RefusalsOfTheDataLeaveNoWindow)
{
    struct Case {
        const char* name;
        QStringList cells; // column A from row 1
        Specification spec;
        QStringList transcript;
    };
    const QString improper = capability::CapabilityTexts::Improper;
    const auto beyond = [](const char* lo, const char* hi) {
        return QStringLiteral("\r\n\rThis chart is not drawn: its x axis would run from %1 to %2, and a "
                              "chart's axis reaches no further than 1E+250 either side of 0.")
            .arg(QLatin1StringView(lo), QLatin1StringView(hi));
    };
    const Case cases[] = {
        { "text only", { "a", "b", "" }, { "two", "2", "1", "" },
            { Start, "! Please, Input valid data", Cancel } },
        { "one value among text", { "a", "5", "b" }, { "two", "6", "1", "" },
            { Start, "! All data are same", Cancel } },
        { "equal values", { "5", "5", "5" }, { "two", "6", "1", "" }, { Start, "! All data are same", Cancel } },
        { "two values", { "5", "6", "" }, { "two", "7", "1", "" },
            { Start, "! All data are not enough to analysis", Cancel } },
        { "equal beyond the tenth decimal", { "1.00000000001", "1.00000000002", "1.00000000003" },
            { "two", "2", "0", "" }, { Start, "! " + improper, Cancel } },
        // Refused while the dialog is open, which the user then cancels.
        { "fractional subgroup size", { "1", "2", "3", "4", "5", "6" }, { "two", "7", "0", "2.5" },
            { Start, "! Include improper subgroup size", "Cancel input specification" } },
        { "subgroups larger than the data", { "1", "2", "3", "4", "5", "6" }, { "up", "7", "", "7" },
            { Start, "! Include improper subgroup size", Cancel } },
        { "constant subgroups", { "1", "1", "1", "4", "4", "4" }, { "low", "", "0", "3" },
            { Start, "! " + improper, Cancel } },
        // Values whose spread no number holds, and which no chart's axis could span: the reason the charts
        // give in their place, for the range the histogram would need, the limits given included.
        { "values near 1E+300", { "1E300", "-1E300", "1E300" }, { "two", "2", "0", "" },
            { Start, "! " + improper + beyond("-1E+300", "1E+300"), Cancel } },
        { "a limit beyond values near 1E+300", { "1E300", "2E300", "3E300" }, { "two", "4E300", "1E300", "" },
            { Start, "! " + improper + beyond("1E+300", "4E+300"), Cancel } },
        { "a lower limit only, below them", { "1E300", "2E300", "3E300" }, { "low", "", "-5E300", "" },
            { Start, "! " + improper + beyond("-5E+300", "3E+300"), Cancel } },
        // Spread past the largest number, values an axis spans: nothing more to say.
        { "values near 1E+200", { "1E200", "-1E200", "1E200" }, { "two", "2", "0", "" },
            { Start, "! " + improper, Cancel } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet().clearRange(1, 1, 3, 20);
        for (int i = 0; i < c.cells.size(); ++i)
            if (!c.cells[i].isEmpty())
                sheet().setText(1, i + 1, c.cells[i]);
        sheet().setText(3, 20, QStringLiteral("x")); // the block stays inside the data
        select(1, 1, 1, int(c.cells.size()));
        restartTranscript();
        specify(c.spec);
        click("mnuPCR");
        EXPECT_EQ(transcript(), c.transcript);
        expectConfirmationLook();
        EXPECT_EQ(current(), nullptr);
        EXPECT_EQ(openResultWindows(), 0);
        EXPECT_FALSE(ui::FormRegistry::instance().isLoaded(main->sharedForm(analysis::CpkForm::FormName)));
    }
}

TEST_F(CapabilityView, BlockBelowTheDataAndACancelledDialog)
{
    fillColumns({ 1, 2, 3 }, 3);
    select(1, 10, 1, 12);
    specify({ "two", "4", "0", "" });
    click("mnuPCR");
    runner = ui::ScriptedDialogRunner {};
    select(1, 1, 1, 3);
    cancelSpecification();
    click("mnuPCR");
    EXPECT_EQ(transcript(),
        (QStringList { Start, "! Please, Input valid data", Cancel, Start, "Cancel input specification" }));
    EXPECT_EQ(openResultWindows(), 0);
}

TEST_F(CapabilityView, WholeColumnsAndAnUpwardBlockReadTheSameValues)
{
    fillColumns(Rings, 15);
    select(1, -1, 2, -1);
    specify({ "two", "74.03", "73.97", "" });
    click("mnuPCR");
    ASSERT_NE(current(), nullptr);
    const QStringList byColumns = gridRows(*current()->DataView(), 1, 4);
    EXPECT_EQ(byColumns, RingsSummary);
    // Drawn from the bottom right: read upwards from column B, so the moving ranges change, not the sums.
    activateWorksheet();
    select(2, 15, 1, 1);
    specify({ "two", "74.03", "73.97", "" });
    click("mnuPCR");
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(gridRows(*current()->DataView(), 1, 4), RingsSummary);
    EXPECT_EQ(openResultWindows(), 2);
}

TEST_F(CapabilityView, FiveHundredValuesInColumnsOfFifty)
{
    // 500 values 74.000 + 0.001 * ((37 i) mod 41 - 20) in ten columns: all of them counted in 20 classes.
    std::vector<double> values;
    for (int i = 0; i < 500; ++i)
        values.push_back(74.0 + 0.001 * ((37 * i) % 41 - 20));
    fillColumns(values, 50);
    select(1, 1, 10, 50);
    specify({ "two", "74.025", "73.975", "5" });
    click("mnuPCR");
    analysis::DataChart* w = current();
    ASSERT_NE(w, nullptr);
    const chart::ChartModel& m = w->DataChartView()->model();
    const chart::ChartGroup& bars = m.group(1);
    ASSERT_EQ(bars.numPoints(1), 20);
    double counted = 0;
    for (int i = 1; i <= 20; ++i)
        counted += bars.y(1, i);
    EXPECT_EQ(counted, 500);
    EXPECT_EQ(points(m, 2, capability::CapabilitySeries::DataMarks).size(), 500);
    // Every class has its label; the axis takes in both limits and the curve.
    EXPECT_EQ(m.axis(1).valueLabels.size(), 20u);
    EXPECT_LT(m.bound(1, B::Min), std::min(73.975, m.group(2).x(1, 1)));
    EXPECT_GT(m.bound(1, B::Max), std::max(74.025, m.group(2).x(1, 161)));
    EXPECT_EQ(transcript(), (QStringList { Start, Completed }));
    savePicture(w, QStringLiteral("capability-500"));
}

// A value on a class boundary is counted in the class that starts there, and one on the top boundary in the
// last class. The values' boundaries are doubles their texts read as (0.04 + 0.01 i and 0.03 + 0.02 i);
// the classes, midpoints and counts from the classes rule of tests/capability/capability_expected.py
// (BOUNDARY_FOUR, BOUNDARY_TEN).
TEST_F(CapabilityView, AValueOnAClassBoundaryIsCountedInTheClassThatStartsThere)
{
    const struct {
        const char* what;
        std::vector<double> values;
        QStringList midpoints;
        std::vector<int> frequencies;
    } cases[] = {
        { "every value on a boundary, the largest on the top one", { 0.05, 0.06, 0.07, 0.08 },
            { "0.045", "0.055", "0.065", "0.075" }, { 0, 1, 1, 2 } },
        { "six of ten on boundaries", { 0.04, 0.05, 0.06, 0.07, 0.07, 0.08, 0.11, 0.12, 0.13, 0.15 },
            { "0.04", "0.06", "0.08", "0.1", "0.12", "0.14" }, { 1, 2, 3, 0, 2, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 1, 20);
        fillColumns(c.values, 20);
        select(1, 1, 1, int(c.values.size()));
        restartTranscript();
        specify({ "two", "0.2", "0", "" });
        click("mnuPCR");
        analysis::DataChart* w = current();
        ASSERT_NE(w, nullptr);
        const chart::ChartGroup& bars = w->DataChartView()->model().group(1);
        QStringList midpoints;
        std::vector<int> frequencies;
        for (int i = 1; i <= bars.numPoints(1); ++i) {
            midpoints << basic::numberText(bars.x(1, i));
            frequencies.push_back(int(bars.y(1, i)));
        }
        EXPECT_EQ(midpoints, c.midpoints);
        EXPECT_EQ(frequencies, c.frequencies);
        EXPECT_EQ(transcript(), (QStringList { Start, Completed }));
        activateWorksheet();
    }
}

// A block of exactly n columns holds one subgroup per row, as the control charts read it; a block of
// another width runs its subgroups of n down the columns. Thirty rows of thousandths around 74.000 (the
// block_cell rule of tests/capability/capability_expected.py); Cp and Cpk from its block_cp, exact
// deviations: rows as subgroups 2.76802694 / 2.67514426, columns outer 2.35812907 / 2.27900074 for the
// five columns, 2.40711417 / 2.32754567 for the first four.
TEST_F(CapabilityView, SubgroupsOfABlockOfNColumnsAreItsRows)
{
    struct Case {
        int cols;
        const char* cp;
        const char* cpk;
    };
    const Case cases[] = { { 5, "2.76802694", "2.67514426" }, { 4, "2.40711417", "2.32754567" } };
    for (int r = 1; r <= 30; ++r)
        for (int c = 1; c <= 5; ++c)
            sheet().setText(c, r,
                QString::number((74000 + (r * 7 + c * 3) % 11 - 5 + 2 * (r % 4 - 1)) / 1000.0, 'g', 15));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cols);
        activateWorksheet();
        select(1, 1, k.cols, 30);
        specify({ "two", "74.03", "73.97", "5" });
        click("mnuPCR");
        ASSERT_NE(current(), nullptr);
        const QStringList rows = gridRows(*current()->DataView(), 5, 6);
        EXPECT_EQ(rows, (QStringList { QStringLiteral("Cp|") + k.cp, QStringLiteral("Cpk|") + k.cpk }));
    }
}

TEST_F(CapabilityView, HoverOverABarGivesItsFrequency)
{
    runRings({ "two", "74.03", "73.97", "" });
    analysis::DataChart* w = current();
    ASSERT_NE(w, nullptr);
    w->resize(800, 600);
    QApplication::processEvents();
    chart::ChartView* view = w->DataChartView();
    view->grab(); // lays the chart out
    const auto at = view->pixelOf(1, 1, 3); // the third class holds 7 rings
    ASSERT_TRUE(at.has_value());
    QWidget* plot = view->plotWidget();
    const QPointF local = plot->mapFrom(view, *at + QPointF(0, 20));
    QMouseEvent move(
        QEvent::MouseMove, local, plot->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    EXPECT_EQ(view->toolTip(), QStringLiteral("Frequency : 7"));
}

// Few values, each in a class of its own: the tallest bar is 1, so the top of the mean mark (1) is the top of
// the plot. The mean's label is drawn inside the plot, clear of the chart's title, at any window size.
TEST_F(CapabilityView, MeanLabelStaysClearOfTheTitle)
{
    fillColumns({ 73.99, 74.0, 74.01 }, 3);
    select(1, 1, 1, 3);
    specify({ "two", "74.03", "73.97", "" });
    click("mnuPCR");
    analysis::DataChart* w = current();
    ASSERT_NE(w, nullptr);
    chart::ChartView* view = w->DataChartView();
    EXPECT_DOUBLE_EQ(view->model().bound(2, B::Max), 1.001);
    for (const QSize size : { QSize(900, 640), QSize(500, 360), QSize(1400, 900) }) {
        w->resize(size);
        QApplication::processEvents();
        view->grab();
        const std::optional<QRectF> label = view->labelRect(QStringLiteral("Label3"));
        ASSERT_TRUE(label.has_value()) << size.width();
        EXPECT_FALSE(label->intersects(view->headerRect())) << size.width();
        // Beside the mark, not over its line.
        const std::optional<QPointF> top = view->pixelOf(2, 6, 172);
        ASSERT_TRUE(top.has_value());
        EXPECT_TRUE(label->left() > top->x() || label->right() < top->x()) << size.width();
    }
    savePicture(w, QStringLiteral("capability-three-values"));
}
