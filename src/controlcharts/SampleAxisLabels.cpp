// Sample labels of the control charts.
#include "controlcharts/SampleAxisLabels.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace controlcharts {

std::vector<int> sampleLabelRows(int blockRow, int blockRowStep, int count)
{
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
    const int step = blockRowStep < 0 ? -1 : 1;
    for (int i = 0; i < count; ++i)
        rows.push_back(blockRow + i * step);
    return rows;
}

std::vector<AxisValueLabel> SampleAxisLabels(int count, const QStringList* texts)
{
    std::vector<AxisValueLabel> labels;
    labels.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        QString text;
        if (!texts) {
            // The sample number as QString::number writes it, without its general number formatting.
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
            text = QString::fromLatin1(digits, static_cast<qsizetype>(end - digits));
        } else if (i <= texts->size()) {
            text = texts->at(i - 1);
        }
        labels.push_back({ static_cast<double>(i), std::move(text) });
    }
    return labels;
}

QStringList labelColumnChoices(int dataColCount, int blockCol, int blockCol2)
{
    const int low = std::min(blockCol, blockCol2);
    const int high = std::max(blockCol, blockCol2);
    QStringList list;
    for (int i = 1; i <= dataColCount; ++i)
        if (i < low || i > high)
            list << QString::number(i);
    return list;
}

} // namespace controlcharts
