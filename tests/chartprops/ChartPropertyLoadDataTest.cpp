// The property dialog opened on result windows built by the graph tools: pages, lists and series controls.
#include "ChartPropertyLoadFixture.h"

#include "ChartPixels.h"
#include "chartprops/ChartPropertyFormTables.h"
#include "platform/chart/ChartDrawing.h"
#include "project/ProjectFile.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace chartprops;
using namespace chartprops::testing;

// Checks the property dialog on result windows made by the graph tools, on a form opened with no
// chart clicked, and on a chart read from a project file. Builders fill the sheet, select cells,
// queue any dialog answers and click the tool. Tests then change the chart model, right-click the
// view and examine the form inside the openProperties callback. Several of them save the model
// before and after, since opening the dialog must not alter it.
class ChartPropertyLoadData : public ChartPropertyLoadFixture {
public:
    // Three points on a falling straight line, y = 8 - 2x. It writes only three rows, so a test
    // that built something longer before has to clear the sheet first.
    analysis::DataChart* buildScatter()
    {
        fill({ { "1", "6" }, { "2", "4" }, { "3", "2" } });
        select(1, 1, 2, 3);
        chooseColumns("1", "2");
        click("mnuDotplot");
        return chartWindow();
    }
    // One column, and no column choice is queued: the tool works from the selection alone. The
    // last value is negative and far from the other four.
    analysis::DataChart* buildHistogram()
    {
        fill({ { "74.002" }, { "74.011" }, { "73.995" }, { "74.004" }, { "-73.9" } });
        select(1, 1, 1, 5);
        click("mnuHistogram");
        return chartWindow();
    }
    // The counts 2, 5, 1 are entered out of order; from largest to smallest the rows would be B,
    // A, C.
    analysis::DataChart* buildPareto()
    {
        fill({ { "A", "2" }, { "B", "5" }, { "C", "1" } });
        select(1, 1, 2, 3);
        chooseColumns("1", "2");
        click("mnuPareto");
        return chartWindow();
    }
    // Two columns of four rows taken straight from the selection, with one negative value in the
    // second.
    analysis::DataChart* buildBoxPlot()
    {
        fill({ { "1", "4" }, { "2", "5" }, { "3", "-6" }, { "4", "7" } });
        select(1, 1, 2, 4);
        click("mnuBoxPlot");
        return chartWindow();
    }
    // Shared by the line graph, radar and bar chart, which differ only in the tool clicked. Column
    // 1 holds the names and columns 2 to 4 the values; the tests expect three entries in the
    // series lists.
    analysis::DataChart* buildSeries(const char* tool)
    {
        fill({ { "Size", "3", "-1", "2" }, { "Weight", "1", "2", "5" }, { "Finish", "5", "4", "3" } });
        select(1, 1, 4, 3);
        chooseGraphColumns("1", { "2", "3", "4" });
        click(tool);
        return chartWindow();
    }
    // The values add up to 100, so each one is also its slice's percentage. Five rows give the
    // five slices and five labels the pie test lists.
    analysis::DataChart* buildPie()
    {
        fill({ { "A", "30" }, { "B", "50" }, { "C", "10" }, { "D", "6" }, { "E", "4" } });
        select(1, 1, 2, 5);
        chooseColumns("1", "2");
        click("mnuPie");
        return chartWindow();
    }
    analysis::DataChart* buildRun()
    {
        // The formula gives 12, 14, 11, 13, 10 and then the same five again: for r = 3, 21 % 5 = 1
        // makes 11.
        for (int r = 1; r <= 10; ++r)
            sheet().setText(1, r, QString::number(10 + (r * 7) % 5));
        select(1, 1, 1, 10);
        // The answer is registered before the tool is clicked, and the dialog is accepted without
        // changes.
        runner.expect(analysis::ControlData::FormName,
                      [](QDialog* d) { static_cast<analysis::ControlData*>(d)->Ok->click(); });
        runChoice("1", "5");
        click("mnuRun");
        return chartWindow();
    }

    // Distinct looks for every style a kind may read.
    static void restyle(chart::ChartModel& m)
    {
        // Sizes come out between 2 and 19, inside the list of the size box, which starts at 2 and
        // has 19 entries. Style 21 gets size 21 % 18 + 2 = 5 and width 21 % 7 + 1 = 1. Widths
        // repeat, 11 and 25 both giving 5, so the colours carry k to keep every style distinct.
        for (int g = 1; g <= 2; ++g) {
            for (int s = 1; s <= 5; ++s) {
                chart::SeriesStyle& st = m.group(g).style(s);
                const int k = g * 10 + s;
                st.symbol = { chart::Shape::InvertedTriangle, k % 18 + 2, chart::rgb(k, 1, 1) };
                st.line = { chart::LinePattern::ShortDash, double(k % 7 + 1), chart::rgb(1, k, 1) };
                st.fill = { chart::FillPattern::CrossLine, chart::rgb(1, 1, k) };
            }
        }
    }
};

namespace {

// Both ends are included, so 1 to 20 gives twenty entries; a start above the end gives an empty
// list.
QStringList cplTestNumbers(int from, int to)
{
    QStringList out;
    for (int k = from; k <= to; ++k)
        out << QString::number(k);
    return out;
}

// Which style each control shows: group * 10 + series, 0 when the control keeps its design state.
struct LoadShows {
    // A value of 21 splits into group 21 / 10 = 2 and style 21 % 10 = 1, which works for styles 1
    // to 9.
    int marker;
    int line;
    int fill;
};

} // namespace

// Pages, lists and the style behind each control, kind by kind.
TEST_F(ChartPropertyLoadData, KindsLoadTheirPagesAndSeries)
{
    struct Case {
        const char* name;
        std::function<analysis::DataChart*(ChartPropertyLoadData&)> build;
        QList<int> chartPages;
        int currentChartPage; // -1: not checked
        QList<int> seriesPages;
        int currentSeriesPage;
        QStringList markerList;
        QStringList lineList;
        LoadShows shows;
        bool xScale;
    };
    // Histogram and box plot offer one series page each and open on it. Pareto and run chart take
    // marker and line from group 2, the others that have them from group 1. The scatterplot is the
    // one kind here whose marker and line come from different styles, 11 and 12.
    const std::vector<Case> cases {
        { "scatterplot", [](auto& t) { return t.buildScatter(); }, { 0, 2, 3, 4 }, -1, { 0, 1 }, 0, { "1" }, { "1" },
          { 11, 12, 0 }, true },
        { "histogram", [](auto& t) { return t.buildHistogram(); }, { 0, 2, 3, 4 }, -1, { 2 }, 2, {}, {},
          { 0, 0, 11 }, true },
        { "Pareto", [](auto& t) { return t.buildPareto(); }, { 0, 2, 3, 4 }, -1, { 0, 1, 2 }, 0, { "1" }, { "1" },
          { 21, 21, 11 }, false },
        { "box-plot", [](auto& t) { return t.buildBoxPlot(); }, { 0, 2, 3, 4 }, -1, { 1 }, 1, {}, { "1" },
          { 0, 11, 0 }, true },
        { "line graph", [](auto& t) { return t.buildSeries("mnuDotGraphPlot"); }, { 0, 2, 3, 4, 5 }, -1, { 0, 1 }, 0,
          { "1", "2", "3" }, { "1", "2", "3" }, { 11, 11, 0 }, false },
        { "radar", [](auto& t) { return t.buildSeries("mnuRader"); }, { 0, 3, 4, 5 }, -1, { 0, 1 }, 0,
          { "1", "2", "3" }, { "1", "2", "3" }, { 11, 11, 0 }, false },
        { "run chart", [](auto& t) { return t.buildRun(); }, { 0, 2, 3, 4 }, -1, { 0, 1 }, 0, { "1", "2" }, { "1" },
          { 21, 21, 0 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the SetUp that has already run before starting a new one, so that each kind is
        // built in a fresh main window and sheet.
        TearDown();
        SetUp();
        analysis::DataChart* w = c.build(*this);
        ASSERT_NE(w, nullptr);
        chart::ChartModel& m = w->DataChartView()->model();
        // Must follow the build, whose tool sets its own styles, and precede the saved copy, which
        // would otherwise differ from the final state because of the test itself.
        restyle(m);
        const QByteArray before = m.save();
        rightClick(w->DataChartView());
        openProperties([&](ChartPropertyForm& f) {
            EXPECT_EQ(f.EditedChart, w->DataChartView());
            EXPECT_EQ(shownPages(f.ChartTab), c.chartPages);
            EXPECT_EQ(shownPages(f.InTab1), c.seriesPages);
            EXPECT_EQ(f.InTab1->currentIndex(), c.currentSeriesPage);
            EXPECT_EQ(f.InTab3->isTabVisible(4), c.xScale);
            const bool radar = QLatin1String(c.name) == QLatin1String("radar");
            // The radar loses pages 0 and 3 of this tab, just as page 2 of the outer tab is absent
            // from its row in the table.
            EXPECT_EQ(shownPages(f.InTab4), radar ? (QList<int> { 1, 2, 4 }) : (QList<int> { 0, 1, 2, 3, 4 }));
            EXPECT_EQ(entries(f.Seriescount), c.markerList);
            EXPECT_EQ(entries(f.SeriesLinecount), c.lineList);
            // Histogram and box plot have no marker series, so there is no chosen entry to
            // compare.
            if (!c.markerList.isEmpty()) {
                EXPECT_EQ(chosen(f.Seriescount), "1");
            }
            if (c.shows.marker) {
                const int g = c.shows.marker / 10, s = c.shows.marker % 10;
                EXPECT_EQ(selectedKey(f.ComboShape[0]), "Invertri");
                EXPECT_EQ(f.BColor[0]->color(), m.group(g).style(s).symbol.color);
                EXPECT_EQ(f.SymbolSize[0]->currentText(), QString::number(m.group(g).style(s).symbol.size));
                EXPECT_EQ(f.SymBol->model().group(1).style(1).symbol, m.group(g).style(s).symbol);
            } else {
                // The state the form starts with: a filled circle in blue, neither of which
                // restyle ever sets.
                EXPECT_EQ(selectedKey(f.ComboShape[0]), "Fillcircle");
                EXPECT_EQ(f.BColor[0]->color(), chart::rgb(0, 0, 255));
            }
            if (c.shows.line) {
                const int g = c.shows.line / 10, s = c.shows.line % 10;
                // Shortdash is also what the picker starts with; the colour, the width and the
                // preview below are what tell a loaded line from an untouched one.
                EXPECT_EQ(selectedKey(f.ComboLine[0]), "Shortdash");
                EXPECT_EQ(f.LineBackColor[0]->color(), m.group(g).style(s).line.color);
                EXPECT_EQ(f.LineSize[0]->currentText(), QString::number(m.group(g).style(s).line.width));
                EXPECT_EQ(f.SymbolLine[0]->model().group(1).style(1).line, m.group(g).style(s).line);
            } else {
                EXPECT_EQ(f.LineBackColor[0]->color(), chart::rgb(0, 0, 255));
            }
            if (c.shows.fill) {
                EXPECT_EQ(f.BarType->currentText(), "Crossline");
                // Read from group 1 style 1 whatever the table says, so a nonzero fill there must
                // be 11.
                EXPECT_EQ(f.BarBackcolor->color(), m.group(1).style(1).fill.color);
                EXPECT_EQ(f.BarGraph->model().group(1).style(1).fill, m.group(1).style(1).fill);
            } else {
                EXPECT_EQ(f.BarType->currentText(), "");
            }
            EXPECT_EQ(f.AxisText->text(), m.axis(1).title);
            EXPECT_EQ(f.ChartName->text(), m.header().text);
        });
        EXPECT_EQ(m.save(), before) << "opening the dialog changed the chart";
    }
}

// The multi-series kinds list their series on the legend page and relabel its colour frame.
TEST_F(ChartPropertyLoadData, LineGraphLegendPage)
{
    analysis::DataChart* w = buildSeries("mnuDotGraphPlot");
    ASSERT_NE(w, nullptr);
    chart::ChartModel& m = w->DataChartView()->model();
    m.legend().font = { QStringLiteral("Arial"), 9, true, false, true, false }; // bold, underlined
    m.legend().text = QStringLiteral("Trait");
    // Changes the pattern alone and leaves the fill colour as the tool set it.
    m.group(1).style(1).fill.pattern = chart::FillPattern::Vertical;
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_EQ(entries(f.SubList), (QStringList { "1", "2", "3" }));
        EXPECT_EQ(chosen(f.SubList), "1");
        EXPECT_EQ(f.FrameColor->title(), "Line Color");
        // isHidden reports that the frame itself was hidden. A test for visibility would also fail
        // merely because its page is not the one in front.
        EXPECT_TRUE(f.FrameSytle->isHidden());
        EXPECT_EQ(f.BarTypeGraph->currentText(), "Vertical");
        EXPECT_EQ(f.AxisFont[4]->text(), "Arial,9,Bold,Underline");
        EXPECT_EQ(f.AxisFontBold[4], true);
        EXPECT_EQ(f.AxisFontItalic[4], false);
        EXPECT_EQ(f.AxisFontStrikethrough[4], false);
        EXPECT_TRUE(f.AxisFontUnderline[4]);
        EXPECT_EQ(f.SubMain->text(), "Trait");
        // Page 2 is the Space page, which the pie test expects to be shown.
        EXPECT_FALSE(f.C1Tab2->isTabVisible(2));
    });
}

// The bar chart opens on the X-Axis page with the legend of series 1.
TEST_F(ChartPropertyLoadData, BarChartLegendOfSeriesOne)
{
    analysis::DataChart* w = buildSeries("mnuBarGraph");
    ASSERT_NE(w, nullptr);
    chart::ChartModel& m = w->DataChartView()->model();
    // Line and fill get different colours, so the swatch check below can tell which of the two was
    // loaded.
    m.group(1).style(1).line = { chart::LinePattern::Dot, 2, chart::rgb(5, 6, 7) };
    m.group(1).style(1).fill = { chart::FillPattern::Horizontal, chart::rgb(70, 80, 90) };
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_EQ(shownPages(f.ChartTab), (QList<int> { 2, 3, 4, 5 }));
        // The index counts hidden pages too, so 2 is the first page shown although it is the third
        // tab.
        EXPECT_EQ(f.ChartTab->currentIndex(), 2);
        EXPECT_FALSE(f.InTab3->isTabVisible(4));
        EXPECT_EQ(entries(f.SubList), (QStringList { "1", "2", "3" }));
        EXPECT_TRUE(entries(f.Seriescount).isEmpty());
        // Series are numbered from 1 but this list from 0, so value(0) is the label of series 1.
        // With no labels it would return an empty string, which the next check rules out.
        EXPECT_EQ(f.SubMaintxt->text(), m.group(1).seriesLabels().value(0));
        EXPECT_FALSE(f.SubMaintxt->text().isEmpty());
        // The fill, as the legend's box of the bar shows it; the line colour only edges it.
        EXPECT_EQ(f.SubBackColor->color(), chart::rgb(70, 80, 90));
        EXPECT_EQ(f.BarTypeGraph->currentText(), "Horizontal");
        EXPECT_EQ(selectedKey(f.ComboLine[0]), "Dot");
        EXPECT_EQ(f.LineSize[0]->currentText(), "2");
        EXPECT_EQ(f.FrameColor->title(), "Background");
    });
}

// The pie opens on the Legend page with its Space page: slice 1 and label 1.
TEST_F(ChartPropertyLoadData, PieLoadsSliceAndLabelOne)
{
    struct Case {
        int rotation;
        const char* angle;
        bool showing;
    };
    // Each rotation is paired with the text expected in the angle box, and the showing flag takes
    // both values across the rows, so neither control can pass on a constant.
    for (const Case& c : { Case { chart::TextRotation::Rotate90, "90", true },
                           Case { chart::TextRotation::Rotate270, "270", false },
                           Case { chart::TextRotation::None, "None", true } }) {
        SCOPED_TRACE(c.angle);
        TearDown();
        SetUp();
        analysis::DataChart* w = buildPie();
        ASSERT_NE(w, nullptr);
        chart::ChartModel& m = w->DataChartView()->model();
        // Labels are numbered from 1, and the next line reads the first.
        ASSERT_GE(m.labelCount(), 1);
        // This is a copy: the changes below reach the chart only through setLabel.
        chart::ChartLabel first = m.label(1);
        first.offset = 7;
        first.rotation = c.rotation;
        first.isShowing = c.showing;
        m.setLabel(1, first);
        // Zero lies below the offset list, which starts at 1, so the test covers a value that the
        // box has to show without a matching row.
        m.group(1).style(1).sliceOffset = 0;
        m.group(1).style(1).line = { chart::LinePattern::Solid, 3, chart::rgb(40, 41, 42) };
        m.chartArea().plotBackground = chart::rgb(90, 91, 92);
        const QByteArray before = m.save();
        rightClick(w->DataChartView());
        openProperties([&](ChartPropertyForm& f) {
            EXPECT_EQ(shownPages(f.ChartTab), (QList<int> { 4, 5 }));
            // The pie opens on the last page, not on page 4, the first one it shows.
            EXPECT_EQ(f.ChartTab->currentIndex(), 5);
            EXPECT_EQ(shownPages(f.C1Tab2), (QList<int> { 0, 1, 2 }));
            EXPECT_FALSE(f.Frame24[0]->isEnabled());
            EXPECT_EQ(f.ChartColor1->color(), chart::rgb(90, 91, 92));
            EXPECT_EQ(entries(f.SubList), (QStringList { "1", "2", "3", "4", "5" }));
            EXPECT_EQ(entries(f.Labellist), (QStringList { "1", "2", "3", "4", "5" }));
            EXPECT_EQ(chosen(f.Labellist), "1");
            EXPECT_EQ(boxEntries(f.ChartOffset).size(), 50);
            EXPECT_EQ(boxEntries(f.ChartOffset).front(), "1");
            // 101 entries starting at -50 match the whole numbers from -50 to 50, with the offset
            // of 7 among them.
            EXPECT_EQ(boxEntries(f.Labelsize).size(), 101);
            EXPECT_EQ(boxEntries(f.Labelsize).front(), "-50");
            EXPECT_EQ(boxEntries(f.LabelAngle), (QStringList { "None", "90", "270" }));
            EXPECT_EQ(f.ChartOffset->currentText(), "0");
            EXPECT_EQ(f.Labelsize->currentText(), "7");
            EXPECT_EQ(f.LabelAngle->currentText(), c.angle);
            EXPECT_EQ(f.Labelcheck->isChecked(), c.showing);
            // For a pie the line colour reaches the preview and the width reaches its box, while
            // the swatch checked below keeps the form's blue.
            EXPECT_EQ(f.SymbolLine[0]->model().group(1).style(1).line.color, chart::rgb(40, 41, 42));
            EXPECT_EQ(f.LineSize[0]->currentText(), "3");
            EXPECT_EQ(f.LineBackColor[0]->color(), chart::rgb(0, 0, 255)); // not loaded for a pie
            EXPECT_EQ(f.AxisInterval[0]->text(), ""); // no axes
        });
        EXPECT_EQ(m.save(), before);
    }
}

// Two result windows: the dialog edits the one activated last, not the newest.
TEST_F(ChartPropertyLoadData, EditsTheWindowClickedLast)
{
    analysis::DataChart* first = buildHistogram();
    ASSERT_NE(first, nullptr);
    // The new histogram window is in front, so the worksheet has to be active again before the
    // next builder uses it.
    activateWorksheet();
    // The scatterplot writes three rows, while the histogram left five; without this, rows 4 and 5
    // would still hold old values.
    sheet().clearRange(1, 1, 2, 10);
    analysis::DataChart* second = buildScatter();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // Brings the older window to the front. The events are processed before the click so that the
    // activation has taken effect by then.
    main->mdiArea()->setActiveSubWindow(first);
    QApplication::processEvents();
    rightClick(first->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_EQ(f.EditedChart, first->DataChartView());
        EXPECT_EQ(f.ChartKind, "mnuHistogram");
    });
}

// No chart clicked yet: the pickers filled and first selected, the design pages, nothing loaded.
TEST_F(ChartPropertyLoadData, NoChartClickedShowsTheFilledForm)
{
    // No right-click comes first, which is why EditedChart is null. These starting values are what
    // other tests rely on when they expect a control to be left alone.
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_EQ(f.EditedChart, nullptr);
        EXPECT_EQ(shownPages(f.ChartTab), (QList<int> { 0, 1, 2, 3, 4, 5 }));
        EXPECT_EQ(shownPages(f.C1Tab2), (QList<int> { 0, 1 }));
        EXPECT_FALSE(f.FrameSytle->isHidden());
        // Nineteen sizes starting at 2, matching 2 to 20.
        EXPECT_EQ(boxEntries(f.SymbolSize[0]).size(), 19);
        EXPECT_EQ(boxEntries(f.SymbolSize[0]).front(), "2");
        EXPECT_EQ(f.SymbolSize[0]->currentText(), "9");
        for (QComboBox* box : { f.LineSize[0], f.LineSize[3], f.AxisSize[0], f.AxisSize[3] }) {
            EXPECT_EQ(boxEntries(box), cplTestNumbers(1, 20));
            EXPECT_EQ(box->currentText(), "1");
        }
        // The order is part of the check, since the lists are compared entry by entry.
        EXPECT_EQ(boxEntries(f.BarType), (QStringList { "100%", "25%", "50%", "75%", "Crossline", "Horizontal",
                                                        "Vertical", "None" }));
        EXPECT_EQ(boxEntries(f.BarTypeGraph), boxEntries(f.BarType));
        EXPECT_EQ(selectedKey(f.ComboShape[0]), "Fillcircle");
        EXPECT_EQ(selectedKey(f.ComboLine[0]), "Shortdash");
        EXPECT_EQ(selectedKey(f.ComboLine[1]), "Shortdash");
        EXPECT_EQ(selectedKey(f.ComboLine[2]), "Dot");
        // The fourth line picker alone starts with nothing selected. Together with width 1 and
        // red, this is the state the control-chart test expects where no 2-sigma line is loaded.
        EXPECT_EQ(selectedKey(f.ComboLine[3]), "");
        EXPECT_EQ(selectedKey(f.AxisShape[0]), "Shortdash");
        EXPECT_EQ(selectedKey(f.AxisShape[1]), "Shortdash");
        EXPECT_EQ(selectedKey(f.AxisShape[2]), "none");
        EXPECT_EQ(selectedKey(f.AxisShape[3]), "none");
        EXPECT_EQ(f.AxisFontShow[0]->font().pointSizeF(), 8);
        EXPECT_EQ(f.AxisFont[2]->text(), "Arial,9");
        EXPECT_EQ(f.LineBackColor[3]->color(), chart::rgb(255, 0, 0));
        EXPECT_EQ(f.AxisBackColor[2]->color(), chart::rgb(0, 0, 0));
        EXPECT_EQ(f.ChartColor3->color(), chart::rgb(255, 255, 255));
        EXPECT_TRUE(entries(f.Seriescount).isEmpty());
    });
}

// A chart part whose series hold values and no x (made by hand or by another writer: ours always writes x)
// opens through File > Open with its points on their numbers, as a series without an x of its own stands
// wherever the program draws it, and the property dialog lists its series, whatever its window's caption:
// a connected line graph's, or one that names no tool, whose series it lists all the same, the first one's
// marker and line loaded.
TEST_F(ChartPropertyLoadData, ASeriesOfValuesAloneIsDrawnOnItsPointNumbersAndListed)
{
    // Two series of four points with Y elements and no X, and no styles either, so symbol size and
    // colour are the program's defaults.
    const QByteArray part
        = "<?xml version=\"1.0\"?><OrvexChart version=\"1\"><Group number=\"1\" numSeries=\"2\">"
          "<Series number=\"1\" points=\"4\"><Y>1 3 2 4</Y></Series>"
          "<Series number=\"2\" points=\"4\"><Y>2 2 3 1</Y></Series></Group></OrvexChart>";
    // Repeats the Y texts of the part and has to change with them. The two series share no point,
    // as at x = 2 where they are 3 and 2, so no symbol lies exactly on another.
    const double values[2][4] = { { 1, 3, 2, 4 }, { 2, 2, 3, 1 } };
    QTemporaryDir folder;
    for (const char* caption : { "Chart 1", "Connected line graph" }) {
        SCOPED_TRACE(caption);
        // Both passes use the same path; opening for writing empties the file, so the second
        // caption replaces the first.
        const QString p = folder.filePath(QStringLiteral("values alone.orx"));
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(project::writeProject({ { "1", caption, {}, part, {}, nullptr } }));
        // Closed before the program opens it, so that everything written is on disk.
        file.close();
        // Drops whatever the previous pass recorded or left queued, then queues the file and the
        // answer, which must both be waiting when the click opens the dialog.
        ordered.clear();
        ordered.answers.clear();
        ordered.files.clear();
        ordered.queueFile(p);
        ordered.queueAnswer(ui::Answer::Ok);
        click("mnuOpen");
        QApplication::processEvents();
        analysis::DataChart* w = chartWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->caption(), QString::fromLatin1(caption));
        // Set before the picture is taken, so that pixel positions do not depend on the window's
        // initial size.
        w->resize(700, 500);
        chart::ChartView* view = w->DataChartView();
        const QImage image = chartpixels::picture(*view);
        // The axis has to cover point numbers 1 to 4; it may reach further on either side.
        const QCPRange x = static_cast<QCustomPlot*>(view->plotWidget())->xAxis->range();
        EXPECT_LE(x.lower, 1.0);
        EXPECT_GE(x.upper, 4.0);
        const QRectF plot = view->plotAreaRect();
        for (int s = 1; s <= 2; ++s) {
            const chart::SymbolStyle symbol = view->model().group(1).style(s).symbol;
            for (int p = 1; p <= 4; ++p) {
                SCOPED_TRACE(::testing::Message() << "series " << s << " point " << p);
                // An empty result means the point has no place on the chart. The ASSERT stops the
                // test there, since the checks below dereference it.
                const std::optional<QPointF> at = view->pixelOf(1, s, p);
                ASSERT_TRUE(at.has_value());
                // The x value is the point number itself: point 2 of series 1 belongs at (2, 3),
                // point 4 of series 2 at (4, 1).
                EXPECT_NEAR(at->x(), view->pixelOfValue(p, values[s - 1][p - 1]).x(), 1.0);
                EXPECT_NEAR(at->y(), view->pixelOfValue(p, values[s - 1][p - 1]).y(), 1.0);
                // The margin of 1.5 pixels accepts a point on the very edge, which can happen
                // because the axis may start exactly at 1.
                EXPECT_TRUE(plot.adjusted(-1.5, -1.5, 1.5, 1.5).contains(*at));
                // Half a filled symbol at least, in the series' colour.
                EXPECT_GE(chartpixels::symbolPixels(image, *at, symbol.size, chart::toQColor(symbol.color)),
                    symbol.size * symbol.size / 2);
            }
        }
        rightClick(view);
        openProperties([&](ChartPropertyForm& form) {
            // Expected for both captions, including Chart 1, which names no tool.
            EXPECT_EQ(entries(form.Seriescount), QStringList({ "1", "2" }));
            EXPECT_EQ(entries(form.SeriesLinecount), QStringList({ "1", "2" }));
            EXPECT_EQ(chosen(form.Seriescount), QStringLiteral("1"));
            EXPECT_EQ(form.SymbolSize[0]->currentText(),
                QString::number(view->model().group(1).style(1).symbol.size));
        });
        // Closes this window and processes the pending events before the next pass opens the file
        // again and asks for the chart window.
        w->close();
        QApplication::processEvents();
    }
}
