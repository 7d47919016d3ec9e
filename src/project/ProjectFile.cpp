// The project file: window entries, part archives and their names.
#include "project/ProjectFile.h"

#include "platform/archive/Archive.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"

namespace project {

namespace {

// Eight characters of stem and a four-character extension close every entry name.
constexpr int NameTailLength = 12;
const QString GridExtension = QStringLiteral(".tmp");
const QString ChartExtension = QStringLiteral(".oc2");

// Loads a part into a new model, kept in slot when one is given.
bool projectPartLoads(const QByteArray& bytes, bool isChart, QString* why, LoadedParts* into, int chartSlot)
{
    if (isChart) {
        auto m = std::make_shared<chart::ChartModel>();
        if (!m->load(bytes, why))
            return false;
        if (into)
            (chartSlot == 2 ? into->chartTwo : into->chartOne) = std::move(m);
        return true;
    }
    auto m = std::make_shared<grid::SheetModel>();
    if (!m->load(bytes, why))
        return false;
    if (into)
        into->grid = std::move(m);
    return true;
}

void setProjectError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

// The parts of a window of several parts, in the order they are added.
struct PartSpec {
    QByteArray SavedWindow::*field;
    bool isChart;
    bool upperName; // the upper chart's part name carries a "1" before the stem
};

std::vector<PartSpec> partsOf(const QString& kind)
{
    using W = SavedWindow;
    if (kind == u"2")
        return { { &W::grid, false, false }, { &W::chartOne, true, false } };
    if (kind == u"5")
        return { { &W::chartOne, true, true }, { &W::chartTwo, true, false }, { &W::grid, false, false } };
    if (kind == u"6")
        return { { &W::chartOne, true, false }, { &W::grid, false, false } };
    if (kind == u"7")
        return { { &W::chartTwo, true, false }, { &W::grid, false, false } };
    return {};
}

} // namespace

bool isSavedKind(const QString& kind)
{
    static const QStringList kinds { "0", "1", "2", "4", "5", "6", "7", "8" };
    return kinds.contains(kind);
}

QString entryName(const SavedWindow& w, const QString& stem)
{
    if (w.kind == u"1")
        return w.kind + w.caption.trimmed() + stem + ChartExtension;
    return w.kind + w.caption + stem + GridExtension;
}

QByteArray writeProject(const std::vector<SavedWindow>& windows, QString* error)
{
    ProjectWriter writer;
    for (const SavedWindow& w : windows)
        if (!writer.add(w, error))
            return {};
    return writer.finish(error);
}

bool ProjectWriter::add(const SavedWindow& w, QString* error)
{
    if (!isSavedKind(w.kind))
        return true;
    // Unique within one save and eight characters long; the position in the walk makes it so.
    const QString stem = QStringLiteral("W%1").arg(position_++, 7, 10, QLatin1Char('0'));
    const QString name = entryName(w, stem);
    QByteArray entry;
    const std::vector<PartSpec> parts = partsOf(w.kind);
    if (parts.empty()) {
        entry = w.kind == u"1" ? w.chartOne : w.grid;
    } else {
        archive::Archive partArchive;
        for (const PartSpec& p : parts) {
            const QString partName = p.isChart
                ? w.caption.trimmed() + (p.upperName ? QStringLiteral("1") : QString()) + stem + ChartExtension
                : stem + GridExtension;
            partArchive.add(partName, w.*p.field);
        }
        entry = partArchive.toBytes(error);
        if (entry.isEmpty())
            return false;
    }
    if (entry.isEmpty()) {
        setProjectError(error, QStringLiteral("the window \"%1\" could not be written").arg(w.caption));
        return false;
    }
    if (!project_.add(name, entry)) {
        setProjectError(error, QStringLiteral("two windows share the entry name %1").arg(name));
        return false;
    }
    return true;
}

QByteArray ProjectWriter::finish(QString* error) const
{
    return project_.toBytes(error);
}

std::optional<std::vector<SavedWindow>> readProject(const QByteArray& bytes, QString* error)
{
    return readProject(bytes, error, nullptr);
}

std::optional<std::vector<SavedWindow>> readProject(
    const QByteArray& bytes, QString* error, std::vector<LoadedParts>* loaded)
{
    if (loaded)
        loaded->clear();
    QString why;
    const std::optional<archive::Archive> project = archive::Archive::fromBytes(bytes, &why);
    if (!project) {
        setProjectError(error, why);
        return std::nullopt;
    }
    std::vector<SavedWindow> out;
    // Position 0 is the entry added last; windows are rebuilt in that order.
    for (int position = 0; position < project->count(); ++position) {
        const QString name = project->entryName(position);
        const QByteArray data = *project->extract(name);
        // A first character that is no digit reads as kind 0.
        const QChar first = name.at(0);
        const int kindValue = first.isDigit() && first.unicode() < 128 ? first.digitValue() : 0;
        SavedWindow w;
        w.kind = QString::number(kindValue);
        if (!isSavedKind(w.kind))
            continue;
        if (name.size() < NameTailLength + 1) {
            setProjectError(error, QStringLiteral("entry \"%1\" has no window name").arg(name));
            return std::nullopt;
        }
        w.caption = name.mid(1, name.size() - 1 - NameTailLength);
        const std::vector<PartSpec> parts = partsOf(w.kind);
        LoadedParts models;
        LoadedParts* into = loaded ? &models : nullptr;
        if (parts.empty()) {
            const bool isChart = w.kind == u"1";
            // With the models loaded the bytes are not kept: the windows are rebuilt from the models.
            if (!loaded)
                (isChart ? w.chartOne : w.grid) = data;
            if (!projectPartLoads(data, isChart, &why, into, 1)) {
                setProjectError(error, QStringLiteral("window \"%1\": %2").arg(w.caption, why));
                return std::nullopt;
            }
        } else {
            const std::optional<archive::Archive> partArchive = archive::Archive::fromBytes(data, &why);
            if (!partArchive || partArchive->count() < int(parts.size())) {
                setProjectError(error,
                    QStringLiteral("window \"%1\": its parts are missing or damaged %2").arg(w.caption, why));
                return std::nullopt;
            }
            // Parts are found by position: the last one added is position 0.
            for (size_t k = 0; k < parts.size(); ++k) {
                const int partPosition = int(parts.size() - 1 - k);
                const QByteArray part = *partArchive->extract(partArchive->entryName(partPosition));
                const int chartSlot = parts[k].field == &SavedWindow::chartTwo ? 2 : 1;
                if (!projectPartLoads(part, parts[k].isChart, &why, into, chartSlot)) {
                    setProjectError(error, QStringLiteral("window \"%1\": %2").arg(w.caption, why));
                    return std::nullopt;
                }
                if (!loaded)
                    w.*parts[k].field = part;
            }
        }
        out.push_back(std::move(w));
        if (loaded)
            loaded->push_back(std::move(models));
    }
    return out;
}

} // namespace project
