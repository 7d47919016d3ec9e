// How long the texts of the numbers put into a column are, noted as they are put in: a column is sized to
// them without a text made for each number.
#pragma once

namespace grid {

// The numbers of one column. A number kept without a text of its own shows its plain or padded text
// ("74.0100"): digits, and at most a sign and a point. The rows tell whose style and cell type show the
// numbers.
struct ColumnNumberTexts {
    int col = 0;
    int chars = 0; // the most characters of the text of a number kept without one of its own
    int row = 0; // the first row of such a number of `chars` characters (0: there is none)
    int ownChars = 0; // the most characters of a number keeping a text of its own (" 12.5", "1.5E-07")
    int ownRow = 0; // the first row of one of them (0: there is none)

    // Takes in a number kept without a text of its own. Every field of an import passes here: the length
    // alone is looked at.
    void noteKept(int r, int textChars)
    {
        if (textChars > chars) {
            chars = textChars;
            row = r;
        }
    }
    // Takes in a number keeping a text of its own.
    void noteOwn(int r, int textChars)
    {
        if (textChars > ownChars) {
            ownChars = textChars;
            ownRow = r;
        }
    }
    // Takes in the numbers of a later stretch of the same column, its rows counted after rowOffset.
    void join(const ColumnNumberTexts& later, int rowOffset)
    {
        if (later.row)
            noteKept(later.row + rowOffset, later.chars);
        if (later.ownRow)
            noteOwn(later.ownRow + rowOffset, later.ownChars);
    }
};

} // namespace grid
