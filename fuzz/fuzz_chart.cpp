// The chart file, in either form: loaded or refused with the chart unchanged; a loaded chart saves and loads
// back equal in both forms, each form's bytes the same again, and the chart from either the one loaded.
#include "FuzzSupport.h"
#include "platform/chart/ChartModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    chart::ChartModel model;
    model.header().text = QStringLiteral("kept");
    const QByteArray original = model.save();
    // A few bytes of the packed form may state gigabytes of points: held to what a small project may take.
    chart::ChartModel::UnpackAllowance allowance { qint64(256) << 20 };
    if (!model.load(fuzzsupport::bytesOf(data, size), nullptr, &allowance)) {
        if (model.save() != original)
            abort();
        return 0;
    }
    const QByteArray packed = model.savePacked();
    chart::ChartModel fromPacked;
    if (!fromPacked.load(packed) || fromPacked.savePacked() != packed)
        abort();
    const QByteArray saved = model.save();
    chart::ChartModel back;
    if (!back.load(saved) || back.save() != saved)
        abort();
    if (!(fromPacked == model) || !(back == model))
        abort();
    return 0;
}
