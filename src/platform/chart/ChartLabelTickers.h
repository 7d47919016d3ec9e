// Text tickers of the chart's axes: labels at given values, read in place or sorted asking as they are
// taken, the x axis's thinning of labels that would overlap, and the y axes' labels at most as many as fit.
#pragma once

#include "platform/chart/ChartBuildBatches.h"
#include "platform/chart/ChartValueLabels.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <cmath>
#include <cstddef>
#include <functional>
#include <qcustomplot.h>
#include <utility>
#include <vector>

namespace chart {

// Text annotation from (value, text) labels: the ticks and labels QCPAxisTickerText gives when each
// label is added with addTick (equal values keep the first value and the last text), kept in two
// sorted arrays instead of a map node per label. Labels with a non-finite value go through the map.
// An axis's label store whose values rise strictly is read where it is, and a text is made only for a
// tick that is shown.
class LabelTicker : public QCPAxisTickerText {
public:
    // count labels; valueAt(i) and textAt(i) for i in [0, count), in the order they were added. A long
    // list is taken asking questions as it goes: once one says no, false, the ticker holding part of it.
    template <class ValueAt, class TextAt>
    bool setLabels(size_t count, ValueAt valueAt, TextAt textAt, BatchQuestions& questions)
    {
        m_keys.clear();
        m_texts.clear();
        m_store = ValueLabels();
        m_inStore = false;
        m_inMap = false;
        m_alsoMeasured = QStringList();
        m_alsoMeasuredFrom = 0;
        bool finite = true, sorted = true;
        double previous = 0;
        for (size_t i = 0; i < count && finite; ++i) {
            const double v = valueAt(i);
            finite = std::isfinite(v);
            sorted = sorted && (i == 0 || !(v < previous));
            previous = v;
            if (!questions.done())
                return false;
        }
        if (!finite) {
            m_inMap = true;
            for (size_t i = 0; i < count; ++i) {
                addTick(valueAt(i), textAt(i));
                if (!questions.done())
                    return false;
            }
            return true;
        }
        std::vector<size_t> order;
        std::vector<double> values;
        if (!sorted) {
            values.reserve(count);
            order.resize(count);
            for (size_t i = 0; i < count; ++i) {
                values.push_back(valueAt(i));
                order[i] = i;
                if (!questions.done())
                    return false;
            }
            if (!sortAsking(
                    order, [&values](size_t a, size_t b) { return values[a] < values[b]; }, questions))
                return false;
        }
        m_keys.reserve(count);
        m_texts.reserve(count);
        for (size_t k = 0; k < count; ++k) {
            const size_t i = sorted ? k : order[k];
            const double v = sorted ? valueAt(i) : values[i];
            if (!m_keys.empty() && !(m_keys.back() < v))
                m_texts.back() = textAt(i);
            else {
                m_keys.push_back(v);
                m_texts.push_back(textAt(i));
            }
            if (!questions.done())
                return false;
        }
        return true;
    }
    template <class ValueAt, class TextAt> void setLabels(size_t count, ValueAt valueAt, TextAt textAt)
    {
        const std::function<bool()> always;
        BatchQuestions none(always);
        setLabels(count, valueAt, textAt, none);
    }
    // Texts of labels left out as they can never show, beyond every label set (texts[from] and on), whose
    // values rise above all of those: measured with them for the room a label takes, as when they were set.
    void measureAlso(QStringList texts, size_t from)
    {
        m_alsoMeasured = std::move(texts);
        m_alsoMeasuredFrom = from;
    }
    // An axis's labels: shared as they are when their values rise strictly, else as above.
    bool setLabels(const ValueLabels& labels, BatchQuestions& questions);
    void setLabels(const ValueLabels& labels)
    {
        const std::function<bool()> always;
        BatchQuestions none(always);
        setLabels(labels, none);
    }

protected:
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
    // The widest label in pixels, measuring only the longest texts (by characters; at most 200 of them,
    // in the order of their values): a text a character shorter is never wider than one of those by
    // more than a narrow glyph.
    double widestLongText(const QFontMetricsF& metrics) const;
    // The text of the label at tick as it is stored, without making a string (a numbered label's digits
    // are written into room); empty where no label stands there.
    QStringView storedText(double tick, char16_t (&room)[24]) const;

private:
    size_t keyCount() const { return m_inStore ? m_store.size() : m_keys.size(); }
    double key(size_t i) const { return m_inStore ? m_store.value(i) : m_keys[i]; }
    size_t firstKeyNotBelow(double v) const; // as std::lower_bound
    size_t firstKeyAbove(double v) const; // as std::upper_bound

    std::vector<double> m_keys; // ascending, distinct
    std::vector<QString> m_texts;
    ValueLabels m_store; // read in place when m_inStore
    bool m_inStore = false;
    bool m_inMap = false;
    QStringList m_alsoMeasured;
    size_t m_alsoMeasuredFrom = 0;
};

// Text annotation of the x axis that, where its labels would overlap, shows every k-th one (k of 1, 2,
// 5, 10, 20, 50 ...; whole values at multiples of k), as measured on the axis's last laid-out length.
class ThinnedTextTicker : public LabelTicker {
public:
    ThinnedTextTicker(QCPAxis* axis, QFont font, double degrees)
        : m_axis(axis)
        , m_font(std::move(font))
        , m_degrees(degrees)
    {
    }

protected:
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

private:
    QCPAxis* m_axis;
    QFont m_font;
    double m_degrees;
    double m_widest = -1; // the widest label in pixels, once measured
};

// Text annotation of a y axis: every label while their heights, one over another, fit the axis's length
// (the chart moves labels closer than their height apart, ChartScene). More than fit: the labels of the
// control limits (texts that begin with UCL, CL or LCL) are kept first, then the others as there is room,
// each from the top and only where it stands at least a label's height from every label kept: a label
// that cannot be read is not drawn. An empty label writes nothing and takes no room.
class FittingTextTicker : public LabelTicker {
public:
    FittingTextTicker(QCPAxis* axis, const QFont& font)
        : m_axis(axis)
        , m_height(QFontMetricsF(font).height() + 1)
    {
    }

protected:
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

private:
    QCPAxis* m_axis;
    double m_height;
};

} // namespace chart
