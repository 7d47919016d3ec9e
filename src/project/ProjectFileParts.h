// The windows' entries and parts as a project file keeps them, shared by its writer and its reader.
#pragma once

#include "platform/grid/SheetModel.h"
#include "project/ProjectFile.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace chart {
class ChartModel;
}

namespace project::files {

// Eight characters of stem and a four-character extension close every entry name.
constexpr int NameTailLength = 12;

inline void setError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

// The parts of a window of several parts, in the order they are added.
struct PartSpec {
    QByteArray SavedWindow::*field;
    bool isChart;
    bool upperName; // the upper chart's part name carries a "1" before the stem
    const chart::ChartModel* SavedWindow::*model = nullptr; // a chart's model, written when field is empty
};

inline std::vector<PartSpec> partsOf(const QString& kind)
{
    using W = SavedWindow;
    const PartSpec grid { &W::grid, false, false };
    const PartSpec one { &W::chartOne, true, false, &W::chartOneModel };
    const PartSpec two { &W::chartTwo, true, false, &W::chartTwoModel };
    if (kind == u"2")
        return { grid, one };
    if (kind == u"5")
        return { { &W::chartOne, true, true, &W::chartOneModel }, two, grid };
    if (kind == u"6")
        return { one, grid };
    if (kind == u"7")
        return { two, grid };
    return {};
}

// A window's entry that is its one grid part in the packed form: read piece by piece, it is weighed
// against what one open may unpack in all instead of the limit of a part read whole.
inline bool isSinglePartGridKind(const QString& kind)
{
    return kind != u"1" && partsOf(kind).empty();
}
inline bool isPackedSheetEntry(const QString& kind, const QByteArray& data)
{
    return isSinglePartGridKind(kind) && grid::SheetModel::isPacked(data.constData(), data.size());
}

} // namespace project::files
