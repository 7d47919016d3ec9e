// Axis numbers: ticks at whole multiples of a decimal step, each the double nearest to its decimal, written
// by the program's number rule where it tells them apart and with every digit of their decimal where not.
#pragma once

#include <QString>
#include <QVector>
#include <qcustomplot.h>

#include <cstddef>
#include <vector>

namespace chart {

struct NumberTick {
    double value = 0;
    QString text;
};

struct NumberTicks {
    std::vector<NumberTick> ticks; // rising
    double step = 0; // the double nearest to the decimal step between them
};

// The ticks at whole multiples of step from the last at or below lower to the first at or above upper
// (so one beyond each end of the range). step is read as its decimal of 15 significant digits (0.1 * 3
// is 0.3) and widened, where the doubles of the range are too coarse for it, to the least step of 1, 2
// or 5 times a power of ten whose ticks are distinct doubles. Each tick is the double nearest to its
// decimal; its text is numberText of it where that has at most 15 significant digits, and otherwise
// the whole decimal, in numberText's notation. Empty when step or the range is no finite number, or
// there would be more than `most` ticks.
NumberTicks numberTicks(double step, double lower, double upper, std::size_t most = 10000);

// The same for a step given as a whole multiple of a typed spacing: multiple times the spacing's decimal,
// widened by whole multiples where the doubles of the range need it.
NumberTicks spacedNumberTicks(
    double spacing, long long multiple, double lower, double upper, std::size_t most = 10000);

// The ticks and texts of a numeric axis (numberTicks). With a fixed spacing, ticks stand at multiples
// of it, fewer where the range would crowd them (as the library's fixed ticker does).
class NumberTicker : public QCPAxisTicker {
public:
    // Numbered ticks at multiples of spacing; 0 leaves the step to the ticker.
    void setFixedStep(double spacing) { m_fixedStep = spacing; }
    // Tick marks every spacing units between the numbered ticks; 0 leaves them to the ticker.
    void setTickSpacing(double spacing) { m_tickSpacing = spacing; }

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
        QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

protected:
    int getSubTickCount(double tickStep) override;

private:
    double m_fixedStep = 0;
    double m_tickSpacing = 0;
};

} // namespace chart
