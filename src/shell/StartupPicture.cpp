// The start-up picture: a drawn product banner with a small control chart.
#include "shell/StartupPicture.h"

#include "platform/ui/FormRegistry.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace shell {

BannerLayout bannerLayout(int width, int height)
{
    BannerLayout b;
    b.titleFont = QFont(QStringLiteral("Arial"));
    b.titleFont.setPixelSize(std::max(height / 7, 18));
    b.titleFont.setBold(true);
    b.lineFont = QFont(QStringLiteral("Arial"));
    b.lineFont.setPixelSize(std::max(height / 22, LegibleLinePixels));
    const qreal pad = std::max(4.0, height * 0.04);
    const qreal titleHeight = QFontMetricsF(b.titleFont).height();
    const qreal lineHeight = QFontMetricsF(b.lineFont).height();
    b.title = QRectF(0, pad, width, titleHeight);
    b.subtitle = QRectF(0, b.title.bottom(), width, lineHeight);
    b.footer = QRectF(0, height - pad - lineHeight, width, lineHeight);
    b.frame = std::clamp(height * 0.025, 3.0, 10.0);
    // productPicture draws the frame this far beyond the plot, so that room and 2 px more are kept
    // clear of the texts.
    const qreal top = b.subtitle.bottom() + b.frame + 2;
    const qreal bottom = b.footer.top() - b.frame - 2;
    // In a very short banner the texts can use up the whole height; the minimum of 1 keeps the
    // plot from getting a negative height.
    b.plot = QRectF(width * 0.08, top, width * 0.84, std::max(bottom - top, 1.0));
    return b;
}

// Paints from back to front, so the order of the steps decides what covers what. Width and height
// must be positive, since a painter cannot begin on a null pixmap.
QPixmap productPicture(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height);
    bg.setColorAt(0, QColor(22, 52, 104));
    bg.setColorAt(1, QColor(70, 120, 190));
    p.fillRect(pm.rect(), bg);
    const BannerLayout layout = bannerLayout(width, height);

    // A control chart: centre line, limits, a run of points with one out of control.
    const QRectF plot = layout.plot;
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(QColor(255, 255, 255, 25));
    p.drawRoundedRect(plot.adjusted(-10, -layout.frame, 10, layout.frame), 8, 8);
    // The limits lie a tenth of the height inside the plot. As y grows downwards, ucl is the
    // smaller number and cl - ucl is a positive 0.4 of the height.
    const double ucl = plot.top() + plot.height() * 0.1, cl = plot.center().y(),
                 lcl = plot.bottom() - plot.height() * 0.1;
    p.setPen(QPen(QColor(255, 120, 120), 2, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), ucl), QPointF(plot.right(), ucl));
    p.drawLine(QPointF(plot.left(), lcl), QPointF(plot.right(), lcl));
    p.setPen(QPen(QColor(140, 230, 140), 2));
    p.drawLine(QPointF(plot.left(), cl), QPointF(plot.right(), cl));
    // Offsets from the centre line in units of the distance to a limit, positive upwards: 1.2
    // lands 0.48 of the height above the centre, past the limit but still inside the plot.
    const double ys[] = {0.1, -0.3, 0.4, 0.2, -0.5, 0.3, -0.1, 0.6, 1.2, 0.2, -0.4, 0.1, -0.2, 0.35};
    const int n = sizeof ys / sizeof ys[0];
    const double dot = std::min(4.5, plot.height() / 10);
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the first point on the left edge and the last on the right edge.
        const QPointF pt(plot.left() + plot.width() * i / (n - 1), cl - ys[i] * (cl - ucl));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    p.setPen(QPen(QColor(250, 250, 255), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // A second pass with the same positions, so that the dots lie on top of the finished line.
    for (int i = 0; i < n; ++i) {
        const QPointF pt(plot.left() + plot.width() * i / (n - 1), cl - ys[i] * (cl - ucl));
        p.setBrush(ys[i] > 1 ? QColor(255, 80, 80) : QColor(255, 255, 255));
        p.setPen(Qt::NoPen);
        p.drawEllipse(pt, dot, dot);
    }

    p.setFont(layout.titleFont);
    p.setPen(Qt::white);
    p.drawText(layout.title, Qt::AlignCenter, QStringLiteral("Orvex 2.0"));
    p.setFont(layout.lineFont);
    p.setPen(QColor(220, 230, 250));
    p.drawText(layout.subtitle, Qt::AlignCenter, QStringLiteral("Statistical Process Control Workbench"));
    p.drawText(layout.footer, Qt::AlignCenter, QStringLiteral("Control charts · Capability · DOE · Gage R&R"));
    return pm;
}

QIcon productIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 80, 150));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(QPen(QColor(255, 130, 130), 1.5, Qt::DashLine));
    p.drawLine(QPointF(4, 9), QPointF(28, 9));
    p.drawLine(QPointF(4, 24), QPointF(28, 24));
    p.setPen(QPen(Qt::white, 2));
    // The run ends at y 6, above the upper limit line at y 9.
    const QPointF pts[] = {{4, 18}, {9, 13}, {13, 19}, {18, 12}, {23, 16}, {28, 6}};
    p.drawPolyline(pts, 6);
    return QIcon(pm);
}

LoddingForm::LoddingForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("LoddingForm"));
    setWindowTitle(QStringLiteral("Lodding"));
    setFixedSize(600, 420);
    timer_.setInterval(2000);
    timer_.setSingleShot(true);
    // Only hides the window; the object and its registration stay until the destructor runs.
    connect(&timer_, &QTimer::timeout, this, [this] {
        hide();
        timer_.stop();
    });
    ui::FormRegistry::instance().load(this, QStringLiteral("LoddingForm"));
}

LoddingForm::~LoddingForm()
{
    ui::FormRegistry::instance().unload(this);
}

void LoddingForm::showAndStartTimer()
{
    // The difference of the two centres is the top left corner that centres the window; with no
    // primary screen the position is left alone.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    show();
    // Calling this again while the timer runs starts the 2000 ms afresh.
    timer_.start();
}

void LoddingForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, productPicture(width(), height()));
}

}  // namespace shell
