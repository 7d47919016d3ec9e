// How many texts a chart writes when it is drawn: a picture that only counts the texts written into it.
#pragma once

#include "platform/chart/ChartView.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>
#include <qcustomplot.h>

#include <functional>

namespace testing_support {

class TextCounter : public QPaintDevice {
public:
    explicit TextCounter(QSize size)
        : m_size(size)
    {
    }
    int texts() const { return m_engine.texts; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmNumColors:
            return 0;
        default: // the dots per inch, and sizes in millimetres at that
            return 96;
        }
    }

private:
    struct Engine : QPaintEngine {
        int texts = 0;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawTextItem(const QPointF&, const QTextItem&) override { ++texts; }
        Type type() const override { return User; }
    };
    QSize m_size;
    mutable Engine m_engine;
};

// The texts the chart fill makes writes, drawn at 800 x 500.
inline int textsWritten(const std::function<void(chart::ChartModel&)>& fill)
{
    chart::ChartView view;
    view.resize(800, 500);
    fill(view.model());
    view.toImage(QSize(800, 500)); // laid out at that size
    TextCounter counter(QSize(800, 500));
    QCPPainter painter(&counter);
    qobject_cast<QCustomPlot*>(view.plotWidget())->toPainter(&painter, 800, 500);
    return counter.texts();
}

} // namespace testing_support
