// The colour popup.
#include "chartprops/ColourPopup.h"

#include "chartprops/ChartPropertyControlsRules.h"
#include "platform/chart/ChartTypes.h"
#include "platform/ui/OrvexDialog.h"
#include "platform/ui/Prompter.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>

namespace chartprops {

namespace {
// Offers a grid of palette colours plus a way into the colour dialog, and hands the pick to a
// callback given at construction. Both click handlers pass their colour through applyColour, which
// checks the target before calling back, and then close the popup with accept. An event filter on
// the buttons moves the focus along with the mouse, and the style built here shows that focus as a
// thicker black border.
QString popupButtonStyle(quint32 c)
{
    return QStringLiteral("QPushButton { background-color: rgb(%1,%2,%3); border: 1px solid #808080; }"
                          "QPushButton:focus { border: 2px solid #000000; }")
        .arg(chart::redOf(c))
        .arg(chart::greenOf(c))
        .arg(chart::blueOf(c));
}
} // namespace

ChartColor::ChartColor(QWidget* parent, std::optional<int> target, quint32 initial, Apply apply)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , target_(target)
    , initial_(initial)
    , apply_(std::move(apply))
{
    setObjectName(QString::fromLatin1(FormName));
    setFixedSize(ui::twips(1935), ui::twips(1950));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9);

    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("FrameColor"));
    frame_->setFrameShape(QFrame::Box);
    frame_->setFont(arial);
    frame_->setGeometry(0, 0, ui::twips(1915), ui::twips(1950));

    // Index to place, eight to a row: button 19 is row 2, column 3, so it sits at 720 twips from
    // the left and 600 from the top. Column 0 starts at 14 instead of 0, which keeps it off the
    // frame's left edge.
    for (int i = 0; i < 48; ++i) {
        const int row = i / 8;
        const int col = i % 8;
        auto* b = new QPushButton(frame_);
        b->setObjectName(QStringLiteral("Color1_%1").arg(i));
        b->setGeometry(
            ui::twips(col == 0 ? 14 : 240 * col), ui::twips(120 + 240 * row), ui::twips(220), ui::twips(220));
        b->setStyleSheet(popupButtonStyle(ChartColorPalette[std::size_t(i)]));
        // Push buttons inside a dialog are auto-default unless told otherwise, and Enter would
        // then press whichever button the mouse last gave the focus.
        b->setAutoDefault(false);
        b->installEventFilter(this);
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(b, &QPushButton::clicked, this, [this, i] { Color1_Click(i); });
        color1_[std::size_t(i)] = b;
    }
    other_ = new QPushButton(QStringLiteral("The others..."), frame_);
    other_->setObjectName(QStringLiteral("OtherColor"));
    other_->setFont(arial);
    other_->setGeometry(ui::twips(14), ui::twips(1560), ui::twips(1890), ui::twips(375));
    other_->setAutoDefault(false);
    other_->installEventFilter(this);
    connect(other_, &QPushButton::clicked, this, &ChartColor::OtherColor_Click);
}

bool ChartColor::eventFilter(QObject* watched, QEvent* event)
{
    // The focus frame follows the mouse over the palette.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (auto* b = qobject_cast<QPushButton*>(watched))
            b->setFocus(Qt::MouseFocusReason);
    }
    // The event is passed on to the base class, so hovering changes the focus without swallowing
    // the button's own handling.
    return QDialog::eventFilter(watched, event);
}

// Without a target, with one outside 1 to 14, or with an empty callback nothing is applied; the
// click handlers close the popup all the same.
void ChartColor::applyColour(quint32 colour)
{
    if (target_ && *target_ >= 1 && *target_ <= 14 && apply_)
        apply_(*target_, colour);
}

void ChartColor::Color1_Click(int index)
{
    if (index < 0 || index >= 48)
        return;
    applyColour(ChartColorPalette[std::size_t(index)]);
    accept();
}

void ChartColor::OtherColor_Click()
{
    // The dialog starts from initial_. The answer is cut to its low 24 bits before use, so
    // 0xff336699 would be applied as 0x336699.
    const std::optional<int> chosen = ui::prompter().chooseColour(int(initial_));
    if (!chosen)
        return; // cancelled: nothing applied, the palette stays open for another pick
    // Every swatch takes a confirmed colour, the bar and legend swatches included, so that choosing a
    // custom colour for them is never a silent no-op.
    applyColour(quint32(*chosen) & 0xffffffu);
    accept();
}

} // namespace chartprops
