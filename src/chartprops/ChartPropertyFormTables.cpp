// Table look-ups, picker pictures and the font text of the property dialog.
#include "chartprops/ChartPropertyFormTables.h"

#include "platform/basic/NumberRules.h"

#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace chartprops {

namespace {

// Serves PickerRow and FillRow tables alike, since it reads only the code member. The pointer
// returned goes into the constexpr table itself, so it stays valid for the whole run and must not
// be freed.
template <typename Rows> auto cpfRowForCode(const Rows& rows, int code) -> const typename Rows::value_type*
{
    for (const auto& r : rows)
        if (r.code == code)
            return &r;
    return nullptr;
}

// The match is exact and case-sensitive: "none" finds code 1 in the line table, "None" finds
// nothing there.
template <typename Rows> std::optional<int> cpfCodeForKey(const Rows& rows, const QString& key)
{
    for (const auto& r : rows)
        if (key == QLatin1String(r.key))
            return r.code;
    return std::nullopt;
}

} // namespace

const PickerRow* shapeRowForCode(int code)
{
    return cpfRowForCode(SymbolShapeNames, code);
}
const PickerRow* lineRowForCode(int code)
{
    return cpfRowForCode(LinePatternNames, code);
}
const FillRow* fillRowForCode(int code)
{
    return cpfRowForCode(FillPatternNames, code);
}
std::optional<int> shapeCodeForKey(const QString& key)
{
    return cpfCodeForKey(SymbolShapeNames, key);
}
std::optional<int> lineCodeForKey(const QString& key)
{
    return cpfCodeForKey(LinePatternNames, key);
}
std::optional<int> fillCodeForText(const QString& text)
{
    for (const auto& r : FillPatternNames)
        if (text == QLatin1String(r.text))
            return r.code;
    return std::nullopt;
}
// Index 4 gives 13 (Crossline). An index of -1, which a combo box reports when nothing is
// selected, matches no row and gives nothing.
std::optional<int> fillCodeForIndex(int listIndex)
{
    for (const auto& r : FillPatternNames)
        if (r.listIndex == listIndex)
            return r.code;
    return std::nullopt;
}

QPixmap symbolPicture(int picture)
{
    QPixmap pm(14, 10);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    // Centred on (7, 5), the middle of the 14 x 10 picture. The half-pixel edges let the 1-pixel
    // pen cover whole pixels, which keeps straight sides sharp under antialiasing.
    const QRectF box(3.5, 1.5, 7, 7);
    // Filled and hollow forms share one outline below and differ only in the brush, so a new
    // filled picture number has to be added here as well as to the switch.
    const bool filled = picture == 3 || picture == 5 || picture == 7 || picture == 9 || picture == 11;
    p.setBrush(filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    const QPointF c = box.center();
    auto polygon = [&](std::initializer_list<QPointF> points) { p.drawPolygon(QPolygonF(points)); };
    switch (picture) {
    case 1: // box
    case 9: // fillbox
        p.drawRect(box);
        break;
    case 2: // diamond
    case 3:
        polygon({ { c.x(), box.top() }, { box.right(), c.y() }, { c.x(), box.bottom() }, { box.left(), c.y() } });
        break;
    case 4: // inverted triangle
    case 5:
        polygon({ box.topLeft(), box.topRight(), { c.x(), box.bottom() } });
        break;
    case 6: // triangle
    case 7:
        polygon({ box.bottomLeft(), box.bottomRight(), { c.x(), box.top() } });
        break;
    case 8: { // star: a cross and a diagonal cross
        p.drawLine(QPointF(c.x(), box.top()), QPointF(c.x(), box.bottom()));
        p.drawLine(QPointF(box.left(), c.y()), QPointF(box.right(), c.y()));
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
        break;
    }
    case 10: // circle
    case 11:
        p.drawEllipse(box);
        break;
    case 12: // cross
        p.drawLine(QPointF(c.x(), box.top()), QPointF(c.x(), box.bottom()));
        p.drawLine(QPointF(box.left(), c.y()), QPointF(box.right(), c.y()));
        break;
    // A number outside 1 to 12 leaves the picture fully transparent.
    default:
        break;
    }
    return pm;
}

QPixmap linePicture(int picture)
{
    QPixmap pm(72, 16);
    pm.fill(Qt::transparent);
    if (picture == 6) // "none": an empty picture
        return pm;
    QPainter p(&pm);
    QPen pen(Qt::black, 2);
    // Qt's default square cap would lengthen each dash by half the pen width at both ends,
    // shrinking a 4-pixel gap to 2.
    pen.setCapStyle(Qt::FlatCap);
    switch (picture) {
    case 1:
        pen.setStyle(Qt::SolidLine);
        break;
    case 2:
        // Dash lengths count in pen widths: with the 2-pixel pen, 3 and 2 mean 6 pixels drawn and
        // 4 left open.
        pen.setDashPattern({ 3, 2 });
        break;
    case 3:
        pen.setDashPattern({ 6, 2, 2, 2 });
        break;
    case 4:
        pen.setDashPattern({ 7, 3 });
        break;
    case 5:
        pen.setStyle(Qt::DotLine);
        break;
    // Any other number keeps the solid style the pen was built with.
    default:
        break;
    }
    p.setPen(pen);
    p.drawLine(QPointF(2, 8), QPointF(70, 8));
    return pm;
}

namespace {

// Every item carries its key as user data, which selectedKey reads back. The tables' position
// column must agree with the order made here: of 12 shapes, picture 12 goes in last and lands at
// position 1, while picture 1 ends at position 12.
template <typename Rows> void cpfFillPicker(QComboBox* picker, const Rows& rows, bool withText, QPixmap (*picture)(int))
{
    picker->clear();
    // Items are inserted at the top in the order of their pictures: the list ends up in table order.
    for (int pic = 1; pic <= int(rows.size()); ++pic)
        for (const auto& r : rows)
            if (r.picture == pic)
                picker->insertItem(0, QIcon(picture(pic)), withText ? QString::fromLatin1(r.key) : QString(),
                                   QString::fromLatin1(r.key));
}

} // namespace

void fillShapePicker(QComboBox* picker)
{
    picker->setIconSize(QSize(14, 10));
    cpfFillPicker(picker, SymbolShapeNames, true, &symbolPicture);
}

void fillLinePicker(QComboBox* picker)
{
    // Matches the size linePicture draws; with a smaller icon size the view would scale the
    // pattern down.
    picker->setIconSize(QSize(72, 16));
    cpfFillPicker(picker, LinePatternNames, false, &linePicture);
}

// Turns a 1-based position into Qt's 0-based index: with 12 items, position 12 selects index 11,
// while 0 and 13 both give -1, which clears the selection.
void selectPosition(QComboBox* picker, int position)
{
    picker->setCurrentIndex(position >= 1 && position <= picker->count() ? position - 1 : -1);
}

// Reads the item's data and not its text, because line-pattern items have an empty text.
QString selectedKey(const QComboBox* picker)
{
    return picker->currentIndex() < 0 ? QString() : picker->currentData().toString();
}

// The parts are joined by commas without spaces, so a bold, underlined font ends in
// ",Bold,Underline".
QString FontText(const QString& name, double size, bool bold, bool italic, bool strikethrough, bool underline)
{
    QString t = name + QLatin1Char(',') + basic::numberText(size);
    if (bold)
        t += QStringLiteral(",Bold");
    if (italic)
        t += QStringLiteral(",Italic");
    if (strikethrough)
        t += QStringLiteral(",Strike");
    if (underline)
        t += QStringLiteral(",Underline");
    return t;
}

// Indexes 0, 1 and 2 give 2, 3 and 4. Index 3 needs its own code because 3 + 2 = 5 already belongs
// to the first axis swatch.
int lineSwatchTarget(int index)
{
    return index == 3 ? ColorTargetCode::TargetSigmaLine : index + 2;
}

// Valid for indexes 0 to 3, giving 5 to 8; an index of 4 would run into the plot-area code 9.
int axisSwatchTarget(int index)
{
    return index + 5;
}

} // namespace chartprops
