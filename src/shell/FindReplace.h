// Find, Find Next and Replace on the active sheet: the search engine and the find dialog FindWorkSheet.
#pragma once

#include "shell/ShellDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class SheetModel;
}

namespace shell {

// The dialog's range list: "Selected Column" runs along the active row, "Selected Row" down the active
// column.
enum FindScope : int { ScopeEntireCells = 0, ScopeSelectedColumn = 1, ScopeSelectedRow = 2 };

struct FindHit {
    bool searched = false; // false when the scope held nothing to search
    bool found = false;
    int col = 0;
    int row = 0;
};

// Whole-text, case-blind search of the scope. afterActiveCell: Find Next, which continues after the active
// cell and never goes back to earlier columns or rows.
FindHit findInSheet(const grid::SheetModel& sheet, int scope, bool afterActiveCell, const QString& text);
// The same, Find Next going on after (col, row) instead of the active cell.
FindHit findInSheetAfter(const grid::SheetModel& sheet, int scope, int col, int row, const QString& text);

struct ReplaceAllResult {
    bool searched = false;
    int replaced = 0;
};

// Replaces every matching cell of the scope in one pass; the active cell ends on the last one replaced.
// A replacement that itself matches is not searched again.
ReplaceAllResult replaceAllInSheet(
    grid::SheetModel& sheet, int scope, const QString& text, const QString& replacement);

class OrvexMainMDI;

// A new find dialog for the mode (1 Find, 2 Find Next, 3 Replace), shown modally with the find tools off.
void FindReplaceShow(OrvexMainMDI& main, int mode);

class FindWorkSheet : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("FindWorkSheet");
    explicit FindWorkSheet(OrvexMainMDI* main);

    // action: "Find", "FindNext", "Replace" or "ReplaceAll"; any other text does nothing.
    void FindExecute(const QString& action);
    void FindToolsEnable();

    QLineEdit* txtFind;
    QLineEdit* txtReplace;
    QComboBox* FindcboSearch;
    QPushButton* cmdFindNext;
    QPushButton* cmdCancel;
    QPushButton* cmdReplace;
    QPushButton* cmdReplaceAll;
    QLabel* lbl1;
    QLabel* lblReplace;
    QLabel* lbl3;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The close box is the Cancel button: the find tools come back on.
    void userClose() override { cmdCancel_Click(); }

private:
    void txtFind_Change();
    void txtReplace_Change();
    void cmdFindNext_Click();
    void cmdCancel_Click();
};

} // namespace shell
