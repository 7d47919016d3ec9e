// The one-way ANOVA report as its window draws it: numbers at large offsets are shown whole, never with
// their leading digits cut off at the cell's edge.
#include "AnovaFixture.h"
#include "PixelCount.h"

#include "platform/grid/SheetView.h"

#include <QFontMetrics>
#include <QPainter>

using namespace anovatest;
using testing_support::inkColumns;

class AnovaReportDrawing : public AnovaFixture {
protected:
    // The ink columns of the whole text, drawn by a plain QPainter in the cell's font and alignment in a
    // box the size of the cell: what the cell shows when it cuts nothing.
    static QList<int> wholeTextInk(const grid::SheetModel& g, int col, int row, const QSize& cell)
    {
        const grid::CellStyle st = g.style(col, row);
        QFont font(st.fontName);
        font.setPointSizeF(st.fontSize);
        font.setBold(st.bold);
        QImage image(cell, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const Qt::Alignment align = st.hAlign == grid::HAlign::Right ? Qt::AlignRight
            : st.hAlign == grid::HAlign::Center                    ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft;
        painter.drawText(image.rect().adjusted(2, 0, -2, 0), int(align | Qt::AlignVCenter), g.text(col, row));
        painter.end();
        return inkColumns(image, image.rect());
    }
};


TEST_F(AnovaReportDrawing, MeansAtLargeOffsetsAreDrawnWhole)
{
    struct Case {
        QStringList level1, level2;
        QString mean; // of level 1, as the Mean column holds it (exact decimal arithmetic on the typed values)
    };
    const std::vector<Case> cases {
        { { "10000000.316619", "10000000.336619", "10000000.326619" }, { "10000000.4", "10000000.5", "10000000.6" },
            QStringLiteral("10000000.326619") },
        { { "1000000000000.38", "1000000000000.48", "1000000000000.58" },
            { "1000000000000.1", "1000000000000.2", "1000000000000.3" }, QStringLiteral("1000000000000.48") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mean.toStdString());
        restartTranscript();
        sheet().clearRange(1, 1, 2, 20);
        for (int i = 0; i < 3; ++i) {
            fill({ { "1", c.level1[i] } }, 1, 1 + i);
            fill({ { "2", c.level2[i] } }, 1, 4 + i);
        }
        activateWorksheet();
        runOneway(1, 1, 2, 6);
        analysis::DataChart* w = current();
        ASSERT_NE(w, nullptr);
        const grid::SheetModel& g = *w->DataView();
        ASSERT_EQ(g.text(3, 10), c.mean);

        w->DataChartTab()->setCurrentIndex(1);
        QApplication::processEvents();
        grid::SheetView& view = *w->dataViewWidget();
        int numbers = 0;
        for (int row = 1; row <= g.maxRows(); ++row) {
            for (int col = 1; col <= 6; ++col) {
                if (!g.isNumeric(col, row))
                    continue;
                view.scrollTo(g.cellIndex(col, row));
                QApplication::processEvents();
                const QImage shot = view.viewport()->grab().toImage();
                const QRect cell = view.visualRect(g.cellIndex(col, row));
                ASSERT_TRUE(shot.rect().contains(cell)) << col << "," << row;
                EXPECT_EQ(inkColumns(shot, cell), wholeTextInk(g, col, row, cell.size()))
                    << g.text(col, row).toStdString() << " at " << col << "," << row;
                ++numbers;
            }
        }
        EXPECT_GE(numbers, 15);
    }
}
