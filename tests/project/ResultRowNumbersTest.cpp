// The grid of a result window made from a long column shows its last row number whole, as the worksheet
// does, and so does the same window after File > Save and File > Open.
#include "ProjectSafetyFixture.h"

#include "RowNumberShown.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "analysis/SelectionDialogs.h"
#include "platform/grid/SheetView.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <vector>

class ResultRowNumbers : public ProjectSafetyFixture {
protected:
    struct ResultGrid {
        QString caption;
        grid::SheetView* view;
        bool control; // a control chart's
    };
    // Every result window open that shows a grid, its grid page shown.
    std::vector<ResultGrid> resultGrids()
    {
        std::vector<ResultGrid> out;
        for (shell::DocumentWindow* w : main->documentWindows()) {
            if (w->isUnloaded())
                continue;
            if (auto* c = qobject_cast<analysis::ControlForm*>(w)) {
                c->ControlTab()->setCurrentIndex(1);
                out.push_back({ w->caption(), c->dataViewWidget(), true });
            } else if (auto* d = qobject_cast<analysis::DataChart*>(w);
                       d && d->tag() != shell::WindowKind::KindChartOnly) {
                d->DataChartTab()->setCurrentIndex(1);
                out.push_back({ w->caption(), d->dataViewWidget(), false });
            }
        }
        QApplication::processEvents();
        return out;
    }
    // The last row number of each, plain and with its row selected (drawn in bold); long: how many grids of
    // each class, a control chart's and another result's, have rows of six digits.
    void expectLastRowNumbersWhole(int longRows)
    {
        int longControl = 0, longOther = 0;
        for (const auto& [caption, view, control] : resultGrids()) {
            SCOPED_TRACE(caption.toStdString());
            grid::SheetModel& g = *view->sheetModel();
            if (g.maxRows() >= longRows)
                ++(control ? longControl : longOther);
            // The report's own width stays the least the column takes.
            if (!g.colHidden(grid::RowNumberCol)) {
                EXPECT_GE(
                    view->verticalHeader()->width(), view->widthToPixels(g.colWidth(grid::RowNumberCol)));
            }
            EXPECT_EQ(testing_support::lastRowNumberCut(view), QString());
            g.setSelection(-1, g.maxRows(), -1, g.maxRows());
            EXPECT_EQ(testing_support::lastRowNumberCut(view), QString()) << "selected";
            g.setActiveCell(1, 1);
        }
        EXPECT_EQ(longControl, 1);
        EXPECT_GE(longOther, 1);
    }
};

TEST_F(ResultRowNumbers, ALongColumnsResultGridsShowTheirLastRowNumberWholeBeforeAndAfterReopening)
{
    // Six digits of row numbers: more than the row-number column of a result grid was ever set to show.
    constexpr int n = 123456;
    sheet().setMaxRows(n);
    for (int r = 1; r <= n; ++r) {
        sheet().setText(1, r, QString::number(74.0 + (r % 23 - 11) / 1000.0, 'f', 3));
        sheet().setText(2, r, QStringLiteral("Defect %1").arg(r));
        sheet().setText(3, r, QString::number(r % 9 + 1));
    }
    // A control chart window (x-MR) and a graph window (the Pareto chart's table of as many items).
    select(1, 1, 1, n);
    estimatedLimits();
    orderLabels();
    click("mnuX-Rs");
    ASSERT_NE(current(), nullptr);
    activateWorksheet();
    select(2, 1, 3, n);
    runner.expect(analysis::Selection::FormName, [](QDialog* d) {
        auto* s = static_cast<analysis::Selection*>(d);
        s->SelList1->setCurrentItem(s->SelList1->findItems(QStringLiteral("2"), Qt::MatchExactly).value(0));
        s->SelList2->setCurrentItem(s->SelList2->findItems(QStringLiteral("3"), Qt::MatchExactly).value(0));
        s->SelOk->click();
    });
    click("mnuPareto");
    EXPECT_TRUE(runner.unexpected.isEmpty());
    {
        SCOPED_TRACE("as made");
        expectLastRowNumbersWhole(n);
    }

    const QString p = path("long.orx");
    saveKnown(p);
    EXPECT_TRUE(ordered.calls.empty()) << messages();
    ASSERT_TRUE(reopen(p));
    expectOnlyTheClosingQuestion();
    SCOPED_TRACE("reopened");
    expectLastRowNumbersWhole(n);
}
