// Named controls, entry tests and spin couplings shared by the option dialogs.
#include "analysis/DialogControls.h"

#include "platform/basic/NumberRules.h"
#include "platform/ui/LiteralAmpersands.h"
#include "platform/ui/SpinButton.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace analysis {

// Builds the small widgets of a dialog under fixed object names, tests typed entries and ties edit
// boxes to spin buttons. The builders give a widget to the parent passed in, which then owns it.
// The couplings run on signals in both directions: a spin change writes its number into the box,
// and a text change is parsed and moves the spin, so the code has to end the echo of its own
// writes. The entry tests just judge text; refusing an entry is left to the caller.
QString indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// A QLabel without a buddy draws an "&" as written, so the text needs no escaping here, unlike
// option texts and frame titles.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, bool rightAligned)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (rightAligned)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* makeBox(QWidget* parent, const QString& name, const QString& text, bool enabled)
{
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(name);
    b->setEnabled(enabled);
    b->setMinimumWidth(48);
    return b;
}

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& text, bool on)
{
    auto* o = new QRadioButton(ui::literalAmpersands(text), parent);
    o->setObjectName(name);
    o->setChecked(on);
    return o;
}

QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& title)
{
    auto* f = new QGroupBox(ui::literalAmpersands(title), parent);
    f->setObjectName(name);
    return f;
}

ui::SpinButton* makeSpin(QWidget* parent, const QString& name, int value, int maximum)
{
    auto* s = new ui::SpinButton(parent);
    s->setObjectName(name);
    s->setRange(0, maximum);
    s->setStep(1);
    s->setValue(value);
    s->setFixedSize(16, 22);
    return s;
}

void linkEntryOptions(QRadioButton* disabling, QRadioButton* enabling, QWidget* control)
{
    // clicked comes from the user, not from setChecked, so a dialog that presets an option must
    // set the control's enabled state itself.
    QObject::connect(disabling, &QRadioButton::clicked, control, [enabling, control] {
        enabling->setChecked(false);
        control->setEnabled(false);
    });
    QObject::connect(enabling, &QRadioButton::clicked, control, [disabling, control] {
        disabling->setChecked(false);
        control->setEnabled(true);
    });
}

QVBoxLayout* buttonColumn(QPushButton* ok, QPushButton* cancel)
{
    // The column has no parent yet; the caller must add it to a layout, which then owns it.
    auto* column = new QVBoxLayout;
    column->addWidget(ok);
    column->addWidget(cancel);
    column->addStretch();
    return column;
}

bool numericEntry(const QString& text)
{
    return basic::isNumericText(text);
}

bool nonNegativeEntry(const QString& text)
{
    double v = 0;
    return basic::tryNumericValue(text, v) && v >= 0;
}

bool positiveEntry(const QString& text)
{
    double v = 0;
    return basic::tryNumericValue(text, v) && v > 0;
}

bool isWhole(double v)
{
    // Infinity equals its own floor, so the comparison alone would accept it.
    return std::isfinite(v) && v == std::floor(v);
}

namespace {

void spinToText(QLineEdit* box, ui::SpinButton* spin)
{
    QObject::connect(spin, &ui::SpinButton::valueChanged, box, [box](int v) {
        const QString t = QString::number(v);
        // Setting a text again would drop the selection and the undo history, so a box that
        // already shows the number is left alone.
        if (box->text() != t)
            box->setText(t);
    });
}

}  // namespace

void coupleCountSpin(QLineEdit* box, ui::SpinButton* spin)
{
    spinToText(box, spin);
    QObject::connect(box, &QLineEdit::textChanged, spin, [spin](const QString& text) {
        double v = 0;
        if (!basic::tryNumericValue(text, v) || v <= 0)
            return;
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The bound is tested on the
        // double, before the cast, because a huge entry would not fit an int.
        const double r = basic::roundHalfEven(v, 0);
        if (r <= spin->maximum())
            spin->followBox(static_cast<int>(r));
    });
}

void coupleSnappingLevelSpin(QLineEdit* box, ui::SpinButton* spin)
{
    spinToText(box, spin);
    QObject::connect(box, &QLineEdit::textChanged, spin, [box, spin](const QString& text) {
        double v = 0;
        if (!basic::tryNumericValue(text, v))
            return;
        if (v > 0 && v < 100) {
            spin->followBox(static_cast<int>(basic::roundHalfEven(v, 0)));
        } else if (v > 100) {
            // With 150 typed, both end at 100. The text is set as well because the spin may
            // already stand at 100. The nested textChanged then brings exactly 100, which matches
            // no branch, so the chain stops.
            spin->setValue(100);
            box->setText(QStringLiteral("100"));
        } else if (v < 0) {
            spin->setValue(0);
            box->setText(QStringLiteral("0"));
        }
    });
}

namespace {
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject*, QEvent* ev) override
    {
        if (ev->type() == QEvent::FocusOut)
            action_();
        // False lets the box go on to handle its own focus loss after the action has run.
        return false;
    }

private:
    std::function<void()> action_;
};
}  // namespace

void onFocusOut(QLineEdit* box, std::function<void()> action)
{
    // The box is the filter's parent, so the filter lives as long as the box. A second call adds a
    // second filter, and both actions run.
    box->installEventFilter(new FocusOutFilter(box, std::move(action)));
}

void emptyAndFocus(QLineEdit* box)
{
    box->clear();
    box->setFocus();
}

}  // namespace analysis
