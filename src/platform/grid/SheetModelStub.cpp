// Temporary bodies while the model is filled in.
#include "platform/grid/SheetModel.h"

namespace grid {
// Gives every SheetModel method a body that links and can be called, while holding almost no
// state. Each model owns one SheetData, and only the two limit getters read it, so they report 500
// columns and 1000 rows. The other getters return constants or default-constructed values whatever
// cell is asked for, and the mutators have empty bodies, so no call affects the result of a later
// one and no order of calls matters. Through the Qt model interface the sheet appears as an empty
// table.
struct SheetData { int maxCols = 500; int maxRows = 1000; };

// The limits come from the member initialisers of SheetData, so d must be allocated here:
// maxCols() and maxRows() dereference it without a null check.
SheetModel::SheetModel(QObject* parent) : QAbstractTableModel(parent), d(std::make_unique<SheetData>()) {}
// Defaulted in this file rather than inline because destroying a unique_ptr needs the complete
// type, and SheetData is defined only here.
SheetModel::~SheetModel() = default;
int SheetModel::maxCols() const { return d->maxCols; }
void SheetModel::setMaxCols(int cols) {  }
int SheetModel::maxRows() const { return d->maxRows; }
void SheetModel::setMaxRows(int rows) {  }
int SheetModel::dataColCnt() const { return 0; }
int SheetModel::dataRowCnt() const { return 0; }
// Cell methods take the column first, the reverse of QAbstractItemModel::index(row, column). Both
// arguments are int, so the compiler will not catch a swap. The result is a null QString, for
// which isEmpty() is also true.
QString SheetModel::text(int col, int row) const { return {}; }
void SheetModel::setText(int col, int row, const QString& text) {  }
void SheetModel::setNumber(int col, int row, double value) {  }
double SheetModel::value(int col, int row) const { return 0; }
bool SheetModel::isNumeric(int col, int row) const { return false; }
QString SheetModel::displayText(int col, int row) const { return {}; }
bool SheetModel::acceptsText(int col, int row, const QString& text) const { return false; }
int SheetModel::colHeaderRows() const { return 0; }
void SheetModel::setColHeaderRows(int rows) {  }
int SheetModel::colHeadersAutoText() const { return 0; }
void SheetModel::setColHeadersAutoText(int mode) {  }
int SheetModel::colHeadersAutoTextIndex() const { return 0; }
void SheetModel::setColHeadersAutoTextIndex(int index) {  }
QString SheetModel::headerText(int col, int headerRow) const { return {}; }
QString SheetModel::rowHeaderText(int row) const { return {}; }
double SheetModel::colWidth(int col) const { return 0; }
void SheetModel::setColWidth(int col, double width) {  }
double SheetModel::defaultColWidth() const { return 0; }
double SheetModel::rowHeight(int row) const { return 0; }
void SheetModel::setRowHeight(int row, double height) {  }
double SheetModel::defaultRowHeight() const { return 0; }
bool SheetModel::colHidden(int col) const { return false; }
void SheetModel::setColHidden(int col, bool hidden) {  }
bool SheetModel::rowHidden(int row) const { return false; }
void SheetModel::setRowHidden(int row, bool hidden) {  }
int SheetModel::userColAction() const { return 0; }
void SheetModel::setUserColAction(int action) {  }
bool SheetModel::allowDragDrop() const { return false; }
void SheetModel::setAllowDragDrop(bool allow) {  }
int SheetModel::clipboardOptions() const { return 0; }
void SheetModel::setClipboardOptions(int options) {  }
QString SheetModel::tag() const { return {}; }
void SheetModel::setTag(const QString& tag) {  }
int SheetModel::selBlockCol() const { return 0; }
int SheetModel::selBlockCol2() const { return 0; }
int SheetModel::selBlockRow() const { return 0; }
int SheetModel::selBlockRow2() const { return 0; }
Block SheetModel::selection() const { return {}; }
bool SheetModel::isBlockSelected() const { return false; }
int SheetModel::selectionCount() const { return 0; }
void SheetModel::setSelection(int col, int row, int col2, int row2) {  }
void SheetModel::clearSelection() {  }
int SheetModel::activeCol() const { return 0; }
int SheetModel::activeRow() const { return 0; }
void SheetModel::setActiveCell(int col, int row) {  }
void SheetModel::clearRange(int col, int row, int col2, int row2, bool dataOnly) {  }
// Takes two arguments and returns void, so it does not override QAbstractItemModel::insertRows,
// which has a third parent parameter and returns bool. Calls made through a base pointer do not
// arrive here. The same holds for deleteRows, whose Qt counterpart is named removeRows.
void SheetModel::insertRows(int row, int count) {  }
void SheetModel::insertCols(int col, int count) {  }
void SheetModel::deleteRows(int row, int count) {  }
void SheetModel::deleteCols(int col, int count) {  }
QString SheetModel::blockText(int col, int row, int col2, int row2) const { return {}; }
void SheetModel::pasteText(int col, int row, const QString& text) {  }
void SheetModel::setBlockText(const Block& block, const QString& text) {  }
int SheetModel::searchCol(int col, int rowStart, int rowEnd, const QString& text, unsigned flags) const { return 0; }
int SheetModel::searchRow(int row, int colStart, int colEnd, const QString& text, unsigned flags) const { return 0; }
void SheetModel::sortRows(int keyCol, bool ascending, int rowFrom, int rowTo) {  }
void SheetModel::moveBlock(const Block& block, int col, int row) {  }
void SheetModel::clipboardCopy() const {  }
void SheetModel::clipboardCut() {  }
void SheetModel::clipboardPaste() {  }
CellStyle SheetModel::style(int col, int row) const { return {}; }
QString SheetModel::fontName(int col, int row) const { return {}; }
double SheetModel::fontSize(int col, int row) const { return 0; }
bool SheetModel::fontBold(int col, int row) const { return false; }
bool SheetModel::fontItalic(int col, int row) const { return false; }
bool SheetModel::fontUnderline(int col, int row) const { return false; }
// Names its enumerator, unlike the {} returns nearby, so the result stays Left even if the order
// of HAlign changes.
HAlign SheetModel::typeHAlign(int col, int row) const { return HAlign::Left; }
CellType SheetModel::cellType(int col, int row) const { return {}; }
int SheetModel::maxTextLength(int col, int row) const { return 0; }
void SheetModel::setFontName(const Block& block, const QString& name) {  }
void SheetModel::setFontSize(const Block& block, double points) {  }
void SheetModel::setFontBold(const Block& block, bool on) {  }
void SheetModel::setFontItalic(const Block& block, bool on) {  }
void SheetModel::setFontUnderline(const Block& block, bool on) {  }
void SheetModel::setForeColor(const Block& block, quint32 color) {  }
void SheetModel::setBackColor(const Block& block, quint32 color) {  }
void SheetModel::setTypeHAlign(const Block& block, HAlign align) {  }
void SheetModel::setCellType(const Block& block, const CellType& type) {  }
void SheetModel::setMaxTextLength(const Block& block, int length) {  }
void SheetModel::setDefaultFontSize(double points) {  }
void SheetModel::setDefaultFontName(const QString& name) {  }
QByteArray SheetModel::save() const { return {}; }
// Refuses all input, including the empty array that save() returns. error is left untouched, so a
// caller that prints it sees whatever the string held before.
bool SheetModel::load(const QByteArray& bytes, QString* error) { return false; }
// This is the row count Qt views use, and it is separate from maxRows(): a view gets 0 rows while
// maxRows() gives 1000. With columnCount() also 0, a view has no cells to request from data().
int SheetModel::rowCount(const QModelIndex& parent) const { return 0; }
int SheetModel::columnCount(const QModelIndex& parent) const { return 0; }
QVariant SheetModel::data(const QModelIndex& index, int role) const { return {}; }
// False tells Qt the edit was not accepted, and dataChanged is not emitted.
bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) { return false; }
// Empty flags equal Qt::NoItemFlags, so an item is neither selectable, editable nor enabled.
Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const { return {}; }
QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const { return {}; }
// A default QModelIndex is invalid: isValid() is false and row() and column() are both -1, even
// for cell 0, 0.
QModelIndex SheetModel::cellIndex(int col, int row) const { return {}; }
}  // namespace grid
