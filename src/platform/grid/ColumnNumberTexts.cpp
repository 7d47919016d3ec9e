// ColumnNumberTexts: the shapes of a column's numbers that keep a text of their own.
#include "platform/grid/ColumnNumberTexts.h"

#include <algorithm>

namespace grid {

namespace {

// The characters QChar::isSpace takes for blanks, all in the first plane: some two dozen, each given a
// bit of ColumnNumberTexts::blanksSeen. The last bit stands for any other, should there ever be more.
struct BlankCharacters {
    static constexpr int Kept = 31;
    std::array<char16_t, Kept> chars {};
    int count = 0;

    BlankCharacters()
    {
        for (char32_t u = 0; u <= 0xFFFF && count < Kept; ++u)
            if (QChar(char16_t(u)).isSpace())
                chars[std::size_t(count++)] = char16_t(u);
    }
    int bitOf(char16_t c) const
    {
        const auto end = chars.begin() + count;
        const auto found = std::find(chars.begin(), end, c);
        return found == end ? Kept : int(found - chars.begin());
    }
};

const BlankCharacters& blankCharacters()
{
    static const BlankCharacters blanks;
    return blanks;
}

} // namespace

QString OwnNumberShape::text(QChar digit, QChar blank) const
{
    // The digits are put where a number has them: before the point, and one after the exponent letter;
    // the blanks in front.
    const bool exponent = marks[2] != 0;
    const int mantissa = std::max(1, digits - (exponent ? 1 : 0));
    QString out(blanks, blank);
    out.reserve(blanks + mantissa + 6);
    if (marks[0])
        out += QLatin1Char(marks[0]);
    out += digit;
    if (marks[1])
        out += QLatin1Char(marks[1]);
    out += QString(mantissa - 1, digit);
    if (exponent) {
        out += QLatin1Char(marks[2]);
        if (marks[3])
            out += QLatin1Char(marks[3]);
        out += digit;
    }
    return out;
}

bool ColumnNumberTexts::noteOwn(int r, QStringView text)
{
    // The text reads as a number: blanks, a sign, digits with a point, an exponent with a sign, blanks.
    OwnNumberShape shape;
    shape.row = r;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            ++shape.digits;
        } else if (u == u'.') {
            shape.marks[1] = '.';
        } else if (u == u'e' || u == u'E') {
            shape.marks[2] = char(u);
        } else if (u == u'+' || u == u'-') {
            shape.marks[shape.marks[2] ? 3 : 0] = char(u);
        } else {
            ++shape.blanks;
            blanksSeen |= quint32(1) << blankCharacters().bitOf(u);
        }
    }
    return noteShape(shape);
}

bool ColumnNumberTexts::noteShape(const OwnNumberShape& shape)
{
    for (OwnNumberShape& s : own) {
        if (s.marks == shape.marks) {
            s.digits = std::max(s.digits, shape.digits);
            s.blanks = std::max(s.blanks, shape.blanks);
            return false;
        }
    }
    own.push_back(shape);
    return true;
}

void ColumnNumberTexts::join(const ColumnNumberTexts& later, int rowOffset)
{
    if (later.row)
        noteKept(later.row + rowOffset, later.chars);
    for (OwnNumberShape shape : later.own) {
        shape.row += rowOffset;
        noteShape(shape);
    }
    blanksSeen |= later.blanksSeen;
}

QString ColumnNumberTexts::ownBlanks() const
{
    const BlankCharacters& known = blankCharacters();
    QString out;
    for (int bit = 0; bit < known.count; ++bit)
        if (blanksSeen & (quint32(1) << bit))
            out += QChar(known.chars[std::size_t(bit)]);
    // A blank outside the known ones is taken as wide as the ideographic space, the widest in common fonts.
    if (blanksSeen & (quint32(1) << BlankCharacters::Kept))
        out += QChar(u'\u3000');
    return out;
}

} // namespace grid
