// What the parts of a project take in memory once read and shown, weighed before they are read.
#include "project/PartWeights.h"

#include "platform/basic/ChunkedForms.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"

namespace project {

qint64 xmlPartWeight(qint64 bytes)
{
    return 9 * bytes;
}

qint64 packedPartWeight(const QByteArray& part, qint64 most)
{
    if (!grid::SheetModel::isPacked(part.constData(), part.size()))
        return 0;
    grid::SheetModel scratch;
    basic::UnpackAllowance allowance { most };
    if (scratch.load(part, nullptr, &allowance))
        return allowance.used;
    return allowance.exceeded ? most + 1 : 0;
}

qint64 drawnWeight(qint64 points)
{
    return 24 * points;
}

qint64 seriesPoints(const chart::ChartModel& m)
{
    qint64 points = 0;
    for (int g = 1; g <= chart::ChartModel::GroupCount; ++g)
        for (int s = 1; s <= m.group(g).numSeries(); ++s)
            points += m.group(g).numPoints(s);
    return points;
}

qint64 chartPartWeight(const QByteArray& part, qint64 most)
{
    basic::UnpackAllowance allowance { most };
    qint64 points = 0;
    if (!chart::ChartModel::weigh(part, allowance, nullptr, {}, &points))
        return allowance.exceeded ? most + 1 : 0;
    const qint64 weight = allowance.used + drawnWeight(points);
    return weight > most ? most + 1 : weight;
}

qint64 gridEntryWeight(const QByteArray& data, qint64 most)
{
    return grid::SheetModel::isPacked(data.constData(), data.size()) ? packedPartWeight(data, most)
                                                                     : xmlPartWeight(data.size());
}

} // namespace project
