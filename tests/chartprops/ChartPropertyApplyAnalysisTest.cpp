// Apply and OK through the dialog on the charts of the analyses: normality, regression, one-way and
// two-way analysis of variance, capability. OK without an edit leaves each as it was; edits reach the
// series each kind writes.
#include "ChartPropertyLoadFixture.h"

#include "analysis/RunCpkNpDialogs.h"
#include "analysis/SelectionDialogs.h"
#include "analysis/TestDialogs.h"
#include "chartprops/ChartPropertyFormTables.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace chartprops;
using namespace chartprops::testing;

namespace {

class ChartPropertyApplyAnalysis : public ChartPropertyLoadFixture {
public:
    void column(int col, const QStringList& values)
    {
        for (int r = 0; r < values.size(); ++r)
            sheet().setText(col, r + 1, values[r]);
    }
    analysis::DataChart* buildNormality()
    {
        column(1, { "74.002", "74.011", "73.995", "74.004", "73.998", "74.007", "74.001", "73.990" });
        select(1, 1, 1, 8);
        runner.expect(analysis::NormalityVariable::FormName, [](QDialog* d) {
            auto* v = static_cast<analysis::NormalityVariable*>(d);
            v->Estimation->click();
            v->CmdOk->click();
        });
        click("mnuNormalTest");
        return chartWindow();
    }
    analysis::DataChart* buildRegression()
    {
        column(1, { "1", "2", "3", "4", "5", "6" });
        column(2, { "2.1", "3.9", "6.2", "7.8", "10.1", "12.2" });
        select(1, 1, 2, 6);
        chooseColumns("1", "2");
        click("mnuSimpleReg");
        // The regression opens its residual windows beside its own: take the regression's window.
        for (shell::DocumentWindow* w : main->documentWindows())
            if (auto* d = qobject_cast<analysis::DataChart*>(w);
                d && d->caption() == "Simple linear regression")
                return d;
        return nullptr;
    }
    analysis::DataChart* buildOneway()
    {
        fill({ { "1", "1" }, { "1", "2" }, { "1", "3" }, { "2", "4" }, { "2", "5" }, { "2", "6" },
            { "3", "7" }, { "3", "8" }, { "3", "-9" } });
        select(1, 1, 2, 9);
        runner.expect(analysis::Selection::FormName, [](QDialog* d) {
            auto* s = static_cast<analysis::Selection*>(d);
            s->SelList1->setCurrentRow(0);
            s->SelList2->setCurrentRow(1);
            s->SelOk->click();
        });
        click("mnuOneway");
        return chartWindow();
    }
    analysis::DataChart* buildTwoway()
    {
        const std::vector<QStringList> rows { { "1", "1", "10.2" }, { "1", "1", "9.8" }, { "1", "2", "12.1" },
            { "1", "2", "12.5" }, { "2", "1", "11.0" }, { "2", "1", "11.4" }, { "2", "2", "11.9" },
            { "2", "2", "12.3" } };
        for (int r = 0; r < int(rows.size()); ++r)
            fill({ rows[r] }, 1, r + 1);
        select(1, 1, 3, int(rows.size()));
        runner.expect(analysis::Selection2::FormName, [](QDialog* d) {
            auto* s = static_cast<analysis::Selection2*>(d);
            s->SelList1->setCurrentRow(0);
            s->SelList2->setCurrentRow(1);
            s->SelList3->setCurrentRow(2);
            s->SelOk->click();
        });
        click("mnuTwoway");
        return chartWindow();
    }
    analysis::DataChart* buildCapability()
    {
        QStringList values;
        for (int i = 0; i < 30; ++i)
            values << QString::number(74.0 + ((i * 7) % 11 - 5) / 1000.0, 'f', 3);
        column(1, values);
        select(1, 1, 1, 30);
        runner.expect(analysis::CpkForm::FormName, [](QDialog* d) {
            auto* f = static_cast<analysis::CpkForm*>(d);
            f->Uppertxt->setText(QStringLiteral("74.01"));
            f->Lowertxt->setText(QStringLiteral("73.99"));
            f->CpkOk->click();
        });
        click("mnuPCR");
        return chartWindow();
    }

    // OK pressed on the chart with what step set; the dialog must close.
    void okWith(analysis::DataChart* w, const std::function<void(ChartPropertyForm&)>& step)
    {
        rightClick(w->DataChartView());
        openProperties([&](ChartPropertyForm& f) {
            step(f);
            f.CmdOk->click();
            EXPECT_TRUE(f.unloading());
        });
    }
    static void pickLine(QComboBox* picker, const char* key)
    {
        for (int i = 0; i < picker->count(); ++i) {
            picker->setCurrentIndex(i);
            if (selectedKey(picker) == QLatin1String(key))
                return;
        }
        ADD_FAILURE() << "no item " << key;
    }
};

} // namespace

TEST_F(ChartPropertyApplyAnalysis, OkWithoutEditsLeavesEachAnalysisChart)
{
    using Build = analysis::DataChart* (ChartPropertyApplyAnalysis::*)();
    const std::pair<const char*, Build> builds[] = {
        { "normality", &ChartPropertyApplyAnalysis::buildNormality },
        { "regression", &ChartPropertyApplyAnalysis::buildRegression },
        { "one-way", &ChartPropertyApplyAnalysis::buildOneway },
        { "two-way", &ChartPropertyApplyAnalysis::buildTwoway },
        { "capability", &ChartPropertyApplyAnalysis::buildCapability },
    };
    QList<analysis::DataChart*> seen;
    for (const auto& [name, build] : builds) {
        activateWorksheet();
        sheet().clearRange(1, 1, 4, 40);
        analysis::DataChart* w = (this->*build)();
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(seen.contains(w)) << name << ": no new window";
        seen << w;
        const QByteArray before = w->DataChartView()->model().save();
        okWith(w, [](ChartPropertyForm&) {});
        EXPECT_EQ(w->DataChartView()->model().save(), before) << name;
    }
}

TEST_F(ChartPropertyApplyAnalysis, CapabilityLineGoesToTheCurveAndTheSpecificationLines)
{
    analysis::DataChart* w = buildCapability();
    ASSERT_NE(w, nullptr);
    const chart::ChartModel& m = w->DataChartView()->model();
    const chart::SeriesStyle centre = m.group(2).style(4);
    const chart::SeriesStyle mean = m.group(2).style(6);
    const int specPattern = m.group(2).style(2).line.pattern;
    okWith(w, [](ChartPropertyForm& f) {
        pickLine(f.ComboLine[0], "Lsldash");
        f.LineSize[0]->setCurrentText(QStringLiteral("3"));
        f.LineBackColor[0]->setColor(chart::rgb(128, 0, 128));
    });
    EXPECT_EQ(m.group(2).style(1).line,
        (chart::LineStyle { chart::LinePattern::LongShortLongDash, 3, chart::rgb(128, 0, 128) }));
    for (int s : { 2, 3 }) {
        EXPECT_EQ(m.group(2).style(s).line.width, 3);
        EXPECT_EQ(m.group(2).style(s).line.color, chart::rgb(128, 0, 128));
        EXPECT_EQ(m.group(2).style(s).line.pattern, specPattern);
    }
    EXPECT_EQ(m.group(2).style(4), centre);
    EXPECT_EQ(m.group(2).style(6), mean);
}

TEST_F(ChartPropertyApplyAnalysis, OnewaySecondLineGoesToGroupTwo)
{
    analysis::DataChart* w = buildOneway();
    ASSERT_NE(w, nullptr);
    const chart::ChartModel& m = w->DataChartView()->model();
    const chart::LineStyle first = m.group(1).style(1).line;
    okWith(w, [](ChartPropertyForm& f) {
        f.SeriesLinecount->setCurrentRow(1);
        f.LineSize[0]->setCurrentText(QStringLiteral("4"));
    });
    EXPECT_EQ(m.group(2).style(1).line.width, 4);
    EXPECT_EQ(m.group(1).style(1).line, first);
}
