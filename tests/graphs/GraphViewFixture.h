// A headless main window with a worksheet, the graph tools' dialogs answered by script, and readers of
// what a result window shows.
#pragma once

#include "controlcharts/ControlChartViewFixture.h"

#include "analysis/DataChart.h"
#include "analysis/RunCpkNpDialogs.h"
#include "analysis/SelectionDialogs.h"
#include "platform/basic/ProgramRandom.h"

#include <QLabel>
#include <QTabWidget>

namespace graphs::testing {

// The graph dialog: the X line and the Y lines by their texts; the offered lines and the captions are
// kept where asked.
inline void answerGraphColumns(ui::ScriptedDialogRunner& runner, const QString& x, const QStringList& ys,
    QStringList* offered = nullptr, QStringList* captions = nullptr)
{
    runner.expect(analysis::GraphSelection::FormName, [x, ys, offered, captions](QDialog* d) {
        auto* s = static_cast<analysis::GraphSelection*>(d);
        if (offered) {
            offered->clear();
            for (int i = 0; i < s->SelList1->count(); ++i)
                *offered << s->SelList1->item(i)->text();
        }
        if (captions)
            *captions = QStringList { s->Label1->text(), s->Label2->text() };
        s->SelList1->setCurrentItem(s->SelList1->findItems(x, Qt::MatchExactly).value(0));
        s->SelList2->clearSelection();
        for (const QString& y : ys)
            s->SelList2->findItems(y, Qt::MatchExactly).value(0)->setSelected(true);
        s->SelOk->click();
    });
}

// The run-chart dialog: "All" (column empty) or one column, and the subgroup size text.
inline void answerRunChoice(ui::ScriptedDialogRunner& runner, const QString& column, const QString& size,
    QStringList* offered = nullptr)
{
    runner.expect(analysis::RunSelection::FormName, [column, size, offered](QDialog* d) {
        auto* s = static_cast<analysis::RunSelection*>(d);
        if (offered) {
            offered->clear();
            for (int i = 0; i < s->RunList->count(); ++i)
                *offered << s->RunList->item(i)->text();
        }
        if (column.isEmpty()) {
            s->Allopt->click();
        } else {
            s->Partopt->click();
            s->RunList->setCurrentItem(s->RunList->findItems(column, Qt::MatchExactly).value(0));
        }
        s->SubSizetxt->setText(size);
        s->RunOk->click();
    });
}

class GraphViewFixture : public controlcharts::testing::ControlChartViewFixture {
protected:
    analysis::DataChart* chartWindow() const
    {
        return qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data());
    }
    int openResultWindows() const
    {
        int n = 0;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (qobject_cast<analysis::DataChart*>(w) && !w->isUnloaded())
                ++n;
        return n;
    }
    const chart::ChartModel& model() const { return chartWindow()->DataChartView()->model(); }
    const grid::SheetModel& resultGrid() const { return *chartWindow()->DataView(); }

    // Every message box shown, as "text" for exclamation boxes titled "Confirmation Data", otherwise with
    // its title and icon.
    QStringList shownMessages() const
    {
        QStringList out;
        for (const ui::MessageCall& c : ordered.calls) {
            if (c.title == QLatin1String("Confirmation Data") && c.icon == ui::Icon::Exclamation)
                out << c.text;
            else
                out << QStringLiteral("%1 [%2%3]")
                           .arg(c.text, c.title, c.icon == ui::Icon::Information ? QStringLiteral(", i") : QString());
        }
        return out;
    }

    // Runs a two-column tool afresh on columns 1 and 2 of rows firstRow..lastRow: the block selected, the
    // transcript restarted, the columns chosen in order.
    void runOnColumnsOneAndTwo(const char* tool, int firstRow, int lastRow)
    {
        select(1, firstRow, 2, lastRow);
        activateWorksheet();
        restartTranscript();
        chooseColumns(QStringLiteral("1"), QStringLiteral("2"));
        click(tool);
    }

    // The two-list dialog: the chosen lines by their texts, OK; the offered lines and captions are kept.
    void chooseColumns(const QString& first, const QString& second)
    {
        runner.expect(analysis::Selection::FormName, [this, first, second](QDialog* d) {
            auto* s = static_cast<analysis::Selection*>(d);
            offered.clear();
            for (int i = 0; i < s->SelList1->count(); ++i)
                offered << s->SelList1->item(i)->text();
            captionsSeen = QStringList{s->Label1->text(), s->Label2->text()};
            s->SelList1->setCurrentItem(s->SelList1->findItems(first, Qt::MatchExactly).value(0));
            s->SelList2->setCurrentItem(s->SelList2->findItems(second, Qt::MatchExactly).value(0));
            s->SelOk->click();
        });
    }
    void cancelColumns(const QString& form)
    {
        runner.expect(form, [](QDialog* d) {
            if (auto* b = d->findChild<QPushButton*>(QStringLiteral("SelCancel")))
                b->click();
        });
    }
    // The graph dialog: the X line and the Y lines by their texts.
    void chooseGraphColumns(const QString& x, const QStringList& ys)
    {
        answerGraphColumns(runner, x, ys, &offered, &captionsSeen);
    }
    // The run-chart dialog: "All" (column empty) or one column, and the subgroup size text.
    void runChoice(const QString& column, const QString& size)
    {
        answerRunChoice(runner, column, size, &offered);
    }

    // The values of one series of a group as "x:y", holes left out.
    static QStringList seriesPoints(const chart::ChartModel& m, int group, int series)
    {
        QStringList out;
        const chart::ChartGroup& g = m.group(group);
        for (int i = 1; i <= g.numPoints(series); ++i) {
            const double y = g.y(series, i);
            if (!chart::isHole(y))
                out << QStringLiteral("%1:%2").arg(g.x(series, i), 0, 'g', 15).arg(y, 0, 'g', 15);
        }
        return out;
    }
    // Columns first..last of rows first..last, joined by "|".
    static QStringList cells(const grid::SheetModel& g, int firstCol, int lastCol, int firstRow, int lastRow)
    {
        QStringList lines;
        for (int r = firstRow; r <= lastRow; ++r) {
            QStringList f;
            for (int c = firstCol; c <= lastCol; ++c)
                f << g.text(c, r);
            lines << f.join(u'|');
        }
        return lines;
    }
    // One column of numbers from row 1 down.
    void fillColumn(int col, const std::vector<double>& values, int row = 1)
    {
        for (size_t i = 0; i < values.size(); ++i)
            sheet().setText(col, row + static_cast<int>(i), QString::number(values[i], 'g', 15));
    }
    void wholeColumns(int col, int col2) { sheet().setSelection(col, 0, col2, 0); }

    QStringList offered;
    QStringList captionsSeen;
};

}  // namespace graphs::testing
