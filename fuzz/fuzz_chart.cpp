// The chart file, in either form: loaded or refused with the chart unchanged; a loaded chart saves and loads
// back equal in both forms, each form's bytes the same again, and the chart from either the one loaded.
#include "FuzzSupport.h"
#include "platform/chart/ChartDrawnWeight.h"
#include "platform/chart/ChartModel.h"

#include <cstddef>

namespace {

// The XML form writes each value label as an element of its own: numbered labels, which a few bytes of the
// packed form state by the million, are written out in it only up to this many, in the run's timeout.
constexpr size_t MostLabelsInXml = 250000;

size_t valueLabelCount(const chart::ChartModel& m)
{
    size_t n = 0;
    for (int a = 1; a <= chart::ChartModel::AxisCount; ++a)
        n += m.axis(a).valueLabels.size();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    chart::ChartModel model;
    model.header().text = QStringLiteral("kept");
    const QByteArray original = model.save();
    // A few bytes of the packed form may state millions of points: held to 2 MB (a quarter of a million
    // points), which both forms write and read back under the sanitizers well within the run's timeout.
    chart::ChartModel::UnpackAllowance allowance { qint64(2) << 20 };
    if (!model.load(fuzzsupport::bytesOf(data, size), nullptr, &allowance)) {
        if (model.save() != original)
            abort();
        return 0;
    }
    // A series of one value throughout takes nothing to read, however many points it states; Open holds it
    // by what drawing it takes: the round trips below are run for what that bounds to a quarter of a
    // million points.
    if (model.drawnWeight() > chart::PlotWeight + chart::DrawnInOrderWeight * (qint64(1) << 18))
        return 0;
    const QByteArray packed = model.savePacked();
    chart::ChartModel fromPacked;
    if (!fromPacked.load(packed) || fromPacked.savePacked() != packed || !(fromPacked == model))
        abort();
    if (valueLabelCount(model) > MostLabelsInXml)
        return 0;
    const QByteArray saved = model.save();
    chart::ChartModel back;
    if (!back.load(saved) || back.save() != saved || !(back == model))
        abort();
    return 0;
}
