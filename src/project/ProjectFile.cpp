// The project file: window entries, part archives and their names.
#include "project/ProjectFile.h"

#include "platform/archive/Archive.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "project/ReplacingFile.h"

#include <QFileInfo>
#include <QSet>

#include <map>

namespace project {

namespace {

// Eight characters of stem and a four-character extension close every entry name.
constexpr int NameTailLength = 12;
const QString GridExtension = QStringLiteral(".tmp");
const QString ChartExtension = QStringLiteral(".oc2");

// Loads a part into a new model, kept in slot when one is given. A packed sheet's runs of short decimals
// draw on budget for what they unpack to beyond their bytes. keepGoing is asked while a sheet is read.
bool projectPartLoads(const QByteArray& bytes, bool isChart, QString* why, LoadedParts* into, int chartSlot,
    archive::UnpackBudget& budget, const std::function<bool()>& keepGoing)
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
    grid::SheetModel::UnpackAllowance allowance { budget.left() };
    if (!m->load(bytes, why, &allowance, keepGoing))
        return false;
    budget.take(allowance.used);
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

// A window's entry that is its one grid part in the packed form: read piece by piece, it is weighed
// against what one open may unpack in all instead of the limit of a part read whole.
bool isSinglePartGridKind(const QString& kind)
{
    return kind != u"1" && partsOf(kind).empty();
}
bool isPackedSheetEntry(const QString& kind, const QByteArray& data)
{
    return isSinglePartGridKind(kind) && grid::SheetModel::isPacked(data.constData(), data.size());
}

QString entryTooLarge(int index, const QString& name, qint64 size, qint64 most)
{
    return QStringLiteral("entry %1 (\"%2\") unpacks to %3 bytes, more than the %4 one entry may hold")
        .arg(QString::number(index), archive::nameForMessage(name), QString::number(size), archive::byteCountText(most));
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
    if (int(project_.size()) >= limits.archive.maxEntries) {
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
    auto notWritten = [&] {
        setProjectError(error, QStringLiteral("the window \"%1\" could not be written").arg(shownCaption));
        return false;
    };
    const bool streamedGrid = w.gridSheet && w.grid.isEmpty();
    // A packed sheet (the entry with a source) is weighed by the total only, as Open weighs it, and at
    // its weight: its runs of short decimals as doubles.
    qint64 packedWeight = 0;
    archive::FileEntry entry;
    entry.name = name;
    qint64 unpacked = 0;
    const std::vector<PartSpec> parts = partsOf(w.kind);
    if (isSinglePartGridKind(w.kind) && streamedGrid) {
        // The sheet's part is made while the file is written; its size, which the limits weigh, is
        // known from a pass over the sheet.
        entry.size = w.gridSheet->packedSize(&packedWeight);
        if (entry.size <= 0)
            return notWritten();
        auto writer = std::make_shared<grid::SheetModel::PackedWriter>(*w.gridSheet);
        entry.source = [writer](char* into, qint64 most) { return writer->read(into, most); };
    } else if (parts.empty()) {
        entry.data = w.kind == u"1" ? w.chartOne : w.grid;
        entry.size = entry.data.size();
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
            const bool packedPart = p.field == &SavedWindow::grid && streamedGrid;
            qint64 partWeight = 0;
            const QByteArray part = packedPart ? w.gridSheet->savePacked(&partWeight) : w.*p.field;
            if (part.isEmpty())
                return notWritten();
            if (!fits(part.size()))
                return false;
            QString why;
            if (!partArchive.add(partName, part, &why)) {
                setProjectError(error, QStringLiteral("window \"%1\": %2").arg(shownCaption, why));
                return false;
            }
            unpacked += packedPart ? partWeight : part.size();
        }
        entry.data = partArchive.toBytes(error);
        if (entry.data.isEmpty())
            return false;
        entry.size = entry.data.size();
    }
    if (entry.size == 0)
        return notWritten();
    if (!entry.source && !isPackedSheetEntry(w.kind, entry.data) && !fits(entry.size))
        return false;
    // Opening unpacks the entry, and a part archive's parts besides.
    unpacked += entry.source ? packedWeight : entry.size;
    if (unpacked_ + unpacked > limits.archive.maxTotalBytes) {
        setProjectError(error,
            QStringLiteral("with the window \"%1\" the windows take %2 bytes, more than the %3 a project file "
                           "may hold in all")
                .arg(shownCaption, QString::number(unpacked_ + unpacked),
                    archive::byteCountText(limits.archive.maxTotalBytes)));
        return false;
    }
    for (const archive::FileEntry& e : project_) {
        if (e.name == name) {
            setProjectError(error,
                QStringLiteral("window \"%1\": the archive holds an entry named \"%2\" already")
                    .arg(shownCaption, archive::nameForMessage(name)));
            return false;
        }
    }
    project_.push_back(std::move(entry));
    unpacked_ += unpacked;
    return true;
}

namespace {

QString fileTooLarge(qint64 bytes)
{
    return QStringLiteral("the project file would take %1 bytes, more than the %2 a project file may take")
        .arg(QString::number(bytes), archive::byteCountText(projectLimits().maxFileBytes));
}

} // namespace

QByteArray ProjectWriter::finish(QString* error) const
{
    archive::Archive all;
    for (const archive::FileEntry& e : project_) {
        QByteArray data = e.data;
        if (e.source) {
            data.resize(qsizetype(e.size));
            qint64 got = 0;
            while (got < e.size) {
                const qint64 n = e.source(data.data() + got, e.size - got);
                if (n <= 0)
                    break;
                got += n;
            }
            if (got != e.size) {
                setProjectError(error, QStringLiteral("the entry \"%1\" could not be written").arg(e.name));
                return {};
            }
        }
        if (!all.add(e.name, data, error))
            return {};
    }
    QByteArray bytes = all.toBytes(error);
    if (bytes.size() > projectLimits().maxFileBytes) {
        setProjectError(error, fileTooLarge(bytes.size()));
        return {};
    }
    return bytes;
}

bool ProjectWriter::finishTo(const QString& path, const std::function<bool()>& keepGoing, QString* error)
{
    bool stopped = false;
    std::vector<archive::FileEntry> entries = project_;
    for (archive::FileEntry& e : entries) {
        if (!e.source)
            continue;
        e.source = [inner = e.source, &keepGoing, &stopped](char* into, qint64 most) -> qint64 {
            if (keepGoing && !keepGoing()) {
                stopped = true;
                return -1;
            }
            return inner(into, most);
        };
    }
    const bool written = replaceFileBy(
        path,
        [&](const QString& temporary, QString* why) {
            if (!archive::writeArchiveFile(temporary, entries, why))
                return false;
            const qint64 bytes = QFileInfo(temporary).size();
            if (bytes > projectLimits().maxFileBytes) {
                *why = fileTooLarge(bytes);
                return false;
            }
            return true;
        },
        error);
    if (!written && stopped && error)
        error->clear();
    return written;
}

std::optional<std::vector<SavedWindow>> readProject(const QByteArray& bytes, QString* error)
{
    return readProject(bytes, error, nullptr);
}

namespace {

// The limits the project's own directory is read with: an entry may take the total (a packed sheet);
// each entry is then held to the limit of its kind.
archive::ArchiveLimits directoryLimits()
{
    archive::ArchiveLimits limits = projectLimits().archive;
    limits.maxEntryBytes = std::max(limits.maxEntryBytes, limits.maxTotalBytes);
    return limits;
}

// Reads and checks a project from its archive; see readProject. With stream set, a single grid part is
// read piece by piece into its sheet (loaded must then be given).
std::optional<std::vector<SavedWindow>> readProjectFrom(archive::ArchiveReader& project, QString* error,
    std::vector<LoadedParts>* loaded, bool stream, const std::function<bool()>& keepGoing)
{
    if (loaded)
        loaded->clear();
    const ProjectLimits& limits = projectLimits();
    bool stopped = false;
    auto goOn = [&] {
        if (!stopped && keepGoing && !keepGoing())
            stopped = true;
        return !stopped;
    };
    auto fail = [&](const QString& why) {
        setProjectError(error, stopped ? QString() : why);
        return std::nullopt;
    };
    // One budget for the whole open: the project's entries and every part archive's parts. The
    // directories say what each unpacks to, so all of it is weighed before anything is unpacked.
    const qint64 budgetBytes = limits.archive.maxTotalBytes;
    auto beyondBudget = [&](qint64 bytes) {
        return fail(QStringLiteral("the project unpacks to %1 bytes, more than the %2 one project may unpack in all")
                        .arg(QString::number(bytes), archive::byteCountText(budgetBytes)));
    };
    auto kindOf = [](const QString& name) {
        // A first character that is no digit reads as kind 0.
        const QChar first = name.isEmpty() ? QChar() : name.at(0);
        return QString::number(first.isDigit() && first.unicode() < 128 ? first.digitValue() : 0);
    };
    // The directory was read with the total as every entry's limit; a part read whole is held to less.
    for (int i = 0; i < project.count(); ++i) {
        if (project.size(i) > limits.archive.maxEntryBytes && !isSinglePartGridKind(kindOf(project.name(i))))
            return fail(entryTooLarge(i, project.name(i), project.size(i), limits.archive.maxEntryBytes));
    }
    const qint64 entryBytes = project.unpackedSize();
    if (entryBytes > budgetBytes)
        return beyondBudget(entryBytes);
    archive::UnpackBudget budget(budgetBytes);
    budget.take(entryBytes);
    QSet<QString> names;
    for (int i = 0; i < project.count(); ++i) {
        if (project.name(i).isEmpty() || names.contains(project.name(i)))
            return fail(QStringLiteral("entry %1 has no name or repeats a name").arg(i));
        names.insert(project.name(i));
    }
    // The part archives are small and read first, whole: their directories weigh what they unpack.
    QString why;
    std::map<int, QByteArray> nested;
    qint64 partBytes = 0;
    for (int i = 0; i < project.count(); ++i) {
        const QChar first = project.name(i).at(0);
        if (!first.isDigit() || first.unicode() >= 128 || partsOf(QString(first)).empty())
            continue;
        std::optional<QByteArray> data = project.read(i, &why);
        if (!data)
            return fail(why);
        const std::optional<qint64> size = archive::Archive::unpackedSize(*data, &why, limits.archive);
        if (!size)
            return fail(QStringLiteral("entry \"%1\": %2").arg(archive::nameForMessage(project.name(i)), why));
        partBytes += *size;
        nested[i] = std::move(*data);
        if (!goOn())
            return fail(QString());
    }
    if (partBytes > budget.left())
        return beyondBudget(entryBytes + partBytes);
    std::vector<SavedWindow> out;
    // Position 0 is the entry added last; windows are rebuilt in that order.
    for (int position = 0; position < project.count(); ++position) {
        const int index = project.count() - 1 - position;
        const QString name = project.name(index);
        SavedWindow w;
        w.kind = kindOf(name);
        if (!isSavedKind(w.kind))
            continue;
        if (name.size() < NameTailLength + 1)
            return fail(QStringLiteral("entry \"%1\" has no window name").arg(name));
        w.caption = name.mid(1, name.size() - 1 - NameTailLength);
        const std::vector<PartSpec> parts = partsOf(w.kind);
        LoadedParts models;
        LoadedParts* into = loaded ? &models : nullptr;
        if (isSinglePartGridKind(w.kind) && stream && loaded) {
            // A grid part, perhaps of millions of cells, goes straight from the file into its sheet.
            archive::ByteSource source = project.stream(index, &why);
            if (!source)
                return fail(why);
            bool damaged = false;
            auto pieces = [&](char* to, qint64 most) -> qint64 {
                if (!goOn())
                    return -1;
                const qint64 got = source(to, most);
                damaged = damaged || got < 0;
                return got;
            };
            auto m = std::make_shared<grid::SheetModel>();
            grid::SheetModel::UnpackAllowance allowance { budget.left() };
            if (!m->loadFrom(pieces, project.size(index), &why, limits.archive.maxEntryBytes, &allowance, goOn)) {
                if (damaged)
                    why = QStringLiteral("entry %1 is damaged").arg(index);
                return fail(QStringLiteral("window \"%1\": %2").arg(w.caption, why));
            }
            budget.take(allowance.used);
            models.grid = std::move(m);
        } else if (parts.empty()) {
            const std::optional<QByteArray> data = project.read(index, &why);
            if (!data)
                return fail(why);
            const bool isChart = w.kind == u"1";
            if (data->size() > limits.archive.maxEntryBytes && !isPackedSheetEntry(w.kind, *data))
                return fail(entryTooLarge(index, name, data->size(), limits.archive.maxEntryBytes));
            // With the models loaded the bytes are not kept: the windows are rebuilt from the models.
            if (!loaded)
                (isChart ? w.chartOne : w.grid) = *data;
            if (!projectPartLoads(*data, isChart, &why, into, 1, budget, goOn))
                return fail(QStringLiteral("window \"%1\": %2").arg(w.caption, why));
        } else {
            const std::optional<archive::Archive> partArchive
                = archive::Archive::fromBytes(nested[index], &why, limits.archive, &budget);
            if (!partArchive || partArchive->count() < int(parts.size()))
                return fail(QStringLiteral("window \"%1\": its parts are missing or damaged %2").arg(w.caption, why));
            // Parts are found by position: the last one added is position 0.
            for (size_t k = 0; k < parts.size(); ++k) {
                const int partPosition = int(parts.size() - 1 - k);
                const QByteArray part = *partArchive->extract(partArchive->entryName(partPosition));
                const int chartSlot = parts[k].field == &SavedWindow::chartTwo ? 2 : 1;
                if (!projectPartLoads(part, parts[k].isChart, &why, into, chartSlot, budget, goOn))
                    return fail(QStringLiteral("window \"%1\": %2").arg(w.caption, why));
                if (!loaded)
                    w.*parts[k].field = part;
            }
            nested.erase(index);
        }
        if (!goOn())
            return fail(QString());
        out.push_back(std::move(w));
        if (loaded)
            loaded->push_back(std::move(models));
    }
    return out;
}

} // namespace

std::optional<std::vector<SavedWindow>> readProject(
    const QByteArray& bytes, QString* error, std::vector<LoadedParts>* loaded)
{
    const ProjectLimits& limits = projectLimits();
    if (bytes.size() > limits.maxFileBytes) {
        setProjectError(error,
            QStringLiteral("the file takes %1 bytes, more than the %2 a project file may take")
                .arg(QString::number(bytes.size()), archive::byteCountText(limits.maxFileBytes)));
        return std::nullopt;
    }
    const std::unique_ptr<archive::ArchiveReader> project = archive::ArchiveReader::fromBytes(bytes, error, directoryLimits());
    if (!project)
        return std::nullopt;
    return readProjectFrom(*project, error, loaded, false, {});
}

std::optional<std::vector<SavedWindow>> readProjectFile(
    int fd, QString* error, std::vector<LoadedParts>* loaded, const std::function<bool()>& keepGoing)
{
    const std::unique_ptr<archive::ArchiveReader> project = archive::ArchiveReader::fromFile(fd, error, directoryLimits());
    if (!project)
        return std::nullopt;
    return readProjectFrom(*project, error, loaded, loaded != nullptr, keepGoing);
}

} // namespace project
