// The chart widget: draws a ChartModel, finds data points under the mouse, exports and prints.
#pragma once

#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartScene.h"

#include <QImage>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <memory>

class QCustomPlot;
class QCPPainter;
class QPainter;
class QPrinter;

namespace chart {

// Shows its model. The view lays the chart out and draws it when it next paints and its model's
// revision or its size has moved since, once however many changes and resizes came before; refresh()
// makes it rebuild from the model at that paint. Hit tests and pixel queries lay it out on demand
// without drawing. The tooltip text is the widget's own (setToolTip).
class ChartView : public QWidget {
    Q_OBJECT

public:
    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    // How a long drawing went (see setLongDrawingRunner).
    enum class LongDrawing {
        Drawn, // drawn whole
        Cancelled, // the user cancelled it
        Later, // not now (another command runs, a dialog is up, a close is asked): tried again shortly
    };
    // Draws a chart's picture, asking ask (false once a question said no) as it goes; true once drawn whole.
    using Drawing = std::function<bool(const std::function<bool()>& ask)>;
    using LongDrawingRunner = std::function<LongDrawing(QWidget& view, const Drawing& draw)>;
    // Set by the main window. A painting draws at once no more than PaintedAtOnce questions' worth of its
    // chart (chart::drawingQuestionWork); a longer one is left, the chart saying "Drawing ..." in its place,
    // and drawn from the event loop through the runner, which asks whether to go on as a command's work
    // does, so that a close or a Cancel is heard while it draws. Unset (tests of the chart alone,
    // benchmarks): every painting draws its whole chart.
    static void setLongDrawingRunner(LongDrawingRunner runner);
    static constexpr qint64 PaintedAtOnce = 4;
    // A long drawing is left for the event loop or under way (the chart shows "Drawing ..."), or was
    // cancelled (it shows that until its size or its chart changes).
    bool drawingWaits() const { return m_drawLater; }
    bool drawingCancelled() const { return m_drawCancelled; }

    ChartModel& model() { return *m_model; }
    const ChartModel& model() const { return *m_model; }
    std::shared_ptr<ChartModel> sharedModel() const { return m_model; }
    void setModel(std::shared_ptr<ChartModel> model); // null gives a new empty model

    // Rebuilds from the model at the next paint.
    void refresh();
    // Lays the chart out again at the next paint, rebuilt only where the model changed since it was last
    // built; its picture is drawn again only where the model or the size moved since it was drawn (the
    // same chart at the same size is the same picture).
    void redraw();
    // Builds the chart from the model now rather than at the next paint, asking keepGoing (when set)
    // between pieces of the work; false once it says no, the chart then left to be built at the next
    // paint. Building a window's chart before the window shows, a long chart is built while its
    // progress can still be cancelled.
    bool buildNow(const std::function<bool()>& keepGoing);

    // Extra room left and right of the plot area, so that charts stacked in one window line their plot
    // areas up; plotMargins() is the room the chart takes by itself, without the extra.
    void setPlotInset(int left, int right);
    QMargins plotMargins();

    // The inner widget that receives the mouse and the keys (tests send their events here).
    QWidget* plotWidget() const;

    // The data point of the group nearest to a pixel of this widget (see HitResult).
    HitResult pointAt(const QPoint& pixel, int group = 1, int mode = Lookup::XY);
    // Where a data point is drawn: its symbol, the top of its bar, its radar vertex, the middle of
    // its pie slice's rim; nothing for a hole or a point that does not exist.
    std::optional<QPointF> pixelOf(int group, int series, int point);
    // The pixel of data coordinates, the y taken on axis 2 (y) or 3 (y2).
    QPointF pixelOfValue(double x, double y, int valueAxis = 2);
    QRectF plotAreaRect();
    // Where the chart label of that name is drawn (nothing when it is not drawn), and the header's box.
    std::optional<QRectF> labelRect(const QString& name);
    QRectF headerRect();

    // A marker of the model (the pie-slice marker is "X"), redrawn at once.
    void setMarker(const QString& key, bool shown, int series, int point = 1, int group = 1);
    // Hides the marker, keeping its place; nothing happens when there is no such marker or it is hidden.
    void hideMarker(const QString& key);

    // Why the chart is not drawn, in the words its window shows in its place (its pictures, exported and
    // printed, show them too): an axis would run over a range no chart's axis can span (values near
    // 1E+300), or the picture it is drawn into, at the window's size, takes more memory than this process
    // can get now. Empty while it is drawn.
    QString pictureRefusal() const;
    // What the chart's last drawing took in memory, as it was charged when it painted: its picture, four
    // bytes a pixel, held while it is shown, and what drawing it took beyond that only while it drew (a
    // crowd of series' layer). 0 while it is not drawn.
    qint64 pictureBytes() const { return m_refusedPicture == 0 && m_drawn ? m_pictureBytes : 0; }
    qint64 drawingScratchBytes() const { return m_refusedPicture == 0 && m_drawn ? m_drawingScratch : 0; }

    // The chart as a picture: at the widget's size, or at size when given.
    QImage toImage(const QSize& size = QSize());
    bool saveJpeg(const QString& path, int quality = 90);
    // Prints on one page, as large as the page allows with the widget's proportions; false when the printer
    // could not be begun or the job could not be finished. Within a command the drawing asks the
    // command's questions as it goes; a Cancel gives the job up, sending no page, and throws
    // basic::WorkCancelled.
    bool print(QPrinter* printer);
    // The chart scaled into page on a chart painter already begun on a printer (several charts, one a
    // page), drawn as print draws it, asking the command's questions; false when a Cancel stopped it
    // (the page holds part of the chart).
    bool printOn(QCPPainter& painter, const QRectF& page);
    void copyToClipboard();

signals:
    // Positions are pixels of this widget.
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pixel);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pixel);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    // Laid out and about to be drawn: the last moment to change the plot inset for this drawing.
    void aboutToDraw();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureLaidOut(); // built from the current model revision and laid out at the current size
    // The same while a drawing or an export is under way, the build counted on the drawing's pace in force
    // (ChartDrawingPace.h); false once that pace stopped it (the chart left to be built again).
    bool layOutNow();
    void layOut(); // lays the plot out at its viewport, without drawing
    // Lays the plot out for a picture of that size, which is then drawn at it (and layOut() run after):
    // drawing lays out in one pass, whose ticks are those of the size laid out before.
    void layOutForPicture(const QSize& size);
    void drawIfNeeded();
    // Builds what changed and draws the picture at the window's size, at the pace given
    // (ChartDrawingPace.h); false once the pace stopped it before it was done (the picture is not kept). A
    // picture the process cannot get, or an axis no chart can span, is refused (pictureRefusal) and counts
    // as drawn.
    bool drawPicture(qint64 budget, const std::function<bool()>& ask);
    // The long drawing left for the event loop, through the runner.
    void drawLong();
    void drawLongLater(int delayMs);
    void paintPictureRefusal();
    // The refusal's words in rect, on white.
    void paintRefusal(QPainter& painter, const QRect& rect) const;
    void paintNote(const QString& text);
    QSize pictureSize(const QSize& wanted) const;

    std::shared_ptr<ChartModel> m_model;
    QCustomPlot* m_plot;
    std::unique_ptr<ChartScene> m_scene;
    quint64 m_builtRevision = 0;
    bool m_built = false;
    bool m_drawn = false;
    bool m_insetChanged = false;
    bool m_layOutAgain = false; // redraw() asked
    bool m_drawLater = false; // a long drawing waits for the event loop, or runs
    bool m_drawLaterAsked = false; // drawLong is queued
    bool m_drawing = false; // the long drawing runs: what its questions let through draws nothing here
    bool m_drawCancelled = false;
    quint64 m_cancelledRevision = 0; // the chart and the size it was cancelled at
    QSize m_cancelledSize;
    bool m_exporting = false; // toImage draws, asking whether to go on: the window's plot stays as it is
    QRect m_laidOutAt;
    // The picture the last painting could not get (0: none refused), and what this process could get then.
    qint64 m_refusedPicture = 0;
    qint64 m_pictureBudget = 0;
    qint64 m_pictureBytes = 0;
    qint64 m_drawingScratch = 0;
};

} // namespace chart
