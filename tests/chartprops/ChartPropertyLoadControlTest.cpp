// The property dialog opened on the upper and lower charts of control-chart windows built by their tools.
#include "ChartPropertyLoadFixture.h"

#include "analysis/ControlOptionDialogs.h"
#include "chartprops/ChartPropertyFormTables.h"

#include <QLabel>
#include <QLineEdit>

using namespace chartprops;
using namespace chartprops::testing;

// Checks how the property dialog loads the two charts of a control-chart window. Builders fill the
// worksheet, select cells, queue the answers to the tool's dialogs and click the tool; each
// returns the current control form. The tests then change styles directly in the chart model,
// right-click the upper or lower chart and inspect the form inside the openProperties callback.
// Answers must be queued before the click, because the window is expected to be ready as soon as
// the click returns.
class ChartPropertyLoadControl : public ChartPropertyLoadFixture {
public:
    // Five samples of three readings, one sample per row. The selection is given as first column,
    // first row, last column, last row, so 1, 1, 3, 5 covers the whole block.
    analysis::ControlForm* buildXbarR()
    {
        fill({ { "74.002", "74.011", "73.995" }, { "74.008", "73.992", "74.004" }, { "73.998", "74.006", "74.001" },
               { "74.012", "73.989", "74.003" }, { "74.000", "74.010", "73.994" } });
        select(1, 1, 3, 5);
        estimatedLimits();
        orderLabels();
        click("mnuBarX-R");
        return current();
    }
    // Serves the tools that need two columns; the tests pass mnuP and mnuU. In every row the
    // second value is smaller than the first, 12 against 120 at the most extreme ratio.
    analysis::ControlForm* buildAttribute(const char* tool)
    {
        fill({ { "50", "4" }, { "100", "6" }, { "80", "3" }, { "120", "12" }, { "60", "2" } });
        select(1, 1, 2, 5);
        chooseColumns("1", "2");
        orderLabels();
        click(tool);
        return current();
    }
    analysis::ControlForm* buildNp()
    {
        fill({ { "3" }, { "5" }, { "2" }, { "4" }, { "6" } });
        select(1, 1, 1, 5);
        // The limits dialog is accepted just as it opens, with no field changed.
        runner.expect(analysis::ControlLimit::FormName,
                      [](QDialog* d) { static_cast<analysis::ControlLimit*>(d)->Okay->click(); });
        orderLabels();
        // This tool asks through one more dialog, which gets 50 before it is confirmed; the five
        // worksheet values, 2 to 6, all lie below that.
        runner.expect(analysis::PnSubForm::FormName, [](QDialog* d) {
            auto* p = static_cast<analysis::PnSubForm*>(d);
            p->Pntxt->setText(QStringLiteral("50"));
            p->PnOk->click();
        });
        click("mnuPn");
        return current();
    }
    analysis::ControlForm* buildCusum()
    {
        fill({ { "74.01" }, { "74.02" }, { "73.99" }, { "73.97" }, { "74.0" } });
        select(1, 1, 1, 5);
        orderLabels();
        // The target of 74 lies inside the data, which runs from 73.97 to 74.02. Sigma is typed in
        // as 0.01 after inputopt is clicked, so this builder depends on no estimate from the five
        // values.
        runner.expect(analysis::OptionForm::FormName, [](QDialog* d) {
            auto* f = static_cast<analysis::OptionForm*>(d);
            f->Targettxt->setText(QStringLiteral("74"));
            f->inputopt->click();
            f->sigmatxt->setText(QStringLiteral("0.01"));
            f->Ktxt->setText(QStringLiteral("0.5"));
            f->Htxt->setText(QStringLiteral("4"));
            f->OptionOk->click();
        });
        click("mnuCUSUM");
        return current();
    }

    // Distinct looks for the series the dialog reads, so each control can only have come from its own.
    static void restyle(chart::ChartModel& m)
    {
        // The dialog's line controls take their looks from these series of group 1: index 0 from
        // series 4, the statistic, index 1 from series 1, index 2 from series 3 and index 3 from
        // series 10.
        chart::ChartGroup& g = m.group(1);
        g.style(4).symbol = { chart::Shape::InvertedTriangle, 7, chart::rgb(10, 20, 30) };
        g.style(4).line = { chart::LinePattern::ShortDash, 3, chart::rgb(1, 2, 3) };
        g.style(1).line = { chart::LinePattern::Dot, 2, chart::rgb(200, 0, 10) };
        g.style(2).line = { chart::LinePattern::LongDash, 5, chart::rgb(9, 9, 9) }; // LCL: never shown
        g.style(3).line = { chart::LinePattern::LongShortLongDash, 4, chart::rgb(0, 128, 0) };
        // Shares its pattern with series 2, so width 6 and its own colour are what show that index
        // 3 was loaded from here and not from the LCL.
        g.style(10).line = { chart::LinePattern::LongDash, 6, chart::rgb(50, 60, 70) };
    }
};

// The upper chart of an xbar-R window: statistic, UCL, centre and 2-sigma lines, axes, plot area and
// titles, and the chart itself left exactly as it was.
TEST_F(ChartPropertyLoadControl, XbarRUpperChartLoadsEveryPage)
{
    analysis::ControlForm* w = buildXbarR();
    ASSERT_NE(w, nullptr);
    chart::ChartModel& m = w->ChartOne()->model();
    restyle(m);
    m.axis(1).line = { chart::LinePattern::Dot, 2, chart::rgb(1, 1, 1) };
    m.axis(1).gridStyle = { chart::LinePattern::Solid, 1, chart::rgb(2, 2, 2) };
    // After name and size the flags are bold, italic, underline and strikethrough; this font is
    // bold and underlined.
    m.axis(1).font = { QStringLiteral("Arial"), 10, true, false, true, false };
    m.axis(1).title = QStringLiteral("Sample");
    m.axis(2).line = { chart::LinePattern::Solid, 3, chart::rgb(3, 3, 3) };
    m.axis(2).gridStyle = { chart::LinePattern::None, 1, chart::rgb(4, 4, 4) };
    m.axis(2).font = { QStringLiteral("Courier"), 8.25, false, true, true, true };
    m.axis(2).title = QStringLiteral("xbar");
    m.setBound(2, chart::ChartModel::Bound::Max, 74.03);
    // A negative minimum, so the test also covers the sign in the bound's text box.
    m.setBound(2, chart::ChartModel::Bound::Min, -73.5);
    m.chartArea().plotBackground = chart::rgb(11, 12, 13);
    m.chartArea().background = chart::rgb(21, 22, 23);
    m.frame().background = chart::rgb(31, 32, 33);
    m.header().text = QStringLiteral("Line 3");
    m.header().font = { QStringLiteral("Arial"), 12, true, false, false, false };
    m.footer().text = QString();
    m.footer().font = { QStringLiteral("Arial"), 9, false, false, false, false };
    // Taken after the last change to the model, so any difference found at the end comes from
    // opening the dialog.
    const QByteArray before = m.save();

    rightClick(w->ChartOne());
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_EQ(f.EditedChart, w->ChartOne());
        EXPECT_EQ(f.ChartKind, "mnuBarX-R");
        EXPECT_EQ(shownPages(f.ChartTab), (QList<int> { 0, 1, 2, 3, 4 }));
        EXPECT_EQ(shownPages(f.InTab1), (QList<int> { 0, 1 }));
        EXPECT_EQ(f.InTab1->currentIndex(), 0);
        EXPECT_EQ(shownPages(f.C1Tab1), (QList<int> { 0, 1, 2 }));
        EXPECT_EQ(entries(f.Seriescount), QStringList { "1" });
        EXPECT_EQ(chosen(f.Seriescount), "1");
        EXPECT_EQ(entries(f.SeriesLinecount), QStringList { "1" });

        EXPECT_EQ(selectedKey(f.ComboShape[0]), "Invertri");
        EXPECT_EQ(f.ComboShape[0]->currentIndex(), 8); // position 9 from the top
        EXPECT_EQ(f.SymbolSize[0]->currentText(), "7");
        EXPECT_EQ(f.BColor[0]->color(), chart::rgb(10, 20, 30));
        // The preview draws a single series, so the chart's series 4 appears there as series 1 of
        // group 1.
        EXPECT_EQ(f.SymBol->model().group(1).style(1).symbol, m.group(1).style(4).symbol);

        struct Line {
            int index;
            const char* key;
            const char* width;
            quint32 color;
        };
        // Each row pairs a control index with the look restyle gave its series: index 2, for
        // example, shows series 3 with width 4 and green 128. No row has width 5, the width of the
        // LCL.
        for (const Line& l : { Line { 0, "Shortdash", "3", chart::rgb(1, 2, 3) },
                               Line { 1, "Dot", "2", chart::rgb(200, 0, 10) },
                               Line { 2, "Lsldash", "4", chart::rgb(0, 128, 0) },
                               Line { 3, "Longdash", "6", chart::rgb(50, 60, 70) } }) {
            SCOPED_TRACE(l.index);
            EXPECT_EQ(selectedKey(f.ComboLine[l.index]), l.key);
            EXPECT_EQ(f.LineSize[l.index]->currentText(), l.width);
            EXPECT_EQ(f.LineBackColor[l.index]->color(), l.color);
            EXPECT_EQ(f.SymbolLine[l.index]->model().group(1).style(1).line.color, l.color);
        }

        // Indexes 0 and 1 are the lines of the x and y axes, 2 and 3 their grids.
        EXPECT_EQ(selectedKey(f.AxisShape[0]), "Dot");
        EXPECT_EQ(f.AxisSize[0]->currentText(), "2");
        EXPECT_EQ(selectedKey(f.AxisShape[2]), "Solid");
        EXPECT_EQ(selectedKey(f.AxisShape[1]), "Solid");
        EXPECT_EQ(f.AxisSize[1]->currentText(), "3");
        EXPECT_EQ(f.AxisBackColor[1]->color(), chart::rgb(3, 3, 3));
        EXPECT_EQ(selectedKey(f.AxisShape[3]), "none");
        EXPECT_EQ(f.AxisBackColor[3]->color(), chart::rgb(4, 4, 4));
        // The text lists only the flags that are set, and puts Strike before Underline although
        // the font stores underline first.
        EXPECT_EQ(f.AxisFont[0]->text(), "Arial,10,Bold,Underline");
        EXPECT_EQ(f.AxisFont[1]->text(), "Courier,8.25,Italic,Strike,Underline");
        EXPECT_EQ(f.AxisFontSize[1], 8.25);
        EXPECT_EQ(f.AxisFontBold[1], false);
        EXPECT_EQ(f.AxisFontStrikethrough[1], true);
        EXPECT_EQ(f.AxisText->text(), "Sample");
        EXPECT_EQ(f.AxisYText->text(), "xbar");
        // The bound boxes are not in axis order: 0 and 2 hold the y maximum and minimum, 3 and 1
        // those of the x axis.
        EXPECT_EQ(f.AxisInterval[0]->text(), "74.03");
        EXPECT_EQ(f.AxisInterval[2]->text(), "-73.5");
        // Five samples on the x axis: its automatic bounds are the first and last sample.
        EXPECT_EQ(f.AxisInterval[3]->text(), QString::number(m.bound(1, chart::ChartModel::Bound::Max)));
        EXPECT_EQ(f.AxisInterval[1]->text(), QString::number(m.bound(1, chart::ChartModel::Bound::Min)));
        // The y bounds are set, not the chart's own: "Auto" is cleared and the boxes are open.
        EXPECT_FALSE(f.Autocheck->isChecked());
        EXPECT_TRUE(f.AxisInterval[0]->isEnabled());

        // The three swatches stand for plot area, chart area and frame, in that order.
        EXPECT_EQ(f.ChartColor1->color(), chart::rgb(11, 12, 13));
        EXPECT_EQ(f.ChartColor2->color(), chart::rgb(21, 22, 23));
        EXPECT_EQ(f.ChartColor3->color(), chart::rgb(31, 32, 33));
        EXPECT_EQ(f.ColorView->model().chartArea().plotBackground, chart::rgb(11, 12, 13));
        EXPECT_EQ(f.ColorView->model().frame().background, chart::rgb(31, 32, 33));
        EXPECT_EQ(f.ChartName->text(), "Line 3");
        EXPECT_EQ(f.ChartNametwo->text(), "");
        // Fonts 3 and 2 belong to the header and the footer, the reverse of the order in which
        // their texts are checked above.
        EXPECT_EQ(f.AxisFont[3]->text(), "Arial,12,Bold");
        EXPECT_EQ(f.AxisFont[2]->text(), "Arial,9");
        EXPECT_EQ(f.AxisFontName[3], "Arial");
    });
    EXPECT_EQ(m.save(), before); // opening only reads the chart
}

// Which control lines each chart of a window loads, and whether the 2 Sigma Line page is offered.
TEST_F(ChartPropertyLoadControl, SigmaLinesByChartKind)
{
    struct Case {
        const char* name;
        std::function<analysis::ControlForm*(ChartPropertyLoadControl&)> build;
        bool upper;
        bool sigmaPage;
        int sigmaGroup; // 0: line index 3 keeps the design state
        QStringList seriesEntries;
        const char* kind;
    };
    // The sigma page is offered exactly where a sigma group is given. Both xbar-R cases carry the
    // same kind, so the kind alone cannot decide it: the dialog also has to know which of the two
    // charts was clicked.
    const std::vector<Case> cases {
        { "xbar-R upper", [](auto& t) { return t.buildXbarR(); }, true, true, 1, { "1" }, "mnuBarX-R" },
        { "xbar-R lower", [](auto& t) { return t.buildXbarR(); }, false, false, 0, { "1" }, "mnuBarX-R" },
        { "p lower", [](auto& t) { return t.buildAttribute("mnuP"); }, false, true, 2, { "1" }, "mnuP" },
        { "u lower", [](auto& t) { return t.buildAttribute("mnuU"); }, false, true, 2, { "1" }, "mnuU" },
        { "np upper", [](auto& t) { return t.buildNp(); }, true, true, 1, { "1" }, "mnuPn" },
        { "CUSUM upper", [](auto& t) { return t.buildCusum(); }, true, false, 0, { "1", "2" }, "mnuCUSUM" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture state for each case, so no window, worksheet text or queued answer
        // carries over; the ASSERT below ends the whole test, not just its case.
        TearDown();
        SetUp();
        analysis::ControlForm* w = c.build(*this);
        ASSERT_NE(w, nullptr);
        chart::ChartView* view = c.upper ? w->ChartOne() : w->ChartTwo();
        chart::ChartModel& m = view->model();
        restyle(m);
        // Here the 2-sigma line is series 3 of group 2, which restyle does not touch. It gets the
        // same look as series 10 of group 1, so one set of expectations serves both sigma groups.
        if (c.sigmaGroup == 2)
            m.group(2).style(3).line = { chart::LinePattern::LongDash, 6, chart::rgb(50, 60, 70) };
        rightClick(view);
        openProperties([&](ChartPropertyForm& f) {
            EXPECT_EQ(f.EditedChart, view);
            EXPECT_EQ(f.ChartKind, c.kind);
            // Page 2 is the 2 Sigma Line page.
            EXPECT_EQ(f.C1Tab1->isTabVisible(2), c.sigmaPage);
            EXPECT_EQ(entries(f.Seriescount), c.seriesEntries);
            EXPECT_EQ(entries(f.SeriesLinecount), c.seriesEntries);
            EXPECT_EQ(chosen(f.Seriescount), "1");
            // Indexes 1 and 2 are expected for every kind, lower charts included, from series 1
            // and 3 of group 1.
            EXPECT_EQ(selectedKey(f.ComboLine[1]), "Dot");
            EXPECT_EQ(selectedKey(f.ComboLine[2]), "Lsldash");
            if (c.sigmaGroup != 0) {
                EXPECT_EQ(selectedKey(f.ComboLine[3]), "Longdash");
                EXPECT_EQ(f.LineSize[3]->currentText(), "6");
                EXPECT_EQ(f.LineBackColor[3]->color(), chart::rgb(50, 60, 70));
            } else {
                // The form's own state: nothing selected, width 1, red.
                EXPECT_EQ(selectedKey(f.ComboLine[3]), "");
                EXPECT_EQ(f.LineSize[3]->currentText(), "1");
                EXPECT_EQ(f.LineBackColor[3]->color(), chart::rgb(255, 0, 0));
            }
        });
    }
}

// A code that no picker row carries leaves the picker on its first selection; the preview, the size box
// and the swatch still follow the chart.
TEST_F(ChartPropertyLoadControl, UnknownCodesLeaveThePickers)
{
    analysis::ControlForm* w = buildXbarR();
    ASSERT_NE(w, nullptr);
    chart::ChartModel& m = w->ChartOne()->model();
    m.group(1).style(4).symbol = { chart::Shape::None, 4, chart::rgb(7, 7, 7) };
    // A raw 9 in place of a named pattern, to stand for a code the line picker has no row for.
    m.group(1).style(1).line = { 9, 2, chart::rgb(8, 8, 8) };
    rightClick(w->ChartOne());
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_EQ(selectedKey(f.ComboShape[0]), "Fillcircle");
        EXPECT_EQ(f.SymbolSize[0]->currentText(), "4");
        EXPECT_EQ(f.BColor[0]->color(), chart::rgb(7, 7, 7));
        EXPECT_EQ(f.SymBol->model().group(1).style(1).symbol.shape, chart::Shape::None);
        // Shortdash is the selection this picker starts with, so a failed lookup must neither
        // clear it nor move it.
        EXPECT_EQ(selectedKey(f.ComboLine[1]), "Shortdash");
        EXPECT_EQ(f.LineBackColor[1]->color(), chart::rgb(8, 8, 8));
    });
}
