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

ProjectLimits& limitsInForce()
{
    static ProjectLimits limits;
    return limits;
}

} // namespace

const ProjectLimits& projectLimits()
{
    return limitsInForce();
}

ScopedProjectLimits::ScopedProjectLimits(const ProjectLimits& limits) : saved_(limitsInForce())
{
    limitsInForce() = limits;
}

ScopedProjectLimits::~ScopedProjectLimits()
{
    limitsInForce() = saved_;
}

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
    const ProjectLimits& limits = projectLimits();
    const QString shownCaption = archive::nameForMessage(w.caption);
    if (project_.count() >= limits.archive.maxEntries) {
        setProjectError(error,
            QStringLiteral("the project holds more than %1 windows, the most a project file keeps")
                .arg(limits.archive.maxEntries));
        return false;
    }
    // Unique within one save and eight characters long; the position in the walk makes it so.
    const QString stem = QStringLiteral("W%1").arg(position_++, 7, 10, QLatin1Char('0'));
    const QString name = entryName(w, stem);
    // The caption lives only in the entry name, whose length the archive keeps in 16 bits; the part names
    // are never longer than it.
    if (const qsizetype bytes = name.toUtf8().size(); bytes > archive::MaxEntryNameBytes) {
        const qsizetype frame = 1 + NameTailLength;
        setProjectError(error,
            QStringLiteral("the name of the window \"%1\" is too long to be saved: it takes %2 bytes, and a "
                           "project file keeps at most %3 bytes of a window's name")
                .arg(shownCaption, QString::number(bytes - frame), QString::number(archive::MaxEntryNameBytes - frame)));
        return false;
    }
    auto fits = [&](qint64 bytes) {
        if (bytes <= limits.archive.maxEntryBytes)
            return true;
        setProjectError(error,
            QStringLiteral("the window \"%1\" holds %2 bytes in one part, more than the %3 a project file keeps "
                           "in one part")
                .arg(shownCaption, QString::number(bytes), archive::byteCountText(limits.archive.maxEntryBytes)));
        return false;
    };
    QByteArray entry;
    qint64 unpacked = 0;
    const std::vector<PartSpec> parts = partsOf(w.kind);
    if (parts.empty()) {
        entry = w.kind == u"1" ? w.chartOne : w.grid;
    } else {
        if (int(parts.size()) > limits.archive.maxEntries) {
            setProjectError(error,
                QStringLiteral("the window \"%1\" has %2 parts, more than the %3 a project file keeps for a window")
                    .arg(shownCaption, QString::number(parts.size()), QString::number(limits.archive.maxEntries)));
            return false;
        }
        archive::Archive partArchive;
        for (const PartSpec& p : parts) {
            const QString partName = p.isChart
                ? w.caption.trimmed() + (p.upperName ? QStringLiteral("1") : QString()) + stem + ChartExtension
                : stem + GridExtension;
            const QByteArray& part = w.*p.field;
            if (!fits(part.size()))
                return false;
            QString why;
            if (!partArchive.add(partName, part, &why)) {
                setProjectError(error, QStringLiteral("window \"%1\": %2").arg(shownCaption, why));
                return false;
            }
            unpacked += part.size();
        }
        entry = partArchive.toBytes(error);
        if (entry.isEmpty())
            return false;
    }
    if (entry.isEmpty()) {
        setProjectError(error, QStringLiteral("the window \"%1\" could not be written").arg(shownCaption));
        return false;
    }
    if (!fits(entry.size()))
        return false;
    // Opening unpacks the entry, and a part archive's parts besides.
    unpacked += entry.size();
    if (unpacked_ + unpacked > limits.archive.maxTotalBytes) {
        setProjectError(error,
            QStringLiteral("with the window \"%1\" the windows take %2 bytes, more than the %3 a project file "
                           "may hold in all")
                .arg(shownCaption, QString::number(unpacked_ + unpacked),
                    archive::byteCountText(limits.archive.maxTotalBytes)));
        return false;
    }
    QString why;
    if (!project_.add(name, entry, &why)) {
        setProjectError(error, QStringLiteral("window \"%1\": %2").arg(shownCaption, why));
        return false;
    }
    unpacked_ += unpacked;
    return true;
}

QByteArray ProjectWriter::finish(QString* error) const
{
    QByteArray bytes = project_.toBytes(error);
    const qint64 most = projectLimits().maxFileBytes;
    if (bytes.size() > most) {
        setProjectError(error,
            QStringLiteral("the project file would take %1 bytes, more than the %2 a project file may take")
                .arg(QString::number(bytes.size()), archive::byteCountText(most)));
        return {};
    }
    return bytes;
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
    const ProjectLimits& limits = projectLimits();
    if (bytes.size() > limits.maxFileBytes) {
        setProjectError(error,
            QStringLiteral("the file takes %1 bytes, more than the %2 a project file may take")
                .arg(QString::number(bytes.size()), archive::byteCountText(limits.maxFileBytes)));
        return std::nullopt;
    }
    // One budget for the whole open: the project's entries and every part archive's parts. The
    // directories say what each unpacks to, so all of it is weighed before anything is unpacked.
    const qint64 budgetBytes = limits.archive.maxTotalBytes;
    auto beyondBudget = [&](qint64 bytes) {
        setProjectError(error,
            QStringLiteral("the project unpacks to %1 bytes, more than the %2 one project may unpack in all")
                .arg(QString::number(bytes), archive::byteCountText(budgetBytes)));
        return std::nullopt;
    };
    QString why;
    const std::optional<qint64> entryBytes = archive::Archive::unpackedSize(bytes, &why, limits.archive);
    if (!entryBytes) {
        setProjectError(error, why);
        return std::nullopt;
    }
    if (*entryBytes > budgetBytes)
        return beyondBudget(*entryBytes);
    archive::UnpackBudget budget(budgetBytes);
    const std::optional<archive::Archive> project = archive::Archive::fromBytes(bytes, &why, limits.archive, &budget);
    if (!project) {
        setProjectError(error, why);
        return std::nullopt;
    }
    qint64 partBytes = 0;
    for (const archive::ArchiveEntry& e : project->entries()) {
        const QChar first = e.name.at(0);
        if (!first.isDigit() || first.unicode() >= 128 || partsOf(QString(first)).empty())
            continue;
        const std::optional<qint64> size = archive::Archive::unpackedSize(e.data, &why, limits.archive);
        if (!size) {
            setProjectError(error, QStringLiteral("entry \"%1\": %2").arg(archive::nameForMessage(e.name), why));
            return std::nullopt;
        }
        partBytes += *size;
    }
    if (partBytes > budget.left())
        return beyondBudget(*entryBytes + partBytes);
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
            const std::optional<archive::Archive> partArchive
                = archive::Archive::fromBytes(data, &why, limits.archive, &budget);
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
