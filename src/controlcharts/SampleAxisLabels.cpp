// Sample labels of the control charts.
#include "controlcharts/SampleAxisLabels.h"

#include <algorithm>
#include <utility>

namespace controlcharts {

// Supplies the samples' worksheet rows and their axis labels, both in sample order and both empty
// when the count is not positive.
std::vector<int> sampleLabelRows(int blockRow, int blockRowStep, int count)
{
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // Only the sign of the step counts: from row 10 upwards, three samples give 10, 9, 8.
    const int step = blockRowStep < 0 ? -1 : 1;
    for (int i = 0; i < count; ++i)
        rows.push_back(blockRow + i * step);
    return rows;
}

chart::ValueLabels SampleAxisLabels(int count, const QStringList* texts)
{
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    // By order: the sample numbers as QString::number writes them, kept as a count.
    if (!texts)
        return chart::ValueLabels::numbered(1, n);
    chart::ValueLabels labels;
    std::size_t chars = 0;
    // Sums just the texts that will be used, so the reservation ignores surplus ones.
    for (qsizetype i = 0; i < texts->size() && static_cast<std::size_t>(i) < n; ++i)
        chars += static_cast<std::size_t>(texts->at(i).size());
    labels.reserve(n, chars);
    for (int i = 1; i <= count; ++i)
        labels.append(static_cast<double>(i), i <= texts->size() ? QStringView(texts->at(i - 1)) : QStringView());
    return labels;
}

} // namespace controlcharts
