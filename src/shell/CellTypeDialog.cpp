// Cell type dialog: pages per type, the block rules and the per-cell type settings.
#include "shell/CellTypeDialog.h"

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/SpinButton.h"
#include "shell/OrvexDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace shell {

namespace {

// Builds the modal cell type dialog and, on OK, writes a number, currency or text type to the
// selected cells of the active worksheet. The index of ComCellType ties the parts together: it
// picks the visible page in ComCellType_Click and the branch in OkCell_Click, so the combo
// entries, the page order and the switch cases must agree. The spin buttons write their value into
// the text boxes, and OK reads the boxes. cellTypeBlock turns the selection into a block, and one
// whose first cell lies after its last is skipped.
QLineEdit* symbolBox(QWidget* parent, const char* name, const char* symbol)
{
    auto* box = new QLineEdit(QString::fromLatin1(symbol), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEnabled(false);
    box->setMaximumWidth(30);
    return box;
}

ui::SpinButton* decimalSpin(QWidget* parent, const char* name)
{
    auto* spin = new ui::SpinButton(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, 10);
    spin->setStep(1);
    // Matches the "0" the text boxes start with; the spin buttons are connected to the boxes only
    // later, so nothing else brings the two in line.
    spin->setValue(0);
    return spin;
}

// The leading number of a decimal-places box as a count; no validation beyond what an int holds.
int decimalPlaces(const QLineEdit* box)
{
    const double v = basic::leadingNumber(box->text());
    // Converting NaN or infinity to int is undefined in C++, so both count as no decimals.
    if (!std::isfinite(v))
        return 0;
    // The fraction goes first, then the value is brought into int's range, as a cast from outside
    // it would be undefined: 2.9 gives 2, -1.5 gives -1, and 1e12 gives the largest int.
    return static_cast<int>(std::clamp(
        std::trunc(v), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

grid::Block cellTypeBlock(const grid::SheetModel& sheet)
{
    // The active cell is returned as it is, without a cut to the used area, so a cell beyond the
    // data can be given a type too.
    if (!sheet.isBlockSelected() && sheet.selectionCount() == 0)
        return grid::Block::cell(sheet.activeCol(), sheet.activeRow());
    const int c1 = std::min(sheet.selBlockCol(), sheet.selBlockCol2());
    const int c2 = std::max(sheet.selBlockCol(), sheet.selBlockCol2());
    const int r1 = std::min(sheet.selBlockRow(), sheet.selBlockRow2());
    const int r2 = std::max(sheet.selBlockRow(), sheet.selBlockRow2());
    // An axis counts as whole only when both of its corners are AllCells. This has to be settled
    // before any cut below, since the marker is not a real cell position.
    const bool allCols = c1 == grid::AllCells && c2 == grid::AllCells;
    const bool allRows = r1 == grid::AllCells && r2 == grid::AllCells;
    const int lastCol = sheet.dataColCnt();
    const int lastRow = sheet.dataRowCnt();
    // The whole sheet becomes the used area. With no used rows or columns the last index is 0,
    // which is before the first, and OkCell_Click then writes nothing.
    if (allCols && allRows)
        return grid::Block { 1, 1, lastCol, lastRow };
    // An AllCells row pair means whole columns were selected: columns 2 to 4 with 30 used rows
    // give columns 2 to 4, rows 1 to 30. Only the rows are cut here; the columns stay as selected.
    if (allRows)
        return grid::Block { c1, 1, c2, lastRow };
    if (allCols)
        return grid::Block { 1, r1, lastCol, r2 };
    // Only the far corner is cut. With 5 used columns and 20 used rows, columns 3 to 8 and rows 2
    // to 50 become columns 3 to 5 and rows 2 to 20. A block starting in column 7 ends in column 5,
    // which marks it as empty.
    return grid::Block { c1, r1, std::min(c2, lastCol), std::min(r2, lastRow) };
}

CellType::CellType(OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Cell Type & Property"), 0, 0)
{
    resize(twips(5535), twips(3960));
    Label1 = new QLabel(QStringLiteral("Cell Type :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComCellType = new QComboBox(this);
    ComCellType->setObjectName(QStringLiteral("ComCellType"));
    // The position of each entry is its meaning: 0, 1 and 2 are the page indexes and the cases of
    // OkCell_Click. A new type has to be added in all three places.
    ComCellType->addItems({ QStringLiteral("Number"), QStringLiteral("Currency"), QStringLiteral("Text") });
    CellTab = new QTabWidget(this);
    CellTab->setObjectName(QStringLiteral("CellTab"));

    Frame1 = new QGroupBox(CellTab);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* label2 = new QLabel(QStringLiteral("Decimal : "), Frame1);
    label2->setObjectName(QStringLiteral("Label2"));
    TxtCellNumber = new QLineEdit(QStringLiteral("0"), Frame1);
    TxtCellNumber->setObjectName(QStringLiteral("TxtCellNumber"));
    UpDown1 = decimalSpin(Frame1, "UpDown1");
    CheNumSeparator = new QCheckBox(QStringLiteral("Show Separator Symbol"), Frame1);
    CheNumSeparator->setObjectName(QStringLiteral("CheNumSeparator"));
    CheNumSeparator->setChecked(true);
    Text1 = symbolBox(Frame1, "Text1", ",");
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(label2, 0, 0);
    g1->addWidget(TxtCellNumber, 0, 1);
    g1->addWidget(UpDown1, 0, 2);
    g1->addWidget(CheNumSeparator, 1, 0, 1, 2);
    g1->addWidget(Text1, 1, 2);

    Frame2 = new QGroupBox(CellTab);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* label3 = new QLabel(QStringLiteral("Decimal : "), Frame2);
    label3->setObjectName(QStringLiteral("Label3"));
    TxtCellCurrency = new QLineEdit(QStringLiteral("0"), Frame2);
    TxtCellCurrency->setObjectName(QStringLiteral("TxtCellCurrency"));
    UpDown2 = decimalSpin(Frame2, "UpDown2");
    CheCurrSymbol = new QCheckBox(QStringLiteral("Show Currency Symbol"), Frame2);
    CheCurrSymbol->setObjectName(QStringLiteral("CheCurrSymbol"));
    CheCurrSymbol->setChecked(true);
    // Display only: the box is disabled, and OkCell_Click passes its own "$" instead of reading
    // this text. A change of symbol has to be made in both places.
    Text3 = symbolBox(Frame2, "Text3", "$");
    CheCurrSeparator = new QCheckBox(QStringLiteral("Show Separator Symbol"), Frame2);
    CheCurrSeparator->setObjectName(QStringLiteral("CheCurrSeparator"));
    CheCurrSeparator->setChecked(true);
    Text2 = symbolBox(Frame2, "Text2", ",");
    auto* g2 = new QGridLayout(Frame2);
    g2->addWidget(label3, 0, 0);
    g2->addWidget(TxtCellCurrency, 0, 1);
    g2->addWidget(UpDown2, 0, 2);
    g2->addWidget(CheCurrSymbol, 1, 0, 1, 2);
    g2->addWidget(Text3, 1, 2);
    g2->addWidget(CheCurrSeparator, 2, 0, 1, 2);
    g2->addWidget(Text2, 2, 2);

    Frame4 = new QGroupBox(CellTab);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto* label5 = new QLabel(QStringLiteral("Character :"), Frame4);
    label5->setObjectName(QStringLiteral("Label5"));
    ComTxtChar = new QComboBox(Frame4);
    ComTxtChar->setObjectName(QStringLiteral("ComTxtChar"));
    // The index of the chosen entry is cast straight to grid::CharSet on OK, so the order here
    // must follow that enum.
    ComTxtChar->addItems({ QStringLiteral("ASCII"), QStringLiteral("Alpha"), QStringLiteral("Alphanumeric"),
        QStringLiteral("Numeric") });
    auto* g4 = new QHBoxLayout(Frame4);
    g4->addWidget(label5);
    g4->addWidget(ComTxtChar);

    // The order of the pages gives them their tab indexes, so Frame4 is tab 2. They can share one
    // title because just one tab is shown at a time.
    for (QGroupBox* page : { Frame1, Frame2, Frame4 })
        CellTab->addTab(page, QStringLiteral("Property"));

    OkCell = makeButton(QStringLiteral("OkCell"), QStringLiteral("OK"));
    CancleCell = makeButton(QStringLiteral("CancleCell"), QStringLiteral("Cancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(ComCellType, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkCell);
    buttons->addWidget(CancleCell);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(CellTab, 1);
    layout->addLayout(buttons);

    // Load: Number with its page alone in view, ASCII for text.
    ComCellType->setCurrentIndex(0);
    ComTxtChar->setCurrentIndex(0);
    // Called directly, because the signal is connected only below; without this call all three
    // tabs would be visible when the dialog first opens.
    ComCellType_Click(0);

    connect(ComCellType, &QComboBox::currentIndexChanged, this, &CellType::ComCellType_Click);
    connect(UpDown1, &ui::SpinButton::valueChanged, TxtCellNumber,
        [this](int v) { TxtCellNumber->setText(QString::number(v)); });
    connect(UpDown2, &ui::SpinButton::valueChanged, TxtCellCurrency,
        [this](int v) { TxtCellCurrency->setText(QString::number(v)); });
    connect(OkCell, &QPushButton::clicked, this, &CellType::OkCell_Click);
    connect(CancleCell, &QPushButton::clicked, this, [this] { unloadForm(); });
}

void CellType::ComCellType_Click(int index)
{
    // QComboBox reports -1 when nothing is selected; the page in view then stays, instead of every
    // tab being hidden.
    if (index < 0 || index > 2)
        return;
    for (int i = 0; i < 3; ++i)
        CellTab->setTabVisible(i, i == index);
    // Set after the visibility loop, because hiding the current tab can make the tab widget move
    // to another one by itself.
    CellTab->setCurrentIndex(index);
    CellTab->update();
}

void CellType::OkCell_Click()
{
    // A click that arrives while the form is already closing must not write to the sheet or unload
    // the form again.
    if (unloading())
        return;
    auto* doc = qobject_cast<OrvexDoc*>(main().activeChildByHandle());
    if (doc) {
        grid::SheetModel* sheet = doc->OrvexSheet();
        const grid::Block block = cellTypeBlock(*sheet);
        // Drops the empty block that cellTypeBlock returns for a selection outside the used area;
        // the dialog still closes.
        if (block.col <= block.col2 && block.row <= block.row2) {
            switch (ComCellType->currentIndex()) {
            case 0:
                sheet->setCellType(block,
                    grid::CellType::number(decimalPlaces(TxtCellNumber), CheNumSeparator->isChecked()));
                break;
            case 1:
                // The separator flag comes before the symbol flag, the reverse of the order on the
                // page; both are bool, so a swap would compile unnoticed.
                sheet->setCellType(block,
                    grid::CellType::currency(decimalPlaces(TxtCellCurrency), CheCurrSeparator->isChecked(),
                        CheCurrSymbol->isChecked(), QStringLiteral("$")));
                break;
            case 2:
                sheet->setCellType(
                    block, grid::CellType::text(static_cast<grid::CharSet>(ComTxtChar->currentIndex())));
                break;
            default:
                break;
            }
        }
    }
    // Reached without a worksheet or with an empty block as well, so OK closes the dialog even
    // when no cell was changed.
    unloadForm();
}

void CellTypeDialogShow(OrvexMainMDI& main)
{
    ui::showModal(&sharedForm<CellType>(main));
}

} // namespace shell
