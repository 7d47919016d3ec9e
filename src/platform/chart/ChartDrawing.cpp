// Turning the chart codes into Qt pens, brushes, fonts, symbol shapes, borders and turned texts.
#include "platform/chart/ChartDrawing.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace chart {

// The style functions only turn codes into Qt values, while those that draw save and restore the
// painter round their changes, so the caller's pen, brush and transform survive. drawSymbol scales
// the outline symbolPath gives and asks symbolIsFilled for its brush. Text goes through drawnText
// before it is measured or painted, so both work on the same cut string. TextSizes keeps unturned
// sizes by font and text and turns them after the lookup, so one entry serves every angle.
// spreadApart works on numbers alone.
QColor toQColor(quint32 colour)
{
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

QFont toQFont(const FontSpec& f)
{
    QFont font(f.name);
    // A size of zero, below zero or NaN fails the test and becomes 9 points, since Qt takes only
    // sizes above zero.
    font.setPointSizeF(f.size > 0 ? f.size : 9);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikethrough);
    return font;
}

double clockwiseDegrees(double counterClockwiseDegrees)
{
    // fmod keeps the sign of what it divides, so q lies within (-360, 360) and one correction is
    // enough: 270 gives -270, then 90. The first test includes -180 itself, so a half turn comes
    // out as 180 and not as -180.
    double q = std::fmod(-counterClockwiseDegrees, 360.0);
    if (q <= -180)
        q += 360;
    if (q > 180)
        q -= 360;
    return q;
}

double drawnLineWidth(double width)
{
    // Written as a negation because NaN fails every comparison; 0.2 gives 1, and 999 goes on to be
    // cut to 20.
    if (!(width >= 1)) // NaN too
        return 1;
    return std::min(width, MaxDrawnLineWidth);
}

QPen linePen(const LineStyle& line)
{
    if (line.pattern == LinePattern::None)
        return Qt::NoPen;
    QPen pen(toQColor(line.color), drawnLineWidth(line.width));
    pen.setJoinStyle(Qt::RoundJoin);
    // Dash lengths are in line widths, as Qt counts them. On a thick line they stop growing once the
    // longest dash reaches MaxDashPixels, so a short stroke (a sample, a legend swatch) still shows gaps.
    auto dashes = [&](QList<qreal> pattern) {
        const qreal longest = *std::max_element(pattern.cbegin(), pattern.cend());
        // Qt multiplies dash lengths by the pen's width, so the longest dash covers longest *
        // width pixels. At width 3 a LongDash is 12 * 3 = 36 pixels and keeps its scale of 1; at
        // width 6 it would be 72, so the scale is 0.5 and the pattern becomes 6 and 2.5. The width
        // is at least 1 here, so nothing is divided by zero.
        const qreal scale = std::min<qreal>(1, MaxDashPixels / (longest * pen.widthF()));
        for (qreal& d : pattern)
            d *= scale;
        // A square cap would lengthen each dash by half a line width at both ends, shrinking the
        // 2.5 gap of Dot to 1.5.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(pattern);
    };
    switch (line.pattern) {
    case LinePattern::LongDash:
        dashes({ 12, 5 });
        break;
    case LinePattern::Dot:
        dashes({ 1.5, 2.5 });
        break;
    case LinePattern::ShortDash:
        dashes({ 5, 4 });
        break;
    case LinePattern::LongShortLongDash:
        dashes({ 12, 4, 4, 4 });
        break;
    default:
        pen.setCapStyle(Qt::SquareCap);
        break;
    }
    return pen;
}

namespace {

// A screen of the colour over a transparent ground: the first `dots` cells of a 2 x 2 tile are set.
QBrush dotScreen(const QColor& colour, int dots)
{
    QImage tile(2, 2, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the cells left unset have to be cleared first.
    tile.fill(Qt::transparent);
    // The second cell lies diagonally from the first, so two dots make a checkerboard instead of
    // stripes.
    const QPoint order[] = { { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, 1 } };
    for (int i = 0; i < dots; ++i)
        tile.setPixelColor(order[i], colour);
    return QBrush(tile);
}

} // namespace

QBrush fillBrush(const FillStyle& fill)
{
    const QColor c = toQColor(fill.color);
    switch (fill.pattern) {
    case FillPattern::None:
        return Qt::NoBrush;
    case FillPattern::Percent25:
        return dotScreen(c, 1);
    case FillPattern::Percent50:
        return dotScreen(c, 2);
    case FillPattern::Percent75:
        return dotScreen(c, 3);
    case FillPattern::CrossLine:
        return QBrush(c, Qt::CrossPattern);
    case FillPattern::Horizontal:
        return QBrush(c, Qt::HorPattern);
    case FillPattern::Vertical:
        return QBrush(c, Qt::VerPattern);
    default:
        return QBrush(c);
    }
}

QPainterPath symbolPath(int shape)
{
    QPainterPath p;
    auto polygon = [&p](std::initializer_list<QPointF> points) {
        QPolygonF poly(points);
        // The first point is repeated and the subpath closed, so that the stroke joins at that
        // corner instead of ending there in two caps.
        poly << *points.begin();
        p.addPolygon(poly);
        p.closeSubpath();
    };
    auto line = [&p](QPointF a, QPointF b) {
        p.moveTo(a);
        p.lineTo(b);
    };
    switch (shape) {
    case Shape::FilledCircle:
    case Shape::Circle:
        p.addEllipse(QPointF(0, 0), 3, 3);
        break;
    case Shape::FilledBox:
    case Shape::Box:
        p.addRect(QRectF(-2.6, -2.6, 5.2, 5.2));
        break;
    case Shape::FilledTriangle:
    case Shape::Triangle:
        // y grows downwards, so the corner at -3.3 is the tip pointing up.
        polygon({ { 0, -3.3 }, { 3, 2.2 }, { -3, 2.2 } });
        break;
    case Shape::FilledInvertedTriangle:
    case Shape::InvertedTriangle:
        polygon({ { 0, 3.3 }, { 3, -2.2 }, { -3, -2.2 } });
        break;
    case Shape::FilledDiamond:
    case Shape::Diamond:
        polygon({ { 0, -3.3 }, { 3.3, 0 }, { 0, 3.3 }, { -3.3, 0 } });
        break;
    case Shape::Star:
        // Three strokes through the centre, each from -d to d. The sine is negated because y grows
        // downwards: 30 degrees gives d of about (2.86, -1.65), up and to the right.
        for (double deg : { 90.0, 30.0, 150.0 }) {
            const QPointF d(3.3 * qCos(qDegreesToRadians(deg)), -3.3 * qSin(qDegreesToRadians(deg)));
            line(-d, d);
        }
        break;
    case Shape::VerticalLine:
        line({ 0, -3 }, { 0, 3 });
        break;
    case Shape::HorizontalLine:
        line({ -3, 0 }, { 3, 0 });
        break;
    case Shape::Cross:
        line({ -3, 0 }, { 3, 0 });
        line({ 0, -3 }, { 0, 3 });
        break;
    case Shape::DiagonalCross:
        line({ -2.4, -2.4 }, { 2.4, 2.4 });
        line({ -2.4, 2.4 }, { 2.4, -2.4 });
        break;
    case Shape::None:
        break;
    default: // a code we do not know still marks the point
        p.addEllipse(QPointF(0, 0), 3, 3);
        break;
    }
    return p;
}

bool symbolIsFilled(int shape)
{
    switch (shape) {
    case Shape::FilledCircle:
    case Shape::FilledBox:
    case Shape::FilledTriangle:
    case Shape::FilledDiamond:
    case Shape::FilledInvertedTriangle:
        return true;
    // Shapes made of lines have no inside to paint, and an unknown code, which symbolPath draws as
    // a circle, stays hollow.
    default:
        return false;
    }
}

void drawSymbol(QPainter* painter, const QPointF& centre, const SymbolStyle& symbol)
{
    if (symbol.shape == Shape::None || symbol.size <= 0)
        return;
    const QColor c = toQColor(symbol.color);
    QPen pen(c, 1);
    // A cosmetic pen ignores the scale set below, so the outline stays one pixel wide at any
    // symbol size; otherwise a symbol of size 12, scaled by 2, would get a line twice as thick.
    pen.setCosmetic(true);
    painter->save();
    painter->translate(centre);
    painter->scale(symbol.size / 6.0, symbol.size / 6.0);
    painter->setPen(pen);
    painter->setBrush(symbolIsFilled(symbol.shape) ? QBrush(c) : QBrush(Qt::NoBrush));
    painter->drawPath(symbolPath(symbol.shape));
    painter->restore();
}

double borderInset(int borderType, double width)
{
    // The same clamp as in drawBorder, so that the inset matches the bands painted there. Shadow
    // adds its one-pixel frame to the shadow's width, and the etched types are two one-pixel
    // frames whatever the width.
    const double w = std::clamp(width, 1.0, 12.0);
    switch (borderType) {
    case 0:
    case Border::None:
        return 0;
    case Border::Shadow:
        return w + 1;
    case Border::EtchedIn:
    case Border::EtchedOut:
        return 2;
    default:
        return w;
    }
}

void drawBorder(QPainter* painter, const QRectF& rect, int borderType, double width)
{
    if (borderType == 0 || borderType == Border::None || rect.isEmpty())
        return;
    const double w = std::clamp(width, 1.0, 12.0);
    const QColor light(255, 255, 255), dark(128, 128, 128), black(0, 0, 0);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    auto frame = [&](const QRectF& r, const QColor& topLeft, const QColor& bottomRight, double thickness) {
        // Bands along the four edges, each thickness wide, inside r.
        painter->setPen(Qt::NoPen);
        painter->setBrush(topLeft);
        painter->drawRect(QRectF(r.left(), r.top(), r.width(), thickness));
        painter->drawRect(QRectF(r.left(), r.top(), thickness, r.height()));
        // Painted second, so this colour takes the top right and bottom left corners, where the
        // bands overlap.
        painter->setBrush(bottomRight);
        painter->drawRect(QRectF(r.left(), r.bottom() - thickness, r.width(), thickness));
        painter->drawRect(QRectF(r.right() - thickness, r.top(), thickness, r.height()));
    };
    switch (borderType) {
    case Border::RaisedBevel:
        frame(rect, light, dark, w);
        break;
    case Border::SunkenBevel:
        frame(rect, dark, light, w);
        break;
    case Border::Shadow:
        // The frame gives up w at the right and bottom for the shadow, whose bands start w in from
        // the left and top. In a rect of 100 x 50 with w = 4 the frame is 96 x 46 and the lower
        // band runs from x = 4 to 100.
        frame(rect.adjusted(0, 0, -w, -w), black, black, 1);
        painter->setBrush(dark);
        painter->drawRect(QRectF(rect.left() + w, rect.bottom() - w, rect.width() - w, w));
        painter->drawRect(QRectF(rect.right() - w, rect.top() + w, w, rect.height() - w));
        break;
    case Border::EtchedIn:
        frame(rect, dark, light, 1);
        // The second frame lies one pixel further in with the colours swapped, which makes the
        // pair look like a groove; EtchedOut swaps them the other way for a ridge.
        frame(rect.adjusted(1, 1, -1, -1), light, dark, 1);
        break;
    case Border::EtchedOut:
        frame(rect, light, dark, 1);
        frame(rect.adjusted(1, 1, -1, -1), dark, light, 1);
        break;
    default:
        frame(rect, black, black, w);
        break;
    }
    painter->restore();
}

double rotationDegrees(int rotationCode)
{
    switch (rotationCode) {
    case TextRotation::Rotate90:
        return 90;
    case TextRotation::Rotate270:
        return 270;
    default:
        return 0;
    }
}

QString drawnText(const QString& text)
{
    if (text.size() <= MostDrawnChars)
        return text;
    // A cut between the two halves of a surrogate pair would leave a broken character at the end,
    // so when the 1000th unit opens a pair only 999 are kept.
    return text.left(text.at(MostDrawnChars - 1).isHighSurrogate() ? MostDrawnChars - 1 : MostDrawnChars);
}

namespace {
QSizeF plainTextSize(const QString& text, const QFont& font)
{
    const QFontMetricsF fm(font);
    // The box is far larger than a text needs and no word wrap is asked for, so lines break only
    // where the text itself breaks.
    return fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, drawnText(text)).size();
}

QSizeF turnedSize(const QSizeF& s, double degrees)
{
    // A quarter turn either way stands in the same box, to the bit.
    const double quarters = degrees / 90;
    // Cosines worked out in floating point are not quite zero at 90 degrees, so quarter turns skip
    // them: an even count keeps the size, an odd one, negative too, swaps width and height.
    if (quarters == std::floor(quarters))
        return std::fmod(quarters, 2) == 0 ? s : s.transposed();
    const double c = std::abs(qCos(qDegreesToRadians(degrees)));
    const double n = std::abs(qSin(qDegreesToRadians(degrees)));
    // The upright box round the turned one: 100 x 20 at 30 degrees gives about 96.6 x 67.3.
    return QSizeF(s.width() * c + s.height() * n, s.width() * n + s.height() * c);
}
} // namespace

QSizeF turnedTextSize(const QString& text, const QFont& font, double degrees)
{
    return turnedSize(plainTextSize(text, font), degrees);
}

QSizeF TextSizes::plain(const QString& text, const QFont& font)
{
    if (!m_last || !(font == m_lastFont)) {
        // Adding a font may move the tables already held, so m_last is looked up anew whenever the
        // font changes.
        m_last = &m_byFont[font.key()];
        m_lastFont = font;
    }
    const auto it = m_last->constFind(text);
    if (it != m_last->constEnd())
        return *it;
    // A bound on what is kept; a chart seldom has more than some tens of thousands of texts.
    if (m_count >= 200000) {
        m_byFont.clear();
        m_count = 0;
        // Clearing destroyed the table m_last pointed to, so it has to point to a new one before
        // the insert below.
        m_last = &m_byFont[font.key()];
    }
    ++m_count;
    const QSizeF size = plainTextSize(text, font);
    m_last->insert(text, size);
    return size;
}

QSizeF TextSizes::turned(const QString& text, const QFont& font, double degrees)
{
    // Cut before the lookup, so keys stay short and long texts with the same drawn part share an
    // entry.
    return turnedSize(plain(drawnText(text), font), degrees);
}

void drawTurnedText(QPainter* painter, const QPointF& centre, const QString& text, const QFont& font,
    const QColor& colour, double degrees)
{
    if (text.isEmpty())
        return;
    const QString shown = drawnText(text);
    const QSizeF s = plainTextSize(shown, font);
    painter->save();
    painter->translate(centre);
    painter->rotate(-degrees); // Qt turns clockwise on the screen
    painter->setFont(font);
    painter->setPen(colour);
    // The origin is now the centre and the box lies evenly round it, so turning leaves the centre
    // in place.
    painter->drawText(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), Qt::AlignCenter, shown);
    painter->restore();
}

std::vector<double> spreadApart(
    const std::vector<double>& centres, const std::vector<double>& extents, double gap, double lo, double hi)
{
    const size_t n = std::min(centres.size(), extents.size());
    if (n < 2)
        return centres;
    // With each centre less the least distance from the first (its offset), the positions only have to
    // rise: the rising sequence nearest to the targets is found by pooling neighbours that fall into
    // blocks at their mean.
    std::vector<double> offset(n, 0.0);
    // Extents 10 and 20 with a gap of 2 put the second label at least 17 after the first.
    for (size_t i = 1; i < n; ++i)
        offset[i] = offset[i - 1] + (extents[i - 1] + extents[i]) / 2 + gap;
    // The last offset is the least length the whole row takes. Passing this test also keeps the
    // lower bound of the clamp below from exceeding its upper one.
    if (!(hi - lo >= offset[n - 1]))
        return centres;
    struct Block {
        double sum;
        size_t count;
        double mean() const { return sum / double(count); }
    };
    std::vector<Block> blocks;
    blocks.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        blocks.push_back({ centres[i] - offset[i], 1 });
        // Merging lowers the mean of the block before, which may then fall below its own
        // predecessor, hence a loop. Centres 0 and 5 with extents 10 and gap 2 have targets 0 and
        // -7; they pool at -3.5 and end at -3.5 and 8.5, each moved by 3.5.
        while (blocks.size() > 1 && blocks[blocks.size() - 2].mean() > blocks.back().mean()) {
            const Block last = blocks.back();
            blocks.pop_back();
            blocks.back().sum += last.sum;
            blocks.back().count += last.count;
        }
    }
    std::vector<double> placed;
    placed.reserve(n);
    for (const Block& b : blocks) {
        // The offsets are added back afterwards, so the upper bound leaves room for the largest of
        // them. With lo = 0 the pair above would stand at 0 and 12.
        const double at = std::clamp(b.mean(), lo, hi - offset[n - 1]);
        for (size_t k = 0; k < b.count; ++k)
            placed.push_back(at + offset[placed.size()]);
    }
    return placed;
}

} // namespace chart
