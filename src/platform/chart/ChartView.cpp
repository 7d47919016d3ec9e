// The chart widget: draws a ChartModel, finds data points under the mouse, exports and prints.
#include "platform/chart/ChartView.h"

#include "platform/basic/MemoryBudget.h"
#include "platform/basic/TouchedMemory.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartPlottables.h"
#include "platform/chart/ChartRange.h"
#include "platform/chart/ChartSymbolStamps.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>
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
    ~ImagePaintBuffer() override { delete m_painter; }
    QCPPainter* startPainting() override
    {
        // A drawing that threw (memory running out) left its painter on the picture, which no other
        // painter could then begin on.
        delete m_painter;
        m_painter = new QCPPainter(&m_image);
        return m_painter;
    }
    void donePainting() override { m_painter = nullptr; } // the layer deleted it
    void draw(QCPPainter* painter) const override
    {
        if (painter && painter->isActive())
            painter->drawImage(0, 0, m_image);
    }
    void clear(const QColor& color) override { m_image.fill(color); }

protected:
    void reallocateBuffer() override
    {
        delete m_painter;
        m_painter = nullptr;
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
    QCPPainter* m_painter = nullptr; // the painter a layer draws with, until it is done
};

ChartView::LongDrawingRunner& longDrawingRunner()
{
    static ChartView::LongDrawingRunner runner;
    return runner;
}

// A question of the command running, as the drawing's pace asks it: false once the command is cancelled.
bool commandGoesOn()
{
    try {
        basic::askWhetherToGoOn();
        return true;
    } catch (const basic::WorkCancelled&) {
        return false;
    }
}

const QString DrawingNote = QStringLiteral("Drawing ...");
const QString CancelledNote
    = QStringLiteral("Drawing cancelled: the chart is drawn again when its window changes size.");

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

    // A drawing that throws (memory running out) leaves the plot to draw again.
    void replotOnce()
    {
        try {
            replot(rpQueuedRefresh);
        } catch (...) {
            mReplotting = false;
            throw;
        }
    }
    // While the chart is drawn over questions that let the events through, a resize waits: the view
    // lays the chart out at its new size once the drawing ended.
    void holdViewport(bool hold) { m_holdViewport = hold; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (!m_holdViewport)
            setViewport(rect());
    }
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
    bool m_holdViewport = false;
};

// Words the chart shows in its place, on white.
void paintWords(QPainter& painter, const QRect& rect, const QString& words)
{
    painter.fillRect(rect, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(rect.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, words);
}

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
    // and the symbols' room was held for that size: a picture drawn in one pass would keep them.
    const QRect window = m_plot->viewport();
    m_scene->fitSymbolRoom(size);
    layOutAt(m_plot, QRect(QPoint(0, 0), size));
    m_plot->setViewport(window);
}

void ChartView::setLongDrawingRunner(LongDrawingRunner runner)
{
    longDrawingRunner() = std::move(runner);
}

void ChartView::ensureLaidOut()
{
    // The plot is being drawn: it is laid out again once that drawing ended.
    if (m_drawing || m_exporting)
        return;
    // Built whole: a drawing under way on this thread (another chart's, whose painting asks this one's
    // layout) neither counts this build nor stops it.
    const DrawingPace whole(0);
    layOutNow();
}

bool ChartView::layOutNow()
{
    const bool stale = !m_built || m_model->revision() != m_builtRevision;
    if (stale) {
        m_built = false;
        if (!m_scene->build(*m_model)) {
            // The drawing's pace stopped it: built again before the chart is drawn.
            m_drawn = false;
            m_drawCancelled = false;
            return false;
        }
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
        m_drawCancelled = false;
    } else if (m_layOutAgain) {
        m_layOutAgain = false;
        layOut();
    }
    return true;
}

void ChartView::drawIfNeeded()
{
    // The long drawing builds and lays out what changed meanwhile.
    if (m_drawLater)
        return;
    // Cancelled (in its build too): so it stays until its window changes size or its chart changes.
    if (m_drawCancelled && m_model->revision() == m_cancelledRevision && m_plot->size() == m_cancelledSize
        && !m_insetChanged)
        return;
    m_drawCancelled = false;
    const bool paced = bool(longDrawingRunner());
    if (drawPicture(paced ? PaintedAtOnce * drawingQuestionWork() : 0, {}))
        return;
    // Too long to build or draw inside a painting, where nothing else is heard: drawn from the event loop.
    m_drawLater = true;
    drawLongLater(0);
}

bool ChartView::drawPicture(qint64 budget, const std::function<bool()>& ask)
{
    auto* plot = static_cast<ChartPlot*>(m_plot);
    // A chart changed since it was built is built again at the drawing's pace, its work counted with the
    // drawing's. While it asks, what its questions let through paints the note here and lays nothing out,
    // and a resize waits: the view lays the chart out at its new size once the drawing ended.
    const DrawingPace pace(budget, ask);
    const QScopedValueRollback<bool> drawing(m_drawing, bool(ask));
    plot->holdViewport(bool(ask));
    const auto release = qScopeGuard([plot] { plot->holdViewport(false); });
    if (!layOutNow())
        return false;
    if (m_drawn)
        return true;
    // A chart whose range cannot be drawn says why instead, and keeps no picture.
    if (m_scene->undrawnAxis()) {
        m_refusedPicture = 0;
        plot->dropPicture();
        return true;
    }
    emit aboutToDraw();
    layOutNow(); // a changed inset lays the chart out again
    // The picture is made as the chart is drawn, at the window's size, and only when this process can get
    // it now: Open charges the chart, not a picture at a size the window may never have. Asked again at
    // each painting until it fits.
    // A crowd of series takes a layer of the picture's size while it is drawn (ChartCrowd.h), in the
    // picture's own pixels (a screen of another pixel ratio's).
    m_refusedPicture = 0;
    const QSize size = m_plot->viewport().size();
    const double side = std::max(m_plot->bufferDevicePixelRatio(), 1.0);
    const qint64 pixels = qint64(std::ceil(size.width() * side)) * qint64(std::ceil(size.height() * side));
    const qint64 scratch = m_scene->scratchBytes(pixels);
    if (const qint64 picture = plot->newPictureBytes() + scratch; picture > 0) {
        const qint64 budgetBytes = basic::memoryBudget(basic::readMemory());
        if (picture > budgetBytes) {
            m_refusedPicture = picture;
            m_pictureBudget = budgetBytes;
            plot->dropPicture();
            return true;
        }
    }
    m_pictureBytes = pixels * 4;
    m_drawingScratch = scratch;
    plot->replotOnce();
    // A picture the pace stopped, or one a failure left half drawn, is not kept.
    m_drawn = !pace.stopped();
    return m_drawn;
}

void ChartView::drawLongLater(int delayMs)
{
    if (m_drawLaterAsked)
        return;
    m_drawLaterAsked = true;
    QTimer::singleShot(delayMs, this, &ChartView::drawLong);
}

void ChartView::drawLong()
{
    m_drawLaterAsked = false;
    if (!m_drawLater)
        return;
    // A window hidden meanwhile draws when it next paints.
    if (!m_plot->isVisible() || !longDrawingRunner()) {
        m_drawLater = false;
        return;
    }
    const LongDrawing outcome = longDrawingRunner()(
        *this, [this](const std::function<bool()>& ask) { return drawPicture(0, ask); });
    if (outcome == LongDrawing::Later) {
        drawLongLater(50);
        return;
    }
    m_drawLater = false;
    m_drawCancelled = outcome == LongDrawing::Cancelled;
    if (m_drawCancelled) {
        m_drawn = false;
        m_cancelledRevision = m_model->revision();
        m_cancelledSize = m_plot->size();
    }
    m_plot->update();
}

QString ChartView::pictureRefusal() const
{
    if (const std::optional<ChartScene::UndrawnAxis>& undrawn = m_scene->undrawnAxis())
        return undrawnAxisSentence(undrawn->axis, undrawn->lo, undrawn->hi);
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
    paintNote(pictureRefusal());
}

void ChartView::paintRefusal(QPainter& painter, const QRect& rect) const
{
    paintWords(painter, rect, pictureRefusal());
}

void ChartView::paintNote(const QString& text)
{
    QPainter painter(m_plot);
    paintWords(painter, m_plot->rect(), text);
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
    if (m_drawing)
        return false;
    if (m_built && m_model->revision() == m_builtRevision)
        return true;
    m_built = false;
    const DrawingPace whole(0); // keepGoing alone stops it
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
        // Painted again while its long drawing lets the events through: what it draws is not ready.
        if (m_drawing) {
            paintNote(DrawingNote);
            return true;
        }
        // Its picture for an export asks whether to go on: the window shows the picture it has.
        if (m_exporting) {
            if (m_drawn)
                break;
            paintNote(DrawingNote);
            m_plot->update(); // painted again once the export is done
            return true;
        }
        drawIfNeeded();
        if (m_drawLater || m_drawCancelled) {
            paintNote(m_drawCancelled ? CancelledNote : DrawingNote);
            return true;
        }
        // Without its picture the chart says why in its place, and the window stays as usable as before.
        if (m_refusedPicture > 0 || m_scene->undrawnAxis()) {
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
    const TextLabels& labels = std::as_const(*m_model).labels();
    for (size_t k = 0; k < labels.size(); ++k) {
        if (labels.name(k) != name)
            continue;
        const std::optional<QRectF> r = m_scene->labelRect(labels[k]);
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
    // Within a command (a copy, a JPEG saved) the drawing asks whether to go on as the command's work does,
    // and so does the build of a chart changed since it was drawn. Meanwhile the window shows the picture
    // it has.
    const DrawingPace pace(0, commandGoesOn);
    const QScopedValueRollback<bool> exporting(m_exporting, true);
    if (!layOutNow())
        throw basic::WorkCancelled {};
    const QSize s = pictureSize(size);
    if (m_scene->undrawnAxis()) {
        QImage image(s, QImage::Format_RGB32);
        if (!image.isNull()) {
            QPainter painter(&image);
            paintRefusal(painter, image.rect());
        }
        return image;
    }
    layOutForPicture(s);
    const QImage image = static_cast<ChartPlot*>(m_plot)->picture(s);
    // The picture was laid out at its own size: lay the chart out again for the window (hit tests read
    // that layout) without drawing it again; what the window shows has not changed.
    layOut();
    if (pace.stopped())
        throw basic::WorkCancelled {};
    return image;
}

bool ChartView::saveJpeg(const QString& path, int quality)
{
    return toImage().save(path, "JPG", quality);
}

bool ChartView::print(QPrinter* printer)
{
    QCPPainter painter;
    if (!printer || !painter.begin(printer))
        return false;
    if (!printOn(painter, QRectF(QPointF(0, 0), printer->pageRect(QPrinter::DevicePixel).size()))) {
        // Cancelled: the job is given up rather than ended, so that no part of the chart goes out as
        // printed (a PDF's writer cannot give up: its file is dropped by the caller as the command ends).
        printer->abort();
        painter.end();
        throw basic::WorkCancelled {};
    }
    // A printer reports a failed job only when the painter ends.
    return painter.end();
}

bool ChartView::printOn(QCPPainter& painter, const QRectF& page)
{
    ensureLaidOut();
    const QSize s = pictureSize(QSize());
    const double scale = std::min(page.width() / s.width(), page.height() / s.height());
    painter.save();
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    if (m_scene->undrawnAxis()) {
        paintRefusal(painter, QRect(QPoint(0, 0), s));
        painter.restore();
        return true;
    }
    layOutForPicture(s);
    // Within a command (Print, Print Preview) the drawing asks whether to go on as the command's work does.
    const DrawingPace pace(0, commandGoesOn);
    {
        const QScopedValueRollback<bool> exporting(m_exporting, true);
        m_plot->toPainter(&painter, s.width(), s.height());
    }
    painter.restore();
    layOut();
    return !pace.stopped();
}

void ChartView::copyToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(toImage());
}

} // namespace chart
