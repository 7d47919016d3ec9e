// What the grid shows of texts and numbers too long for their cells: a long text drawn as far as the
// cell shows it, a number never cut (the overflow mark, the whole number in the tooltip and the
// editor), and a long text that stays safe on every path a cell's text takes.
#include "platform/basic/XmlFeed.h"
#include "platform/grid/CellTextFit.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetHeaderView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetViewAttach.h"
#include "platform/ui/Prompter.h"

#include "PixelCount.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <vector>

using namespace grid;
using testing_support::inkColumns;

class SheetLongText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setPrompter(&prompter);
        model.setMaxCols(20);
        model.setMaxRows(40);
        model.setActiveCell(10, 15); // its frame stays out of the cells looked at
        view.setSheetModel(&model);
        view.resize(900, 500);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override { ui::setPrompter(nullptr); }

    QRect cellRect(int col, int row) const { return view.visualRect(model.cellIndex(col, row)); }
    QImage shot()
    {
        QApplication::processEvents();
        return view.viewport()->grab().toImage();
    }
    QFont cellFont(int col, int row) const
    {
        const CellStyle st = model.style(col, row);
        QFont f(st.fontName);
        f.setPointSizeF(st.fontSize);
        return f;
    }
    // The ink columns of text drawn by a plain QPainter in the cell's font and alignment, 2 pixels in
    // from either side of a box the size of the cell: what the cell shows when nothing of the text is
    // lost but what its edges cut.
    QList<int> referenceInk(int col, int row, const QString& text, Qt::Alignment align) const
    {
        const QRect r = cellRect(col, row);
        QImage image(r.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(cellFont(col, row));
        painter.setPen(Qt::black);
        painter.drawText(image.rect().adjusted(2, 0, -2, 0), int(align | Qt::AlignVCenter), text);
        painter.end();
        return inkColumns(image, image.rect());
    }
    // The tooltip the view shows over the cell.
    QString tooltipOver(int col, int row)
    {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at = cellRect(col, row).center();
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    ui::ScriptedPrompter prompter;
    SheetModel model;
    SheetView view;
};

// Laid out whole, a text of 100 million characters takes Qt gigabytes and minutes, or crashes it. A cell
// shows the start of a left-aligned text, the end of a right-aligned one and the middle of a centred one.
TEST_F(SheetLongText, HundredMillionCharactersDrawOnlyWhatTheirCellShows)
{
    QString text(100'000'000, QLatin1Char(' '));
    text.front() = QLatin1Char('W');
    text.back() = QLatin1Char('M');
    model.setText(1, 1, text);
    model.setText(2, 2, text);
    QString centred = text;
    centred[centred.size() / 2] = QLatin1Char('X');
    model.setText(3, 3, centred);
    model.setTypeHAlign(Block::cell(2, 2), HAlign::Right);
    model.setTypeHAlign(Block::cell(3, 3), HAlign::Center);
    const QImage image = shot();

    const QRect left = cellRect(1, 1);
    EXPECT_EQ(inkColumns(image, left), referenceInk(1, 1, QStringLiteral("W"), Qt::AlignLeft));
    const QRect right = cellRect(2, 2);
    EXPECT_EQ(inkColumns(image, right), referenceInk(2, 2, QStringLiteral("M"), Qt::AlignRight));
    // The middle of the centred text, its mark near the middle of the cell (where it falls among the
    // blanks shown on either side may move it by a few pixels).
    const QList<int> middle = inkColumns(image, cellRect(3, 3));
    const QList<int> alone = referenceInk(3, 3, QStringLiteral("X"), Qt::AlignHCenter);
    ASSERT_FALSE(middle.isEmpty());
    ASSERT_FALSE(alone.isEmpty());
    EXPECT_NEAR(middle.size(), alone.size(), 1); // one letter, placed at a fraction of a pixel
    EXPECT_NEAR(middle.front(), alone.front(), 4);

    // The column sized to its contents is measured as the cell draws, as far as a column can be wide.
    view.resizeColumnToContents(0);
    EXPECT_EQ(model.colWidth(1), MaxColWidth);
    EXPECT_EQ(model.text(1, 1).size(), text.size());
}

// A worksheet's default column is too narrow for 10000000.02612: cut at its edge it would read as
// another number ("1000000" left-aligned, "0000.02612" right-aligned).
TEST_F(SheetLongText, NumberTooWideForItsCellShowsTheOverflowMarkAndItselfWholeInTooltipAndEditor)
{
    const QString number = QStringLiteral("10000000.02612");
    model.setText(2, 2, number);
    model.setText(2, 3, number);
    model.setTypeHAlign(Block::cell(2, 3), HAlign::Right);
    model.setText(2, 4, QStringLiteral("12.5"));
    model.setText(2, 5, QStringLiteral("lot 10000000.02612")); // a text keeps its own clipping
    const QFontMetrics metrics(cellFont(2, 2));
    ASSERT_GT(metrics.horizontalAdvance(number) + 4, cellRect(2, 2).width()) << "the number must not fit";

    QImage image = shot();
    // As many marks as the cell holds between its margins, whichever way the cell is aligned.
    const int marks = (cellRect(2, 2).width() - 4) / metrics.horizontalAdvance(QLatin1Char('#'));
    ASSERT_GE(marks, 3);
    EXPECT_EQ(inkColumns(image, cellRect(2, 2)),
        referenceInk(2, 2, QString(marks, QLatin1Char('#')), Qt::AlignLeft));
    EXPECT_EQ(inkColumns(image, cellRect(2, 3)),
        referenceInk(2, 3, QString(marks, QLatin1Char('#')), Qt::AlignRight));
    EXPECT_EQ(inkColumns(image, cellRect(2, 4)), referenceInk(2, 4, QStringLiteral("12.5"), Qt::AlignLeft));
    EXPECT_EQ(inkColumns(image, cellRect(2, 5)),
        referenceInk(2, 5, QStringLiteral("lot 10000000.02612"), Qt::AlignLeft));

    EXPECT_EQ(tooltipOver(2, 2), number);
    EXPECT_EQ(tooltipOver(2, 3), number);
    EXPECT_EQ(tooltipOver(2, 4), QString());
    EXPECT_EQ(tooltipOver(2, 5), QString());

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cellRect(2, 3).center());
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), number);
    QTest::keyClick(edit, Qt::Key_Escape);
    model.setActiveCell(10, 15);

    // Wide enough, the column shows the number whole, and no tooltip.
    model.setColWidth(2, 30);
    image = shot();
    EXPECT_EQ(inkColumns(image, cellRect(2, 2)), referenceInk(2, 2, number, Qt::AlignLeft));
    EXPECT_EQ(inkColumns(image, cellRect(2, 3)), referenceInk(2, 3, number, Qt::AlignRight));
    EXPECT_EQ(tooltipOver(2, 3), QString());

    // Typed into a column whose width nobody set, the number widens it; a column given a width keeps it.
    model.setColWidth(6, model.colWidth(5));
    auto type = [&](int col, int row, const QString& typed) {
        model.setActiveCell(col, row);
        QTest::keyClick(&view, Qt::Key_1);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
        QTest::keyClicks(editor, typed.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(model.text(col, row), typed);
    };
    for (const int col : { 5, 6 })
        ASSERT_NO_FATAL_FAILURE(type(col, 2, number));
    image = shot();
    EXPECT_GT(model.colWidth(5), model.defaultColWidth());
    EXPECT_EQ(inkColumns(image, cellRect(5, 2)), referenceInk(5, 2, number, Qt::AlignLeft));
    EXPECT_EQ(model.colWidth(6), model.defaultColWidth());
    EXPECT_EQ(inkColumns(image, cellRect(6, 2)),
        referenceInk(6, 2, QString(marks, QLatin1Char('#')), Qt::AlignLeft));
    EXPECT_EQ(tooltipOver(6, 2), number);

    // A longer number typed later widens again the column widened for the first.
    const double widened = model.colWidth(5);
    const QString longer = QStringLiteral("1000000000.0261205");
    ASSERT_NO_FATAL_FAILURE(type(5, 3, longer));
    image = shot();
    EXPECT_GT(model.colWidth(5), widened);
    EXPECT_EQ(inkColumns(image, cellRect(5, 3)), referenceInk(5, 3, longer, Qt::AlignLeft));
}

// A number exactly as wide as the room its cell gives it (the cell less 2 pixels either side) shows whole; a
// pixel less and it shows the overflow mark. Each number stands in a column of its own sized to it.
TEST_F(SheetLongText, NumberExactlyAsWideAsItsRoomShowsWhole)
{
    const QString numbers[] = { QStringLiteral("10.12345"), QStringLiteral("-9.97505"),
        QStringLiteral("1234567.8"), QStringLiteral("0.5"), QStringLiteral("-1.5E-07") };
    int col = 1;
    struct Shown {
        int col;
        int row;
        QString text;
    };
    std::vector<Shown> whole, marked;
    for (const QString& number : numbers) {
        const int advance = QFontMetrics(cellFont(col, 2)).horizontalAdvance(number);
        for (const int spare : { 0, -1 }) {
            model.setText(col, 2, number);
            // The cell is one pixel narrower than its column, for the grid line.
            model.setColWidth(col, view.pixelsToWidth(advance + 4 + spare + 1));
            QApplication::processEvents();
            ASSERT_EQ(cellRect(col, 2).width(), advance + 4 + spare) << number.toStdString();
            (spare == 0 ? whole : marked).push_back({ col, 2, number });
            ++col;
        }
    }
    const QImage image = shot();
    for (const Shown& s : whole) {
        SCOPED_TRACE(s.text.toStdString());
        EXPECT_EQ(
            inkColumns(image, cellRect(s.col, s.row)), referenceInk(s.col, s.row, s.text, Qt::AlignLeft));
        EXPECT_EQ(tooltipOver(s.col, s.row), QString());
    }
    for (const Shown& s : marked) {
        SCOPED_TRACE(s.text.toStdString());
        const int room = cellRect(s.col, s.row).width() - 4;
        const int marks
            = std::max(1, room / QFontMetrics(cellFont(s.col, s.row)).horizontalAdvance(QLatin1Char('#')));
        EXPECT_EQ(inkColumns(image, cellRect(s.col, s.row)),
            referenceInk(s.col, s.row, QString(marks, QLatin1Char('#')), Qt::AlignLeft));
        EXPECT_EQ(tooltipOver(s.col, s.row), s.text);
    }
}

// The line editor takes 32,767 characters: opened on a longer text it kept that many, and Enter wrote
// the cut text back. A longer text is not opened; one that fits goes back whole.
TEST_F(SheetLongText, CellEditorOpensOnlyOnTextsItHoldsWhole)
{
    const QString longest(MaxEditChars, QLatin1Char('a'));
    const QString tooLong(40'000, QLatin1Char('b'));
    model.setText(1, 2, longest);
    model.setText(1, 3, tooLong);

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cellRect(1, 2).center());
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().size(), longest.size());
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(model.text(1, 2), longest);
    EXPECT_TRUE(prompter.calls.empty());

    for (const auto& open : std::vector<std::function<void()>> {
             [&] { QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cellRect(1, 3).center()); },
             [&] {
                 model.setActiveCell(1, 3);
                 QTest::keyClick(&view, Qt::Key_F2);
             },
             [&] {
                 model.setActiveCell(1, 3);
                 QTest::keyClick(&view, Qt::Key_X);
             } }) {
        prompter.clear();
        open();
        QApplication::processEvents();
        EXPECT_FALSE(view.editorOpen());
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].text,
            QStringLiteral(
                "This cell holds a text of 40,000 characters; a cell is edited with at most 32,767. "
                "The text stays as it is."));
        EXPECT_EQ(model.text(1, 3), tooLong);
    }
}

// Titles, captions and row headers are texts of the sheet too: drawn and measured as far as they show.
TEST_F(SheetLongText, LongTitleAndButtonCaptionDrawAsFarAsTheyShow)
{
    model.setColHeaderRows(2);
    QString text(100'000'000, QLatin1Char('T'));
    model.setText(1, HeaderRow2, text);
    model.setText(1, 7, QStringLiteral("x"));
    model.setText(RowNumberCol, 7, text);
    model.setCellType(Block::cell(2, 2), CellType::button(text));
    auto* header = static_cast<SheetHeaderView*>(view.horizontalHeader());
    QApplication::processEvents();
    EXPECT_FALSE(header->grab().toImage().isNull());
    EXPECT_FALSE(view.verticalHeader()->grab().toImage().isNull());
    EXPECT_FALSE(shot().isNull());
    // Widened to the title, the column stops at the widest a column gets.
    widenColumnsToTitles(model, 1, 1);
    EXPECT_EQ(model.colWidth(1), MaxColWidth);
    EXPECT_GT(header->sectionSizeHint(0), 0);
}

// The paths a cell's text takes, with a text of some megabytes: each ends whole or refused, never cut.
TEST_F(SheetLongText, LongTextIsCopiedFoundAndSortedWhole)
{
    QString text(4'000'000, QLatin1Char('q'));
    text += QStringLiteral("end");
    QString earlier = text;
    earlier.back() = QLatin1Char('a'); // "...ena" sorts before "...end"
    model.setText(1, 1, text);
    model.setText(1, 2, earlier);
    model.setText(2, 1, QStringLiteral("first"));
    model.setText(2, 2, QStringLiteral("second"));

    EXPECT_EQ(model.blockText(1, 1, 2, 1), text + QStringLiteral("\tfirst"));
    EXPECT_EQ(model.searchCol(1, 1, 2, text), 1);
    EXPECT_EQ(model.searchCol(1, 1, 2, QStringLiteral("end"), SearchPartialMatch), 1);
    model.sortRows(1, true);
    EXPECT_EQ(model.text(2, 1), QStringLiteral("second"));
    EXPECT_EQ(model.text(1, 2), text);
    // Measured only as far as the widest column a sheet keeps.
    EXPECT_GE(cellTextPixels(model.style(1, 1), text), widthToPixels(model, MaxColWidth));

    // A paste lands whole or not at all: a field longer than a cell holds is refused, and says so.
    const QString pasted = QStringLiteral("a\tb\r\n") + QString(MaxCellTextChars + 1, QLatin1Char('c'));
    EXPECT_FALSE(model.pasteText(5, 1, pasted));
    EXPECT_EQ(model.text(5, 1), QString());
    EXPECT_EQ(SheetModel::pasteRefusal(pasted),
        QStringLiteral("A pasted cell's text is longer than the 33,554,432 characters a cell can hold."));
    EXPECT_TRUE(model.pasteText(5, 1, pasted.chopped(1)));
    EXPECT_EQ(model.text(5, 2).size(), MaxCellTextChars);
}

// A sheet of a few very long texts read by Qt's reader (a comment before its root keeps the own reader off)
// asks as each text is read, once a piece handed to the reader, not once an element; told no, it stops
// there and asks no more.
TEST(SheetLongTextReading, FewLongElementsAskAsTheyAreRead)
{
    constexpr int Cells = 4;
    constexpr qsizetype Chars = qsizetype(4) << 20;
    QByteArray xml = "<!-- not the writer's --><OrvexSheet version=\"1\" maxCols=\"5\" maxRows=\"5\">";
    for (int c = 1; c <= Cells; ++c)
        xml += "<Cell col=\"" + QByteArray::number(c) + "\" row=\"1\" text=\"" + QByteArray(Chars, 'a' + char(c)) + "\"/>";
    xml += "</OrvexSheet>";

    int asked = 0;
    const std::function<bool()> yes = [&] { return ++asked > 0; };
    SheetModel all;
    QString error;
    ASSERT_TRUE(all.load(xml, &error, nullptr, yes)) << error.toStdString();
    EXPECT_EQ(all.text(4, 1).size(), Chars);
    EXPECT_GE(asked, xml.size() / basic::xmlfeed::PieceUnits);

    int askedBeforeNo = 0;
    const std::function<bool()> noAtTheTenth = [&] { return ++askedBeforeNo < 10; };
    SheetModel stopped;
    stopped.setText(1, 1, QStringLiteral("kept"));
    EXPECT_FALSE(stopped.load(xml, &error, nullptr, noAtTheTenth));
    EXPECT_EQ(error, QStringLiteral("the reading was stopped"));
    EXPECT_EQ(askedBeforeNo, 10);
    EXPECT_EQ(stopped.text(1, 1), QStringLiteral("kept"));
}

// A grid paints a number in a cell it has just filled with the cell's colour, measuring the number as it
// draws it: the same pixels as the printout's path, which measures first, on both sides of the width where
// the overflow mark takes the number's place, in every alignment, font and colour.
TEST(CellTextOnGround, GridPathDrawsWhatThePrintPathDraws)
{
    struct Case {
        const char* text;
        Qt::Alignment align;
        bool bold;
        bool italic;
        double points;
        QColor ground;
    };
    const Case cases[] = {
        { "10.12345", Qt::AlignLeft, false, false, 8.25, Qt::white },
        { "-9.97505", Qt::AlignRight, false, false, 8.25, QColor(255, 255, 192) },
        { "1234567.8", Qt::AlignHCenter, true, false, 10, Qt::white },
        { "-1.5E-07", Qt::AlignRight, false, true, 12, QColor(0, 0, 128) },
        { "10000000.02612", Qt::AlignLeft, true, true, 8.25, QColor(192, 255, 192) },
        { "0.5", Qt::AlignHCenter, false, false, 20, Qt::white },
        { "$1,234.50", Qt::AlignRight, false, false, 9, Qt::white },
        { "11111111", Qt::AlignLeft, false, false, 8.25, Qt::white },
    };
    for (const Case& c : cases) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(c.points);
        font.setBold(c.bold);
        font.setItalic(c.italic);
        const QString text = QString::fromLatin1(c.text);
        const int advance = QFontMetrics(font).horizontalAdvance(text);
        // From roomy to one pixel short of the number's room and well short of it; the boxes stand at an
        // odd place in the picture, so that half pixels fall as they do among a grid's cells.
        for (const int spare : { 9, 1, 0, -1, -2, -15 }) {
            SCOPED_TRACE(text.toStdString() + " spare " + std::to_string(spare));
            const QRect box(7, 5, std::max(1, advance + 4 + spare), 19);
            const auto drawn = [&](bool onGround) {
                QImage image(box.right() + 9, box.bottom() + 6, QImage::Format_RGB32);
                image.fill(Qt::gray);
                QPainter painter(&image);
                painter.fillRect(box, c.ground);
                painter.setPen(c.ground.lightness() < 128 ? Qt::yellow : Qt::black);
                if (onGround)
                    drawCellText(painter, box, font, c.align, text, true, c.ground);
                else
                    drawCellText(painter, box, font, c.align, text, true);
                painter.end();
                return image;
            };
            EXPECT_EQ(drawn(true), drawn(false));
        }
    }
}
