// A chart that holds a header and a point, so that a refused load can be seen to leave a model as it was.
#pragma once

#include "platform/chart/ChartModel.h"

inline chart::ChartModel chartHoldingSomething()
{
    chart::ChartModel m;
    m.header().text = QStringLiteral("before");
    m.group(1).setNumSeries(2);
    m.group(1).setY(2, 3, 7.5);
    return m;
}
