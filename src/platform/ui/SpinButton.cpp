// Spin button with two arrow buttons.
#include "platform/ui/SpinButton.h"

#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

// Two stacked arrows step a whole number. Their clicks reach stepUp and stepDown, which limit the
// result and pass it to setValue, where it is stored and announced; followBox goes the same way
// with signals blocked.
SpinButton::SpinButton(QWidget* parent) : QWidget(parent)
{
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setAutoRepeat(true);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    for (QToolButton* b : {up_, down_}) {
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, &SpinButton::stepUp);
    connect(down_, &QToolButton::clicked, this, &SpinButton::stepDown);
}

void SpinButton::setValue(int value)
{
    // Also ends the echo when a slot of valueChanged sets the same value again.
    if (value == value_)
        return;
    value_ = value;
    emit valueChanged(value_);
}

void SpinButton::followBox(int value)
{
    const QSignalBlocker quiet(this);
    setValue(value);
}

void SpinButton::setRange(int min, int max)
{
    // The current value stays as it is, even outside the new bounds.
    min_ = min;
    max_ = max;
}

void SpinButton::stepUp()
{
    // With a maximum of 100 and a step of 5, 98 goes to 100.
    setValue(std::min(max_, value_ + step_));
}

void SpinButton::stepDown()
{
    setValue(std::max(min_, value_ - step_));
}

}  // namespace ui
