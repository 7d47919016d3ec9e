// A headless main window with a worksheet, the column dialogs answered by script, and readers of the
// result window an analysis of variance leaves.
#pragma once

#include "ShellFixture.h"
#include "TestSupport.h"

#include "analysis/DataChart.h"
#include "analysis/SelectionDialogs.h"
#include "platform/basic/ProgramRandom.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "shell/OrvexDoc.h"

#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>

#include <initializer_list>

namespace anovatest {

// Records every message box with the number of log lines written before it.
class MarkingPrompter : public ui::ScriptedPrompter {
protected:
    ui::Answer showMessage(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title,
        ui::Answer defaultButton) override
    {
        if (before)
            before(text, icon);
        return ui::ScriptedPrompter::showMessage(text, buttons, icon, title, defaultButton);
    }

public:
    std::function<void(const QString&, ui::Icon)> before;
};

// The three-column dialog's OK with the given lines of its lists (factor A, factor B, response).
inline void answerThreeColumns(ui::ScriptedDialogRunner& runner, int a, int b, int y)
{
    runner.expect(analysis::Selection2::FormName, [=](QDialog* d) {
        auto* s = static_cast<analysis::Selection2*>(d);
        s->SelList1->setCurrentRow(a);
        s->SelList2->setCurrentRow(b);
        s->SelList3->setCurrentRow(y);
        s->SelOk->click();
    });
}

class AnovaFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ui::setPrompter(&marking);
        marking.before = [this](const QString& text, ui::Icon icon) {
            const char* mark = icon == ui::Icon::Exclamation ? "! " : icon == ui::Icon::None ? "- " : "? ";
            marks.emplace_back(logLines().size(), QString::fromLatin1(mark) + text);
        };
        logBefore = main->sessionText();
        doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
        ASSERT_NE(doc, nullptr);
        basic::ProgramRandom::instance().restart();
    }

    grid::SheetModel& sheet() { return *doc->OrvexSheet(); }
    void activateWorksheet()
    {
        main->mdiArea()->setActiveSubWindow(doc);
        QApplication::processEvents();
    }
    // Rows of cell texts from (col, row) on; an empty text leaves the cell empty.
    void fill(std::initializer_list<QStringList> rows, int col = 1, int row = 1)
    {
        int r = row;
        for (const QStringList& cells : rows) {
            int c = col;
            for (const QString& t : cells) {
                if (!t.isEmpty())
                    sheet().setText(c, r, t);
                ++c;
            }
            ++r;
        }
    }
    void fillRows(const std::vector<QStringList>& rows, int col = 1, int row = 1)
    {
        for (std::size_t k = 0; k < rows.size(); ++k)
            for (int c = 0; c < rows[k].size(); ++c)
                if (!rows[k][c].isEmpty())
                    sheet().setText(col + c, row + static_cast<int>(k), rows[k][c]);
    }
    void select(int col, int row, int col2, int row2) { sheet().setSelection(col, row, col2, row2); }

    // The two-column dialog's OK with the given lines of its lists (factor, response).
    void chooseTwo(int factorLine, int responseLine, QStringList* labels = nullptr)
    {
        runner.expect(analysis::Selection::FormName, [=](QDialog* d) {
            auto* s = static_cast<analysis::Selection*>(d);
            if (labels) {
                *labels << s->Label1->text() << s->Label2->text();
                for (int i = 0; i < s->SelList1->count(); ++i)
                    *labels << s->SelList1->item(i)->text();
            }
            s->SelList1->setCurrentRow(factorLine);
            s->SelList2->setCurrentRow(responseLine);
            s->SelOk->click();
        });
    }
    void chooseThree(int a, int b, int y) { answerThreeColumns(runner, a, b, y); }
    // Selects the block, answers the dialog with its first lines and clicks the tool.
    void runOneway(int col, int row, int col2, int row2)
    {
        select(col, row, col2, row2);
        chooseTwo(0, 1);
        click("mnuOneway");
    }
    void runTwoway(int col, int row, int col2, int row2)
    {
        select(col, row, col2, row2);
        chooseThree(0, 1, 2);
        click("mnuTwoway");
    }

    analysis::DataChart* current() const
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

    // Log lines since SetUp with every message box in its place: "! text" (exclamation icon), "- text"
    // (no icon). Every box must have the title "Confirmation Data" and an OK button.
    QStringList transcript() const
    {
        for (const ui::MessageCall& c : marking.calls) {
            EXPECT_EQ(c.title, QStringLiteral("Confirmation Data")) << c.text.toStdString();
            EXPECT_EQ(c.buttons, ui::Buttons::Ok) << c.text.toStdString();
        }
        const QStringList log = logLines();
        QStringList out;
        qsizetype next = 0;
        for (const auto& [count, text] : marks) {
            while (next < count && next < log.size())
                out << log[next++];
            out << text;
        }
        while (next < log.size())
            out << log[next++];
        return out;
    }
    void restartTranscript()
    {
        marking.clear();
        marks.clear();
        runner = ui::ScriptedDialogRunner {};
        logBefore = main->sessionText();
    }

    // Rows first..last of a result grid, columns 1..6 joined by "|".
    static QStringList gridRows(const grid::SheetModel& g, int first, int last)
    {
        QStringList lines;
        for (int r = first; r <= last; ++r) {
            QStringList fields;
            for (int c = 1; c <= 6; ++c)
                fields << g.text(c, r);
            lines << fields.join(u'|');
        }
        return lines;
    }
    // The points of a series of a chart group that have a value, as "x:y".
    static QStringList points(const chart::ChartModel& m, int group, int series)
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
    static QString range(const chart::ChartModel& m, int axis)
    {
        using B = chart::ChartModel::Bound;
        return QStringLiteral("%1..%2")
            .arg(m.bound(axis, B::Min), 0, 'g', 15)
            .arg(m.bound(axis, B::Max), 0, 'g', 15);
    }

    MarkingPrompter marking;
    shell::OrvexDoc* doc = nullptr;
    QString logBefore;

private:
    QStringList logLines() const
    {
        QString added = main->sessionText().mid(logBefore.size());
        if (added.startsWith(QStringLiteral("\r\n")))
            added = added.mid(2);
        return added.isEmpty() ? QStringList() : added.split(QStringLiteral("\r\n"));
    }
    std::vector<std::pair<qsizetype, QString>> marks;
};

} // namespace anovatest
