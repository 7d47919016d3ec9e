// A project saved by a build that merged the last rows of every control-chart grid, the MR chart's too:
// opened, every value of its windows is there to see again, and the code legend keeps its merges.
#include "GridCellsShown.h"
#include "ProjectSafetyFixture.h"

#include "analysis/ControlForm.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"

#include <QTabWidget>

#include <string>
#include <vector>

class EarlierControlGrid : public ProjectSafetyFixture {
protected:
    std::vector<analysis::ControlForm*> controlWindows() const
    {
        std::vector<analysis::ControlForm*> out;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (auto* f = qobject_cast<analysis::ControlForm*>(w); f && !f->isUnloaded())
                out.push_back(f);
        return out;
    }
};

// The fixture's windows (see the fixtures' README): the MR chart of 30 values, whose rows 19 to 30 were
// merged across columns 6 to 10; the MR chart of 7 values, whose every row was and whose columns were
// never widened to their numbers (a CL of 0.0106666666666667); an xbar-R chart with its code legend.
TEST_F(EarlierControlGrid, EveryValueOfAnMrWindowShowsAgainAndTheLegendStaysMerged)
{
    ASSERT_TRUE(openFixture("orx/mr_rows_merged.orx"));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    const std::vector<analysis::ControlForm*> windows = controlWindows();
    ASSERT_EQ(windows.size(), 3u);
    int mrWindows = 0;
    for (analysis::ControlForm* w : windows) {
        SCOPED_TRACE(w->caption().toStdString() + " " + std::to_string(w->DataView()->maxRows()));
        w->ControlTab()->setCurrentIndex(1);
        QApplication::processEvents();
        const grid::SheetModel& g = *w->DataView();
        const grid::SheetView& view = *w->dataViewWidget();
        EXPECT_EQ(testing_support::unseenCells(g, view), QStringList {});
        if (w->tag() != QStringLiteral("7")) {
            // The xbar-R window: 6 samples, then the legend's empty row and its twelve rows, each merged
            // across the ten columns.
            EXPECT_EQ(g.maxRows(), 6 + 13);
            const QList<grid::Block> merges = g.mergedBlocks();
            EXPECT_EQ(merges.size(), 12);
            for (const grid::Block& b : merges)
                EXPECT_EQ(b, (grid::Block { 1, b.row, 10, b.row })) << b.row;
            continue;
        }
        ++mrWindows;
        EXPECT_TRUE(g.maxRows() == 30 || g.maxRows() == 7) << g.maxRows();
        // Every sample row from 2 on shows its moving range, UCL, CL and LCL, each read whole in its column.
        for (int row = 2; row <= g.maxRows(); ++row)
            for (int col = 6; col <= 9; ++col) {
                const QString text = g.text(col, row);
                EXPECT_FALSE(text.isEmpty()) << col << "," << row;
                EXPECT_GE(view.widthToPixels(g.colWidth(col)), grid::cellTextPixels(g.style(col, row), text))
                    << col << "," << row << " " << text.toStdString();
            }
        EXPECT_EQ(g.text(7, g.maxRows()), g.text(7, 2));
        EXPECT_EQ(g.text(8, g.maxRows()), g.text(8, 2));
    }
    EXPECT_EQ(mrWindows, 2);
}
