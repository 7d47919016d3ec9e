// The grid widget driven by real mouse and keyboard events: selection conventions, editing, buttons,
// header sorting, block moves, and the model's sizes and hidden rows/columns on screen.
#include "platform/grid/SheetHeaderView.h"
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetViewAttach.h"
#include "platform/grid/SheetModel.h"

#include "PixelCount.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <functional>
#include <vector>

using namespace grid;
using testing_support::inkColumns;

class SheetViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setMaxCols(500);
        model.setMaxRows(1000);
        model.setColHeaderRows(2);
        view.setSheetModel(&model);
        view.resize(1400, 1000);
        view.show();
        view.activateWindow();
        view.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QPoint cellCenter(int col, int row) { return view.visualRect(model.cellIndex(col, row)).center(); }

    QPoint sectionCenter(QHeaderView* header, int index)
    {
        const int mid = header->sectionViewportPosition(index - 1) + header->sectionSize(index - 1) / 2;
        return header->orientation() == Qt::Horizontal ? QPoint(mid, header->height() / 2)
                                                       : QPoint(header->width() / 2, mid);
    }

    void drag(QWidget* w, QPoint from, QPoint to)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, (from + to) / 2);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }

    Block selected() const
    {
        return Block { model.selBlockCol(), model.selBlockRow(), model.selBlockCol2(), model.selBlockRow2() };
    }

    SheetModel model;
    SheetView view;
};

TEST_F(SheetViewTest, SelectionConventionsByMouse)
{
    struct Case {
        const char* name;
        enum Where { Cells, ColumnHeader, RowHeader } where;
        int from, fromRow, to, toRow; // cells: (col,row) to (col,row); headers: section indexes
        Block expected;
    };
    const Case cases[] = {
        { "forward B1 to D20", Case::Cells, 2, 1, 4, 20, Block { 2, 1, 4, 20 } },
        { "backward D20 up to B1", Case::Cells, 4, 20, 2, 1, Block { 4, 20, 2, 1 } },
        { "right to left", Case::Cells, 6, 3, 3, 5, Block { 6, 3, 3, 5 } },
        { "whole columns C to E", Case::ColumnHeader, 3, 0, 5, 0, Block { 3, -1, 5, -1 } },
        { "whole columns E back to C", Case::ColumnHeader, 5, 0, 3, 0, Block { 5, -1, 3, -1 } },
        { "whole rows 4 to 9", Case::RowHeader, 4, 0, 9, 0, Block { -1, 4, -1, 9 } },
        { "whole rows 9 up to 4", Case::RowHeader, 9, 0, 4, 0, Block { -1, 9, -1, 4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.setActiveCell(1, 1);
        QSignalSpy blocks(&view, &SheetView::blockSelected);
        QSignalSpy clicks(&view, &SheetView::cellClicked);
        switch (c.where) {
        case Case::Cells:
            drag(view.viewport(), cellCenter(c.from, c.fromRow), cellCenter(c.to, c.toRow));
            break;
        case Case::ColumnHeader:
            drag(view.horizontalHeader()->viewport(), sectionCenter(view.horizontalHeader(), c.from),
                sectionCenter(view.horizontalHeader(), c.to));
            break;
        case Case::RowHeader:
            drag(view.verticalHeader()->viewport(), sectionCenter(view.verticalHeader(), c.from),
                sectionCenter(view.verticalHeader(), c.to));
            break;
        }
        EXPECT_EQ(selected(), c.expected);
        EXPECT_TRUE(model.isBlockSelected());
        EXPECT_EQ(blocks.count(), 1);
        EXPECT_EQ(clicks.count(), 0);
    }

    // A single column header click selects that whole column.
    QTest::mouseClick(
        view.horizontalHeader()->viewport(), Qt::LeftButton, {}, sectionCenter(view.horizontalHeader(), 2));
    EXPECT_EQ(selected(), (Block { 2, -1, 2, -1 }));

    // The corner selects the whole sheet.
    QAbstractButton* corner = view.findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QSignalSpy blocks(&view, &SheetView::blockSelected);
    QTest::mouseClick(corner, Qt::LeftButton);
    EXPECT_EQ(selected(), (Block { -1, -1, -1, -1 }));
    EXPECT_EQ(blocks.count(), 1);
}

TEST_F(SheetViewTest, ClickMovesTheActiveCell)
{
    model.setActiveCell(1, 1);
    QSignalSpy leaves(&view, &SheetView::leaveCell);
    QSignalSpy clicks(&view, &SheetView::cellClicked);
    QSignalSpy downs(&view, &SheetView::mouseDown);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellCenter(3, 4));
    EXPECT_EQ(model.activeCol(), 3);
    EXPECT_EQ(model.activeRow(), 4);
    EXPECT_FALSE(model.isBlockSelected());
    ASSERT_EQ(leaves.count(), 1);
    EXPECT_EQ(leaves[0], (QVariantList { 1, 1, 3, 4 }));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0], (QVariantList { 3, 4 }));
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs[0][0].value<Qt::MouseButton>(), Qt::LeftButton);

    // Shift+click extends from the active cell, which stays the anchor.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCenter(1, 2));
    EXPECT_EQ(selected(), (Block { 3, 4, 1, 2 }));

    // A right click inside the block reports the button and leaves the selection alone.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, cellCenter(2, 3));
    EXPECT_EQ(downs.last()[0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(selected(), (Block { 3, 4, 1, 2 }));

    // Outside it, as in spreadsheets, the clicked cell becomes current before the button is reported.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, cellCenter(8, 8));
    EXPECT_EQ(downs.last()[0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_FALSE(model.isBlockSelected());
    EXPECT_EQ(model.activeCol(), 8);
    EXPECT_EQ(model.activeRow(), 8);
    EXPECT_EQ(leaves.last(), (QVariantList { 3, 4, 8, 8 }));
}

TEST_F(SheetViewTest, Keyboard)
{
    model.setActiveCell(2, 2);
    QSignalSpy leaves(&view, &SheetView::leaveCell);
    QSignalSpy keys(&view, &SheetView::keyDown);
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(model.activeCol(), 3);
    EXPECT_EQ(model.activeRow(), 3);
    ASSERT_EQ(leaves.count(), 2);
    EXPECT_EQ(leaves[1], (QVariantList { 2, 3, 3, 3 }));

    QSignalSpy blocks(&view, &SheetView::blockSelected);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Block { 3, 3, 2, 5 }));
    EXPECT_EQ(model.activeCol(), 3);
    EXPECT_GE(blocks.count(), 1);

    // Every key is reported (the modifier keys too, as a keyboard sends them); Delete is left to the
    // owner and clears nothing by itself.
    model.setText(3, 3, QStringLiteral("keep"));
    model.setActiveCell(3, 3);
    keys.clear();
    QTest::keyClick(&view, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Delete);
    ASSERT_GE(keys.count(), 2);
    EXPECT_EQ(keys[keys.count() - 2][0].toInt(), int(Qt::Key_K));
    EXPECT_EQ(
        keys[keys.count() - 2][1].value<Qt::KeyboardModifiers>(), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(keys.last()[0].toInt(), int(Qt::Key_Delete));
    EXPECT_EQ(model.text(3, 3), QStringLiteral("keep"));
}

// The keys pass over hidden rows and columns: the active cell's steps and the block's far end with Shift,
// whose page is as many rows as the default height fits though the first row is hidden; a step past the
// last shown row stays where it is.
TEST_F(SheetViewTest, KeysPassOverHiddenRowsAndColumns)
{
    for (const int row : { 1, 3, 4, 998, 999, 1000 })
        model.setRowHidden(row, true);
    model.setColHidden(3, true);
    model.setActiveCell(2, 2);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(model.activeRow(), 5);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(model.activeRow(), 2);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(model.activeCol(), 4);
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(model.activeCol(), 2);

    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Block { 2, 2, 2, 5 }));
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Block { 2, 2, 4, 5 }));
    QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Block { 2, 2, 2, 2 }));
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_PageDown, Qt::ShiftModifier);
    const int page = view.viewport()->height() / view.verticalHeader()->defaultSectionSize();
    EXPECT_EQ(selected(), (Block { 2, 2, 2, 5 + page }));

    model.setActiveCell(2, 996);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Block { 2, 996, 2, 997 }));
    QTest::keyClick(&view, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Block { 2, 996, 2, 997 }));

    // A page down past the last shown row, onto the hidden ones after it, ends on that last shown row, with
    // or without Shift.
    model.setActiveCell(2, 990);
    QTest::keyClick(&view, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Block { 2, 990, 2, 997 }));
    model.setActiveCell(2, 990);
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(model.activeRow(), 997);
    EXPECT_EQ(view.currentIndex().row(), 996);
}

TEST_F(SheetViewTest, EditingInPlace)
{
    model.setText(2, 2, QStringLiteral("old"));
    model.setActiveCell(2, 2);
    QTest::keyClick(&view, Qt::Key_4); // the first key opens the editor, which then has the focus
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    QTest::keyClick(editor, Qt::Key_2);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits through a queued call
    EXPECT_EQ(model.text(2, 2), QStringLiteral("42"));
    EXPECT_TRUE(model.isNumeric(2, 2));

    // A number cell refuses a text that is not a number and keeps its value.
    model.setCellType(Block::cell(3, 2), CellType::number(0, false));
    model.setText(3, 2, QStringLiteral("7"));
    model.setActiveCell(3, 2);
    QTest::keyClicks(&view, QStringLiteral("x"));
    editor = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(editor))
        QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(model.text(3, 2), QStringLiteral("7"));

    // Double click opens the editor on the cell's own text.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cellCenter(2, 2));
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
    QTest::keyClick(edit, Qt::Key_Escape);
}

TEST_F(SheetViewTest, ButtonCellEmitsOnClick)
{
    model.setCellType(Block::cell(2, 3), CellType::button(QStringLiteral("Start ANOVA")));
    QSignalSpy buttons(&view, &SheetView::buttonClicked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellCenter(2, 3));
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons[0], (QVariantList { 2, 3 }));
    // Released elsewhere: no click.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, cellCenter(2, 3));
    QTest::mouseMove(view.viewport(), cellCenter(5, 8));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, cellCenter(5, 8));
    EXPECT_EQ(buttons.count(), 1);
}

// A button with a shadow draws it grey along its lower right edge; one without shows the cell there.
TEST_F(SheetViewTest, ButtonShadowIsDrawnBelowAndRight)
{
    model.setRowHeight(3, 25);
    model.setCellType(Block::cell(2, 3), CellType::button(QStringLiteral("Start ANOVA"), 5));
    model.setCellType(Block::cell(4, 3), CellType::button(QStringLiteral("Start ANOVA")));
    QApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();
    const auto nearCorner = [&](int col) {
        const QRect r = view.visualRect(model.cellIndex(col, 3));
        return shot.pixelColor(r.right() - 3, r.bottom() - 3);
    };
    EXPECT_EQ(nearCorner(2), QColor(128, 128, 128));
    EXPECT_NE(nearCorner(4), QColor(128, 128, 128));
}

TEST_F(SheetViewTest, HeaderClickSortsOnlyWhenAsked)
{
    model.setText(1, 1, QStringLiteral("3"));
    model.setText(1, 2, QStringLiteral("1"));
    model.setText(1, 3, QStringLiteral("2"));
    QHeaderView* header = view.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCenter(header, 1));
    EXPECT_EQ(model.text(1, 1), QStringLiteral("3")); // action 0: selects only
    model.setUserColAction(1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCenter(header, 1));
    EXPECT_EQ(model.blockText(1, 1, 1, 3), QStringLiteral("1\r\n2\r\n3"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCenter(header, 1));
    EXPECT_EQ(model.blockText(1, 1, 1, 3), QStringLiteral("3\r\n2\r\n1"));
}

TEST_F(SheetViewTest, DraggingABlockBorderMovesIt)
{
    model.setAllowDragDrop(true);
    model.setText(2, 2, QStringLiteral("a"));
    model.setText(3, 3, QStringLiteral("b"));
    model.setSelection(2, 2, 3, 3);
    const QRect b2 = view.visualRect(model.cellIndex(2, 2));
    const QPoint onLeftEdge(b2.left() + 1, b2.center().y());
    const QPoint target = onLeftEdge + (cellCenter(4, 5) - cellCenter(2, 2));
    drag(view.viewport(), onLeftEdge, target);
    EXPECT_EQ(model.text(4, 5), QStringLiteral("a"));
    EXPECT_EQ(model.text(5, 6), QStringLiteral("b"));
    EXPECT_EQ(model.text(2, 2), QString());
    EXPECT_EQ(selected(), (Block { 4, 5, 5, 6 }));
}

TEST_F(SheetViewTest, ModelSizesAndHiddenPartsAreShown)
{
    model.setColWidth(3, 15);
    model.setRowHeight(4, 30);
    model.setColHidden(5, true);
    model.setRowHidden(6, true);
    EXPECT_EQ(view.columnWidth(2), view.widthToPixels(15));
    EXPECT_GT(view.widthToPixels(15), view.widthToPixels(model.defaultColWidth()));
    EXPECT_EQ(view.rowHeight(3), view.heightToPixels(30));
    EXPECT_TRUE(view.isColumnHidden(4));
    EXPECT_TRUE(view.isRowHidden(5));
    model.setColHidden(5, false);
    model.setColWidth(3, model.defaultColWidth()); // explicit default
    EXPECT_FALSE(view.isColumnHidden(4));
    EXPECT_EQ(view.columnWidth(2), view.widthToPixels(model.defaultColWidth()));

    // Two header rows are taller than one; hiding header row 0 and column 0 leaves a plain table.
    const int twoRows = view.horizontalHeader()->sizeHint().height();
    model.setColHeaderRows(1);
    EXPECT_EQ(view.horizontalHeader()->sizeHint().height(), view.heightToPixels(model.rowHeight(HeaderRow1)));
    EXPECT_LT(view.horizontalHeader()->sizeHint().height(), twoRows);
    model.setRowHeight(0, 15);
    EXPECT_EQ(view.horizontalHeader()->sizeHint().height(), view.heightToPixels(15));
    model.setRowHidden(0, true);
    model.setColHidden(0, true);
    EXPECT_TRUE(view.horizontalHeader()->isHidden());
    EXPECT_TRUE(view.verticalHeader()->isHidden());

    // A width dragged by the user reaches the model.
    view.horizontalHeader()->resizeSection(6, 150);
    EXPECT_EQ(view.widthToPixels(model.colWidth(7)), 150);
}

TEST_F(SheetViewTest, HeaderTextsComeFromTheModel)
{
    model.setColHeadersAutoText(1);
    model.setText(2, HeaderRow2, QStringLiteral("Weight"));
    EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
    EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal, SheetModel::TitleRole).toString(),
        QStringLiteral("Weight"));
    EXPECT_EQ(view.model()->headerData(9, Qt::Vertical).toString(), QStringLiteral("10"));
    const QImage shot = view.grab().toImage(); // the header rows paint without trouble
    EXPECT_FALSE(shot.isNull());
}

// The ink columns of a title's header cell (second header row) as the header draws it.
static QList<int> titleInk(SheetHeaderView* header, int section)
{
    const int top = header->shownHeights()[0];
    const QRect cell(header->sectionViewportPosition(section), top, header->sectionSize(section),
        header->shownHeights()[1]);
    return inkColumns(header->grab().toImage(), cell.adjusted(1, 1, -1, -1));
}

// The ink columns of the title drawn in the cell's font from its left margin, cut at the cell's edges.
static QList<int> titleFromItsStart(const SheetModel& model, SheetHeaderView* header, int section)
{
    const CellStyle st = model.style(section + 1, HeaderRow2);
    QFont font(st.fontName);
    font.setPointSizeF(st.fontSize);
    QImage image(header->sectionSize(section), header->shownHeights()[1], QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect().adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
        model.headerText(section + 1, 1));
    painter.end();
    return inkColumns(image, image.rect().adjusted(1, 1, -1, -1));
}

TEST_F(SheetViewTest, ColumnTitleWiderThanItsColumnReadsFromItsStartAndWholeOnceWidened)
{
    model.setColHeadersAutoText(1);
    model.setText(1, HeaderRow2, QStringLiteral("ProductID"));
    model.setText(2, HeaderRow2, QStringLiteral("QuantityPerUnit"));
    QApplication::processEvents();
    auto* header = static_cast<SheetHeaderView*>(view.horizontalHeader());
    ASSERT_EQ(header->shownHeights().size(), 2);
    for (int section : { 0, 1 }) {
        const QString title = model.headerText(section + 1, 1);
        ASSERT_LT(header->sectionSize(section), headerTextPixels(model.style(section + 1, HeaderRow2), title));
        // Too wide for the default column: drawn from its first letter on, cut only at the right.
        const QList<int> ink = titleInk(header, section);
        ASSERT_FALSE(ink.isEmpty()) << title.toStdString();
        EXPECT_EQ(ink.mid(0, 5), titleFromItsStart(model, header, section).mid(0, 5)) << title.toStdString();
    }
    widenColumnsToTitles(model, 1, 2);
    QApplication::processEvents();
    for (int section : { 0, 1 }) {
        const QString title = model.headerText(section + 1, 1);
        EXPECT_GE(header->sectionSize(section), header->sectionSizeHint(section)) << title.toStdString();
        EXPECT_GE(header->sectionSize(section), headerTextPixels(model.style(section + 1, HeaderRow2), title));
        // Whole: clear of both edges, selected (drawn in bold) as well.
        for (bool selected : { false, true }) {
            if (selected)
                model.setSelection(section + 1, -1, section + 1, -1);
            QApplication::processEvents();
            const QList<int> ink = titleInk(header, section);
            ASSERT_FALSE(ink.isEmpty()) << title.toStdString();
            EXPECT_GE(ink.front(), 2) << title.toStdString() << selected;
            EXPECT_LE(ink.back(), header->sectionSize(section) - 6) << title.toStdString() << selected;
        }
    }
}

TEST_F(SheetViewTest, MillionByMillionSheetScrollsToItsCorner)
{
    model.setMaxRows(MaxGridSize);
    model.setMaxCols(MaxGridSize);
    model.setText(MaxGridSize, MaxGridSize, QStringLiteral("corner"));
    model.setActiveCell(MaxGridSize, MaxGridSize);
    QApplication::processEvents();
    const QRect r = view.visualRect(model.cellIndex(MaxGridSize, MaxGridSize));
    EXPECT_TRUE(view.viewport()->rect().intersects(r));
    int col = 0, row = 0;
    ASSERT_TRUE(view.cellAt(r.center(), col, row));
    EXPECT_EQ(col, MaxGridSize);
    EXPECT_EQ(row, MaxGridSize);
}

// Every change of sizes, hidden parts and counts reaches the view, whichever part changed last: after
// each step every row's and column's size and hidden state on screen are the model's. (The view reads a
// part again only when it changed; a width change must leave row heights as they are and the other way.)
TEST_F(SheetViewTest, LayoutFollowsEveryRowAndColumnChange)
{
    auto expectLayout = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(view.model()->rowCount(), model.maxRows());
        for (int r = 1; r <= model.maxRows(); ++r) {
            ASSERT_EQ(view.isRowHidden(r - 1), model.rowHidden(r)) << "row " << r;
            if (!model.rowHidden(r)) {
                ASSERT_EQ(view.rowHeight(r - 1), view.heightToPixels(model.rowHeight(r))) << "row " << r;
            }
        }
        for (int c = 1; c <= model.maxCols(); ++c) {
            ASSERT_EQ(view.isColumnHidden(c - 1), model.colHidden(c)) << "col " << c;
            if (!model.colHidden(c)) {
                ASSERT_EQ(view.columnWidth(c - 1), view.widthToPixels(model.colWidth(c))) << "col " << c;
            }
        }
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        { "row heights",
            [&] {
                for (int r = 10; r <= 400; r += 7)
                    model.setRowHeight(r, 20 + r % 11);
            } },
        { "widths after heights",
            [&] {
                model.setColWidth(3, 15);
                model.setColWidth(9, 4);
            } },
        { "rows hidden",
            [&] {
                model.setRowHidden(6, true);
                model.setRowHidden(17, true);
            } },
        { "columns hidden", [&] { model.setColHidden(5, true); } },
        { "rows inserted", [&] { model.insertSheetRows(2, 3); } },
        { "width again", [&] { model.setColWidth(4, 22); } },
        { "rows deleted", [&] { model.deleteRows(1, 9); } },
        { "columns inserted and deleted",
            [&] {
                model.insertCols(2, 2);
                model.deleteCols(8, 1);
            } },
        { "a hidden row shown",
            [&] {
                model.setRowHidden(9, false);
                model.setRowHidden(14, false);
            } },
        { "a height set to the default", [&] { model.setRowHeight(15, model.defaultRowHeight()); } },
        { "default height", [&] { model.setRowHeight(-1, 20); } },
        { "heights after a new default",
            [&] {
                model.setRowHeight(30, 9);
                model.setRowHeight(31, 40);
            } },
        { "fewer rows, then more",
            [&] {
                model.setMaxRows(25);
                model.setMaxRows(1000);
            } },
        { "default width", [&] { model.setColWidth(-1, 12); } },
        { "font size (sizes the columns)", [&] { model.setDefaultFontSize(14); } },
        { "widths in the new font", [&] { model.setColWidth(2, 30); } },
        { "the same height again", [&] { model.setRowHeight(31, 40); } },
        // A row or column shown again alone takes the size it has now, not the one it was hidden with.
        { "a row and a column hidden",
            [&] {
                model.setRowHidden(12, true);
                model.setColHidden(7, true);
            } },
        { "new defaults while they are hidden",
            [&] {
                model.setRowHeight(-1, 26);
                model.setColWidth(-1, 15);
            } },
        { "the row shown again", [&] { model.setRowHidden(12, false); } },
        { "the column shown again", [&] { model.setColHidden(7, false); } },
        { "a loaded sheet",
            [&] {
                SheetModel other;
                other.setMaxRows(1000);
                other.setRowHeight(31, 40);
                other.setRowHeight(50, 33);
                other.setRowHidden(60, true);
                other.setColWidth(2, 30);
                ASSERT_TRUE(model.load(other.save()));
            } },
        { "a width after loading", [&] { model.setColWidth(6, 18); } },
        { "contents taken from another sheet",
            [&] {
                SheetModel other;
                other.setMaxRows(800);
                other.setRowHeight(5, 25);
                other.setRowHidden(7, true);
                model.adoptContents(other);
            } },
        { "a width after taking contents", [&] { model.setColWidth(1, 11); } },
        { "every third row hidden and every fifth sized, in a loaded sheet",
            [&] {
                SheetModel other;
                other.setMaxRows(1000);
                other.setMaxCols(500);
                for (int r = 3; r <= 1000; r += 3)
                    other.setRowHidden(r, true);
                for (int r = 5; r <= 1000; r += 5)
                    other.setRowHeight(r, 9 + r % 23);
                for (int c = 2; c <= 500; c += 2)
                    other.setColHidden(c, true);
                for (int c = 7; c <= 500; c += 7)
                    other.setColWidth(c, 3 + c % 13);
                ASSERT_TRUE(model.load(other.save()));
            } },
        { "rows inserted above them all", [&] { model.insertSheetRows(1, 2); } },
        { "columns deleted before them all", [&] { model.deleteCols(1, 3); } },
        { "rows deleted across them", [&] { model.deleteRows(100, 250); } },
        { "the default height with rows of their own", [&] { model.setRowHeight(-1, 17); } },
        { "the default width with hidden columns", [&] { model.setColWidth(-1, 6); } },
        { "contents with none hidden",
            [&] {
                SheetModel other;
                other.setMaxRows(1000);
                other.setMaxCols(500);
                model.adoptContents(other);
            } },
    };
    for (const Step& s : steps) {
        s.change();
        expectLayout(s.name);
    }
}

// The headers repaint once their sections are given, also when the view's owner kept the whole view from
// repainting meanwhile.
TEST_F(SheetViewTest, HeadersRepaintAfterTheirSectionsChange)
{
    model.setRowHidden(6, true);
    model.setColWidth(4, 20);
    EXPECT_TRUE(view.verticalHeader()->updatesEnabled());
    EXPECT_TRUE(view.horizontalHeader()->updatesEnabled());
    view.setUpdatesEnabled(false);
    model.setRowHidden(6, false);
    model.setRowHeight(-1, 20);
    model.setRowHeight(7, 30);
    model.setColHidden(4, true);
    view.setUpdatesEnabled(true);
    EXPECT_TRUE(view.verticalHeader()->updatesEnabled());
    EXPECT_TRUE(view.horizontalHeader()->updatesEnabled());
    EXPECT_FALSE(view.isRowHidden(5));
    EXPECT_EQ(view.rowHeight(5), view.heightToPixels(20));
    EXPECT_EQ(view.rowHeight(6), view.heightToPixels(30));
    EXPECT_TRUE(view.isColumnHidden(3));
}

// A hidden view given its model for when it is shown takes nothing of it until then, and once shown
// shows exactly what a view given the model at once shows, edits made meanwhile included; a model given
// meanwhile wins, and a model gone meanwhile leaves the view empty.
TEST(SheetViewWhenShown, ShownViewIsTheViewGivenItsModelAtOnce)
{
    auto fill = [](SheetModel& m) {
        m.setMaxCols(12);
        m.setMaxRows(3000);
        m.setColHeaderRows(2);
        for (int r = 1; r <= 3000; r += 13)
            m.setText(1 + r % 12, r, QString::number(r * 0.25));
        m.setRowHeight(7, 31);
        m.setColWidth(3, 17);
        m.setRowHidden(11, true);
        m.setColHidden(5, true);
    };
    auto edit = [](SheetModel& m) {
        m.setRowHeight(2900, 40);
        m.setColWidth(9, 4);
        m.setColHidden(6, true);
        m.setRowHidden(12, true);
        m.setMaxRows(3200);
        m.setText(2, 3100, QStringLiteral("after"));
    };
    auto expectSame = [](SheetView& plain, SheetView& later) {
        ASSERT_NE(later.model(), nullptr);
        ASSERT_EQ(later.model()->rowCount(), plain.model()->rowCount());
        ASSERT_EQ(later.model()->columnCount(), plain.model()->columnCount());
        for (int r = 0; r < plain.model()->rowCount(); ++r) {
            ASSERT_EQ(later.isRowHidden(r), plain.isRowHidden(r)) << r;
            ASSERT_EQ(later.rowHeight(r), plain.rowHeight(r)) << r;
        }
        for (int c = 0; c < plain.model()->columnCount(); ++c) {
            ASSERT_EQ(later.isColumnHidden(c), plain.isColumnHidden(c)) << c;
            ASSERT_EQ(later.columnWidth(c), plain.columnWidth(c)) << c;
        }
    };

    SheetModel model;
    fill(model);
    SheetView plain;
    plain.setSheetModel(&model);
    plain.resize(900, 600);
    plain.show();
    SheetView later;
    later.resize(900, 600);
    setSheetModelWhenShown(later, &model);
    EXPECT_EQ(later.sheetModel(), nullptr);
    EXPECT_EQ(later.model(), nullptr);
    edit(model);
    later.show();
    QApplication::processEvents();
    EXPECT_EQ(later.sheetModel(), &model);
    expectSame(plain, later);
    // Edits after it is shown reach it as they reach the other.
    model.setRowHeight(5, 22);
    model.setColWidth(2, 30);
    QApplication::processEvents();
    expectSame(plain, later);

    // A view shown already takes the model at once.
    SheetModel second;
    fill(second);
    setSheetModelWhenShown(later, &second);
    EXPECT_EQ(later.sheetModel(), &second);

    // A model given before the view is shown wins over the one put off.
    SheetView given;
    SheetModel third;
    fill(third);
    setSheetModelWhenShown(given, &second);
    given.setSheetModel(&third);
    given.show();
    QApplication::processEvents();
    EXPECT_EQ(given.sheetModel(), &third);

    // The model put off is deleted before the view is shown: the view stays empty.
    SheetView orphan;
    {
        SheetModel gone;
        fill(gone);
        setSheetModelWhenShown(orphan, &gone);
    }
    orphan.show();
    QApplication::processEvents();
    EXPECT_EQ(orphan.sheetModel(), nullptr);
    EXPECT_EQ(orphan.model(), nullptr);
}

// The row numbers' room follows the numbers' font and count of digits, grid after grid: each grid a project
// brings back asks the same of the same font, and a grid of another font or of more rows is not given the
// room of the grids before it.
TEST(SheetRowNumbers, RoomFollowsTheFontAndTheDigitsGridAfterGrid)
{
    struct Grid {
        double points;
        bool bold;
        int rows;
    };
    const Grid grids[] = { { 8.25, false, 1000 }, { 14, false, 1000 }, { 8.25, false, 1000000 },
        { 8.25, true, 1000 }, { 14, false, 1000000 } };
    const auto room = [](const Grid& g) {
        SheetModel model;
        model.setMaxRows(g.rows);
        model.setDefaultFontSize(g.points);
        if (g.bold)
            model.setFontBold(Block::wholeSheet(), true);
        return rowNumberPixels(model);
    };
    std::vector<int> first;
    for (const Grid& g : grids)
        first.push_back(room(g));
    // Larger type, more digits, bold type: more room.
    EXPECT_GT(first[1], first[0]);
    EXPECT_GT(first[2], first[0]);
    EXPECT_GE(first[3], first[0]);
    EXPECT_GT(first[4], first[1]);
    EXPECT_GT(first[4], first[2]);
    // And the same again, in another order.
    for (int k = int(std::size(grids)) - 1; k >= 0; --k)
        EXPECT_EQ(room(grids[k]), first[size_t(k)]) << k;
}

// A caller that has the sheet as a Qt model inserts rows as Qt numbers them, from 0, before the row given
// (rowCount() appends), and the sheet grows by them: the rows below move down with their sizes and hidden
// states, and a view of the model shows as many more rows. The rows are announced where they go in, so a
// persistent index, the view's current cell and the sheet's active cell stay on the row they were on.
TEST(SheetModelInAView, RowsInsertedThroughTheModelInterface)
{
    struct Case {
        const char* name;
        int row, count;
        bool parent;
        bool done;
        QStringList cells; // column A of the rows
        int hiddenRow; // where row 3, hidden, went (0: nowhere)
    };
    const Case cases[] = {
        { "before the first row", 0, 2, false, true, { "", "", "a", "b", "c", "d" }, 5 },
        { "before row 2", 1, 1, false, true, { "a", "", "b", "c", "d" }, 4 },
        { "after the last row", 4, 2, false, true, { "a", "b", "c", "d", "", "" }, 3 },
        { "under a parent", 1, 1, true, false, { "a", "b", "c", "d" }, 3 },
        { "past the end", 5, 1, false, false, { "a", "b", "c", "d" }, 3 },
        { "before row 0", -1, 1, false, false, { "a", "b", "c", "d" }, 3 },
        { "no rows", 1, 0, false, false, { "a", "b", "c", "d" }, 3 },
        { "past the largest sheet", 1, MaxGridSize, false, false, { "a", "b", "c", "d" }, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        m.setMaxCols(2);
        m.setMaxRows(4);
        for (int r = 1; r <= 4; ++r)
            m.setText(1, r, QString(QChar(u'a' + r - 1)));
        m.setRowHidden(3, true);
        m.setRowHeight(3, 30);
        QTableView view;
        view.setModel(&m);
        QAbstractItemModel& model = m;
        const QPersistentModelIndex onB = m.index(1, 0);
        view.setCurrentIndex(m.index(3, 0));
        m.setActiveCell(1, 4);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        const QModelIndex parent = c.parent ? m.index(0, 0) : QModelIndex();
        EXPECT_EQ(model.insertRows(c.row, c.count, parent), c.done);
        EXPECT_EQ(inserted.count(), c.done ? 1 : 0);
        if (c.done && inserted.count() == 1) {
            EXPECT_EQ(inserted.at(0).at(1).toInt(), c.row);
            EXPECT_EQ(inserted.at(0).at(2).toInt(), c.row + c.count - 1);
        }
        EXPECT_EQ(onB.data().toString(), QStringLiteral("b"));
        EXPECT_EQ(view.currentIndex().data().toString(), QStringLiteral("d"));
        EXPECT_EQ(m.text(m.activeCol(), m.activeRow()), QStringLiteral("d"));
        EXPECT_EQ(model.rowCount(), int(c.cells.size()));
        EXPECT_EQ(view.verticalHeader()->count(), int(c.cells.size()));
        QStringList cells;
        for (int r = 0; r < model.rowCount(); ++r)
            cells << model.index(r, 0).data().toString();
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(m.hiddenRowList(), QList<int> { c.hiddenRow });
        EXPECT_DOUBLE_EQ(m.rowHeight(c.hiddenRow), 30);
    }
}
