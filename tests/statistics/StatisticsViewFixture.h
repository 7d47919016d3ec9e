// A headless main window with a worksheet, scripts for the estimation and test dialogs, and readers of
// the report window.
#pragma once

#include "controlcharts/ControlChartViewFixture.h"

#include "analysis/DataChart.h"
#include "analysis/EstimationDialogs.h"
#include "analysis/SelectionDialogs.h"
#include "analysis/TestDialogs.h"
#include "platform/grid/SheetView.h"

#include <QDir>
#include <QLabel>
#include <QTabWidget>

namespace statistics::testing {

class StatisticsViewFixture : public controlcharts::testing::ControlChartViewFixture {
protected:
    // The worksheet in front, as a user brings it back after a report window, then the tool.
    void click(const char* tool)
    {
        activateWorksheet();
        ShellFixture::click(tool);
    }

    // One column of values from row 1 on.
    void column(int col, const QStringList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            if (!values[i].isEmpty())
                sheet().setText(col, i + 1, values[i]);
    }

    // Estimation: sigma typed, or estimated when empty; Cancel when cancel is set.
    void estimation(const QString& sigma = {})
    {
        runner.expect(analysis::Estimation::FormName, [sigma](QDialog* d) {
            auto* e = static_cast<analysis::Estimation*>(d);
            if (!sigma.isEmpty()) {
                e->Inputsigma->click();
                e->sigmatxt->setText(sigma);
            }
            e->SelectOk->click();
        });
    }
    void cancel(const QString& form, const char* button)
    {
        runner.expect(
            form, [button](QDialog* d) { d->findChild<QPushButton*>(QString::fromLatin1(button))->click(); });
    }
    void twoEstimation(const QString& sigma1 = {}, const QString& sigma2 = {})
    {
        runner.expect(analysis::TwoEstimation::FormName, [sigma1, sigma2](QDialog* d) {
            auto* e = static_cast<analysis::TwoEstimation*>(d);
            if (!sigma1.isEmpty()) {
                e->Inputsigma->click();
                e->Sigmatxt1->setText(sigma1);
                e->Sigmatxt2->setText(sigma2);
            }
            e->SelectOk->click();
        });
    }
    // MeanHypoth: hypothesised value, level, and sigma typed (estimated when empty).
    void meanHypoth(const QString& value, const QString& level, const QString& sigma = {})
    {
        runner.expect(analysis::MeanHypoth::FormName, [=](QDialog* d) {
            auto* m = static_cast<analysis::MeanHypoth*>(d);
            m->Meantxt->setText(value);
            m->Alphatxt->setText(level);
            if (!sigma.isEmpty()) {
                m->Inputsigma->click();
                m->sigmatxt->setText(sigma);
            }
            m->CmdOk->click();
        });
    }
    // Selection: the two columns by their list texts, the level and the difference where offered.
    void selection(const QString& first, const QString& second, const QString& level = {},
        const QString& difference = {}, QStringList* offered = nullptr, QString* labels = nullptr)
    {
        runner.expect(analysis::Selection::FormName, [=](QDialog* d) {
            auto* s = static_cast<analysis::Selection*>(d);
            if (offered)
                for (int i = 0; i < s->SelList1->count(); ++i)
                    *offered << s->SelList1->item(i)->text();
            if (labels)
                *labels = s->Label1->text() + u'|' + s->Label2->text() + u'|'
                    + (s->MdLbl->isVisibleTo(s) ? s->MdLbl->text() : QStringLiteral("-")) + u'|'
                    + (s->Alphatxt->isVisibleTo(s) ? QStringLiteral("level") : QStringLiteral("-"));
            s->SelList1->setCurrentItem(s->SelList1->findItems(first, Qt::MatchExactly).value(0));
            s->SelList2->setCurrentItem(s->SelList2->findItems(second, Qt::MatchExactly).value(0));
            if (!level.isEmpty())
                s->Alphatxt->setText(level);
            if (!difference.isEmpty())
                s->Mdtxt->setText(difference);
            s->SelOk->click();
        });
    }
    void proportions(const QString& n, const QString& x)
    {
        runner.expect(analysis::Proportions::FormName, [=](QDialog* d) {
            auto* p = static_cast<analysis::Proportions*>(d);
            p->Sample[0]->setText(n);
            p->Sample[1]->setText(x);
            p->CmdOk->click();
        });
    }
    void twoProportions(const QStringList& four)
    {
        runner.expect(analysis::TwoProportions::FormName, [=](QDialog* d) {
            auto* p = static_cast<analysis::TwoProportions*>(d);
            for (int i = 0; i < 4; ++i)
                p->Sample[i]->setText(four[i]);
            p->CmdOk->click();
        });
    }
    void hypothProportion(const QString& p0, const QString& n, const QString& x, const QString& level)
    {
        runner.expect(analysis::HypothProportion::FormName, [=](QDialog* d) {
            auto* h = static_cast<analysis::HypothProportion*>(d);
            h->proportiontxt->setText(p0);
            h->sampletxt->setText(n);
            h->defecttxt->setText(x);
            h->Alphatxt->setText(level);
            h->CmdOk->click();
        });
    }
    void twoHypothProportion(const QStringList& n1x1n2x2, const QString& level, const QString& d0)
    {
        runner.expect(analysis::TwoHypothProportion::FormName, [=](QDialog* d) {
            auto* h = static_cast<analysis::TwoHypothProportion*>(d);
            h->sampletxt[0]->setText(n1x1n2x2[0]);
            h->defecttxt[0]->setText(n1x1n2x2[1]);
            h->sampletxt[1]->setText(n1x1n2x2[2]);
            h->defecttxt[1]->setText(n1x1n2x2[3]);
            h->Alphatxt->setText(level);
            h->Propotxt->setText(d0);
            h->CmdOk->click();
        });
    }

    // NormalityVariable: estimation when sigma is empty, else the given mean and standard deviation.
    void normality(const QString& mean = {}, const QString& sigma = {})
    {
        runner.expect(analysis::NormalityVariable::FormName, [=](QDialog* d) {
            auto* v = static_cast<analysis::NormalityVariable*>(d);
            if (sigma.isEmpty()) {
                v->Estimation->click();
            } else {
                v->inputopt->click();
                v->Averagetxt->setText(mean);
                v->Stdtxt->setText(sigma);
            }
            v->CmdOk->click();
        });
    }

    analysis::DataChart* report() const
    {
        return qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data());
    }
    // The result windows still open, oldest first.
    std::vector<analysis::DataChart*> charts() const
    {
        std::vector<analysis::DataChart*> out;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (auto* d = qobject_cast<analysis::DataChart*>(w); d && !d->isUnloaded())
                out.push_back(d);
        return out;
    }
    int openReports() const
    {
        int n = 0;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (qobject_cast<analysis::DataChart*>(w) && !w->isUnloaded())
                ++n;
        return n;
    }
    // Rows first..last of the report, columns 1..MaxCols joined by "|" (row 0: the header row).
    static QStringList rows(const grid::SheetModel& g, int first, int last)
    {
        QStringList out;
        for (int r = first; r <= last; ++r) {
            QStringList f;
            for (int c = 1; c <= g.maxCols(); ++c)
                f << g.text(c, r == 0 ? grid::HeaderRowAlias : r);
            out << f.join(u'|');
        }
        return out;
    }
    // Every text of the report fits its column on this screen's fonts (nothing is cut off).
    void expectTextsFit()
    {
        const grid::SheetModel& g = *report()->DataView();
        const grid::SheetView& view = *report()->dataViewWidget();
        for (int c = 1; c <= g.maxCols(); ++c) {
            for (int r = 0; r <= g.maxRows(); ++r) {
                const int row = r == 0 ? grid::HeaderRowAlias : r;
                const grid::CellStyle st = g.style(c, row);
                QFont font(st.fontName);
                font.setPointSizeF(st.fontSize);
                const int needed = QFontMetrics(font).horizontalAdvance(g.text(c, row));
                EXPECT_LE(needed, view.widthToPixels(g.colWidth(c)))
                    << c << "," << r << " " << g.text(c, row).toStdString();
            }
        }
    }

    // A picture of the report for a look at it, kept only when ORVEX_SHOT_DIR names a folder.
    void keepShot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("ORVEX_SHOT_DIR");
        if (dir.isEmpty() || !report())
            return;
        QApplication::processEvents();
        report()->grab().save(QDir(dir).filePath(name));
    }

    // The report window's state a user sees: visible, grid-only, data page in front, caption. Called in
    // ASSERT_NO_FATAL_FAILURE: without the window the test has nothing more to read.
    void expectGridOnlyWindow(const QString& caption)
    {
        analysis::DataChart* w = report();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->tag(), QStringLiteral("0"));
        EXPECT_EQ(w->caption(), caption);
        EXPECT_EQ(w->DataChartTab()->currentIndex(), 1);
        EXPECT_FALSE(w->DataChartTab()->isTabVisible(0));
    }
};

} // namespace statistics::testing
