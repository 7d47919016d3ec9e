// The grid file: loaded or refused with the sheet unchanged; a loaded sheet saves and loads back equal.
// The sheet's own XML reader and QXmlStreamReader's path give the same outcome for every input.
#include "FuzzSupport.h"
#include "platform/grid/SheetModel.h"

#include <QStringList>

namespace {

QStringList* fuzzSheetWarnings = nullptr;
void collectFuzzSheetWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (fuzzSheetWarnings && type == QtWarningMsg)
        fuzzSheetWarnings->append(text);
}

struct FuzzSheetOutcome {
    bool loaded = false;
    QString error;
    QByteArray saved;
    bool tagNull = false;
    QStringList warnings;
    bool operator==(const FuzzSheetOutcome&) const = default;
};

FuzzSheetOutcome loadThrough(grid::SheetModel::XmlReader reader, const QByteArray& bytes)
{
    FuzzSheetOutcome o;
    grid::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("kept"));
    fuzzSheetWarnings = &o.warnings;
    o.loaded = sheet.loadWith(reader, bytes, &o.error);
    fuzzSheetWarnings = nullptr;
    o.saved = sheet.save();
    o.tagNull = sheet.tag().isNull();
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QtMessageHandler previous = qInstallMessageHandler(collectFuzzSheetWarning);
    (void)previous;
    const QByteArray input = fuzzsupport::bytesOf(data, size);
    const FuzzSheetOutcome stream = loadThrough(grid::SheetModel::XmlReader::Stream, input);
    if (loadThrough(grid::SheetModel::XmlReader::Any, input) != stream)
        abort();
    const FuzzSheetOutcome own = loadThrough(grid::SheetModel::XmlReader::Own, input);
    if (own.loaded && own != stream)
        abort();

    grid::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("kept"));
    const QByteArray original = sheet.save();
    // Bounded as a project's Open bounds it: a few bytes of decimal runs could stand for gigabytes.
    grid::SheetModel::UnpackAllowance allowance { 64 << 20 };
    if (!sheet.load(input, nullptr, &allowance)) {
        if (sheet.save() != original)
            abort();
        return 0;
    }
    const QByteArray saved = sheet.save();
    // The packed form a project file keeps the sheet in loads back to the same sheet.
    const QByteArray packed = sheet.savePacked();
    grid::SheetModel fromPacked;
    if (!grid::SheetModel::isPacked(packed.constData(), packed.size()) || !fromPacked.load(packed)
        || fromPacked.save() != saved)
        abort();
    grid::SheetModel back;
    // What the writer gives, the own reader takes.
    if (!back.loadWith(grid::SheetModel::XmlReader::Own, saved) || back.save() != saved)
        abort();
    // The editing paths that walk formats and merges must cope with whatever was loaded.
    sheet.insertSheetRows(1, 2);
    sheet.insertCols(1, 2);
    sheet.deleteRows(1, 1);
    sheet.deleteCols(1, 1);
    (void)sheet.blockText(-1, -1, -1, -1, grid::SheetModel::MaxClipboardChars);
    return 0;
}
