// The start-up picture window "Lodding": shown at start-up, hidden again after 2000 ms, loaded all run long.
#pragma once

#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace shell {

class LoddingForm : public QWidget {
    Q_OBJECT
public:
    explicit LoddingForm(QWidget* parent = nullptr);
    ~LoddingForm() override;

    // Shows the picture without waiting and starts the timer that hides it.
    void showAndStartTimer();
    QTimer* timer() { return &timer_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer timer_;
};

// Draws the product picture (start-up window and information dialog).
QPixmap productPicture(int width, int height);
// The small program icon: a control chart on a blue tile.
QIcon productIcon();

}  // namespace shell
