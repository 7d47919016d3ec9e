// The cell type dialog CellType: number, currency or text type with its options for the selected cells.
#pragma once

#include "shell/ShellDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace grid {
struct Block;
class SheetModel;
} // namespace grid

namespace shell {

// The cells the dialog formats: the selection with its corners in order, whole rows, columns or the sheet
// cut to the used area, a block cut at the last used row and column; the active cell without a selection.
// Empty (first after last) when the block lies wholly outside the used area.
grid::Block cellTypeBlock(const grid::SheetModel& sheet);

class CellType : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("CellType");
    explicit CellType(OrvexMainMDI* main);

    QLabel* Label1;
    QComboBox* ComCellType;
    QTabWidget* CellTab;
    QPushButton* OkCell;
    QPushButton* CancleCell;
    // Number page.
    QGroupBox* Frame1;
    QLineEdit* TxtCellNumber;
    ui::SpinButton* UpDown1;
    QCheckBox* CheNumSeparator;
    QLineEdit* Text1;
    // Currency page.
    QGroupBox* Frame2;
    QLineEdit* TxtCellCurrency;
    ui::SpinButton* UpDown2;
    QCheckBox* CheCurrSymbol;
    QLineEdit* Text3;
    QCheckBox* CheCurrSeparator;
    QLineEdit* Text2;
    // Text page.
    QGroupBox* Frame4;
    QComboBox* ComTxtChar;

    void OkCell_Click();

private:
    void ComCellType_Click(int index);
};

// CellTypeShow: the dialog, shown modally.
void CellTypeDialogShow(OrvexMainMDI& main);

} // namespace shell
