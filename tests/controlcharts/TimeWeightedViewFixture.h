// The time-weighted and CV chart views' fixture: a worksheet column, and the option, limit and CV
// dialogs answered as a user would.
#pragma once

#include "ControlChartViewFixture.h"

#include "analysis/ControlOptionDialogs.h"

#include <QApplication>
#include <QDir>

namespace controlcharts::testing {

// The texts of rows first to last of a grid's column, joined by '|'.
inline QString columnTexts(const grid::SheetModel& g, int col, int first, int last)
{
    QStringList out;
    for (int r = first; r <= last; ++r)
        out << g.text(col, r);
    return out.join(u'|');
}

// The target and the sigma of the CUSUM and EWMA dialogs, which share them; sigma empty: estimate from
// the data.
template <class Form> void answerTargetAndSigma(Form* f, const QString& target, const QString& sigma)
{
    f->Targettxt->setText(target);
    if (sigma.isEmpty()) {
        f->estopt->click();
    } else {
        f->inputopt->click();
        f->sigmatxt->setText(sigma);
    }
}
// The CUSUM dialog's OK with its boxes typed; sigma empty: estimate from the data.
inline void answerCusumOptions(ui::ScriptedDialogRunner& runner, const QString& target, const QString& sigma,
    const QString& k, const QString& h)
{
    runner.expect(analysis::OptionForm::FormName, [=](QDialog* d) {
        auto* f = static_cast<analysis::OptionForm*>(d);
        answerTargetAndSigma(f, target, sigma);
        f->Ktxt->setText(k);
        f->Htxt->setText(h);
        f->OptionOk->click();
    });
}
// The EWMA dialog's OK; with l empty it is the moving-average use, where the lambda box takes the span.
inline void answerEwmaOptions(ui::ScriptedDialogRunner& runner, const QString& target, const QString& sigma,
    const QString& l, const QString& lambda)
{
    runner.expect(analysis::EWMAForm::FormName, [=](QDialog* d) {
        auto* f = static_cast<analysis::EWMAForm*>(d);
        answerTargetAndSigma(f, target, sigma);
        if (!l.isEmpty())
            f->Ltxt->setText(l);
        f->Lamdatxt->setText(lambda);
        f->OptionOk->click();
    });
}
// The one-chart limit dialog's OK: limits estimated, or the three typed (UCL, CL, LCL).
inline void answerControlLimit(ui::ScriptedDialogRunner& runner, const QStringList& typed = {})
{
    runner.expect(analysis::ControlLimit::FormName, [typed](QDialog* d) {
        auto* dlg = static_cast<analysis::ControlLimit*>(d);
        if (!typed.isEmpty()) {
            dlg->ControlOpt->click();
            dlg->UCLtxt->setText(typed[0]);
            dlg->CLtxt->setText(typed[1]);
            dlg->LCLtxt->setText(typed[2]);
        }
        dlg->Okay->click();
    });
}
// The CV dialog's OK: the CV estimated, or typed when typedCv is set.
inline void answerCvEstimation(ui::ScriptedDialogRunner& runner, const QString& typedCv)
{
    runner.expect(analysis::CVEstimation::FormName, [typedCv](QDialog* d) {
        auto* f = static_cast<analysis::CVEstimation*>(d);
        if (!typedCv.isEmpty()) {
            f->InputCV->click();
            f->CVtxt->setText(typedCv);
        }
        f->SelectOk->click();
    });
}

class TwView : public ControlChartViewFixture {
protected:
    void column(const QStringList& values, int col = 1)
    {
        for (int i = 0; i < values.size(); ++i)
            sheet().setText(col, i + 1, values[i]);
    }
    // sigma empty: estimate from the data.
    void optionForm(const QString& target, const QString& sigma, const QString& k, const QString& h)
    {
        answerCusumOptions(runner, target, sigma, k, h);
    }
    // A CUSUM chart of one column of values, sample numbers as labels, the options typed.
    analysis::ControlForm* cusum(const QStringList& values, const QString& target, const QString& sigma, const QString& k,
        const QString& h)
    {
        column(values);
        select(1, 1, 1, int(values.size()));
        orderLabels();
        optionForm(target, sigma, k, h);
        click("mnuCUSUM");
        return current();
    }
    void ewmaForm(const QString& target, const QString& sigma, const QString& l, const QString& lambda)
    {
        answerEwmaOptions(runner, target, sigma, l, lambda);
    }
    void cvLimits(const QStringList& typed = {}) { answerControlLimit(runner, typed); }
    void cvEstimation(const QString& typedCv) { answerCvEstimation(runner, typedCv); }
    static QStringList group2(const chart::ChartModel& m, int series)
    {
        QStringList out;
        const chart::ChartGroup& g = m.group(2);
        for (int i = 1; i <= g.numPoints(series); ++i)
            out << QStringLiteral("%1:%2").arg(g.x(series, i), 0, 'g', 15).arg(g.y(series, i), 0, 'g', 15);
        return out;
    }
    static QStringList gridColumn(const grid::SheetModel& g, int col)
    {
        QStringList out;
        for (int r = 1; r <= g.maxRows(); ++r)
            out << g.text(col, r);
        return out;
    }
    // Saves the window as a PNG for a look, when ORVEX_SHOTS names a folder.
    static void shot(analysis::ControlForm* form, const QString& name)
    {
        const QByteArray dir = qgetenv("ORVEX_SHOTS");
        if (dir.isEmpty())
            return;
        form->resize(1000, 700);
        QApplication::processEvents();
        form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
};

} // namespace controlcharts::testing
