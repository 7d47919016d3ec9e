// A headless main window with helpers to make design sheets through their dialogs, fill them, press their
// button, and read the session log, the messages and the result window.
#pragma once

#include "ShellFixture.h"
#include "TestSupport.h"

#include "analysis/DataChart.h"
#include "doe/DesignDialogs.h"
#include "doe/DesignProcedures.h"
#include "platform/basic/ProgramRandom.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "shell/DOEDoc.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>

namespace doe::testing {

// The design dialogs answered as a user makes a sheet: the levels chosen in their lists, the replicates
// typed, OK.
inline void answerOneFactor(ui::ScriptedDialogRunner& runner, int levels, int replicates)
{
    runner.expect(QStringLiteral("DOEOneFactor"), [=](QDialog* d) {
        auto* f = static_cast<DOEOneFactor*>(d);
        f->ALevel->setCurrentRow(levels - 1);
        f->TotalRepeat->setText(QString::number(replicates));
        f->OneOK->click();
    });
}
inline void answerTwoFactor(ui::ScriptedDialogRunner& runner, int levelsA, int levelsB, int replicates)
{
    runner.expect(QStringLiteral("DOETwoFactor"), [=](QDialog* d) {
        auto* f = static_cast<DOETwoFactor*>(d);
        f->ALevel->setCurrentRow(levelsA - 1);
        f->BLevel->setCurrentRow(levelsB - 1);
        f->TotalRepeat->setText(QString::number(replicates));
        f->Ok->click();
    });
}
inline void answerFactorial(ui::ScriptedDialogRunner& runner, int factors, int replicates)
{
    runner.expect(QStringLiteral("DOESelection"), [=](QDialog* d) {
        auto* f = static_cast<DOESelection*>(d);
        f->FactorList->setCurrentRow(factors - 2);
        f->Repeat->setText(QString::number(replicates));
        f->Ok->click();
    });
}

// Responses column by column, top to bottom; an empty text leaves the cell empty.
inline void fillResponseColumns(shell::DOEDoc* doc, const QList<QStringList>& columns)
{
    for (int c = 0; c < columns.size(); ++c)
        for (int r = 0; r < columns[c].size(); ++r)
            doc->DOESheet()->setText(c + 1, r + 1, columns[c][r]);
}
// The design sheet in front, then its button.
inline void pressSheetButton(shell::OrvexMainMDI& main, shell::DOEDoc* doc)
{
    main.mdiArea()->setActiveSubWindow(doc);
    QApplication::processEvents();
    doc->DOESheet_ButtonClicked();
    QApplication::processEvents();
}

class DoeFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        logBefore = main->sessionText().split(u'\n').size();
    }

    // A design sheet through its menu tool and dialog, as a user makes it.
    shell::DOEDoc* oneWay(int levels, int replicates)
    {
        answerOneFactor(runner, levels, replicates);
        click("mnuOneDesign");
        return newest();
    }
    shell::DOEDoc* twoWay(int levelsA, int levelsB, int replicates)
    {
        answerTwoFactor(runner, levelsA, levelsB, replicates);
        click("mnuTwoDesign");
        return newest();
    }
    // A two-way sheet of one replicate, which the dialog no longer makes: the generator called directly.
    shell::DOEDoc* twoWayOfOneReplicate(int levelsA, int levelsB)
    {
        DesignVariables& v = designVariables(*main);
        v.DesignReplicates = 1;
        v.DesignLevelsA = levelsA;
        v.DesignLevelsB = levelsB;
        DOEDesign(*main, DesignTwoWay);
        return newest();
    }
    shell::DOEDoc* factorial(int factors, int replicates)
    {
        answerFactorial(runner, factors, replicates);
        click("mnuFactorDesign");
        return newest();
    }
    shell::DOEDoc* newest() { return qobject_cast<shell::DOEDoc*>(main->state().CurrentDesignSheet.data()); }

    static void fillColumns(shell::DOEDoc* doc, const QList<QStringList>& columns)
    {
        fillResponseColumns(doc, columns);
    }
    void press(shell::DOEDoc* doc) { pressSheetButton(*main, doc); }

    analysis::DataChart* result()
    {
        return qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data());
    }
    int openResultWindows() const
    {
        int n = 0;
        for (auto* w : main->documentWindows())
            n += qobject_cast<analysis::DataChart*>(w) != nullptr;
        return n;
    }

    // Log lines written since the test started.
    QStringList newLog() const
    {
        QStringList lines = main->sessionText().split(u'\n');
        for (QString& l : lines)
            l.remove(u'\r');
        return lines.mid(logBefore);
    }
    QStringList messages() const { return prompter.texts(); }

    // Cells of a row, columns 1..cols, joined by "|".
    static QString rowText(const grid::SheetModel& g, int row, int cols = 6)
    {
        QStringList cells;
        for (int c = 1; c <= cols; ++c)
            cells << g.text(c, row);
        return cells.join(u'|');
    }

    // Every shown text of the report fits its column; the title rows span all columns.
    static void expectReportReadable(analysis::DataChart* w, const QList<int>& titleRows)
    {
        const grid::SheetModel& g = *w->DataView();
        const grid::SheetView& view = *w->dataViewWidget();
        for (int row = 1; row <= g.maxRows(); ++row) {
            if (titleRows.contains(row)) {
                EXPECT_EQ(view.columnSpan(row - 1, 0), g.maxCols()) << row;
                continue;
            }
            for (int col = 1; col <= g.maxCols(); ++col) {
                const QString text = g.text(col, row);
                if (text.isEmpty() || g.rowHidden(row))
                    continue;
                const grid::CellStyle st = g.style(col, row);
                QFont font(st.fontName);
                font.setPointSizeF(st.fontSize);
                EXPECT_GE(view.widthToPixels(g.colWidth(col)), QFontMetrics(font).horizontalAdvance(text) + 4)
                    << text.toStdString();
            }
        }
    }

    qsizetype logBefore = 0;
};

} // namespace doe::testing
