// The property dialog on every control-chart kind built by its own tool: opened from the chart popup, it
// shows that chart's own looks, OK without an edit leaves the chart byte for byte, and an edit lands.
#include "ChartPropertyLoadFixture.h"

#include "analysis/ControlOptionDialogs.h"
#include "chartprops/ChartPropertyApplyCommands.h"
#include "chartprops/ChartPropertyFormTables.h"

#include <QLineEdit>
#include <QPushButton>

using namespace chartprops;
using namespace chartprops::testing;

// Builds control charts by clicking their tools, then opens the property dialog from the chart
// popup and compares the chart model before and after. A test puts cells and a selection on the
// sheet, queues answers for the dialogs the tool will raise, and clicks the tool last. The model
// is then given recognisable looks and saved as bytes, and kindsWithDialog runs the checks or
// edits inside the dialog. The charts with unequal subgroups get tests of their own, because their
// visible limits live in chart group 2. A test that builds several charts restarts the fixture for
// each one.
class ChartPropertyKinds : public ChartPropertyLoadFixture {
public:
    // Writes the values down column 1 from row 1 and selects exactly those cells; setText takes
    // the column first, then the row.
    void kindsColumn(const QStringList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            sheet().setText(1, i + 1, values[i]);
        select(1, 1, 1, static_cast<int>(values.size()));
    }
    void kindsSubgroups()
    {
        // Each inner list is one sheet row, so this makes five subgroups of three values, and the
        // selection below runs from column 1, row 1 to column 3, row 5.
        fill({ { "74.002", "74.011", "73.995" }, { "74.008", "73.992", "74.004" }, { "73.998", "74.006", "74.001" },
            { "74.012", "73.989", "74.003" }, { "74.000", "74.010", "73.994" } });
        select(1, 1, 3, 5);
    }
    // Accepts the limits dialog as it opens, with nothing typed. It only queues the answer, so it
    // has to be called before the tool is clicked.
    void kindsLimitsEstimated()
    {
        runner.expect(analysis::ControlLimit::FormName,
            [](QDialog* d) { static_cast<analysis::ControlLimit*>(d)->Okay->click(); });
    }
    // The EWMA dialog; with an empty l it is the moving-average use, the last box the span.
    void kindsEwmaForm(const QString& l, const QString& last)
    {
        // The strings are captured by value because the handler runs when the tool is clicked,
        // after this function has returned; references to the parameters would dangle.
        runner.expect(analysis::EWMAForm::FormName, [l, last](QDialog* d) {
            auto* f = static_cast<analysis::EWMAForm*>(d);
            f->Targettxt->setText(QStringLiteral("74"));
            f->inputopt->click();
            f->sigmatxt->setText(QStringLiteral("0.01"));
            // An empty l leaves Ltxt as the dialog filled it instead of clearing the box.
            if (!l.isEmpty())
                f->Ltxt->setText(l);
            f->Lamdatxt->setText(last);
            f->OptionOk->click();
        });
    }

    // A fresh workbench with an xbar-s window on subgroups of 4, 2, 3 and 4 values; its upper or lower
    // chart, null when no window opened.
    chart::ChartView* kindsVaryingXbarS(bool upper)
    {
        // Restarting by hand keeps the calls balanced: the test framework's own SetUp comes before
        // the body and its TearDown ends the last workbench started here.
        TearDown();
        SetUp();
        // The empty strings are what make the sizes unequal: row 2 keeps two values and row 3
        // keeps three, while the selection still spans all four columns.
        fill({ { "74.002", "74.011", "73.995", "74.004" }, { "74.008", "73.992", "", "" },
            { "73.998", "74.006", "74.001", "" }, { "74.012", "73.989", "74.003", "74.000" } });
        select(1, 1, 4, 4);
        // Both answers are queued before the click, since the dialogs they serve come up while the
        // tool is working.
        estimatedLimits();
        orderLabels();
        click("mnuBarXS");
        analysis::ControlForm* w = current();
        if (!w)
            return nullptr;
        return upper ? w->ChartOne() : w->ChartTwo();
    }

    // The chart's popup command opens the dialog; step drives it, and it is unloaded if step did no
    void kindsWithDialog(chart::ChartView* view, const std::function<void(ChartPropertyForm&)>& step)
    {
        // The property command is clicked on the popup's band, so the right click on this view has
        // to come first; it also decides which chart is edited.
        rightClick(view);
        bool ran = false;
        // Capturing by reference works here because the handler runs before this function returns,
        // while ran and step are still alive.
        runner.expect(ChartPropertyForm::FormName, [&](QDialog* d) {
            ran = true;
            auto* form = static_cast<ChartPropertyForm*>(d);
            step(*form);
            // A step that pressed OK has normally unloaded the form already, so it is unloaded
            // here only if it is still open.
            if (!form->unloading())
                form->unloadForm();
        });
        band("mnuProperty")->tool(QStringLiteral("mnuChartProperty"))->click();
        QApplication::processEvents();
        // An open Qt popup takes mouse and keyboard input, so menus left from the right click are
        // hidden before the next interaction.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w))
                menu->hide();
        // The expectations sit inside step, so if the dialog never opened they would be skipped
        // and the test could pass without checking anything.
        EXPECT_TRUE(ran) << "the property dialog was not shown";
    }
};

namespace {

// One table row. The tool name is both what gets clicked and the ChartKind the dialog must report;
// a tool with two charts to test has two rows that differ in upper.
struct KindsCase {
    const char* tool;
    bool upper; // the chart opened: the upper one, or the lower one
    bool sigmaPage; // the "2 Sigma Line" page offered
    // Fills the sheet and queues dialog answers but does not click the tool. It must run after the
    // fixture restart, which gives it a fresh sheet.
    std::function<void()> build;
};

} // namespace

TEST_F(ChartPropertyKinds, EveryControlChartKindLoadsKeepsAndTakesAnEdit)
{
    const QStringList individuals { "74.002", "73.995", "74.010", "74.004", "73.998", "74.006", "74.001",
        "73.992", "74.008", "74.003" };
    const std::vector<KindsCase> cases {
        { "mnuBarXS", true, true,
            [this] {
                kindsSubgroups();
                estimatedLimits();
                orderLabels();
            } },
        { "mnuBarXS", false, false,
            [this] {
                kindsSubgroups();
                estimatedLimits();
                orderLabels();
            } },
        { "mnuS", false, false, [this] { kindsSubgroups(); } },
        { "mnuX-Rs", true, true,
            [this, &individuals] {
                kindsColumn(individuals);
                estimatedLimits();
                orderLabels();
            } },
        { "mnuX-Rs", false, false,
            [this, &individuals] {
                kindsColumn(individuals);
                estimatedLimits();
                orderLabels();
            } },
        { "mnuMR", false, false, [this, &individuals] { kindsColumn(individuals); } },
        { "mnuU", false, true,
            [this] {
                fill({ { "50", "4" }, { "100", "6" }, { "80", "3" }, { "120", "12" }, { "60", "2" } });
                select(1, 1, 2, 5);
                chooseColumns("1", "2");
                orderLabels();
            } },
        { "mnuC", false, false,
            [this] {
                kindsColumn({ "12", "15", "9", "11", "8", "14" });
                kindsLimitsEstimated();
                orderLabels();
            } },
        { "mnuEWMA", false, false,
            [this, &individuals] {
                kindsColumn(individuals);
                orderLabels();
                kindsEwmaForm(QStringLiteral("3"), QStringLiteral("0.2"));
            } },
        { "mnuMA", false, false,
            [this, &individuals] {
                kindsColumn(individuals);
                orderLabels();
                // The same dialog serves the moving average: L is left alone and the last box
                // receives 3 as the span.
                kindsEwmaForm(QString(), QStringLiteral("3"));
            } },
        { "mnuCUSUM", true, false,
            [this, &individuals] {
                kindsColumn(individuals);
                orderLabels();
                runner.expect(analysis::OptionForm::FormName, [](QDialog* d) {
                    auto* f = static_cast<analysis::OptionForm*>(d);
                    f->Targettxt->setText(QStringLiteral("74"));
                    f->inputopt->click();
                    f->sigmatxt->setText(QStringLiteral("0.01"));
                    f->Ktxt->setText(QStringLiteral("0.5"));
                    f->Htxt->setText(QStringLiteral("4"));
                    f->OptionOk->click();
                });
            } },
        { "mnuCV", true, false,
            [this] {
                fill({ { "10", "12", "14" }, { "10", "10.5", "11" }, { "20", "21", "22" }, { "5", "9", "13" } });
                select(1, 1, 3, 4);
                runner.expect(analysis::ControlLimit::FormName, [](QDialog* d) {
                    auto* dlg = static_cast<analysis::ControlLimit*>(d);
                    // Unlike kindsLimitsEstimated, which accepts this same dialog untouched, this
                    // case switches to typed limits and supplies all three values.
                    dlg->ControlOpt->click();
                    dlg->UCLtxt->setText(QStringLiteral("0.3"));
                    dlg->CLtxt->setText(QStringLiteral("0.1"));
                    dlg->LCLtxt->setText(QStringLiteral("0.01"));
                    dlg->Okay->click();
                });
                orderLabels();
            } },
    };
    // Differs from every colour planted below, so finding it in the model proves that the edit
    // arrived.
    const quint32 edited = chart::rgb(12, 34, 56);
    for (const KindsCase& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + (c.upper ? " upper" : " lower"));
        // Each case starts on a new workbench, so current() cannot return the window of the
        // previous case. The restart has to precede build, which writes to the new sheet.
        TearDown();
        SetUp();
        c.build();
        click(c.tool);
        // Reported before the window check, so the names of unplanned dialogs are in the output
        // even when the ASSERT below ends the test.
        EXPECT_TRUE(runner.unexpected.isEmpty()) << runner.unexpected.join(u',').toStdString();
        analysis::ControlForm* w = current();
        ASSERT_NE(w, nullptr);
        chart::ChartView* view = c.upper ? w->ChartOne() : w->ChartTwo();
        // May be null, which is why only view is asserted and later uses of other are guarded.
        chart::ChartView* other = c.upper ? w->ChartTwo() : w->ChartOne();
        ASSERT_NE(view, nullptr);
        chart::ChartModel& m = view->model();
        // Looks no tool draws, so the controls can only have them from this chart.
        m.group(1).style(4).symbol = { chart::Shape::Box, 7, chart::rgb(10, 20, 30) };
        // Series 4 of group 1 feeds the controls with index 0, and the line of series 1 feeds
        // those with index 1. Their looks differ, so a mix-up between the two would show.
        m.group(1).style(4).line = { chart::LinePattern::ShortDash, 3, chart::rgb(1, 2, 3) };
        m.group(1).style(1).line = { chart::LinePattern::Dot, 2, chart::rgb(200, 0, 10) };
        m.axis(2).title = QStringLiteral("Own title");
        // Taken after the looks are planted, so the byte comparison covers them as well.
        const QByteArray before = m.save();
        const QByteArray otherBefore = other ? other->model().save() : QByteArray();
        // Drops whatever building the chart recorded, so the emptiness checks below concern the
        // dialog work alone.
        ordered.clear();

        kindsWithDialog(view, [&](ChartPropertyForm& f) {
            EXPECT_EQ(f.EditedChart, view);
            EXPECT_EQ(f.ChartKind, QLatin1String(c.tool));
            EXPECT_EQ(f.C1Tab1->isTabVisible(2), c.sigmaPage);
            // The list numbers what the user can pick, not the model's series: entry 1 here shows
            // the looks of model series 4.
            EXPECT_EQ(chosen(f.Seriescount), "1");
            EXPECT_EQ(selectedKey(f.ComboShape[0]), "Box");
            EXPECT_EQ(f.SymbolSize[0]->currentText(), "7");
            EXPECT_EQ(f.BColor[0]->color(), chart::rgb(10, 20, 30));
            EXPECT_EQ(f.LineSize[0]->currentText(), "3");
            EXPECT_EQ(f.LineBackColor[0]->color(), chart::rgb(1, 2, 3));
            EXPECT_EQ(selectedKey(f.ComboLine[1]), "Dot");
            EXPECT_EQ(f.LineBackColor[1]->color(), chart::rgb(200, 0, 10));
            EXPECT_EQ(f.AxisYText->text(), "Own title");
            f.CmdOk->click();
            // Checked inside the step because kindsWithDialog unloads a form that is still open,
            // which would hide an OK that failed to close it.
            EXPECT_TRUE(f.unloading());
        });
        EXPECT_EQ(m.save(), before);
        EXPECT_TRUE(ordered.calls.empty()) << ordered.texts().join(u'/').toStdString();

        // One series colour and the y bounds typed: both reach this chart, the other chart keeps its looks.
        const double top = m.bound(2, chart::ChartModel::Bound::Max) + 1;
        // Both bounds are derived from the current ones and move outwards by 1, so they always
        // differ from what is drawn and the minimum stays below the maximum.
        const double bottom = m.bound(2, chart::ChartModel::Bound::Min) - 1;
        kindsWithDialog(view, [&](ChartPropertyForm& f) {
            f.ChartTab->setCurrentIndex(PageIndex::Series);
            f.LineBackColor[0]->setColor(edited);
            // Automatic bounds are switched off before numbers are typed; the isDefault check
            // below confirms that the maximum is then an explicit one.
            f.Autocheck->setCheckState(Qt::Unchecked);
            // Fifteen digits keep the typed text close to the double. The default of six would
            // turn 75.01234 into 75.0123, which EXPECT_DOUBLE_EQ would reject.
            f.AxisInterval[IntervalIndex::YMax]->setText(QString::number(top, 'g', 15));
            f.AxisInterval[IntervalIndex::YMin]->setText(QString::number(bottom, 'g', 15));
            f.CmdOk->click();
            EXPECT_TRUE(f.unloading());
        });
        EXPECT_EQ(m.group(1).style(4).line.color, edited);
        // Only the colour was edited, so the planted pattern of series 4 and the colour of series
        // 1 must both survive.
        EXPECT_EQ(m.group(1).style(4).line.pattern, chart::LinePattern::ShortDash);
        EXPECT_EQ(m.group(1).style(1).line.color, chart::rgb(200, 0, 10));
        EXPECT_DOUBLE_EQ(m.bound(2, chart::ChartModel::Bound::Max), top);
        EXPECT_DOUBLE_EQ(m.bound(2, chart::ChartModel::Bound::Min), bottom);
        EXPECT_FALSE(m.isDefault(2, chart::ChartModel::Bound::Max));
        if (other) {
            EXPECT_EQ(other->model().save(), otherBefore);
        }
        EXPECT_TRUE(ordered.calls.empty()) << ordered.texts().join(u'/').toStdString();
    }
}

// Subgroups of different sizes: both xbar-s charts draw their limits (and the upper one its zone lines) as
// steps in chart group 2, so the limit and zone frames must reach the steps the user sees.
TEST_F(ChartPropertyKinds, XbarSVaryingSizesLimitAndZoneEditsReachTheSteps)
{
    for (const bool upper : { true, false }) {
        SCOPED_TRACE(upper ? "upper" : "lower");
        chart::ChartView* view = kindsVaryingXbarS(upper);
        ASSERT_NE(view, nullptr);
        chart::ChartModel& m = view->model();
        // Series 1 and 2 of group 2 are the limit steps, and on the upper chart 3 and 4 are the
        // zone steps. The test stops here if the series indexed below do not exist.
        ASSERT_GE(m.group(2).numSeries(), upper ? 4 : 2);
        const QByteArray before = m.save();
        kindsWithDialog(view, [](ChartPropertyForm& f) { f.CmdOk->click(); });
        EXPECT_EQ(m.save(), before);

        kindsWithDialog(view, [upper](ChartPropertyForm& f) {
            f.LineBackColor[1]->setColor(chart::rgb(0, 0, 255));
            f.LineSize[1]->setCurrentText(QStringLiteral("3"));
            // Index 3 is the zone frame, which is edited only on the upper chart because the lower
            // one draws no zone lines.
            if (upper)
                f.LineBackColor[3]->setColor(chart::rgb(0, 128, 0));
            f.CmdOk->click();
        });
        // One frame controls a pair of lines, so a single edit has to reach both series.
        for (int s : { 1, 2 }) {
            EXPECT_EQ(m.group(2).style(s).line.color, chart::rgb(0, 0, 255)) << s;
            EXPECT_EQ(m.group(2).style(s).line.width, 3) << s;
        }
        if (upper) {
            for (int s : { 3, 4 })
                EXPECT_EQ(m.group(2).style(s).line.color, chart::rgb(0, 128, 0)) << s;
        }
        EXPECT_TRUE(ordered.calls.empty()) << ordered.texts().join(u'/').toStdString();
    }
}

// Subgroups of different sizes leave the limit and zone series of group 1 without a value: the dialog
// must show the steps the user sees, and a pattern chosen for them must reach them.
TEST_F(ChartPropertyKinds, XbarSVaryingSizesLoadTheDrawnSteps)
{
    for (const bool upper : { true, false }) {
        SCOPED_TRACE(upper ? "upper" : "lower");
        chart::ChartView* view = kindsVaryingXbarS(upper);
        ASSERT_NE(view, nullptr);
        chart::ChartModel& m = view->model();
        ASSERT_GE(m.group(2).numSeries(), upper ? 4 : 2);
        // The hidden series and the steps told apart by every part of their lines.
        for (int s : { 1, 2, 10, 11 })
            m.group(1).style(s).line = { chart::LinePattern::Solid, 1, chart::rgb(1, 1, 1) };
        // Pattern, width and colour all differ from the group 1 values, so a dialog that read the
        // hidden series would show Solid, 1 and the wrong colour.
        for (int s : { 1, 2 })
            m.group(2).style(s).line = { chart::LinePattern::LongDash, 4, chart::rgb(200, 10, 20) };
        if (upper)
            for (int s : { 3, 4 })
                m.group(2).style(s).line = { chart::LinePattern::LongShortLongDash, 2, chart::rgb(10, 150, 30) };
        const QByteArray before = m.save();

        kindsWithDialog(view, [upper](ChartPropertyForm& f) {
            EXPECT_EQ(selectedKey(f.ComboLine[1]), QStringLiteral("Longdash"));
            EXPECT_EQ(f.LineSize[1]->currentText(), QStringLiteral("4"));
            EXPECT_EQ(f.LineBackColor[1]->color(), chart::rgb(200, 10, 20));
            if (upper) {
                EXPECT_EQ(selectedKey(f.ComboLine[3]), QStringLiteral("Lsldash"));
                EXPECT_EQ(f.LineSize[3]->currentText(), QStringLiteral("2"));
                EXPECT_EQ(f.LineBackColor[3]->color(), chart::rgb(10, 150, 30));
            }
            f.CmdOk->click();
        });
        // Also guards the hidden series: copying the looks of the steps into group 1 on OK would
        // change these bytes.
        EXPECT_EQ(m.save(), before);

        kindsWithDialog(view, [](ChartPropertyForm& f) {
            // Selects by key rather than by a fixed position. If no entry matches, the loop ends
            // on the last one, which the ASSERT after it catches.
            for (int i = 0; i < f.ComboLine[1]->count(); ++i) {
                f.ComboLine[1]->setCurrentIndex(i);
                if (selectedKey(f.ComboLine[1]) == QLatin1String("Dot"))
                    break;
            }
            // A failed ASSERT leaves only this lambda, so OK is not pressed and kindsWithDialog
            // unloads the form.
            ASSERT_EQ(selectedKey(f.ComboLine[1]), QStringLiteral("Dot"));
            f.CmdOk->click();
        });
        // Comparing the whole line style shows that only the pattern changed: width 4 and the red
        // planted earlier must come through the dialog intact.
        for (int s : { 1, 2 })
            EXPECT_EQ(m.group(2).style(s).line,
                (chart::LineStyle { chart::LinePattern::Dot, 4, chart::rgb(200, 10, 20) }))
                << s;
        EXPECT_TRUE(ordered.calls.empty()) << ordered.texts().join(u'/').toStdString();
    }
}
