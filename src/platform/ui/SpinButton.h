// A spin button: a whole-number value between bounds with a step, shown as two arrows, and a change signal.
#pragma once

#include <QWidget>

class QToolButton;

namespace ui {

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);

    int value() const { return value_; }
    // Sets the value as given (a coupled text box may hand over values outside the bounds); emits
    // valueChanged only when it changes.
    void setValue(int value);
    // Takes the value a coupled text box was typed to, without announcing it: the box keeps the text
    // exactly as typed (2.5 stays 2.5), and the arrows continue from here.
    void followBox(int value);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    void setRange(int min, int max);
    int step() const { return step_; }
    void setStep(int step) { step_ = step; }

    // The arrows, as the user presses them (bounded).
    void stepUp();
    void stepDown();

signals:
    void valueChanged(int value);

private:
    int value_ = 0, min_ = 0, max_ = 100, step_ = 1;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace ui
