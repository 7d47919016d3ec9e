// Building blocks of the option dialogs: named controls, the entry tests, and the text-to-spin couplings.
#pragma once

#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace ui {
class SpinButton;
}

namespace analysis {

// The refusal of an entry box whose text is not a number.
inline const QString InvalidNumber = QStringLiteral("Please, input valid numerical data");

// A control name with its index, as the dialogs number their controls: "Name(2)".
QString indexed(const char* name, int index);

// Option texts and frame titles show an "&" as written, not as a shortcut mark.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, bool rightAligned = false);
QLineEdit* makeBox(QWidget* parent, const QString& name, const QString& text, bool enabled = true);
QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& text, bool on = false);
QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& title);
ui::SpinButton* makeSpin(QWidget* parent, const QString& name, int value, int maximum);

// An option pair of which the second enables the control that belongs to it and the first disables it;
// each switches the other off.
void linkEntryOptions(QRadioButton* disabling, QRadioButton* enabling, QWidget* control);

// The column of buttons at the right of an option dialog: OK above Cancel.
QVBoxLayout* buttonColumn(QPushButton* ok, QPushButton* cancel);

// Entry tests on a box's whole text; the empty text is not numeric.
bool numericEntry(const QString& text);
bool nonNegativeEntry(const QString& text);
bool positiveEntry(const QString& text);
// A value with no fraction; infinities and NaN are not whole.
bool isWhole(double v);

// Count boxes: a numeric text above 0 moves the spin to its value rounded half to even, and the box keeps
// the text as typed. A value beyond the spin's upper bound leaves the spin where it is.
void coupleCountSpin(QLineEdit* box, ui::SpinButton* spin);

// Significance-level boxes of the proportion tests: strictly inside 0..100 moves the spin and keeps the
// typed text; above 100 and below 0 snap spin and text to the end; 0 and 100 themselves change nothing.
void coupleSnappingLevelSpin(QLineEdit* box, ui::SpinButton* spin);

// Runs action when the box loses the focus.
void onFocusOut(QLineEdit* box, std::function<void()> action);

// Empties a refused box and puts the focus into it.
void emptyAndFocus(QLineEdit* box);

}  // namespace analysis
