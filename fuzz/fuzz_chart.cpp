// The chart file: loaded or refused with the chart unchanged; a loaded chart saves and loads back equal.
#include "FuzzSupport.h"
#include "platform/chart/ChartModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    chart::ChartModel model;
    model.header().text = QStringLiteral("kept");
    const QByteArray original = model.save();
    if (!model.load(fuzzsupport::bytesOf(data, size))) {
        if (model.save() != original)
            abort();
        return 0;
    }
    const QByteArray saved = model.save();
    chart::ChartModel back;
    if (!back.load(saved) || back.save() != saved)
        abort();
    return 0;
}
