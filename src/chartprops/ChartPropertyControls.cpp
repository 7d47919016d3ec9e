// Wiring of the page handlers to the form's controls, and leaving the dialog without OK.
#include "chartprops/ChartPropertyControls.h"

#include "chartprops/ChartPropertyForm.h"
#include "platform/chart/ChartView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <utility>

namespace chartprops {

namespace {

// The character code a key press hands to a key handler; nothing for keys that type no character.
std::optional<int> cpcKeyCode(const QKeyEvent* e)
{
    // Return and the keypad's Enter both become 13, the code sizeKey compares with, so either key
    // applies a typed size.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return 13;
    if (e->key() == Qt::Key_Backspace)
        return 8;
    // Arrow keys, Shift and the like carry no text and end in the nullopt below, so they never
    // reach a size handler; typing "5" gives 53.
    if (!e->text().isEmpty())
        return int(e->text().at(0).unicode());
    return std::nullopt;
}

// Names of the dynamic properties that let one event filter serve every box: cpcTag writes them,
// eventFilter reads them back to pick the handler and its index.
const char* const CpcRoleProperty = "chartpropsRole";
const char* const CpcIndexProperty = "chartpropsIndex";

// Roles start at 1 because an object without the property reads back as 0, which eventFilter takes
// as "not tagged".
enum CpcRole {
    RoleSymbolSize = 1,
    RoleLineSize,
    RoleAxisSize,
    RoleInterval,
    RoleChartOffset,
    RoleLabelsize,
    RoleLabelAngle
};

void cpcTag(QObject* o, int role, int index = 0)
{
    o->setProperty(CpcRoleProperty, role);
    o->setProperty(CpcIndexProperty, index);
}

} // namespace

// The form is the QObject parent and so owns this object. Its control pointers must already exist
// here, since the body connects to them straight away.
ChartPropertyControls::ChartPropertyControls(ChartPropertyForm& form, shell::OrvexMainMDI& main)
    : QObject(&form)
    , form_(form)
    , main_(main)
    , lookup_(main)
{
    ChartPropertyForm& f = form_;

    // currentIndexChanged also fires when code changes the selection, so a series list that
    // selects a shape runs ComboShape_Click too. The size boxes use activated, which only a user's
    // choice emits, so a size set by code does not run SymbolSize_Click.
    connect(f.ComboShape[0], &QComboBox::currentIndexChanged, this, [this] { ComboShape_Click(0); });
    connect(f.SymbolSize[0], &QComboBox::activated, this, [this] { SymbolSize_Click(0); });
    connect(f.Seriescount, &QListWidget::currentRowChanged, this, [this] { Seriescount_Click(); });
    // The index is captured by value because the handlers run long after the loop variable is
    // gone.
    for (int i = 0; i < 4; ++i) {
        connect(f.ComboLine[i], &QComboBox::currentIndexChanged, this, [this, i] { ComboLine_Click(i); });
        connect(f.LineSize[i], &QComboBox::activated, this, [this, i] { LineSize_Click(i); });
        connect(f.AxisShape[i], &QComboBox::currentIndexChanged, this, [this, i] { AxisShape_Click(i); });
        connect(f.AxisSize[i], &QComboBox::activated, this, [this, i] { AxisSize_Click(i); });
    }
    connect(f.SeriesLinecount, &QListWidget::currentRowChanged, this, [this] { SeriesLinecount_Click(); });

    connect(f.BColor[0], &ColorSwatch::clicked, this,
        [this] { openColourPopup(form_.BColor[0], ColorTargetCode::TargetSeriesSymbol); });
    for (int i = 0; i < 4; ++i) {
        connect(f.LineBackColor[i], &ColorSwatch::clicked, this,
            [this, i] { openColourPopup(form_.LineBackColor[i], lineSwatchTarget(i)); });
        connect(f.AxisBackColor[i], &ColorSwatch::clicked, this,
            [this, i] { openColourPopup(form_.AxisBackColor[i], axisSwatchTarget(i)); });
    }
    const std::pair<ColorSwatch*, int> single[] = {
        { f.ChartColor1, ColorTargetCode::TargetPlotArea },
        { f.ChartColor2, ColorTargetCode::TargetChartArea },
        { f.ChartColor3, ColorTargetCode::TargetChartBack },
        { f.BarBackcolor, ColorTargetCode::TargetBar },
        { f.SubBackColor, ColorTargetCode::TargetLegendBack },
    };
    for (const auto& [swatch, code] : single) {
        // Plain copies, because a lambda cannot portably capture structured bindings before C++20.
        ColorSwatch* s = swatch;
        const int c = code;
        connect(s, &ColorSwatch::clicked, this, [this, s, c] { openColourPopup(s, c); });
    }

    connect(f.Autocheck, &QCheckBox::toggled, this, [this] { Autocheck_Click(); });
    connect(f.Autocheckx, &QCheckBox::toggled, this, [this] { Autocheckx_Click(); });
    for (int i = 0; i < 4; ++i)
        cpcTag(f.AxisInterval[i], RoleInterval, i);
    // There are five font rows but four axis previews; AxisFontShow_Click falls back to preview 0
    // for row 4.
    for (int i = 0; i < 5; ++i)
        connect(f.AxisFontShow[i], &QPushButton::clicked, this, [this, i] { AxisFontShow_Click(i); });

    connect(f.BarType, &QComboBox::currentIndexChanged, this, [this] { BarType_Click(); });
    connect(f.SubList, &QListWidget::currentRowChanged, this, [this] { SubList_Click(); });

    connect(f.Labellist, &QListWidget::currentRowChanged, this, [this] { Labellist_Click(); });
    // The guard may set the text itself, which emits this signal again. The second run ends it:
    // "60" becomes "50", and "50" is in range and stands.
    connect(f.ChartOffset, &QComboBox::editTextChanged, this, [this] { ChartOffset_Change(); });
    connect(f.Labelsize, &QComboBox::editTextChanged, this, [this] { Labelsize_Change(); });

    // Key and focus events of the typed boxes.
    cpcTag(f.SymbolSize[0], RoleSymbolSize);
    for (int i = 0; i < 4; ++i) {
        cpcTag(f.LineSize[i], RoleLineSize, i);
        cpcTag(f.AxisSize[i], RoleAxisSize, i);
    }
    cpcTag(f.ChartOffset, RoleChartOffset);
    cpcTag(f.Labelsize, RoleLabelsize);
    cpcTag(f.LabelAngle, RoleLabelAngle);
    // LabelAngle is watched but has no text-change connection: a guard on each edit would turn the
    // "9" of a half-typed "90" into "None".
    QList<QWidget*> watched { f.SymbolSize[0], f.ChartOffset, f.Labelsize, f.LabelAngle };
    for (int i = 0; i < 4; ++i)
        watched << f.LineSize[i] << f.AxisSize[i] << f.AxisInterval[i];
    // The boxes must be tagged before this loop, because an editable combo box's role and index
    // are copied from it to its line edit. The line edit is the object that receives the typing,
    // so it needs its own tag and filter.
    for (QWidget* w : watched) {
        w->installEventFilter(this);
        if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit()) {
            cpcTag(box->lineEdit(), box->property(CpcRoleProperty).toInt(),
                box->property(CpcIndexProperty).toInt());
            box->lineEdit()->installEventFilter(this);
        }
    }

    connect(f.CmdCancle, &QPushButton::clicked, this, &ChartPropertyControls::CmdCancle_Click);
    // The form gets no role tag; eventFilter recognises it by its address.
    form_.installEventFilter(this);
}

// Every path returns false, so the filter only observes and the widget still handles the event. It
// runs before the widget does, which is why the key handlers see the box's text as it was before
// the key.
bool ChartPropertyControls::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &form_) {
        // A close that the dialog did not start itself is the user's close box (unload mode 0).
        if (event->type() == QEvent::Close && !form_.unloading())
            Form_QueryUnload(0);
        return false;
    }
    // A missing property is an invalid QVariant, whose toInt() is 0.
    const int role = watched->property(CpcRoleProperty).toInt();
    const int index = watched->property(CpcIndexProperty).toInt();
    if (role == 0)
        return false;
    // Combo boxes with an edit field get key and focus events in their line edit; the box itself only
    // sees those of a box without one.
    if (auto* box = qobject_cast<QComboBox*>(watched); box && box->lineEdit())
        return false;

    // Only the symbol and line size boxes act on keys; the axis size boxes are checked just when
    // focus leaves them.
    if (event->type() == QEvent::KeyPress) {
        if (const std::optional<int> code = cpcKeyCode(static_cast<QKeyEvent*>(event))) {
            if (role == RoleSymbolSize)
                SymbolSize_KeyPress(index, *code);
            else if (role == RoleLineSize)
                LineSize_KeyPress(index, *code);
        }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Focus that leaves with the window (a message box, the colour popup) or into a box's own list
        // has not moved between the dialog's controls.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // This covers FocusIn as well: coming back from another window must not run
        // AxisInterval_GotFocus, which would replace the remembered bound with a half-typed one.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
    }
    if (event->type() == QEvent::FocusIn) {
        // Remembers the text that AxisInterval_LostFocus puts back if the new bound is refused, so
        // the two have to run as a pair.
        if (role == RoleInterval)
            AxisInterval_GotFocus(index);
    } else if (event->type() == QEvent::FocusOut) {
        switch (role) {
        case RoleSymbolSize:
            SymbolSize_LostFocus(index);
            break;
        case RoleLineSize:
            LineSize_LostFocus(index);
            break;
        case RoleAxisSize:
            AxisSize_LostFocus(index);
            break;
        case RoleInterval:
            AxisInterval_LostFocus(index);
            break;
        case RoleChartOffset:
            // Repeats the guard that already runs on each edit; a text in range is left as it is.
            ChartOffset_Change();
            break;
        case RoleLabelsize:
            Labelsize_Change();
            break;
        case RoleLabelAngle:
            LabelAngle_LostFocus();
            break;
        default:
            break;
        }
    }
    return false;
}

// Writes its own log entry and then unloads. Form_QueryUnload logs the same text, but only for
// unload mode 0.
void ChartPropertyControls::CmdCancle_Click()
{
    form_.host().AppendSessionLog(QStringLiteral("Cancel selection of variables"));
    form_.unloadForm();
}

// Only writes the log entry; it cannot hold the dialog open, since the filter that calls it lets
// the close event through.
void ChartPropertyControls::Form_QueryUnload(int unloadMode)
{
    if (unloadMode != 0)
        return;
    form_.host().AppendSessionLog(QStringLiteral("Cancel selection of variables"));
}

} // namespace chartprops
