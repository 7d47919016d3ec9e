// Draws and edits the grid widget's cells from the sheet's styles: text, button and picture cells.
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/CellTextFit.h"
#include "platform/grid/SheetModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCryptographicHash>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <QValidator>

#include <algorithm>

namespace grid {

namespace {

// The font a cell's text is measured in (underlining takes no room).
QFont measuredFont(const CellStyle& style)
{
    QFont font(style.fontName);
    // setPointSizeF takes only sizes above zero, so a style with a size of 0 or less falls back to
    // 8.25 points. fontOf applies the same fallback; the two must agree, or measured widths drift
    // from drawn ones.
    font.setPointSizeF(style.fontSize > 0 ? style.fontSize : 8.25);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

} // namespace

int cellTextPixels(const CellStyle& style, const QString& text)
{
    return textPixels(measuredFont(style), text) + 5;
}

int widestNumberPixels(const CellStyle& style, int chars)
{
    // One character is repeated, so with chars = 4 and '0' the widest, "0000" is measured. A
    // negative count is treated as 0 and gives an empty text.
    const QString widest(std::max(chars, 0), widestCharacter(style, u"0123456789-."));
    return textPixels(measuredFont(style), widest) + 5;
}

QChar widestCharacter(const CellStyle& style, QStringView among)
{
    // max_element on an empty range returns its end, which must not be dereferenced, so a space
    // stands in.
    if (among.isEmpty())
        return QLatin1Char(' ');
    const QFontMetricsF metrics(measuredFont(style));
    // Of equally wide characters the first wins: where all digits are alike and wider than the
    // sign and the point, this gives '0'.
    return *std::max_element(among.begin(), among.end(),
        [&metrics](QChar a, QChar b) { return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b); });
}

namespace {

QFont fontOf(const CellStyle& st)
{
    QFont f(st.fontName);
    f.setPointSizeF(st.fontSize > 0 ? st.fontSize : 8.25);
    f.setBold(st.bold);
    f.setItalic(st.italic);
    f.setUnderline(st.underline);
    return f;
}

// Typing is checked against the cell type as the user goes: a text cell refuses characters outside its
// set, a number cell lets partial numbers through and the model refuses a bad final text.
class CellTextValidator : public QValidator {
public:
    // The model is held by plain pointer and asked on each change of the text, so it must outlive
    // the editor. col and row count from 1.
    CellTextValidator(const SheetModel* model, int col, int row, CellKind kind, QObject* parent)
        : QValidator(parent)
        , model_(model)
        , col_(col)
        , row_(row)
        , kind_(kind)
    {
    }
    State validate(QString& input, int&) const override
    {
        if (model_->acceptsText(col_, row_, input))
            return Acceptable;
        // QLineEdit keeps a keystroke that leaves the text Intermediate and undoes one that makes
        // it Invalid.
        return kind_ == CellKind::Number || kind_ == CellKind::Currency ? Intermediate : Invalid;
    }

private:
    const SheetModel* model_;
    int col_;
    int row_;
    CellKind kind_;
};

Qt::Alignment alignmentOf(const CellStyle& st)
{
    return st.hAlign == HAlign::Right ? Qt::AlignRight
        : st.hAlign == HAlign::Center ? Qt::AlignHCenter
                                      : Qt::AlignLeft;
}

} // namespace

SheetCellDelegate::SheetCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void SheetCellDelegate::setPressedButton(int col, int row)
{
    // Only the position is stored; the caller has to have the affected cells repainted before the
    // change shows.
    pressedCol_ = col;
    pressedRow_ = row;
}

void SheetCellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!model_)
        return;
    // View indexes count from 0 and sheet cells from 1, so index (0, 0) is cell (1, 1). That
    // leaves (0, 0) free to mean that no button is pressed.
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const CellStyle st = model_->style(col, row);
    const QRect r = option.rect;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();

    // The pen, font and clipping change below, so each case must leave by break and reach the
    // restore at the end.
    painter->save();
    const QColor ground = toQColor(st.backColor);
    painter->fillRect(r, ground);

    switch (st.cellType.kind) {
    case CellKind::Button: {
        QStyleOptionButton button;
        button.rect = r.adjusted(1, 1, -1, -1);
        // The shadow falls below and to the right; the face keeps at least a third of the cell.
        const int shadow = std::clamp(st.cellType.buttonShadow, 0, std::min(r.width(), r.height()) / 3);
        // In a 60 x 18 cell the limit is 18 / 3 = 6, so a shadow of 10 becomes 6 and the 58 x 16
        // face shrinks to 52 x 10. The shadow is painted first because the face then covers all
        // but its right and bottom edges.
        if (shadow > 0) {
            button.rect.adjust(0, 0, -shadow, -shadow);
            painter->fillRect(button.rect.translated(shadow, shadow), QColor(128, 128, 128));
        }
        button.text = drawnPart(st.cellType.buttonText, Qt::AlignHCenter, button.rect.width());
        button.state = QStyle::State_Enabled
            | (col == pressedCol_ && row == pressedRow_ ? QStyle::State_Sunken : QStyle::State_Raised);
        button.fontMetrics = QFontMetrics(fontOf(st));
        button.palette = widget ? widget->palette() : QApplication::palette();
        button.palette.setColor(QPalette::ButtonText, toQColor(st.foreColor)); // the caption colour
        painter->setFont(fontOf(st));
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
        break;
    }
    case CellKind::Picture: {
        // The key comes from the picture's bytes, so cells with the same picture share one decoded
        // image, and a changed picture gets a new key without any cache clearing.
        const QByteArray key = QCryptographicHash::hash(st.cellType.picture, QCryptographicHash::Md5);
        if (!pictures_)
            pictures_ = std::make_unique<QCache<QByteArray, QImage>>(32);
        QImage* image = pictures_->object(key);
        if (!image) {
            // The cache owns the image once it is inserted, and at the default cost of 1 it holds
            // up to 32. Data that cannot be decoded is cached as a null image too, which saves
            // decoding it again at each repaint.
            image = new QImage(QImage::fromData(st.cellType.picture));
            pictures_->insert(key, image);
        }
        if (!image->isNull()) {
            // The picture is scaled up or down to fit and then centred: 200 x 100 in a 60 x 60
            // cell becomes 60 x 30, placed 15 pixels down.
            const QSize size = image->size().scaled(r.size(), Qt::KeepAspectRatio);
            const QRect target(
                r.topLeft() + QPoint((r.width() - size.width()) / 2, (r.height() - size.height()) / 2), size);
            painter->drawImage(target, *image);
        }
        break;
    }
    default: {
        const QString text = model_->displayText(col, row);
        if (!text.isEmpty()) {
            painter->setPen(toQColor(st.foreColor));
            // overflowTip asks showsNumber with the same arguments; keep both in step so that the
            // tooltip matches what is drawn.
            drawCellText(
                *painter, r, fontOf(st), alignmentOf(st), text, showsNumber(*model_, st, col, row), ground);
        }
        break;
    }
    }

    // The selected block is tinted; the active cell inside it keeps its own colours and gets a frame.
    const Block sel = model_->selection();
    const bool active = col == model_->activeCol() && row == model_->activeRow();
    if (model_->isBlockSelected() && !active && inSpan(col, sel.col, sel.col2)
        && inSpan(row, sel.row, sel.row2)) {
        // The tint goes over the finished cell, so its alpha of 70 out of 255 is what keeps the
        // content readable.
        QColor tint = option.palette.color(QPalette::Highlight);
        tint.setAlpha(70);
        painter->fillRect(r, tint);
    }
    // Any clip still set would cut the frame; restore brings the earlier clipping back.
    painter->setClipping(false);
    if (active) {
        // A 2-pixel pen reaches one pixel to each side of its line, so the rectangle is inset by
        // one to keep the frame within the cell.
        painter->setPen(QPen(Qt::black, 2));
        painter->drawRect(r.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

QWidget* SheetCellDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (!model_)
        return nullptr;
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const CellStyle st = model_->style(col, row);
    if (st.cellType.kind == CellKind::Button || st.cellType.kind == CellKind::Picture)
        return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setFont(fontOf(st));
    // A style limit of 0 or less means none of its own; MaxEditChars caps the length in either
    // case.
    edit->setMaxLength(st.maxTextLength > 0 ? std::min(st.maxTextLength, MaxEditChars) : MaxEditChars);
    // General cells take any text. The validator is a child of the editor and is destroyed with
    // it.
    if (st.cellType.kind != CellKind::General)
        edit->setValidator(new CellTextValidator(model_, col, row, st.cellType.kind, edit));
    return edit;
}

QSize SheetCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!model_ || !index.isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    // Measured as the cell draws its text; the base class would lay out a long text whole.
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const CellStyle st = model_->style(col, row);
    return QSize(cellTextPixels(st, model_->displayText(col, row)), QFontMetrics(fontOf(st)).height() + 2);
}

bool SheetCellDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && model_ && index.isValid()) {
        const QString tip = overflowTip(option.rect, index);
        if (!tip.isEmpty()) {
            // Qt hides the tooltip once the mouse leaves option.rect, which it reads in the
            // viewport's coordinates.
            QToolTip::showText(event->globalPos(), tip, view ? view->viewport() : nullptr, option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QString SheetCellDelegate::overflowTip(const QRect& box, const QModelIndex& index) const
{
    // model_ is used unchecked here: a caller must have set a model and pass a valid index, as
    // helpEvent makes sure of.
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const CellStyle st = model_->style(col, row);
    if (!showsNumber(*model_, st, col, row))
        return QString();
    const QString text = model_->displayText(col, row);
    // box must be as wide as the painted cell, since the overflow is worked out afresh from its
    // width.
    return numberOverflows(fontOf(st), text, box.width()) ? text : QString();
}

void SheetCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

void SheetCellDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The result of setData is not looked at, so a text the model refuses is not reported from
    // here.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

} // namespace grid
