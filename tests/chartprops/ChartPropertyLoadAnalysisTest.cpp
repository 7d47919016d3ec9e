// The property dialog opened on the charts of the analyses: normality, regression, one-way and two-way
// analysis of variance, capability.
#include "AnalysisChartFixture.h"

#include "analysis/RunCpkNpDialogs.h"
#include "analysis/SelectionDialogs.h"
#include "analysis/TestDialogs.h"
#include "chartprops/ChartPropertyFormTables.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace chartprops;
using namespace chartprops::testing;

// Checks what the property dialog shows when it opens on the charts of the analysis windows. The
// first test builds one window per kind with the base fixture's builders, gives its styles looks
// that can be told apart, right-clicks the chart and compares the dialog's pages, lists and
// controls with the model. The second changes a window's caption and expects a form with nothing
// loaded. Styling has to follow the build and precede the saved copy that is compared at the end.
class ChartPropertyLoadAnalysis : public AnalysisChartFixture {
public:
    // Distinct looks: symbol size and colours carry group * 10 + series.
    static void restyle(chart::ChartModel& m)
    {
        // Group 2 style 5 gives k = 25: symbol size 25 % 18 + 2 = 9, line width 25 % 5 + 1 = 1,
        // and 25 in one colour channel. Widths repeat, 11 and 21 both giving 2, so the colour is
        // what identifies a style.
        for (int g = 1; g <= 2; ++g) {
            for (int s = 1; s <= 6; ++s) {
                chart::SeriesStyle& st = m.group(g).style(s);
                const int k = g * 10 + s;
                st.symbol = { chart::Shape::Star, k % 18 + 2, chart::rgb(k, 2, 2) };
                st.line = { chart::LinePattern::Dot, double(k % 5 + 1), chart::rgb(2, k, 2) };
                st.fill = { chart::FillPattern::Percent25, chart::rgb(2, 2, k) };
            }
        }
    }
};

TEST_F(ChartPropertyLoadAnalysis, AnalysisKindsLoadTheirSeries)
{
    struct Case {
        const char* name;
        std::function<analysis::DataChart*(ChartPropertyLoadAnalysis&)> build;
        const char* kind;
        QList<int> chartPages;
        QList<int> seriesPages;
        QStringList markerList;
        QStringList lineList;
        int marker; // group * 10 + series, 0: not loaded
        int line;
        int fill;
    };
    const std::vector<Case> cases {
        { "normality", [](auto& t) { return t.buildNormality(); }, "mnuNormalTest", { 0 }, { 0, 1 }, { "1" }, { "1" },
          11, 12, 0 },
        { "regression", [](auto& t) { return t.buildRegression(); }, "mnuSimpleReg", { 0, 2, 3, 4 }, { 0 }, { "1" },
          {}, 11, 0, 0 },
        { "one-way", [](auto& t) { return t.buildOneway(); }, "mnuOneway", { 0, 2, 3, 4 }, { 0, 1 }, { "1" },
          { "1", "2" }, 11, 11, 0 },
        { "two-way", [](auto& t) { return t.buildTwoway(); }, "mnuTwoway", { 0, 2, 3, 4, 5 }, { 0, 1 }, { "1", "2" },
          { "1", "2" }, 11, 11, 0 },
        { "capability", [](auto& t) { return t.buildCapability(); }, "mnuPCR", { 0, 2, 3, 4 }, { 0, 1, 2 }, { "1" },
          { "1" }, 25, 21, 11 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case tears that down before setting up
        // afresh; the last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        analysis::DataChart* w = c.build(*this);
        ASSERT_NE(w, nullptr);
        chart::ChartModel& m = w->DataChartView()->model();
        restyle(m);
        const QByteArray before = m.save();
        main->mdiArea()->setActiveSubWindow(w);
        rightClick(w->DataChartView());
        openProperties([&](ChartPropertyForm& f) {
            EXPECT_EQ(f.ChartKind, c.kind);
            EXPECT_EQ(f.EditedChart, w->DataChartView());
            EXPECT_EQ(shownPages(f.ChartTab), c.chartPages);
            EXPECT_EQ(shownPages(f.InTab1), c.seriesPages);
            EXPECT_EQ(f.InTab1->currentIndex(), 0);
            EXPECT_EQ(entries(f.Seriescount), c.markerList);
            EXPECT_EQ(entries(f.SeriesLinecount), c.lineList);
            if (c.marker) {
                const chart::SymbolStyle& sym = m.group(c.marker / 10).style(c.marker % 10).symbol;
                EXPECT_EQ(selectedKey(f.ComboShape[0]), "Star");
                EXPECT_EQ(f.SymbolSize[0]->currentText(), QString::number(sym.size));
                EXPECT_EQ(f.BColor[0]->color(), sym.color);
            }
            // Every line was restyled to Dot, so Shortdash in the else branch can only be the
            // untouched picker.
            if (c.line) {
                const chart::LineStyle& line = m.group(c.line / 10).style(c.line % 10).line;
                EXPECT_EQ(selectedKey(f.ComboLine[0]), "Dot");
                EXPECT_EQ(f.LineSize[0]->currentText(), QString::number(line.width));
                EXPECT_EQ(f.LineBackColor[0]->color(), line.color);
            } else {
                EXPECT_EQ(selectedKey(f.ComboLine[0]), "Shortdash"); // the first selection stays
            }
            // The expected blue is fixed at 11, so a nonzero fill in the table has to mean group 1
            // style 1.
            if (c.fill) {
                EXPECT_EQ(f.BarType->currentText(), "25%");
                EXPECT_EQ(f.BarBackcolor->color(), chart::rgb(2, 2, 11));
            }
        });
        EXPECT_EQ(m.save(), before);
    }
}

// A result window whose caption names no kind: default pages, nothing loaded, previews matched.
TEST_F(ChartPropertyLoadAnalysis, UnknownCaptionLoadsNothing)
{
    analysis::DataChart* w = buildOneway();
    ASSERT_NE(w, nullptr);
    // The window still comes from the one-way tool; only its caption changes, so the empty
    // ChartKind below shows that the kind is taken from the caption.
    w->setCaption(QStringLiteral("Gage R&R study"));
    // Gives the chart a title to load, so that an empty AxisText proves it was not read.
    w->DataChartView()->model().axis(1).title = QStringLiteral("Operator");
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_EQ(f.ChartKind, "");
        EXPECT_EQ(shownPages(f.ChartTab), (QList<int> { 0, 2, 3, 4 }));
        EXPECT_EQ(shownPages(f.InTab1), (QList<int> { 0, 1 }));
        EXPECT_TRUE(entries(f.Seriescount).isEmpty());
        EXPECT_EQ(f.AxisText->text(), "");
        const QColor page = f.Frame1->palette().color(QPalette::Window);
        EXPECT_EQ(f.SymBol->model().frame().background, chart::rgb(page.red(), page.green(), page.blue()));
    });
}
