// The property dialog on the main-effects chart of the factorial analysis, built as a user builds it:
// the design tool and its dialog, the responses typed into the design sheet, the sheet's button.
#include "ChartPropertyLoadFixture.h"

#include "chartprops/ChartPropertyFormTables.h"
#include "doe/DesignDialogs.h"
#include "shell/DOEDoc.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

using namespace chartprops;
using namespace chartprops::testing;

namespace {

// A 2^3 design, two replicates; run t from 1 in standard order (A changes fastest), replicate j from 1.
// Responses and expected level means: python3 with exact fractions,
//   y(t, j) = "%.2f" % (-12.5 + 3.25a - 1.75b + 0.5c + 1.1ab + 0.03((5t + 3j) mod 7)),
//   a, b, c = bits 0, 1, 2 of t - 1; the mean of each factor's 8 low and 8 high responses.
const char* const FactorialResponses[8][2] = { { "-12.47", "-12.38" }, { "-9.07", "-9.19" },
    { "-14.13", "-14.25" }, { "-9.84", "-9.75" }, { "-12.00", "-11.91" }, { "-8.60", "-8.72" },
    { "-13.66", "-13.57" }, { "-9.37", "-9.28" } };
const double FactorialMeans[3][2] = { { -13.04625, -9.2275 }, { -10.5425, -11.73125 }, { -11.385, -10.88875 } };

}  // namespace

class ChartPropertyFactorial : public ChartPropertyLoadFixture {
public:
    analysis::DataChart* buildFactorial()
    {
        runner.expect(QStringLiteral("DOESelection"), [](QDialog* d) {
            auto* f = static_cast<doe::DOESelection*>(d);
            f->FactorList->setCurrentRow(1); // three factors
            f->Repeat->setText(QStringLiteral("2"));
            f->Ok->click();
        });
        click("mnuFactorDesign");
        auto* doc = qobject_cast<shell::DOEDoc*>(main->state().CurrentDesignSheet.data());
        if (!doc)
            return nullptr;
        for (int t = 1; t <= 8; ++t)
            for (int j = 1; j <= 2; ++j)
                doc->DOESheet()->setText(j, t, QString::fromLatin1(FactorialResponses[t - 1][j - 1]));
        main->mdiArea()->setActiveSubWindow(doc);
        QApplication::processEvents();
        doc->DOESheet_ButtonClicked();
        QApplication::processEvents();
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
    static void expectMeans(const chart::ChartModel& m)
    {
        const chart::ChartGroup& g = m.group(1);
        ASSERT_EQ(g.numSeries(), 3);
        for (int f = 1; f <= 3; ++f) {
            ASSERT_EQ(g.numPoints(f), 2) << f;
            EXPECT_EQ(g.y(f, 1), FactorialMeans[f - 1][0]) << f;
            EXPECT_EQ(g.y(f, 2), FactorialMeans[f - 1][1]) << f;
        }
    }
};

TEST_F(ChartPropertyFactorial, LoadsTheFactorsAndKeepsTheChart)
{
    analysis::DataChart* w = buildFactorial();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), QStringLiteral("Factorial ANOVA"));
    chart::ChartModel& m = w->DataChartView()->model();
    expectMeans(m);
    EXPECT_EQ(m.group(1).seriesLabels(), (QStringList { "Factor A", "Factor B", "Factor C" }));
    EXPECT_EQ(m.group(1).pointLabels(), (QStringList { "-", "+" }));
    EXPECT_EQ(m.legend().text, QStringLiteral("Factors"));
    // Series 1 told apart from the others by every part of its looks.
    m.group(1).style(1).symbol = { chart::Shape::Star, 9, chart::rgb(30, 40, 50) };
    m.group(1).style(1).line = { chart::LinePattern::Dot, 3, chart::rgb(60, 70, 80) };
    const QByteArray before = m.save();

    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_EQ(f.ChartKind, "mnuFactorialAnalysis");
        EXPECT_EQ(f.EditedChart, w->DataChartView());
        EXPECT_EQ(shownPages(f.ChartTab), (QList<int> { 0, 2, 3, 4, 5 }));
        EXPECT_EQ(entries(f.Seriescount), (QStringList { "1", "2", "3" }));
        EXPECT_EQ(entries(f.SeriesLinecount), (QStringList { "1", "2", "3" }));
        EXPECT_EQ(entries(f.SubList), (QStringList { "1", "2", "3" }));
        EXPECT_EQ(selectedKey(f.ComboShape[0]), QStringLiteral("Star"));
        EXPECT_EQ(f.SymbolSize[0]->currentText(), QStringLiteral("9"));
        EXPECT_EQ(f.BColor[0]->color(), chart::rgb(30, 40, 50));
        EXPECT_EQ(selectedKey(f.ComboLine[0]), QStringLiteral("Dot"));
        EXPECT_EQ(f.LineSize[0]->currentText(), QStringLiteral("3"));
        EXPECT_EQ(f.LineBackColor[0]->color(), chart::rgb(60, 70, 80));
        EXPECT_EQ(f.SubMaintxt->text(), QStringLiteral("Factor A"));
        EXPECT_EQ(f.SubMain->text(), QStringLiteral("Factors"));
    });
    EXPECT_EQ(m.save(), before);
    okWith(w, [](ChartPropertyForm&) {});
    EXPECT_EQ(m.save(), before);
}

TEST_F(ChartPropertyFactorial, EditsReachTheChosenFactorOnly)
{
    analysis::DataChart* w = buildFactorial();
    ASSERT_NE(w, nullptr);
    chart::ChartModel& m = w->DataChartView()->model();
    const chart::SeriesStyle first = m.group(1).style(1);
    okWith(w, [](ChartPropertyForm& f) {
        f.Seriescount->setCurrentRow(2);
        for (int i = 0; i < f.ComboShape[0]->count(); ++i) {
            f.ComboShape[0]->setCurrentIndex(i);
            if (selectedKey(f.ComboShape[0]) == QLatin1String("Cross"))
                break;
        }
        f.SubList->setCurrentRow(1);
        f.SubMaintxt->setText(QStringLiteral("Temperature"));
    });
    EXPECT_EQ(m.group(1).style(3).symbol.shape, chart::Shape::Cross);
    EXPECT_EQ(m.group(1).seriesLabels(), (QStringList { "Factor A", "Temperature", "Factor C" }));
    EXPECT_EQ(m.group(1).style(1), first);
    // The looks change, the means stay.
    expectMeans(m);
}
