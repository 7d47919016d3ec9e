// A headless main window with a worksheet to fill, and readers of what a control-chart window shows.
#pragma once

#include "ShellFixture.h"
#include "TestSupport.h"

#include "analysis/ControlDataDialog.h"
#include "analysis/ControlForm.h"
#include "analysis/ControlLimitDialogs.h"
#include "analysis/RunCpkNpDialogs.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "shell/OrvexDoc.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

#include <initializer_list>

namespace controlcharts::testing {

// Records, for every message box, how many log lines were written before it.
class OrderedPrompter : public ui::ScriptedPrompter {
protected:
    ui::Answer showMessage(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title,
        ui::Answer defaultButton) override
    {
        if (before)
            before(text);
        return ui::ScriptedPrompter::showMessage(text, buttons, icon, title, defaultButton);
    }

public:
    std::function<void(const QString&)> before;
};

// The np chart's subgroup dialog: each size typed in turn and OK pressed; the dialog refuses all but the
// last.
inline void answerSubgroupSizes(ui::ScriptedDialogRunner& runner, const QStringList& sizes)
{
    runner.expect(analysis::PnSubForm::FormName, [sizes](QDialog* d) {
        auto* p = static_cast<analysis::PnSubForm*>(d);
        for (const QString& s : sizes) {
            p->Pntxt->setText(s);
            p->PnOk->click();
        }
    });
}

class ControlChartViewFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ui::setPrompter(&ordered);
        ordered.clear();
        messageMarks.clear();
        ordered.before = [this](const QString& text) { messageMarks.emplace_back(logLines().size(), text); };
        logBefore = main->sessionText();
        doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
        ASSERT_NE(doc, nullptr);
    }

    grid::SheetModel& sheet() { return *doc->OrvexSheet(); }
    // The worksheet in front again, as the analysis commands need it.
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
    void select(int col, int row, int col2, int row2) { sheet().setSelection(col, row, col2, row2); }

    // Forgets the messages and log lines so far.
    void restartTranscript()
    {
        ordered.clear();
        messageMarks.clear();
        runner = ui::ScriptedDialogRunner {};
        logBefore = main->sessionText();
    }

    // Log lines written since SetUp, with every message box shown ("! text") in its place among them.
    QStringList transcript() const
    {
        const QStringList log = logLines();
        QStringList out;
        qsizetype next = 0;
        for (const auto& [count, text] : messageMarks) {
            while (next < count && next < log.size())
                out << log[next++];
            out << QStringLiteral("! ") + text;
        }
        while (next < log.size())
            out << log[next++];
        return out;
    }
    QStringList messages() const
    {
        QStringList out;
        for (const ui::MessageCall& c : ordered.calls) {
            EXPECT_EQ(c.title, QStringLiteral("Confirmation Data")) << c.text.toStdString();
            EXPECT_EQ(c.icon, ui::Icon::Exclamation) << c.text.toStdString();
            EXPECT_EQ(c.buttons, ui::Buttons::Ok) << c.text.toStdString();
            out << c.text;
        }
        return out;
    }

    // The limit dialog's OK with estimated limits, or with six typed limits.
    void estimatedLimits()
    {
        runner.expect(analysis::ControlTwoLimit::FormName,
            [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Okay"))->click(); });
    }
    void typedLimits(const QStringList& six)
    {
        runner.expect(analysis::ControlTwoLimit::FormName, [six](QDialog* d) {
            auto* dlg = static_cast<analysis::ControlTwoLimit*>(d);
            dlg->ControlOpt->click();
            const QList<QLineEdit*> boxes { dlg->UCL1txt, dlg->CL1txt, dlg->LCL1txt, dlg->UCL2txt,
                dlg->CL2txt, dlg->LCL2txt };
            for (int i = 0; i < 6; ++i)
                boxes[i]->setText(six[i]);
            dlg->Okay->click();
        });
    }
    // The x-axis dialog: sample order, or a listed column at an angle button ("Angle90"), or Cancel.
    void orderLabels()
    {
        runner.expect(
            analysis::ControlData::FormName, [](QDialog* d) { d->findChild<QPushButton*>("Ok")->click(); });
    }
    void columnLabels(const QString& column, const char* angle, QStringList* offered = nullptr)
    {
        runner.expect(analysis::ControlData::FormName, [column, angle, offered](QDialog* d) {
            auto* dlg = static_cast<analysis::ControlData*>(d);
            if (offered) {
                for (int i = 0; i < dlg->DateColList->count(); ++i)
                    *offered << dlg->DateColList->item(i)->text();
            }
            dlg->DateOpt->click();
            const auto items = dlg->DateColList->findItems(column, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            dlg->DateColList->setCurrentItem(items.front());
            dlg->findChild<QRadioButton*>(QString::fromLatin1(angle))->click();
            dlg->Ok->click();
        });
    }
    void cancelLabels()
    {
        runner.expect(analysis::ControlData::FormName,
            [](QDialog* d) { d->findChild<QPushButton*>("Cancel")->click(); });
    }

    analysis::ControlForm* current() const
    {
        return qobject_cast<analysis::ControlForm*>(main->state().CurrentControlForm.data());
    }
    // Control-chart windows still open.
    int openControlWindows() const
    {
        int n = 0;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (qobject_cast<analysis::ControlForm*>(w) && !w->isUnloaded())
                ++n;
        return n;
    }

    // Rows 1..last of the grid, columns 1..MaxCols joined by "|"; a left-aligned red cell gets "{L,red}".
    static QStringList gridRows(const grid::SheetModel& g, int first, int last)
    {
        QStringList lines;
        for (int r = first; r <= last; ++r) {
            QStringList fields;
            for (int c = 1; c <= g.maxCols(); ++c) {
                QString t = g.text(c, r);
                if (!t.isEmpty() && g.typeHAlign(c, r) == grid::HAlign::Left
                    && g.foreColor(c, r) == chart::rgb(255, 0, 0))
                    t += QStringLiteral("{L,red}");
                fields << t;
            }
            lines << fields.join(u'|');
        }
        return lines;
    }
    static QStringList captions(const grid::SheetModel& g)
    {
        QStringList out;
        for (int c = 1; c <= g.maxCols(); ++c)
            out << g.text(c, grid::HeaderRowAlias);
        return out;
    }

    // The points of a series of chart group 1 that have a value, as "point:value".
    static QStringList points(const chart::ChartModel& m, int series)
    {
        QStringList out;
        const chart::ChartGroup& g = m.group(1);
        for (int i = 1; i <= g.numPoints(series); ++i) {
            const double y = g.y(series, i);
            if (!chart::isHole(y))
                out << QStringLiteral("%1:%2").arg(i).arg(y, 0, 'g', 15);
        }
        return out;
    }
    static QStringList labels(const chart::Axis& a)
    {
        QStringList out;
        for (const chart::ValueLabel& l : a.valueLabels)
            out << QStringLiteral("%1@%2").arg(l.text).arg(l.value, 0, 'g', 15);
        return out;
    }
    static QString range(const chart::ChartModel& m, int axis)
    {
        using B = chart::ChartModel::Bound;
        return QStringLiteral("%1..%2")
            .arg(m.bound(axis, B::Min), 0, 'g', 15)
            .arg(m.bound(axis, B::Max), 0, 'g', 15);
    }

    OrderedPrompter ordered;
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

    // For every message box: the log lines written before it, and its text.
    std::vector<std::pair<qsizetype, QString>> messageMarks;
};

} // namespace controlcharts::testing
