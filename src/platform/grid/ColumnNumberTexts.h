// How long the texts of the numbers put into a column are, noted as they are put in: a column is sized to
// them without a text made for each number.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <vector>

namespace grid {

// The numbers of a column keeping a text of their own (" 12.5", "+1.5E-07") that show the same marks in
// the same order: sign, point, exponent letter and exponent sign. Their digits and blanks are counted
// apart, so that the widest of them is measured from the font's widest digit and blank, whichever
// digits each holds: the first longest text can be narrower than another ("1.5E-07", "9.5E+07").
struct OwnNumberShape {
    std::array<char, 4> marks {}; // the sign, the point, the exponent letter and its sign; 0 where none
    int digits = 0; // the most digits of one of them
    int blanks = 0; // the most blanks around one of them
    int row = 0; // the first row of one of them

    // A text of this shape with `digits` digits and `blanks` blanks: as wide as the widest of the numbers
    // when digit and blank are the widest of their kind in the font.
    QString text(QChar digit, QChar blank) const;
};

// The numbers of one column. A number kept without a text of its own shows its plain or padded text
// ("74.0100"): digits, and at most a sign and a point. The rows tell whose style and cell type show the
// numbers.
struct ColumnNumberTexts {
    int col = 0;
    int chars = 0; // the most characters of the text of a number kept without one of its own
    int row = 0; // the first row of such a number of `chars` characters (0: there is none)
    std::vector<OwnNumberShape> own; // the shapes of the numbers keeping a text of their own
    quint32 blanksSeen = 0; // the blanks around them, a bit for each (ownBlanks)

    // Takes in a number kept without a text of its own. Every field of an import passes here: the length
    // alone is looked at.
    void noteKept(int r, int textChars)
    {
        if (textChars > chars) {
            chars = textChars;
            row = r;
        }
    }
    // Takes in a number keeping a text of its own (one that tryNumericValue reads). True when its shape
    // is new to the column.
    bool noteOwn(int r, QStringView text);
    // Takes in the numbers of a later stretch of the same column, its rows counted after rowOffset.
    void join(const ColumnNumberTexts& later, int rowOffset);

    // A row holding one of the numbers (0: there is none).
    int anyRow() const { return row ? row : own.empty() ? 0 : own.front().row; }
    // The blank characters met around the numbers keeping a text of their own.
    QString ownBlanks() const;

private:
    bool noteShape(const OwnNumberShape& shape);
};

} // namespace grid
