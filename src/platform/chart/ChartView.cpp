// The chart widget: draws a ChartModel, finds data points under the mouse, exports and prints.
#include "platform/chart/ChartView.h"

#include "platform/basic/MemoryBudget.h"
#include "platform/basic/TouchedMemory.h"
#include "platform/chart/ChartPlottables.h"
#include "platform/chart/ChartSymbolStamps.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace chart {

namespace {

// The chart's layers are drawn into a picture held as a QImage rather than the plot library's QPixmap
// (the same pixels: a raster pixmap is such a picture inside), so that symbol stamps can be blended into
// its pixels directly.
class ImagePaintBuffer : public QCPAbstractPaintBuffer {
public:
    ImagePaintBuffer(const QSize& size, double devicePixelRatio)
        : QCPAbstractPaintBuffer(size, devicePixelRatio)
    {
        ImagePaintBuffer::reallocateBuffer();
    }
    QCPPainter* startPainting() override { return new QCPPainter(&m_image); }
    void draw(QCPPainter* painter) const override
    {
        if (painter && painter->isActive())
            painter->drawImage(0, 0, m_image);
    }
    void clear(const QColor& color) override { m_image.fill(color); }

protected:
    void reallocateBuffer() override
    {
        setInvalidated();
        if (!qFuzzyCompare(1.0, mDevicePixelRatio)) {
            m_image = QImage(mSize * mDevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
            m_image.setDevicePixelRatio(mDevicePixelRatio);
        } else {
            m_image = QImage(mSize, QImage::Format_ARGB32_Premultiplied);
        }
        // The picture is cleared and drawn whole at once: its fresh pages are asked for in one call rather
        // than a fault each (a window's picture is a megabyte or more, a project's charts hundreds).
        if (!m_image.isNull())
            basic::makePagesPresent(m_image.bits(), size_t(m_image.sizeInBytes()));
    }

private:
    QImage m_image;
};

// Lays the plot out at the viewport given, in two passes: the first measures the plot area, and tick
// thinning and the symbol room read it in the second.
void layOutAt(QCustomPlot* plot, const QRect& viewport)
{
    if (plot->viewport() != viewport)
        plot->setViewport(viewport);
    QCPLayoutGrid* root = plot->plotLayout();
    root->setOuterRect(viewport);
    for (int pass = 0; pass < 2; ++pass) {
        root->update(QCPLayoutElement::upPreparation);
        root->update(QCPLayoutElement::upMargins);
        root->update(QCPLayoutElement::upLayout);
    }
}

// A resize only records the new size: the view lays the chart out and draws it once, when it next
// paints, instead of once per resize event while a window is being arranged.
class ChartPlot : public QCustomPlot {
public:
    explicit ChartPlot(QWidget* parent)
        : QCustomPlot(parent)
        // The plot library queues a replot of its empty plot as it is made. The view draws the chart
        // when it paints; that queued drawing (and the window paint it forces) is not wanted.
        , m_dropQueuedReplot(mReplotQueued)
    {
        // The plot library keeps the buffers it has and makes more only when its layers need more.
        mPaintBuffers.clear();
        mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(
            new ImagePaintBuffer(viewport().size(), mBufferDevicePixelRatio)));
    }
    ~ChartPlot() override { clearPlot(this); }

    // The bytes of the picture the next drawing makes anew, at the viewport's size: 0 when the one held
    // has that size already.
    qint64 newPictureBytes() const
    {
        const QSize size = viewport().size();
        if (!mPaintBuffers.isEmpty() && mPaintBuffers.first()->size() == size)
            return 0;
        const double side = std::max(mBufferDevicePixelRatio, 1.0);
        return qint64(std::ceil(size.width() * side)) * qint64(std::ceil(size.height() * side)) * 4;
    }
    // Gives the picture up: a chart not drawn at its window's size keeps none of another size.
    void dropPicture()
    {
        for (const QSharedPointer<QCPAbstractPaintBuffer>& buffer : std::as_const(mPaintBuffers))
            buffer->setSize(QSize());
    }

    // The chart drawn at size as toPixmap draws it, into a QImage instead of a pixmap: the same pixels
    // (a raster pixmap holds such a picture, RGB32 on an opaque background, premultiplied ARGB on any
    // other), but symbol stamps are blended into it on several threads rather than drawn one by one.
    QImage picture(const QSize& size)
    {
        const bool solid = mBackgroundBrush.style() == Qt::SolidPattern;
        const bool opaque = solid && mBackgroundBrush.color().alpha() == 255;
        QImage image(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return image;
        image.fill(solid ? mBackgroundBrush.color() : QColor(Qt::transparent));
        QCPPainter painter;
        if (!painter.begin(&image))
            return QImage();
        const QRect oldViewport = viewport();
        setViewport(QRect(QPoint(0, 0), size));
        painter.setMode(QCPPainter::pmNoCaching);
        if (!solid && mBackgroundBrush.style() != Qt::NoBrush)
            painter.fillRect(mViewport, mBackgroundBrush);
        draw(&painter);
        setViewport(oldViewport);
        painter.end();
        return image;
    }

protected:
    void resizeEvent(QResizeEvent*) override { setViewport(rect()); }
    bool event(QEvent* e) override
    {
        // The constructor's queued call is the first posted to the plot, so the first one to arrive.
        if (m_dropQueuedReplot && e->type() == QEvent::MetaCall) {
            m_dropQueuedReplot = false;
            mReplotQueued = false;
            return true;
        }
        return QCustomPlot::event(e);
    }

private:
    bool m_dropQueuedReplot;
};

} // namespace

ChartView::ChartView(QWidget* parent)
    : QWidget(parent)
    , m_model(std::make_shared<ChartModel>())
    , m_plot(new ChartPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
    m_plot->setMouseTracking(true);
    m_plot->setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_plot);
    m_plot->installEventFilter(this);
    m_scene = std::make_unique<ChartScene>(m_plot);
    // Every layer is drawn into one paint buffer: the plot library gives its top layer a buffer of its
    // own so that it can be redrawn alone, which the view never does, and each buffer is a picture of
    // the whole chart.
    for (int i = 0; i < m_plot->layerCount(); ++i)
        m_plot->layer(i)->setMode(QCPLayer::lmLogical);
}

// The symbols' pictures of the looks no chart draws now are given back as a chart goes: the other charts
// make theirs again should they draw again (a chart's picture is drawn once per size), and the pictures of
// the charts gone are not kept.
ChartView::~ChartView()
{
    SymbolStamps::giveBackPictures();
}

void ChartView::setModel(std::shared_ptr<ChartModel> model)
{
    m_model = model ? std::move(model) : std::make_shared<ChartModel>();
    refresh();
}

void ChartView::layOut()
{
    m_scene->fitSymbolRoom(m_plot->viewport().size());
    layOutAt(m_plot, m_plot->viewport());
    m_laidOutAt = m_plot->viewport();
}

void ChartView::layOutForPicture(const QSize& size)
{
    // A window never shown is laid out at the size its plot has there, and an x axis thinned its labels
    // for that width: a picture drawn in one pass would keep them.
    const QRect window = m_plot->viewport();
    layOutAt(m_plot, QRect(QPoint(0, 0), size));
    m_plot->setViewport(window);
}

void ChartView::ensureLaidOut()
{
    bool stale = !m_built || m_model->revision() != m_builtRevision;
    if (stale) {
        m_scene->build(*m_model);
        m_built = true;
        m_builtRevision = m_model->revision();
    }
    if (m_plot->viewport() != m_plot->rect())
        m_plot->setViewport(m_plot->rect());
    if (stale || m_laidOutAt != m_plot->viewport() || m_insetChanged) {
        m_insetChanged = false;
        m_layOutAgain = false;
        layOut();
        m_drawn = false;
    } else if (m_layOutAgain) {
        m_layOutAgain = false;
        layOut();
    }
}

void ChartView::drawIfNeeded()
{
    ensureLaidOut();
    if (m_drawn)
        return;
    emit aboutToDraw();
    ensureLaidOut(); // a changed inset lays the chart out again
    // The picture is made as the chart is drawn, at the window's size, and only when this process can get
    // it now: Open charges the chart, not a picture at a size the window may never have. Asked again at
    // each painting until it fits.
    auto* plot = static_cast<ChartPlot*>(m_plot);
    // A crowd of series takes a layer of the picture's size while it is drawn (ChartCrowd.h).
    m_refusedPicture = 0;
    const QSize size = m_plot->viewport().size();
    const qint64 scratch = m_scene->scratchBytes(qint64(size.width()) * size.height());
    if (const qint64 picture = plot->newPictureBytes() + scratch; picture > 0) {
        const qint64 budget = basic::memoryBudget(basic::readMemory());
        if (picture > budget) {
            m_refusedPicture = picture;
            m_pictureBudget = budget;
            plot->dropPicture();
            return;
        }
    }
    m_drawn = true;
    const double side = std::max(m_plot->bufferDevicePixelRatio(), 1.0);
    m_pictureBytes = qint64(std::ceil(size.width() * side)) * qint64(std::ceil(size.height() * side)) * 4;
    m_drawingScratch = scratch;
    m_plot->replot(QCustomPlot::rpQueuedRefresh);
}

QString ChartView::pictureRefusal() const
{
    if (m_refusedPicture == 0)
        return QString();
    constexpr double mb = 1024.0 * 1024.0;
    return QStringLiteral("Not enough memory to draw this chart at this size: its picture needs %1 MB, more "
                          "than the %2 MB this process can get now.")
        .arg(QString::number(std::ceil(double(m_refusedPicture) / mb * 10) / 10, 'f', 1),
            QString::number(std::floor(double(std::max<qint64>(m_pictureBudget, 0)) / mb * 10) / 10, 'f', 1));
}

void ChartView::paintPictureRefusal()
{
    QPainter painter(m_plot);
    painter.fillRect(m_plot->rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(
        m_plot->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, pictureRefusal());
}

void ChartView::setPlotInset(int left, int right)
{
    if (m_scene->plotInset() == QMargins(left, 0, right, 0))
        return;
    m_scene->setPlotInset(QMargins(left, 0, right, 0));
    m_insetChanged = true;
    m_plot->update();
}

QMargins ChartView::plotMargins()
{
    ensureLaidOut();
    const QRect plot = m_scene->plotAreaRect().toRect();
    const QMargins inset = m_scene->plotInset();
    return QMargins(plot.left() - inset.left(), 0, m_plot->width() - plot.right() - 1 - inset.right(), 0);
}

QWidget* ChartView::plotWidget() const
{
    return m_plot;
}

void ChartView::refresh()
{
    m_built = false;
    m_plot->update();
}

void ChartView::redraw()
{
    m_layOutAgain = true;
    m_plot->update();
}

bool ChartView::buildNow(const std::function<bool()>& keepGoing)
{
    if (m_built && m_model->revision() == m_builtRevision)
        return true;
    m_built = false;
    if (!m_scene->build(*m_model, keepGoing))
        return false;
    m_built = true;
    m_builtRevision = m_model->revision();
    m_laidOutAt = QRect(); // laid out and drawn at the next paint
    return true;
}

bool ChartView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_plot)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        drawIfNeeded();
        // Without its picture the chart says why in its place, and the window stays as usable as before.
        if (m_refusedPicture > 0) {
            paintPictureRefusal();
            return true;
        }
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

std::optional<QRectF> ChartView::labelRect(const QString& name)
{
    ensureLaidOut();
    for (int k = 1; k <= m_model->labelCount(); ++k) {
        if (m_model->label(k).name != name)
            continue;
        const std::optional<QRectF> r = m_scene->labelRect(m_model->label(k));
        if (!r)
            return std::nullopt;
        return r->translated(QPointF(m_plot->mapTo(this, QPoint(0, 0))));
    }
    return std::nullopt;
}

QRectF ChartView::headerRect()
{
    ensureLaidOut();
    return m_scene->headerRect().translated(QPointF(m_plot->mapTo(this, QPoint(0, 0))));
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
    m_scene->fitSymbolRoom(s);
    layOutForPicture(s);
    const QImage image = static_cast<ChartPlot*>(m_plot)->picture(s);
    // The picture was laid out at its own size: lay the chart out again for the window (hit tests read
    // that layout) without drawing it again; what the window shows has not changed.
    layOut();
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
    layOutForPicture(s);
    m_plot->toPainter(&painter, s.width(), s.height());
    // A printer reports a failed job only when the painter ends.
    const bool finished = painter.end();
    layOut();
    return finished;
}

void ChartView::printOn(QCPPainter& painter, const QRectF& page)
{
    ensureLaidOut();
    const QSize s = pictureSize(QSize());
    const double scale = std::min(page.width() / s.width(), page.height() / s.height());
    painter.save();
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    layOutForPicture(s);
    m_plot->toPainter(&painter, s.width(), s.height());
    painter.restore();
    layOut();
}

void ChartView::copyToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(toImage());
}

} // namespace chart
