// Toolbar pictures: the desktop's icon theme for the common commands, small drawn charts for the analyses
// and drawn worksheet pictures for the row, column, colour, sort and cell-type tools.
#include "shell/ToolbarIcons.h"

#include "platform/menubar/MenuBar.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>

#include <cmath>

namespace shell {

namespace {

// Links a toolbar tool's name to the icon looked up for it in the desktop theme.
struct ThemedTool {
    const char* tool;
    const char* themeName;
};

// Freedesktop icon names; a theme without one leaves the tool its generated tile.
constexpr ThemedTool ThemedTools[] = {
    {"mnuNew", "document-new"},
    {"mnuOpen", "document-open"},
    {"mnuSave", "document-save"},
    {"mnuPrint", "document-print"},
    {"mnuCut", "edit-cut"},
    {"mnuCopy", "edit-copy"},
    {"mnuPaste", "edit-paste"},
    {"mnuFind", "edit-find"},
    {"mnuFindNext", "go-next"},
    {"mnuReplace", "edit-find-replace"},
    {"mnuDel", "edit-delete"},
    {"mnuContents", "help-contents"},
    {"mnuInformation", "help-about"},
    {"mnuBold", "format-text-bold"},
    {"mnuItalic", "format-text-italic"},
    {"mnuUnderline", "format-text-underline"},
    {"mnuLeft", "format-justify-left"},
    {"mnuCenter", "format-justify-center"},
    {"mnuRight", "format-justify-right"},
    {"mnuCal", "accessories-calculator"},
    {"mnuMemo", "accessories-text-editor"},
};

// Each value selects a branch of drawPictogram; Run and Control share one, and only Control gets
// limit lines.
enum class Pictogram { Dots, Bars, Pareto, Box, Capability, Run, Control };

// The mark is read as UTF-8, because one of them is a sigma, while the tool name is read as
// Latin-1.
struct DrawnTool {
    const char* tool;
    Pictogram picture;
    QRgb tint;
    const char* mark;  // a short letter under a control chart, empty for none
};

// The tints group related tools by colour; drawPictogram derives its lighter fills and darker
// outlines from them.
constexpr QRgb Variables = qRgb(33, 102, 172);
constexpr QRgb Attributes = qRgb(27, 120, 55);
constexpr QRgb Weighted = qRgb(118, 42, 131);

// A tool name that no band knows is passed over by setToolIcon, so an entry here does not need its
// tool to be present.
constexpr DrawnTool DrawnTools[] = {
    {"mnuDotplot", Pictogram::Dots, Variables, ""},
    {"mnuHistogram", Pictogram::Bars, Variables, ""},
    {"mnuPareto", Pictogram::Pareto, Attributes, ""},
    {"mnuBoxPlot", Pictogram::Box, Variables, ""},
    {"mnuPCR", Pictogram::Capability, Variables, ""},
    {"mnuRun", Pictogram::Run, Variables, ""},
    {"mnuBarX-R", Pictogram::Control, Variables, "R"},
    {"mnuX-Rs", Pictogram::Control, Variables, "I"},
    {"mnuBarXS", Pictogram::Control, Variables, "S"},
    {"mnuP", Pictogram::Control, Attributes, "p"},
    {"mnuPn", Pictogram::Control, Attributes, "np"},
    {"mnuC", Pictogram::Control, Attributes, "c"},
    {"mnuU", Pictogram::Control, Attributes, "u"},
    {"mnuCUSUM", Pictogram::Control, Weighted, "Σ"},
    {"mnuEWMA", Pictogram::Control, Weighted, "E"},
    {"mnuMA", Pictogram::Control, Weighted, "M"},
    {"mnuCV", Pictogram::Control, Weighted, "CV"},
};

// Worksheet commands: a small sheet with the row or column they act on, the colour, sort and cell-type
// tools.
enum class SheetPicture { InsertRows, DeleteRows, InsertColumns, DeleteColumns, BackColor, Sort, CellType };

// Links a tool's name to its worksheet picture; the colours are fixed in the drawing code, so
// there is no tint.
struct SheetTool {
    const char* tool;
    SheetPicture picture;
};

constexpr SheetTool SheetTools[] = {
    {"mnuInsertRow", SheetPicture::InsertRows},
    {"mnuDelRow", SheetPicture::DeleteRows},
    {"mnuInsertCol", SheetPicture::InsertColumns},
    {"mnuDelCol", SheetPicture::DeleteColumns},
    {"mnuColor", SheetPicture::BackColor},
    {"mnuSort", SheetPicture::Sort},
    {"mnuCellType", SheetPicture::CellType},
};

// A 3 x 3 block of cells in the rectangle; one row or one column (1-based, 0 for none) is highlighted.
void drawSheetCells(QPainter& p, const QRectF& r, int row, int column, const QColor& highlight)
{
    // For the 24 px square used here each cell is 8 px, so row 2 covers y 10.5 to 18.5.
    const double w = r.width() / 3, h = r.height() / 3;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(r);
    // The highlight goes on before the grid, or it would cover the lines that cross it.
    p.setBrush(highlight);
    if (row > 0)
        p.drawRect(QRectF(r.left(), r.top() + (row - 1) * h, r.width(), h));
    if (column > 0)
        p.drawRect(QRectF(r.left() + (column - 1) * w, r.top(), w, r.height()));
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(r.left() + i * w, r.top()), QPointF(r.left() + i * w, r.bottom()));
        p.drawLine(QPointF(r.left(), r.top() + i * h), QPointF(r.right(), r.top() + i * h));
    }
    // The heavier outline comes last and covers the ends of the grid lines.
    p.setPen(QPen(QColor(60, 60, 60), 1.3));
    p.drawRect(r);
}

// A round badge with a plus (insert) or a minus (delete) at the lower right corner.
void drawBadge(QPainter& p, bool plus)
{
    const QColor colour = plus ? QColor(40, 150, 60) : QColor(200, 45, 45);
    // With radius 7 and half the pen's width the badge reaches 31.75, just inside the 32 px
    // canvas. It overlaps the corner of the sheet, and the white rim sets it apart.
    const QPointF c(24, 24);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    p.drawEllipse(c, 7, 7);
    // Flat caps keep the strokes at exactly 8 px, within the circle.
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
    if (plus)
        p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
}

// Draws one worksheet picture on a transparent 32 x 32 canvas. Each case sets the pens and brushes
// it needs, as the painter starts with its defaults.
QIcon drawSheetPicture(SheetPicture picture)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the 1 px grid lines at 10.5 and 18.5, each filling one pixel row
    // or column instead of blurring over two. The size of 24 divides evenly by three.
    const QRectF cells(2.5, 2.5, 24, 24);
    const QColor rowTint(120, 170, 230);
    switch (picture) {
    case SheetPicture::InsertRows:
    case SheetPicture::DeleteRows:
        // Inserting and deleting highlight the same middle row; only the badge tells them apart.
        drawSheetCells(p, cells, 2, 0, rowTint);
        drawBadge(p, picture == SheetPicture::InsertRows);
        break;
    case SheetPicture::InsertColumns:
    case SheetPicture::DeleteColumns:
        drawSheetCells(p, cells, 0, 2, rowTint);
        drawBadge(p, picture == SheetPicture::InsertColumns);
        break;
    case SheetPicture::BackColor: {
        // A paint bucket pouring onto a strip of the colour it gives.
        p.setPen(QPen(QColor(50, 50, 50), 1.4));
        p.setBrush(QColor(235, 235, 235));
        QPainterPath bucket;
        bucket.moveTo(6, 12);
        bucket.lineTo(15, 3);
        bucket.lineTo(24, 12);
        bucket.lineTo(15, 21);
        bucket.closeSubpath();
        p.drawPath(bucket);
        p.setBrush(QColor(230, 50, 40));
        // The lower half of the bucket's diamond, drawn over it with the same outline, so that the
        // bucket looks half full.
        QPainterPath paint;
        paint.moveTo(6, 12);
        paint.lineTo(24, 12);
        paint.lineTo(15, 21);
        paint.closeSubpath();
        p.drawPath(paint);
        // The red brush stays set for the falling drop and the strip; only the outline is switched
        // off.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(26.5, 17), 2.2, 3);
        p.drawRect(QRectF(2, 25, 28, 5));
        break;
    }
    case SheetPicture::Sort: {
        // "A" over "Z" beside an arrow pointing down: ascending order.
        QFont f = p.font();
        // A size in pixels keeps the letters within their fixed boxes whatever the screen's
        // resolution.
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(33, 102, 172));
        p.drawText(QRectF(1, 1, 15, 14), Qt::AlignCenter, QStringLiteral("A"));
        p.setPen(QColor(118, 42, 131));
        p.drawText(QRectF(1, 17, 15, 14), Qt::AlignCenter, QStringLiteral("Z"));
        p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(23, 4), QPointF(23, 27));
        // The arrow head spans y 22 to 30 and covers the shaft's rounded end near y 27.
        p.setBrush(QColor(40, 40, 40));
        p.setPen(Qt::NoPen);
        const QPointF head[] = {{18, 22}, {28, 22}, {23, 30}};
        p.drawPolygon(head, 3);
        break;
    }
    case SheetPicture::CellType: {
        // One cell showing a formatted number, with the choice arrow of a list of types.
        p.setPen(QPen(QColor(60, 60, 60), 1.3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 8.5, 27, 15));
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(27, 120, 55));
        p.drawText(QRectF(3, 9, 18, 14), Qt::AlignCenter, QStringLiteral("1.0"));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        const QPointF arrow[] = {{21.5, 14}, {27.5, 14}, {24.5, 18.5}};
        p.drawPolygon(arrow, 3);
        // The divider at x 20 separates the number from the arrow, which starts at 21.5.
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.drawLine(QPointF(20, 9), QPointF(20, 23));
        break;
    }
    }
    return QIcon(pm);
}

// Drawn on a 32 x 32 canvas; the toolbar scales it down.
QIcon drawPictogram(Pictogram picture, QColor tint, const QString& mark)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    // Bars and the box are filled with this paler tint so that their darker outlines stand out.
    const QColor fill = tint.lighter(150);
    // The axes every picture stands on.
    p.setPen(QPen(ink, 1.5));
    // The axes lie at x 3 and y 29; bars and curves below stop at y 28 so as not to cover them.
    p.drawLine(QPointF(3, 3), QPointF(3, 29));
    p.drawLine(QPointF(3, 29), QPointF(29, 29));

    switch (picture) {
    case Pictogram::Dots: {
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        // Columns of 1, 2, 3, 2 and 1 dots, stacked upwards from y 25 in steps of 5.
        const QPointF dots[] = {{8, 25}, {13, 25}, {13, 20}, {18, 25}, {18, 20}, {18, 15}, {23, 25}, {23, 20}, {27, 25}};
        for (const QPointF& d : dots)
            p.drawEllipse(d, 2.2, 2.2);
        break;
    }
    case Pictogram::Bars: {
        p.setPen(QPen(tint.darker(130), 1));
        p.setBrush(fill);
        // Heights are measured up from y 28, so the tallest bar, 21, has its top at y 7. Step and
        // width are both 4.8, so the bars touch, as a histogram's do.
        const int heights[] = {6, 13, 21, 15, 8};
        for (int i = 0; i < 5; ++i)
            p.drawRect(QRectF(5 + i * 4.8, 28 - heights[i], 4.8, heights[i]));
        break;
    }
    case Pictogram::Pareto: {
        p.setPen(QPen(tint.darker(130), 1));
        p.setBrush(fill);
        // Falling heights, with a step of 6 against a width of 5.5 to leave a narrow gap between
        // the bars.
        const int heights[] = {20, 12, 7, 4};
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(5 + i * 6, 28 - heights[i], 5.5, heights[i]));
        p.setPen(QPen(QColor(200, 40, 40), 1.8));
        p.setBrush(Qt::NoBrush);
        // The cumulative line uses fixed points 6 px apart like the bars; it is not summed from
        // the heights, so changing those does not move it.
        const QPointF line[] = {{7.5, 12}, {13.5, 7}, {19.5, 5}, {25.5, 4}};
        p.drawPolyline(line, 4);
        break;
    }
    case Pictogram::Box: {
        p.setPen(QPen(tint.darker(130), 1.5));
        p.setBrush(fill);
        p.drawLine(QPointF(16, 5), QPointF(16, 10));
        p.drawLine(QPointF(16, 22), QPointF(16, 27));
        p.drawLine(QPointF(12, 5), QPointF(20, 5));
        p.drawLine(QPointF(12, 27), QPointF(20, 27));
        p.drawRect(QRectF(9, 10, 14, 12));
        // The median comes after the box, whose fill would hide it.
        p.drawLine(QPointF(9, 15), QPointF(23, 15));
        break;
    }
    case Pictogram::Capability: {
        QPainterPath bell;
        for (int x = 0; x <= 24; ++x) {
            // A normal curve with its centre at canvas x 16 and a standard deviation of 4.5 px.
            // Its peak is at y 28 - 21 = 7, and at both ends it is less than 1 px above the base.
            const double z = (x - 12) / 4.5;
            const QPointF pt(4 + x, 28 - 21 * std::exp(-z * z / 2));
            if (x == 0)
                bell.moveTo(pt);
            else
                bell.lineTo(pt);
        }
        p.setPen(QPen(tint, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bell);
        p.setPen(QPen(QColor(200, 40, 40), 1.5));
        // The limits at x 7 and 25 are 9 px from the centre, which is two standard deviations of
        // the curve.
        p.drawLine(QPointF(7, 4), QPointF(7, 28));
        p.drawLine(QPointF(25, 4), QPointF(25, 28));
        break;
    }
    case Pictogram::Run:
    case Pictogram::Control: {
        const bool limits = picture == Pictogram::Control;
        // A mark needs the strip from y 20 down, so the chart then ends at 21 instead of 28.
        const double bottom = mark.isEmpty() ? 28 : 21;
        // With a mark this gives (4 + 21) / 2 = 12.5, exactly midway between the limit lines at 5
        // and 20. The run chart has no limits and uses 16.
        const double mid = limits ? (4 + bottom) / 2 : 16;
        if (limits) {
            p.setPen(QPen(QColor(200, 40, 40), 1.2, Qt::DashLine));
            p.drawLine(QPointF(4, 5), QPointF(29, 5));
            p.drawLine(QPointF(4, bottom - 1), QPointF(29, bottom - 1));
        }
        p.setPen(QPen(QColor(27, 120, 55), 1.2));
        p.drawLine(QPointF(4, mid), QPointF(29, mid));
        // The 3 px taken off keep the points inside the limits: with a mark the swing is 5.5, so
        // the largest value, 0.8, lands at 12.5 + 4.4 = 16.9, above the lower line at 20. Positive
        // values point downwards here.
        const double swing = (bottom - 4) / 2 - 3;
        const double ys[] = {0.2, -0.7, 0.5, -0.2, 0.8, -0.5};
        QPointF line[6];
        // Six points 4.4 px apart, from x 6 to x 28.
        for (int i = 0; i < 6; ++i)
            line[i] = QPointF(6 + i * 4.4, mid + ys[i] * swing);
        p.setPen(QPen(tint, 1.6));
        p.drawPolyline(line, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        for (const QPointF& pt : line)
            p.drawEllipse(pt, 1.6, 1.6);
        if (!mark.isEmpty()) {
            QFont f = p.font();
            f.setPixelSize(9);
            f.setBold(true);
            p.setFont(f);
            p.setPen(tint.darker(120));
            p.drawText(QRectF(4, 20, 26, 10), Qt::AlignCenter, mark);
        }
        break;
    }
    }
    return QIcon(pm);
}

// Goes through all bands without stopping at the first match, so a tool that stands on several
// tool bars gets its picture on each. Bands without a tool bar and tools without an action are
// skipped.
void setToolIcon(menubar::MenuBar& bar, const QString& name, const QIcon& icon)
{
    for (menubar::Band* band : bar.bands()) {
        if (!band->toolBar())
            continue;
        if (menubar::Tool* t = band->tool(name)) {
            if (t->action())
                t->action()->setIcon(icon);
        }
    }
}

}  // namespace

// The search paths and themes are set first, because the icon lookups depend on them. The three
// tables share no tool name; if one were added to two of them, the later loop's picture would win.
// The theme settings apply to the whole program, not just this bar.
void applyToolbarIcons(menubar::MenuBar& bar)
{
    // A desktop without a theme of its own (or with one missing these names) still gets pictures.
    // Platforms without a desktop theme look only in the program's resources: add the system's icon folders.
    QStringList paths = QIcon::themeSearchPaths();
    // The system's folders go after the existing paths, which keep their precedence; the test for
    // duplicates also keeps a repeated call from growing the list.
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
        if (!paths.contains(dir))
            paths << dir;
    }
    QIcon::setThemeSearchPaths(paths);
    // hicolor is only the common base that themes fall back on, so it counts as no theme here. Any
    // other theme the desktop has set is kept.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // The fallback theme is asked for names the current theme lacks, so it is set even when the
    // desktop has its own theme.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    for (const ThemedTool& t : ThemedTools) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(t.themeName));
        if (!icon.isNull())
            setToolIcon(bar, QString::fromLatin1(t.tool), icon);
    }
    for (const DrawnTool& t : DrawnTools)
        setToolIcon(bar, QString::fromLatin1(t.tool), drawPictogram(t.picture, QColor(t.tint), QString::fromUtf8(t.mark)));
    for (const SheetTool& t : SheetTools)
        setToolIcon(bar, QString::fromLatin1(t.tool), drawSheetPicture(t.picture));

    // The font box shows whole font names, not their first letters.
    for (menubar::Band* band : bar.bands()) {
        // A band may lack the font tool, and the tool may have no combo box; both cases end in the
        // same null test.
        menubar::Tool* font = band->tool(QStringLiteral("mnuFontName"));
        QComboBox* box = font ? font->comboBox() : nullptr;
        if (!box)
            continue;
        // Room for a long family name such as "DejaVu Sans Condensed" besides the drop-down arrow.
        const int text = box->fontMetrics().horizontalAdvance(QStringLiteral("DejaVu Sans Condensed"));
        // The scroll bar's width serves as the measure for the drop-down arrow, with 10 px of
        // slack. It is a minimum, so the box may still grow wider.
        box->setMinimumWidth(text + box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 10);
    }
}

}  // namespace shell
