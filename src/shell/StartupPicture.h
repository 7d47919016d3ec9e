// The start-up picture window "Lodding": shown at start-up, hidden again after 2000 ms, loaded all run long.
#pragma once

#include <QFont>
#include <QIcon>
#include <QRectF>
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

// Where the product picture puts its texts and its chart: the title on top, the subtitle under it, the
// footer at the bottom and the chart between. Lines stay legible in a short banner (the information
// dialog's), however small a share of the height they get.
struct BannerLayout {
    QFont titleFont;
    QFont lineFont; // the subtitle's and the footer's
    QRectF title;
    QRectF subtitle;
    QRectF footer;
    QRectF plot; // the chart's data area; its frame reaches a few pixels beyond
    qreal frame = 0; // how far the frame reaches above and below it
};
BannerLayout bannerLayout(int width, int height);
// The smallest pixel size of the picture's subtitle and footer.
inline constexpr int LegibleLinePixels = 12;

// Draws the product picture (start-up window and information dialog).
QPixmap productPicture(int width, int height);
// The small program icon: a control chart on a blue tile.
QIcon productIcon();

}  // namespace shell
