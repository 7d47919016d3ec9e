// The analyses whose windows carry charts, each built through its tool on a small data set: normality,
// regression, one-way and two-way analysis of variance, capability.
#pragma once

#include "ChartPropertyLoadFixture.h"

#include "analysis/RunCpkNpDialogs.h"
#include "analysis/SelectionDialogs.h"
#include "analysis/TestDialogs.h"

namespace chartprops::testing {

// Fills the worksheet with a small data set, selects it, answers the tool's dialog and hands back
// the chart window that results. In each builder the cells and the selection come first and the
// menu click last, because the answer to a dialog must be waiting before the click brings that
// dialog up. The builders write from the top left cell and do not clear what an earlier one left,
// so a test that calls several must clear the sheet between them.
class AnalysisChartFixture : public ChartPropertyLoadFixture {
public:
    void column(int col, const QStringList& values)
    {
        // The list counts from 0 and the sheet's rows from 1, so values[0] lands in row 1.
        for (int r = 0; r < values.size(); ++r)
            sheet().setText(col, r + 1, values[r]);
    }
    analysis::DataChart* buildNormality()
    {
        column(1, { "74.002", "74.011", "73.995", "74.004", "73.998", "74.007", "74.001", "73.990" });
        select(1, 1, 1, 8);
        // The cast in the handler is unchecked: only the form name it is registered under ties it
        // to this dialog type.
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
            if (auto* d = qobject_cast<analysis::DataChart*>(w); d && d->caption() == "Simple linear regression")
                return d;
        // Without a window of that caption the result is null, which the caller has to test.
        return nullptr;
    }
    analysis::DataChart* buildOneway()
    {
        // Column 1 is the level and column 2 the value; level 3 holds 7, 8 and -9, a mean of 2.
        fill({ { "1", "1" }, { "1", "2" }, { "1", "3" }, { "2", "4" }, { "2", "5" }, { "2", "6" }, { "3", "7" },
               { "3", "8" }, { "3", "-9" } });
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
        // Two levels by two levels with two readings in each cell, 10.2 and 9.8 in the first.
        const std::vector<QStringList> rows { { "1", "1", "10.2" }, { "1", "1", "9.8" }, { "1", "2", "12.1" },
                                              { "1", "2", "12.5" }, { "2", "1", "11.0" }, { "2", "1", "11.4" },
                                              { "2", "2", "11.9" }, { "2", "2", "12.3" } };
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
        // 7 and 11 share no factor, so eleven successive readings take each offset from -5 to 5
        // once: i = 0 gives 73.995, i = 1 gives 74.002, i = 2 gives 73.998. All 30 stay inside the
        // limits 73.99 and 74.01 typed below.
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
};

} // namespace chartprops::testing
