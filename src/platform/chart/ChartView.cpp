// The chart widget: draws a ChartModel, finds data points under the mouse, exports and prints.
#include "platform/chart/ChartView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace chart {

ChartView::ChartView(QWidget* parent)
    : QWidget(parent)
    , m_model(std::make_shared<ChartModel>())
    , m_plot(new QCustomPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
    m_plot->setMouseTracking(true);
    m_plot->setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_plot);
    m_plot->installEventFilter(this);
    m_scene = std::make_unique<ChartScene>(m_plot);
}

ChartView::~ChartView() = default;

void ChartView::setModel(std::shared_ptr<ChartModel> model)
{
    m_model = model ? std::move(model) : std::make_shared<ChartModel>();
    refresh();
}

void ChartView::ensureLaidOut()
{
    bool stale = !m_built || m_model->revision() != m_builtRevision;
    if (stale) {
        m_scene->build(*m_model);
        m_built = true;
        m_builtRevision = m_model->revision();
    }
    if (m_plot->viewport() != m_plot->rect()) {
        m_plot->setViewport(m_plot->rect());
        stale = true;
    }
    if (stale)
        m_plot->replot(QCustomPlot::rpQueuedRefresh);
}

QWidget* ChartView::plotWidget() const
{
    return m_plot;
}

void ChartView::refresh()
{
    m_built = false;
    ensureLaidOut();
}

bool ChartView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_plot)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        ensureLaidOut();
        break;
    case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(event);
        emit mouseMoved(e->buttons(), e->modifiers(), m_plot->mapTo(this, e->position().toPoint()));
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        emit mouseReleased(e->button(), e->modifiers(), m_plot->mapTo(this, e->position().toPoint()));
        break;
    }
    case QEvent::KeyPress: {
        const auto* e = static_cast<QKeyEvent*>(event);
        emit keyPressed(e->key(), e->modifiers());
        break;
    }
    default:
        break;
    }
    return false;
}

HitResult ChartView::pointAt(const QPoint& pixel, int group, int mode)
{
    ensureLaidOut();
    return m_scene->hitTest(QPointF(m_plot->mapFrom(this, pixel)), group, mode);
}

std::optional<QPointF> ChartView::pixelOf(int group, int series, int point)
{
    ensureLaidOut();
    const std::optional<QPointF> at = m_scene->pixelOf(group, series, point);
    if (!at)
        return std::nullopt;
    return *at + QPointF(m_plot->mapTo(this, QPoint(0, 0)));
}

QPointF ChartView::pixelOfValue(double x, double y, int valueAxis)
{
    ensureLaidOut();
    return m_scene->pixelOfValue(x, y, valueAxis) + QPointF(m_plot->mapTo(this, QPoint(0, 0)));
}

QRectF ChartView::plotAreaRect()
{
    ensureLaidOut();
    return m_scene->plotAreaRect().translated(QPointF(m_plot->mapTo(this, QPoint(0, 0))));
}

void ChartView::setMarker(const QString& key, bool shown, int series, int point, int group)
{
    Marker& m = m_model->marker(key);
    m.isShowing = shown;
    m.series = series;
    m.point = point;
    m.group = group;
    refresh();
}

void ChartView::hideMarker(const QString& key)
{
    const Marker* m = std::as_const(*m_model).findMarker(key);
    if (!m || !m->isShowing)
        return;
    m_model->marker(key).isShowing = false;
    refresh();
}

QSize ChartView::pictureSize(const QSize& wanted) const
{
    if (wanted.isValid() && !wanted.isEmpty())
        return wanted;
    const QSize own = m_plot->size();
    return own.width() >= 100 && own.height() >= 80 ? own : QSize(640, 480);
}

QImage ChartView::toImage(const QSize& size)
{
    ensureLaidOut();
    const QSize s = pictureSize(size);
    const QImage image = m_plot->toPixmap(s.width(), s.height(), 1.0).toImage();
    m_plot->replot(QCustomPlot::rpQueuedRefresh); // the picture was laid out at its own size
    return image;
}

bool ChartView::saveJpeg(const QString& path, int quality)
{
    return toImage().save(path, "JPG", quality);
}

bool ChartView::print(QPrinter* printer)
{
    ensureLaidOut();
    QCPPainter painter;
    if (!printer || !painter.begin(printer))
        return false;
    const QSize s = pictureSize(QSize());
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    const double scale = std::min(page.width() / s.width(), page.height() / s.height());
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.scale(scale, scale);
    m_plot->toPainter(&painter, s.width(), s.height());
    painter.end();
    m_plot->replot(QCustomPlot::rpQueuedRefresh);
    return true;
}

void ChartView::copyToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(toImage());
}

} // namespace chart
