// The property dialog's page controls driven inside its modal loop: previews, series lists, swatches
// with the colour popup, bounds, fonts, legend and pie boxes, Cancel and the close box.
#include "PixelCount.h"
#include "ShellFixture.h"
#include "TestSupport.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "chartprops/ChartPropertyControls.h"
#include "chartprops/ChartPropertyControlsRules.h"
#include "chartprops/ChartPropertyForm.h"
#include "chartprops/ChartPropertyFormTables.h"
#include "chartprops/ColourPopup.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartView.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

using namespace chartprops;

class ChartPropertyControlsTest : public ShellFixture {
protected:
    // A result window captioned from a tool, holding a chart that fill() prepares; it is the window and
    // chart the dialog edits.
    chart::ChartView* resultChart(
        const char* band, const char* tool, const std::function<void(chart::ChartModel&)>& fill)
    {
        window = analysis::DataChart::create(
            *main, QString::fromLatin1(band), QString::fromLatin1(tool), QStringLiteral("1"));
        chart::ChartView* view = window->DataChartView();
        fill(view->model());
        window->showFilled();
        QApplication::processEvents();
        shell::SharedState& st = main->state();
        st.ActiveChildHwnd = window->handle();
        st.EditChartOne = false;
        st.EditChartTwo = false;
        st.EditDataChart = true;
        return view;
    }
    // Three series of a connected line graph with their own markers, lines, fills and labels.
    chart::ChartView* lineGraph()
    {
        return resultChart("mnuControl", "mnuDotGraphPlot", [](chart::ChartModel& m) {
            chart::ChartGroup& g = m.group(1);
            g.setNumSeries(3);
            for (int s = 1; s <= 3; ++s)
                for (int p = 1; p <= 5; ++p) {
                    g.setX(s, p, p);
                    g.setY(s, p, 74.0 + 0.002 * p * s);
                }
            g.style(1).symbol = { chart::Shape::Box, 9, chart::rgb(255, 0, 0) };
            g.style(2).symbol = { chart::Shape::VerticalLine, 13, chart::rgb(0, 128, 0) }; // no picker entry
            g.style(3).symbol = { chart::Shape::InvertedTriangle, 5, chart::rgb(0, 0, 255) };
            g.style(1).line = { chart::LinePattern::Solid, 2, chart::rgb(255, 0, 0) };
            g.style(2).line = { 7, 3, chart::rgb(0, 128, 0) }; // a pattern with no picker entry
            g.style(3).line = { chart::LinePattern::Dot, 12, chart::rgb(0, 0, 255) };
            g.style(3).fill.pattern = chart::FillPattern::CrossLine;
            g.style(2).fill.pattern = 6; // not in the fill list
            g.seriesLabels() = QStringList { "First", "Second", "" };
        });
    }

    // Opens the dialog on the edited chart and runs script inside its modal loop.
    void withDialog(const std::function<void(ChartPropertyForm&)>& script)
    {
        auto& form = shell::sharedForm<ChartPropertyForm>(*main);
        form.Form_Load();
        runner.expect(
            ChartPropertyForm::FormName, [&](QDialog* d) { script(*static_cast<ChartPropertyForm*>(d)); });
        ui::showModal(&form);
        QApplication::processEvents();
    }
    static ChartPropertyControls& controls(ChartPropertyForm& f)
    {
        return *f.findChild<ChartPropertyControls*>();
    }
    static chart::SeriesStyle preview(chart::ChartView* v)
    {
        return std::as_const(*v).model().group(1).style(1);
    }
    int cancelLines() { return main->sessionText().count(QStringLiteral("Cancel selection of variables")); }
    // A key typed into a size box's edit field, as the user types it.
    static void type(QComboBox* box, int key, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(box->lineEdit(), &press);
    }

    // The runs of line-coloured and other pixels along a sample's blue line: on the row with the most
    // blue (or blue blended into the white ground), from its first blue pixel to its last.
    static QList<int> runsAlongTheLine(const QImage& image)
    {
        auto bluish = [](QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 60; };
        int y = 0, most = 0;
        for (int r = 0; r < image.height(); ++r) {
            int count = 0;
            for (int x = 0; x < image.width(); ++x)
                count += bluish(image.pixel(x, r)) ? 1 : 0;
            if (count > most) {
                most = count;
                y = r;
            }
        }
        QList<int> runs;
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (bluish(image.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
            }
        bool onLine = true;
        int length = 0;
        for (int x = first; first >= 0 && x <= last; ++x) {
            const bool here = bluish(image.pixel(x, y));
            if (here != onLine) {
                runs << length;
                length = 0;
                onLine = here;
            }
            ++length;
        }
        if (first >= 0)
            runs << length;
        return runs;
    }

    analysis::DataChart* window = nullptr;
};

TEST_F(ChartPropertyControlsTest, SymbolPageLoadsTheChosenSeriesAndRestylesThePreview)
{
    lineGraph();
    withDialog([&](ChartPropertyForm& f) {
        // The loading chose series 1.
        EXPECT_EQ(selectedKey(f.ComboShape[0]), "Box");
        EXPECT_EQ(preview(f.SymBol).symbol.shape, chart::Shape::Box);
        EXPECT_EQ(f.SymbolSize[0]->currentText(), "9");
        EXPECT_EQ(f.BColor[0]->color(), chart::rgb(255, 0, 0));
        const int sizeBefore = preview(f.SymBol).symbol.size;

        f.Seriescount->setCurrentRow(2);
        EXPECT_EQ(selectedKey(f.ComboShape[0]), "Invertri");
        EXPECT_EQ(preview(f.SymBol).symbol.shape, chart::Shape::InvertedTriangle);
        EXPECT_EQ(preview(f.SymBol).symbol.color, chart::rgb(0, 0, 255));
        EXPECT_EQ(f.SymbolSize[0]->currentText(), "5");
        EXPECT_EQ(preview(f.SymBol).symbol.size, sizeBefore); // the list does not resize the preview
        EXPECT_EQ(f.BColor[0]->color(), chart::rgb(0, 0, 255));

        // A shape with no picker entry leaves the picker empty, so that nothing stale is written back.
        f.Seriescount->setCurrentRow(1);
        EXPECT_EQ(selectedKey(f.ComboShape[0]), "");
        EXPECT_EQ(preview(f.SymBol).symbol.shape, chart::Shape::VerticalLine);

        f.ComboShape[0]->setCurrentIndex(f.ComboShape[0]->findText("Star"));
        EXPECT_EQ(preview(f.SymBol).symbol.shape, chart::Shape::Star);
        f.SymbolSize[0]->setCurrentIndex(f.SymbolSize[0]->findText("12"));
        emit f.SymbolSize[0]->activated(f.SymbolSize[0]->currentIndex());
        EXPECT_EQ(preview(f.SymBol).symbol.size, 12);
    });
}

TEST_F(ChartPropertyControlsTest, SizeBoxesRefuseWhatTheyCannotUse)
{
    lineGraph();
    withDialog([&](ChartPropertyForm& f) {
        QComboBox* box = f.SymbolSize[0];
        box->setEditText("7");
        type(box, Qt::Key_Return);
        EXPECT_EQ(preview(f.SymBol).symbol.size, 7);

        // 25 then a digit: the box is emptied and takes the digit.
        box->setEditText("25");
        type(box, Qt::Key_3, "3");
        EXPECT_EQ(box->currentText(), "3");
        EXPECT_EQ(preview(f.SymBol).symbol.size, 7);

        // Enter on a text that is not a number: refused with a message, the box shows the preview's size.
        box->setEditText("abc");
        type(box, Qt::Key_Return);
        EXPECT_EQ(prompter.texts(), QStringList { "Please, input numerical data" });
        ASSERT_FALSE(prompter.calls.empty());
        EXPECT_EQ(prompter.calls.back().title, "Confirmation Input");
        EXPECT_EQ(prompter.calls.back().icon, ui::Icon::Exclamation);
        EXPECT_EQ(box->currentText(), "7");

        // An emptied box that is left gets the preview's size back, with the message.
        prompter.clear();
        box->setEditText("");
        controls(f).SymbolSize_LostFocus(0);
        EXPECT_EQ(prompter.texts(), QStringList { "Please, input numerical data" });
        EXPECT_EQ(box->currentText(), "7");

        // Line widths: typed 15 with Enter goes back to the preview's width without a message.
        prompter.clear();
        QComboBox* width = f.LineSize[1];
        width->setEditText("4");
        type(width, Qt::Key_Return);
        EXPECT_EQ(preview(f.SymbolLine[1]).line.width, 4);
        width->setEditText("15");
        type(width, Qt::Key_Return);
        EXPECT_TRUE(prompter.texts().isEmpty());
        EXPECT_EQ(width->currentText(), "4");
        EXPECT_EQ(preview(f.SymbolLine[1]).line.width, 4);
        // 2.5 rounds to 2 (half to even).
        width->setEditText("2.5");
        type(width, Qt::Key_Return);
        EXPECT_EQ(preview(f.SymbolLine[1]).line.width, 2);
    });
}

TEST_F(ChartPropertyControlsTest, LinePageGroupsAndSeriesList)
{
    lineGraph();
    withDialog([&](ChartPropertyForm& f) {
        EXPECT_EQ(selectedKey(f.ComboLine[0]), "Solid");
        EXPECT_EQ(f.LineSize[0]->currentText(), "2");
        EXPECT_EQ(f.LineBackColor[0]->color(), chart::rgb(255, 0, 0));

        f.SeriesLinecount->setCurrentRow(2);
        EXPECT_EQ(selectedKey(f.ComboLine[0]), "Dot");
        EXPECT_EQ(preview(f.SymbolLine[0]).line.pattern, chart::LinePattern::Dot);
        EXPECT_EQ(preview(f.SymbolLine[0]).line.width, 12);
        EXPECT_EQ(f.LineSize[0]->currentText(), "12");
        EXPECT_EQ(f.LineBackColor[0]->color(), chart::rgb(0, 0, 255));

        f.SeriesLinecount->setCurrentRow(1); // pattern 7 has no entry
        EXPECT_EQ(selectedKey(f.ComboLine[0]), "");
        EXPECT_EQ(preview(f.SymbolLine[0]).line.pattern, 7);

        // One handler serves the four groups: "Dot" in group 2 changes only its own preview.
        const int before1 = preview(f.SymbolLine[1]).line.pattern;
        selectPosition(f.ComboLine[2], 2); // "Dot"
        EXPECT_EQ(preview(f.SymbolLine[2]).line.pattern, chart::LinePattern::Dot);
        EXPECT_EQ(preview(f.SymbolLine[1]).line.pattern, before1);
        selectPosition(f.ComboLine[2], 4); // "Lsldash"
        EXPECT_EQ(preview(f.SymbolLine[2]).line.pattern, chart::LinePattern::LongShortLongDash);
    });
}

// The run chart's symbol list reads group 2 for entry "1" and group 1 for entry "2"; its line list
// loads nothing. A one-way ANOVA chart is the other way round.
TEST_F(ChartPropertyControlsTest, SeriesListsFollowTheChartKind)
{
    resultChart("mnuControl", "mnuRun", [](chart::ChartModel& m) {
        m.group(1).setNumSeries(2);
        m.group(2).setNumSeries(1);
        m.group(1).style(1).symbol = { chart::Shape::FilledCircle, 6, chart::rgb(1, 1, 1) };
        m.group(2).style(1).symbol = { chart::Shape::Triangle, 8, chart::rgb(2, 2, 2) };
        m.group(1).style(1).line = { chart::LinePattern::ShortDash, 5, chart::rgb(3, 3, 3) };
    });
    withDialog([&](ChartPropertyForm& f) {
        ASSERT_GE(f.Seriescount->count(), 2);
        f.Seriescount->setCurrentRow(-1);
        f.Seriescount->setCurrentRow(0);
        EXPECT_EQ(selectedKey(f.ComboShape[0]), "Tri");
        EXPECT_EQ(f.SymbolSize[0]->currentText(), "8");
        f.Seriescount->setCurrentRow(1);
        EXPECT_EQ(selectedKey(f.ComboShape[0]), "Fillcircle");
        EXPECT_EQ(f.BColor[0]->color(), chart::rgb(1, 1, 1));

        // The line list of a run chart changes nothing.
        f.LineSize[0]->setEditText("17");
        controls(f).SeriesLinecount_Click();
        EXPECT_EQ(f.LineSize[0]->currentText(), "17");
    });
}

TEST_F(ChartPropertyControlsTest, OnewayLineListReadsBothGroups)
{
    resultChart("mnuDOEAnalysis", "mnuOneway", [](chart::ChartModel& m) {
        m.group(1).setNumSeries(1);
        m.group(2).setNumSeries(1);
        m.group(1).style(1).line = { chart::LinePattern::Solid, 1, chart::rgb(9, 9, 9) };
        m.group(2).style(1).line = { chart::LinePattern::LongDash, 4, chart::rgb(8, 8, 8) };
    });
    withDialog([&](ChartPropertyForm& f) {
        f.SeriesLinecount->clear();
        f.SeriesLinecount->addItems({ "1", "2" });
        f.SeriesLinecount->setCurrentRow(1);
        EXPECT_EQ(selectedKey(f.ComboLine[0]), "Longdash");
        EXPECT_EQ(f.LineSize[0]->currentText(), "4");
        EXPECT_EQ(f.LineBackColor[0]->color(), chart::rgb(8, 8, 8));
        f.SeriesLinecount->setCurrentRow(0);
        EXPECT_EQ(selectedKey(f.ComboLine[0]), "Solid");
        EXPECT_EQ(f.LineBackColor[0]->color(), chart::rgb(9, 9, 9));
    });
}

// No window carries ActiveChildHwnd: the lists change nothing.
TEST_F(ChartPropertyControlsTest, LostWindowChangesNothing)
{
    lineGraph();
    withDialog([&](ChartPropertyForm& f) {
        main->state().ActiveChildHwnd = -5;
        f.SymbolSize[0]->setEditText("17");
        f.SubMaintxt->setText("typed");
        controls(f).Seriescount_Click();
        controls(f).SubList_Click();
        EXPECT_EQ(f.SymbolSize[0]->currentText(), "17");
        EXPECT_EQ(f.SubMaintxt->text(), "typed");

        // "Auto" finds no window either: the boxes stay as they were, enabled.
        f.Autocheck->setChecked(false);
        f.AxisInterval[0]->setText("55");
        f.Autocheck->setChecked(true);
        EXPECT_EQ(f.AxisInterval[0]->text(), "55");
        EXPECT_TRUE(f.AxisInterval[0]->isEnabled());

        // The window is found again, but its tool now carries another caption: no kind, no change.
        main->state().ActiveChildHwnd = window->handle();
        tool("mnuDotGraphPlot")->setCaption("Line graph");
        f.Seriescount->setCurrentRow(2);
        EXPECT_EQ(f.SymbolSize[0]->currentText(), "17");
    });
}

// A swatch opens the popup at its lower left corner; the picked colour goes to the swatch and the
// preview of its page.
TEST_F(ChartPropertyControlsTest, SwatchesAndThePopup)
{
    lineGraph();
    QPoint popupAt;
    QPoint swatchCorner;
    withDialog([&](ChartPropertyForm& f) {
        f.ChartTab->setCurrentIndex(0);
        f.InTab1->setCurrentIndex(0);
        QApplication::processEvents();
        runner.expect(ChartColor::FormName, [&](QDialog* d) {
            auto* popup = static_cast<ChartColor*>(d);
            popupAt = popup->pos();
            popup->Color1(17)->click();
        });
        swatchCorner = f.BColor[0]->mapToGlobal(QPoint(0, f.BColor[0]->height()));
        emit f.BColor[0]->clicked();
        EXPECT_EQ(f.ColorTarget, 1);
        EXPECT_EQ(f.BColor[0]->color(), chart::rgb(255, 0, 0));
        EXPECT_EQ(preview(f.SymBol).symbol.color, chart::rgb(255, 0, 0));

        // The 2-sigma swatch is code 14.
        runner.expect(
            ChartColor::FormName, [](QDialog* d) { static_cast<ChartColor*>(d)->Color1(40)->click(); });
        emit f.LineBackColor[3]->clicked();
        EXPECT_EQ(f.ColorTarget, 14);
        EXPECT_EQ(f.LineBackColor[3]->color(), chart::Black);
        EXPECT_EQ(preview(f.SymbolLine[3]).line.color, chart::Black);

        // A custom colour for the bars reaches the swatch and the sample's fill.
        prompter.colours.push_back(int(chart::rgb(12, 34, 56)));
        runner.expect(
            ChartColor::FormName, [](QDialog* d) { static_cast<ChartColor*>(d)->OtherColor()->click(); });
        emit f.BarBackcolor->clicked();
        EXPECT_EQ(f.ColorTarget, 12);
        EXPECT_EQ(f.BarBackcolor->color(), chart::rgb(12, 34, 56));
        EXPECT_EQ(preview(f.BarGraph).fill.color, chart::rgb(12, 34, 56));

        // Plot-area colours show in the area sample.
        runner.expect(
            ChartColor::FormName, [](QDialog* d) { static_cast<ChartColor*>(d)->Color1(22)->click(); });
        emit f.ChartColor1->clicked();
        EXPECT_EQ(f.ChartColor1->color(), chart::rgb(0, 0, 255));
        EXPECT_EQ(std::as_const(*f.ColorView).model().chartArea().plotBackground, chart::rgb(0, 0, 255));

        // The legend swatch and the line swatch show one series' line colour: kept in step.
        f.SeriesLinecount->setCurrentRow(0);
        f.SubList->setCurrentRow(0);
        runner.expect(
            ChartColor::FormName, [](QDialog* d) { static_cast<ChartColor*>(d)->Color1(20)->click(); });
        emit f.SubBackColor->clicked();
        EXPECT_EQ(f.ColorTarget, 13);
        EXPECT_EQ(f.SubBackColor->color(), chart::rgb(0, 255, 0));
        EXPECT_EQ(f.LineBackColor[0]->color(), chart::rgb(0, 255, 0));
    });
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(popupAt, swatchCorner);
}

TEST_F(ChartPropertyControlsTest, AxisBoundsAutoAndChecks)
{
    chart::ChartView* view = lineGraph();
    const chart::ChartModel& m = std::as_const(*view).model();
    const QString yMax = basic::numberText(m.bound(2, chart::ChartModel::Bound::Max));
    const QString yMin = basic::numberText(m.bound(2, chart::ChartModel::Bound::Min));
    withDialog([&](ChartPropertyForm& f) {
        ChartPropertyControls& c = controls(f);
        f.Autocheck->setChecked(false);
        EXPECT_TRUE(f.AxisInterval[0]->isEnabled());
        EXPECT_TRUE(f.AxisInterval[2]->isEnabled());
        f.AxisInterval[0]->setText("90");
        f.AxisInterval[2]->setText("10");
        f.Autocheck->setChecked(true);
        EXPECT_EQ(f.AxisInterval[0]->text(), yMax);
        EXPECT_EQ(f.AxisInterval[2]->text(), yMin);
        EXPECT_FALSE(f.AxisInterval[0]->isEnabled());

        f.Autocheck->setChecked(false);
        f.Autocheckx->setChecked(false);
        // An empty y maximum is refused and gets back what it had on entry.
        f.AxisInterval[0]->setText("80");
        f.AxisInterval[2]->setText("10");
        c.AxisInterval_GotFocus(0);
        f.AxisInterval[0]->setText("");
        c.AxisInterval_LostFocus(0);
        EXPECT_EQ(prompter.texts(), QStringList { "Please, input numerical data" });
        EXPECT_EQ(prompter.calls.back().title, "Confirmation Input");
        EXPECT_EQ(f.AxisInterval[0]->text(), "80");

        // A y minimum equal to the maximum is refused.
        prompter.clear();
        c.AxisInterval_GotFocus(2);
        f.AxisInterval[2]->setText("80");
        c.AxisInterval_LostFocus(2);
        EXPECT_EQ(prompter.texts(), QStringList { "Improper maximum or minimum value" });
        EXPECT_EQ(f.AxisInterval[2]->text(), "10");

        // The same through the box's focus events: leaving for another control checks, losing the focus
        // to another window (a message box) does not.
        prompter.clear();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(f.AxisInterval[1], &in);
        f.AxisInterval[1]->setText("x");
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(f.AxisInterval[1], &away);
        EXPECT_TRUE(prompter.texts().isEmpty());
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f.AxisInterval[1], &out);
        EXPECT_EQ(prompter.texts(), QStringList { "Please, input numerical data" });
        EXPECT_NE(f.AxisInterval[1]->text(), "x");

        // The y pair out of order does not block the x axis.
        prompter.clear();
        f.AxisInterval[0]->setText("0");
        f.AxisInterval[2]->setText("0");
        f.AxisInterval[1]->setText("1");
        f.AxisInterval[3]->setText("5");
        c.AxisInterval_GotFocus(3);
        f.AxisInterval[3]->setText("6");
        c.AxisInterval_LostFocus(3);
        EXPECT_TRUE(prompter.texts().isEmpty());
        EXPECT_EQ(f.AxisInterval[3]->text(), "6");
    });
}

// The x axis "Auto" of a control chart with neither chart flagged finds no chart: the boxes are only
// disabled.
TEST_F(ChartPropertyControlsTest, AutoOnAControlChartWithoutFlags)
{
    lineGraph();
    withDialog([&](ChartPropertyForm& f) {
        auto* cf = analysis::ControlForm::create(*main, QStringLiteral("mnuBarX-R"), QStringLiteral("5"));
        main->state().ActiveChildHwnd = cf->handle();
        main->state().EditChartOne = false;
        main->state().EditChartTwo = false;
        f.Autocheckx->setChecked(false);
        f.AxisInterval[3]->setText("123");
        f.Autocheckx->setChecked(true);
        EXPECT_EQ(f.AxisInterval[3]->text(), "123");
        EXPECT_FALSE(f.AxisInterval[3]->isEnabled());
        cf->unloadWindow();
        main->state().ActiveChildHwnd = window->handle();
    });
}

TEST_F(ChartPropertyControlsTest, FontRowsAndAxisLineRows)
{
    lineGraph();
    withDialog([&](ChartPropertyForm& f) {
        ChartPropertyControls& c = controls(f);
        prompter.fonts.push_back(ui::FontChoice { "Arial", 10.5, true, true, false, false });
        c.AxisFontShow_Click(0);
        EXPECT_EQ(f.AxisFont[0]->text(), "Arial,10.5,Bold,Italic");
        EXPECT_EQ(f.AxisFont[1]->text(), "Arial,10.5,Bold,Italic");
        EXPECT_EQ(ChartPropertyForm::AxisFontSize[1], 10.5); // a fractional size is kept
        EXPECT_EQ(ChartPropertyForm::AxisFontBold[0], std::optional<bool>(true));
        EXPECT_EQ(ChartPropertyForm::AxisFontStrikethrough[1], std::optional<bool>(false));

        // The header button changes its own row only; Cancel changes nothing.
        const QString xText = f.AxisFont[0]->text();
        prompter.fonts.push_back(ui::FontChoice { "Courier New", 12, false, false, false, false });
        c.AxisFontShow_Click(3);
        EXPECT_EQ(f.AxisFont[3]->text(), "Courier New,12");
        EXPECT_EQ(f.AxisFont[0]->text(), xText);
        c.AxisFontShow_Click(2); // nothing queued: cancelled
        EXPECT_NE(f.AxisFont[2]->text(), "Courier New,12");
        // The dialog starts from the font its row shows, not from the last one chosen.
        ASSERT_EQ(prompter.fontCalls.size(), 3u);
        const ui::FontChoice& footer = prompter.fontCalls[2];
        EXPECT_EQ(f.AxisFont[2]->text(), FontText(footer.name, footer.size, footer.bold, footer.italic,
                                             footer.strikethrough, footer.underline));

        selectPosition(f.AxisShape[1], 1); // "none"
        EXPECT_EQ(preview(f.AxisLine[1]).line.pattern, chart::LinePattern::None);
        f.AxisSize[2]->setCurrentIndex(f.AxisSize[2]->findText("20"));
        c.AxisSize_Click(2);
        EXPECT_EQ(preview(f.AxisLine[2]).line.width, 20);
    });
}

TEST_F(ChartPropertyControlsTest, LegendSeriesAndBarPattern)
{
    lineGraph();
    withDialog([&](ChartPropertyForm& f) {
        EXPECT_EQ(f.SubMaintxt->text(), "First");
        f.SubList->setCurrentRow(2);
        EXPECT_EQ(f.SubMaintxt->text(), "");
        EXPECT_EQ(f.SubBackColor->color(), chart::rgb(0, 0, 255));
        EXPECT_EQ(f.BarTypeGraph->currentText(), "Crossline");
        // A fill pattern outside the list leaves the box empty rather than showing series 3's.
        f.SubList->setCurrentRow(1);
        EXPECT_EQ(f.SubMaintxt->text(), "Second");
        EXPECT_EQ(f.BarTypeGraph->currentText(), "");

        f.BarType->setCurrentIndex(6); // "Vertical"
        EXPECT_EQ(preview(f.BarGraph).fill.pattern, chart::FillPattern::Vertical);
        f.BarType->setCurrentIndex(7); // "None"
        EXPECT_EQ(preview(f.BarGraph).fill.pattern, chart::FillPattern::None);
    });
}

TEST_F(ChartPropertyControlsTest, PieLabelBoxes)
{
    resultChart("mnuControl", "mnuPie", [](chart::ChartModel& m) {
        chart::ChartGroup& g = m.group(1);
        g.setChartType(chart::ChartType::Pie);
        g.setNumSeries(2);
        g.setY(1, 1, 30);
        g.setY(2, 1, 70);
        g.style(1).sliceOffset = 80;
        g.style(2).sliceOffset = 12;
        chart::ChartLabel a;
        a.offset = -90;
        a.rotation = chart::TextRotation::Rotate90;
        m.addLabel(a);
        chart::ChartLabel b;
        b.offset = 7;
        b.rotation = 4; // no angle text for it
        m.addLabel(b);
    });
    withDialog([&](ChartPropertyForm& f) {
        f.Labellist->clear();
        f.Labellist->addItems({ "1", "2" });
        f.Labellist->setCurrentRow(0);
        EXPECT_EQ(f.ChartOffset->currentText(), "50");
        EXPECT_EQ(f.Labelsize->currentText(), "-50");
        EXPECT_EQ(f.LabelAngle->currentText(), "90");
        f.Labellist->setCurrentRow(1);
        EXPECT_EQ(f.ChartOffset->currentText(), "12");
        EXPECT_EQ(f.Labelsize->currentText(), "7");
        EXPECT_EQ(f.LabelAngle->currentText(), "90"); // code 4 keeps the previous text

        f.ChartOffset->setEditText("");
        EXPECT_EQ(f.ChartOffset->currentText(), "0");
        f.Labelsize->setEditText("12abc");
        EXPECT_EQ(f.Labelsize->currentText(), "-50");
        f.Labelsize->setEditText("60");
        EXPECT_EQ(f.Labelsize->currentText(), "50");
        f.LabelAngle->setEditText("45");
        controls(f).LabelAngle_LostFocus();
        EXPECT_EQ(f.LabelAngle->currentText(), "None");
    });
}

// Cancel and the close box log one line each and leave the chart as it was, the x title rotation
// included; after Apply the chart keeps what Apply wrote.
TEST_F(ChartPropertyControlsTest, CancelAndCloseLeaveTheChartAsItWas)
{
    chart::ChartView* view = lineGraph();
    const QByteArray before = std::as_const(*view).model().save();
    const int linesBefore = cancelLines();
    withDialog([&](ChartPropertyForm& f) {
        f.SymbolSize[0]->setEditText("15");
        runner.expect(
            ChartColor::FormName, [](QDialog* d) { static_cast<ChartColor*>(d)->Color1(17)->click(); });
        emit f.LineBackColor[0]->clicked();
        f.CmdCancle->click();
    });
    EXPECT_EQ(cancelLines(), linesBefore + 1);
    EXPECT_EQ(std::as_const(*view).model().save(), before);

    withDialog([&](ChartPropertyForm& f) { f.close(); });
    EXPECT_EQ(cancelLines(), linesBefore + 2);
    EXPECT_EQ(std::as_const(*view).model().save(), before);
    EXPECT_TRUE(runner.unexpected.isEmpty());
}

// A CUSUM chart through the property command: both lists read the upper chart's C+ (style 4) and
// C- (style 10) series, whatever the current-chart flags say.
TEST_F(ChartPropertyControlsTest, CusumListsReadTheTwoStatistics)
{
    auto* cf = analysis::ControlForm::create(*main, QStringLiteral("mnuCUSUM"), QStringLiteral("6"));
    chart::ChartGroup& g = cf->ChartOne()->model().group(1);
    g.setNumSeries(11);
    for (int p = 1; p <= 4; ++p) {
        g.setX(4, p, p);
        g.setY(4, p, 0.01 * p);
        g.setY(10, p, -0.01 * p);
    }
    g.style(4).symbol = { chart::Shape::Star, 6, chart::rgb(200, 0, 0) };
    g.style(4).line = { chart::LinePattern::Solid, 1, chart::rgb(200, 0, 0) };
    g.style(10).symbol = { chart::Shape::Diamond, 11, chart::rgb(0, 0, 200) };
    g.style(10).line = { chart::LinePattern::ShortDash, 3, chart::rgb(0, 0, 200) };
    cf->showFilled();
    QApplication::processEvents();
    shell::SharedState& st = main->state();
    st.ActiveChildHwnd = cf->handle();
    st.EditChartOne = true;
    st.EditChartTwo = false;
    st.EditDataChart = false;

    bool ran = false;
    runner.expect(ChartPropertyForm::FormName, [&](QDialog* d) {
        ran = true;
        auto& f = *static_cast<ChartPropertyForm*>(d);
        EXPECT_EQ(selectedKey(f.ComboShape[0]), "Star");
        ASSERT_GE(f.Seriescount->count(), 2);
        f.Seriescount->setCurrentRow(1);
        EXPECT_EQ(selectedKey(f.ComboShape[0]), "Diamond");
        EXPECT_EQ(f.SymbolSize[0]->currentText(), "11");
        EXPECT_EQ(f.BColor[0]->color(), chart::rgb(0, 0, 200));

        // The flags do not matter to the series lists.
        st.EditChartOne = false;
        ASSERT_GE(f.SeriesLinecount->count(), 2);
        f.SeriesLinecount->setCurrentRow(1);
        EXPECT_EQ(selectedKey(f.ComboLine[0]), "Shortdash");
        EXPECT_EQ(f.LineSize[0]->currentText(), "3");
        f.CmdCancle->click();
    });
    click("mnuChartProperty");
    EXPECT_TRUE(ran);
    EXPECT_EQ(cancelLines(), 1);
}

// What the user sees of the colour popup and the samples: the palette's swatch shows its colour; the
// colour picked from it and the star of size 14 show in the marker sample; series 3's blue line, 12
// pixels thick, in the line sample. ORVEX_SHOTS names a folder to keep the pictures for a look.
TEST_F(ChartPropertyControlsTest, PickedColourAndLinesShowInTheSamples)
{
    const QString folder = qEnvironmentVariable("ORVEX_SHOTS");
    const auto keep = [&](const QImage& picture, const char* name) {
        if (!folder.isEmpty() && QDir().mkpath(folder))
            picture.save(folder + u'/' + QLatin1String(name));
    };
    const QColor picked = chart::toQColor(ChartColorPalette[26]);
    lineGraph();
    withDialog([&](ChartPropertyForm& f) {
        f.show();
        const auto sample = [](chart::ChartView* view) {
            view->grab();
            QApplication::processEvents();
            return view->grab().toImage();
        };
        const QImage markerBefore = sample(f.SymBol);
        runner.expect(ChartColor::FormName, [&](QDialog* d) {
            auto* popup = static_cast<ChartColor*>(d);
            QApplication::processEvents();
            const QImage shown = popup->grab().toImage();
            keep(shown, "controls-popup.png");
            const QRect swatch = popup->Color1(26)->geometry().translated(popup->Color1(26)->parentWidget()->mapTo(popup, QPoint()));
            EXPECT_GT(testing_support::countColour(shown, picked, swatch, 4), swatch.width() * swatch.height() / 3);
            popup->Color1(26)->click();
        });
        emit f.BColor[0]->clicked();
        f.ComboShape[0]->setCurrentIndex(f.ComboShape[0]->findText("Star"));
        f.SymbolSize[0]->setEditText("14");
        type(f.SymbolSize[0], Qt::Key_Return);
        QApplication::processEvents();
        keep(f.grab().toImage(), "controls-marker.png");
        // Three stars of size 14 in the picked colour, none before.
        const QImage marker = sample(f.SymBol);
        const auto shades = [&](const QImage& sample) {
            return testing_support::countPixels(sample, [&](QColor c) { return testing_support::shadeOf(c, picked); });
        };
        EXPECT_EQ(shades(markerBefore), 0);
        EXPECT_GT(shades(marker), 3 * 14);
        EXPECT_EQ(f.BColor[0]->color(), ChartColorPalette[26]);

        f.InTab1->setCurrentIndex(1);
        f.SeriesLinecount->setCurrentRow(2);
        selectPosition(f.ComboLine[0], 4);
        QApplication::processEvents();
        keep(f.grab().toImage(), "controls-line.png");
        // Series 3's line: rows of the sample crossed by a long run of its blue, as many as its width.
        const QImage line = sample(f.SymbolLine[0]);
        const QList<int> rows = testing_support::rowsWithColour(line, QColor(0, 0, 255), line.width() / 3, 40);
        EXPECT_NEAR(rows.size(), 12, 2);
        f.CmdCancle->click();
    });
}

// A dashed style shows its gaps in the line page's small sample at any width: the long-short-long dash
// at 12 and 20 pixels once drew one solid bar there.
TEST_F(ChartPropertyControlsTest, DashedLineSamplesShowTheirGaps)
{
    const struct {
        int pattern;
        double width;
    } cases[] = { { chart::LinePattern::LongShortLongDash, 12 }, { chart::LinePattern::LongShortLongDash, 1 },
        { chart::LinePattern::LongDash, 12 }, { chart::LinePattern::ShortDash, 12 },
        { chart::LinePattern::Dot, 12 }, { chart::LinePattern::LongShortLongDash, 20 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pattern " << c.pattern << " width " << c.width);
        resultChart("mnuControl", "mnuDotGraphPlot", [&](chart::ChartModel& m) {
            chart::ChartGroup& g = m.group(1);
            g.setNumSeries(1);
            for (int p = 1; p <= 5; ++p) {
                g.setX(1, p, p);
                g.setY(1, p, 74.0 + 0.002 * (p % 3));
            }
            g.style(1).line = { c.pattern, c.width, chart::rgb(0, 0, 255) };
        });
        QImage sample;
        withDialog([&](ChartPropertyForm& f) {
            // The "Line" tab of the series page, where the sample is shown.
            for (QTabWidget* tabs : f.findChildren<QTabWidget*>())
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->tabText(i).trimmed() == QStringLiteral("Line"))
                        tabs->setCurrentIndex(i);
            QApplication::processEvents();
            sample = f.SymbolLine[0]->toImage();
            const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
            if (!dir.isEmpty())
                f.grab().save(QDir(QString::fromLocal8Bit(dir))
                                  .filePath(QStringLiteral("line-sample-%1-%2.png").arg(c.pattern).arg(c.width)));
            f.close();
        });
        const QList<int> runs = runsAlongTheLine(sample);
        // Line, gap, line at the least, and the line crosses most of the sample.
        EXPECT_GE(runs.size(), 3) << sample.width();
        int drawn = 0;
        for (int r : runs)
            drawn += r;
        EXPECT_GT(drawn, sample.width() / 2);
        window->close();
    }
}
