// Draws and edits the grid widget's cells from the sheet's styles: text, button and picture cells.
#pragma once

#include <QCache>
#include <QImage>
#include <QString>
#include <QStringView>
#include <QStyledItemDelegate>

#include <memory>

namespace grid {

class SheetModel;
struct CellStyle;

// The pixels a text needs in a cell of that style, as the delegate draws it: 2 pixels clear on each
// side and one for the grid line. Views widen columns by it so that no text is cut off.
int cellTextPixels(const CellStyle& style, const QString& text);
// The same for the widest text a number of `chars` characters (digits, a sign, a decimal point) can have in
// that style: no such number needs more, and one of digits alone needs as much in a font whose digits are
// alike.
int widestNumberPixels(const CellStyle& style, int chars);
// The widest character of among in that style's font (the first of them when among is empty).
QChar widestCharacter(const CellStyle& style, QStringView among);

class SheetCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit SheetCellDelegate(QObject* parent = nullptr);

    void setSheetModel(SheetModel* model) { model_ = model; }
    // The button cell held down by the mouse, drawn sunken; (0, 0) for none.
    void setPressedButton(int col, int row);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A number shown as the overflow mark tells itself whole in its tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    // The whole number a cell drawn in box shows as the overflow mark; empty when it shows its text.
    QString overflowTip(const QRect& box, const QModelIndex& index) const;

private:
    SheetModel* model_ = nullptr;
    int pressedCol_ = 0;
    int pressedRow_ = 0;
    // Made when the first picture is drawn: a cache takes memory as it is made, in a constructor that may
    // not throw, so a grid built while memory runs out would end the program.
    mutable std::unique_ptr<QCache<QByteArray, QImage>> pictures_;
};

} // namespace grid
