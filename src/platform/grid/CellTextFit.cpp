// What a cell box shows of its text: a long text laid out only as far as the box can show it, and a
// number too wide for its box as the overflow mark instead of some of its digits.
#include "platform/grid/CellTextFit.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetTypes.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace grid {

namespace {

// Pixels kept clear inside a cell on each side of its text.
constexpr int CellTextMargin = 2;

// A box shows at most this many characters: a drawn character takes a pixel at least, and glyphs that
// take none (combining marks) are only ever a few in a row.
qsizetype mostShownChars(int boxPixels)
{
    return 2 * qsizetype(std::max(boxPixels, 0)) + 64;
}

// The part [from, from + count) of text, moved so that it splits no surrogate pair.
QString wholeCharacters(const QString& text, qsizetype from, qsizetype count)
{
    qsizetype end = from + count;
    if (from > 0 && text.at(from).isLowSurrogate())
        ++from;
    if (end < text.size() && end > from && text.at(end - 1).isHighSurrogate())
        --end;
    return text.mid(from, std::max<qsizetype>(0, end - from));
}

} // namespace

QString drawnPart(const QString& text, Qt::Alignment align, int boxPixels)
{
    const qsizetype most = mostShownChars(boxPixels);
    if (text.size() <= most)
        return text;
    if (align & Qt::AlignRight)
        return wholeCharacters(text, text.size() - most, most);
    if (align & Qt::AlignHCenter)
        return wholeCharacters(text, (text.size() - most) / 2, most);
    return wholeCharacters(text, 0, most);
}

bool numberOverflows(const QFont& font, const QString& text, int boxPixels)
{
    const int room = boxPixels - 2 * CellTextMargin;
    // A number's text is short (a few dozen characters at most), so measuring it whole is cheap.
    return QFontMetrics(font).horizontalAdvance(drawnPart(text, Qt::AlignLeft, boxPixels)) > room;
}

QString overflowMark(const QFont& font, int boxPixels)
{
    const int room = boxPixels - 2 * CellTextMargin;
    const int mark = std::max(1, QFontMetrics(font).horizontalAdvance(QLatin1Char('#')));
    return QString(std::max(1, room / mark), QLatin1Char('#'));
}

bool showsNumber(const SheetModel& model, const CellStyle& style, int col, int row)
{
    const CellKind kind = style.cellType.kind;
    return (kind == CellKind::General || kind == CellKind::Number || kind == CellKind::Currency)
        && model.isNumeric(col, row);
}

void drawCellText(QPainter& painter, const QRect& box, const QFont& font, Qt::Alignment hAlign,
    const QString& text, bool number)
{
    if (text.isEmpty() || box.isEmpty())
        return;
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(font);
    const QRect room = box.adjusted(CellTextMargin, 0, -CellTextMargin, 0);
    const int flags = int(hAlign | Qt::AlignVCenter);
    if (number && numberOverflows(font, text, box.width()))
        painter.drawText(room, flags, overflowMark(font, box.width()));
    else
        painter.drawText(room, flags, drawnPart(text, hAlign, box.width()));
    painter.restore();
}

void drawCellText(QPainter& painter, const QRect& box, const QFont& font, Qt::Alignment hAlign,
    const QString& text, bool number, const QColor& ground)
{
    // Drawn whole, and with nothing trailing it that a drawing leaves out of its width: the drawn width is
    // at least the width numberOverflows measures (it takes in a last glyph's overhang, an italic's, which
    // the room does not ask for), so a number it fits fits.
    const bool measuredAsDrawn = number && ground.alpha() == 255 && !text.isEmpty() && !box.isEmpty()
        && text.size() <= mostShownChars(box.width()) && !text.back().isSpace();
    if (!measuredAsDrawn) {
        drawCellText(painter, box, font, hAlign, text, number);
        return;
    }
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(font);
    const QRect room = box.adjusted(CellTextMargin, 0, -CellTextMargin, 0);
    const int flags = int(hAlign | Qt::AlignVCenter);
    QRectF drawn;
    painter.drawText(QRectF(room), flags, text, &drawn);
    if (qRound(drawn.width()) > room.width() && numberOverflows(font, text, box.width())) {
        painter.fillRect(box, ground);
        painter.drawText(room, flags, overflowMark(font, box.width()));
    }
    painter.restore();
}

int textPixels(const QFont& font, const QString& text)
{
    // The widest column a sheet keeps, with room for the widest characters of the font.
    const QFontMetrics metrics(font);
    const qsizetype most = qsizetype(MaxColWidth) * 4;
    if (text.size() <= most)
        return metrics.horizontalAdvance(text);
    return metrics.horizontalAdvance(drawnPart(text, Qt::AlignLeft, int(most)));
}

} // namespace grid
