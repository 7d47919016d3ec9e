// The project file: its limits, the window entries and part archives Save writes, and their names.
#include "project/ProjectFile.h"

#include "platform/archive/Archive.h"
#include "platform/basic/MemoryBudget.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "project/PartWeights.h"
#include "project/ProjectFileParts.h"
#include "project/ReplacingFile.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <new>

namespace project {

namespace {

using files::isPackedSheetEntry;
using files::isSinglePartGridKind;
using files::NameTailLength;
using files::partsOf;
using files::PartSpec;
using files::setError;

const QString GridExtension = QStringLiteral(".tmp");
const QString ChartExtension = QStringLiteral(".oc2");

constexpr qint64 BudgetInWholeMegabytesFrom = qint64(10) << 20;

// The limits a ScopedProjectLimits puts in force, while one lives.
std::optional<ProjectLimits>& scopedLimits()
{
    static std::optional<ProjectLimits> limits;
    return limits;
}

} // namespace

ProjectLimits ProjectLimits::forBudget(qint64 budgetBytes)
{
    constexpr qint64 mb = qint64(1024) * 1024;
    ProjectLimits limits;
    // Whole megabytes, so that messages name them as such.
    const qint64 total = std::max<qint64>(budgetBytes, 0) / mb * mb;
    limits.archive.maxTotalBytes = total;
    limits.archive.maxEntryBytes
        = std::max(std::min(qint64(512) * mb, total / 2 / mb * mb), total / 4 / mb * mb);
    limits.maxFileBytes = total + total / 16 / mb * mb;
    return limits;
}

ProjectLimits projectLimits(basic::ReadingThreads threads)
{
    if (const std::optional<ProjectLimits>& scoped = scopedLimits())
        return *scoped;
    return readingLimits(basic::readMemory(), threads);
}

ProjectLimits readingLimits(const basic::MemoryReadings& readings, basic::ReadingThreads threads)
{
    const qint64 budget = basic::memoryBudget(readings, threads);
    ProjectLimits limits = ProjectLimits::forBudget(budget);
    // Below 10 MB a reading is held to the budget itself, not to its whole megabytes: under a tight limit a
    // fraction of a megabyte may be all there is, and a refusal names it as it is (to a tenth of a MB, or
    // in KB). From 10 MB on a refusal names whole megabytes, and Open takes no more than Save holds to.
    if (budget < BudgetInWholeMegabytesFrom) {
        limits.archive.maxTotalBytes = budget;
        limits.maxFileBytes = budget + budget / 16;
    }
    limits.ownRoom = basic::ownRoomShort(readings, threads);
    return limits;
}

ProjectLimits projectSaveLimits()
{
    if (const std::optional<ProjectLimits>& scoped = scopedLimits())
        return *scoped;
    return ProjectLimits::forBudget(basic::memoryCeiling(basic::readMemory()));
}

ScopedProjectLimits::ScopedProjectLimits(const ProjectLimits& limits)
    : saved_(scopedLimits())
{
    scopedLimits() = limits;
}

ScopedProjectLimits::~ScopedProjectLimits()
{
    scopedLimits() = saved_;
}

QString notEnoughMemory()
{
    return QStringLiteral("Not enough memory for this command.");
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

bool ProjectWriter::add(const SavedWindow& w, QString* error, const std::function<bool()>& keepGoing)
{
    try {
        return addWindow(w, error, keepGoing);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // Anything else thrown while a window is weighed or packed is no want of memory.
        setError(error,
            QStringLiteral("the window \"%1\" could not be written").arg(archive::nameForMessage(w.caption)));
        return false;
    }
}

bool ProjectWriter::addWindow(const SavedWindow& w, QString* error, const std::function<bool()>& keepGoing)
{
    if (!isSavedKind(w.kind))
        return true;
    const ProjectLimits& limits = limits_;
    const QString shownCaption = archive::nameForMessage(w.caption);
    if (int(project_.size()) >= limits.archive.maxEntries) {
        setError(error,
            QStringLiteral("the project holds more than %1 windows, the most a project file keeps")
                .arg(limits.archive.maxEntries));
        return false;
    }
    // Unique within one save and eight characters long; the position in the walk makes it so.
    const QString stem = QStringLiteral("W%1").arg(position_++, 7, 10, QLatin1Char('0'));
    const QString name = entryName(w, stem);
    // The caption lives only in the entry name, whose length the archive keeps in 16 bits; the part names
    // are never longer than it.
    if (qsizetype bytes = 0; !archive::nameFits(name, &bytes)) {
        const qsizetype frame = 1 + NameTailLength;
        setError(error,
            QStringLiteral("the name of the window \"%1\" is too long to be saved: it takes %2 bytes, and a "
                           "project file keeps at most %3 bytes of a window's name")
                .arg(shownCaption, QString::number(bytes - frame),
                    QString::number(archive::MaxEntryNameBytes - frame)));
        return false;
    }
    auto fits = [&](qint64 bytes) {
        if (bytes <= limits.archive.maxEntryBytes)
            return true;
        setError(error,
            QStringLiteral(
                "the window \"%1\" holds %2 bytes in one part, more than the %3 a project file keeps "
                "in one part")
                .arg(shownCaption, QString::number(bytes),
                    archive::byteCountText(limits.archive.maxEntryBytes)));
        return false;
    };
    // A sheet Open would refuse for what it holds (why empty: keepGoing stopped the weighing).
    auto refusedPart = [&](const QString& why) {
        setError(
            error, why.isEmpty() ? QString() : QStringLiteral("window \"%1\": %2").arg(shownCaption, why));
        return false;
    };
    auto notWritten = [&] {
        setError(error, QStringLiteral("the window \"%1\" could not be written").arg(shownCaption));
        return false;
    };
    const bool streamedGrid = w.gridSheet && w.grid.isEmpty();
    const bool streamedChart = w.kind == u"1" && w.chartOneModel && w.chartOne.isEmpty();
    // What opening the window takes, as Open charges it (PartWeights.h): the entry, a part archive's parts
    // besides, each chart at its bytes as read, its statements and its drawing, a sheet in the XML form at
    // what reading it may take and a sheet in the packed form at what its cells take.
    qint64 weight = 0;
    qint64 passing = 0; // what a part holds only while it is read, the most of the window's parts
    chart::ProjectSymbolPictures symbols = symbols_; // with the window's charts', once it is added
    archive::FileEntry entry;
    entry.name = name;
    const std::vector<PartSpec> parts = partsOf(w.kind);
    if (isSinglePartGridKind(w.kind) && streamedGrid) {
        // The sheet's part is made while the file is written, and weighed now from its cells: nothing is
        // packed before the project is known to fit.
        qint64 shown = 0;
        weight = w.gridSheet->packedWeight(&shown);
        if (weight < 0)
            return notWritten();
        // The room it comes through as Open reads it counts where the cells are few: the bytes the writer
        // will hand out are counted for it (a pass over a few megabytes of cells).
        const qint64 bytes = streamedRoomMayCount(weight) ? w.gridSheet->packedSize() : 0;
        if (bytes < 0)
            return notWritten();
        weight += packedSheetReadingWeight(weight, bytes) + shown;
        auto writer = std::make_shared<grid::SheetModel::PackedWriter>(*w.gridSheet);
        entry.source = [writer](char* into, qint64 most) { return writer->read(into, most); };
        entry.size = -1;
    } else if (streamedChart) {
        // A chart window's part is made while the file is written, its bytes counted now (a chart's points
        // pack in a fraction of the time the file takes): Open weighs the entry by them.
        entry.size = w.chartOneModel->packedSize();
        if (entry.size <= 0)
            return notWritten();
        if (!fits(entry.size))
            return false;
        weight = packedChartWeight(*w.chartOneModel, entry.size, &passing, &symbols);
        auto writer = std::make_shared<chart::ChartModel::PackedWriter>(*w.chartOneModel);
        entry.source = [writer](char* into, qint64 most) { return writer->read(into, most); };
    } else if (parts.empty()) {
        entry.data = w.kind == u"1" ? w.chartOne : w.grid;
        entry.size = entry.data.size();
        if (entry.size == 0)
            return notWritten();
        const qint64 most = limits.archive.maxTotalBytes - unpacked_;
        if (w.kind == u"1") {
            weight = chartPartWeight(entry.data, most, &passing, &symbols);
        } else {
            QString why;
            const std::optional<PartWeight> grid = gridEntryWeight(entry.data, most, keepGoing, &why);
            if (!grid)
                return refusedPart(why);
            weight = grid->kept;
            passing = grid->passing;
        }
    } else {
        if (int(parts.size()) > limits.archive.maxEntries) {
            setError(error,
                QStringLiteral(
                    "the window \"%1\" has %2 parts, more than the %3 a project file keeps for a window")
                    .arg(shownCaption, QString::number(parts.size()),
                        QString::number(limits.archive.maxEntries)));
            return false;
        }
        archive::Archive partArchive;
        for (const PartSpec& p : parts) {
            const QString partName = p.isChart ? w.caption.trimmed()
                    + (p.upperName ? QStringLiteral("1") : QString()) + stem + ChartExtension
                                               : stem + GridExtension;
            const bool packedPart = p.field == &SavedWindow::grid && streamedGrid;
            const chart::ChartModel* chartModel = p.model && (w.*p.field).isEmpty() ? w.*p.model : nullptr;
            bool stopped = false;
            const auto asking = [&] {
                stopped = keepGoing && !keepGoing();
                return !stopped;
            };
            const QByteArray part = packedPart ? w.gridSheet->savePacked(asking)
                : chartModel                   ? chartModel->savePacked(asking)
                                               : w.*p.field;
            if (stopped) {
                setError(error, QString());
                return false;
            }
            if (part.isEmpty())
                return notWritten();
            if (!fits(part.size()))
                return false;
            QString why;
            if (!partArchive.add(partName, part, &why)) {
                setError(error, QStringLiteral("window \"%1\": %2").arg(shownCaption, why));
                return false;
            }
            // As Open weighs it: a packed sheet at its bytes, its cells and their reading.
            if (p.field == &SavedWindow::grid && packedPart) {
                qint64 shown = 0;
                const qint64 cells = w.gridSheet->packedWeight(&shown);
                weight += part.size() + cells + packedSheetReadingWeight(cells) + shown;
            } else if (p.field == &SavedWindow::grid
                && grid::SheetModel::isPacked(part.constData(), part.size())) {
                qint64 shown = 0;
                const qint64 cells = packedPartWeight(part, limits.archive.maxTotalBytes - unpacked_, &shown);
                weight += part.size() + cells + packedSheetReadingWeight(cells) + shown;
            } else if (p.field == &SavedWindow::grid) {
                const std::optional<PartWeight> grid = xmlSheetWeight(part, keepGoing, &why);
                if (!grid)
                    return refusedPart(why);
                // Its bytes are held in the part archive until it is read.
                weight += part.size() + grid->kept;
                passing = std::max(passing, grid->passing);
            } else {
                qint64 painting = 0;
                weight += chartModel
                    ? packedChartWeight(*chartModel, part.size(), &painting, &symbols)
                    : chartPartWeight(part, limits.archive.maxTotalBytes - unpacked_, &painting, &symbols);
                passing = std::max(passing, painting);
            }
        }
        entry.data = partArchive.toBytes(error);
        if (entry.data.isEmpty())
            return false;
        entry.size = entry.data.size();
        weight += entry.size;
    }
    if (!entry.source && !isPackedSheetEntry(w.kind, entry.data) && !fits(entry.size))
        return false;
    weight += windowWeight();
    // Only the most a part holds while it is read adds to what the windows before take.
    weight += std::max<qint64>(0, passing - passing_);
    if (unpacked_ + weight > limits.archive.maxTotalBytes) {
        setError(error,
            QStringLiteral(
                "with the window \"%1\" the windows take %2 bytes of memory once opened, more than the "
                "%3 one project may take on this machine")
                .arg(shownCaption, QString::number(unpacked_ + weight),
                    archive::byteCountText(limits.archive.maxTotalBytes)));
        return false;
    }
    for (const archive::FileEntry& e : project_) {
        if (e.name == name) {
            setError(error,
                QStringLiteral("window \"%1\": the archive holds an entry named \"%2\" already")
                    .arg(shownCaption, archive::nameForMessage(name)));
            return false;
        }
    }
    project_.push_back(std::move(entry));
    unpacked_ += weight;
    passing_ = std::max(passing_, passing);
    symbols_ = symbols;
    return true;
}

namespace {

QString fileTooLarge(qint64 bytes, qint64 most)
{
    return QStringLiteral("the project file would take %1 bytes, more than the %2 a project file may take")
        .arg(QString::number(bytes), archive::byteCountText(most));
}

} // namespace

QByteArray ProjectWriter::finish(QString* error) const
{
    archive::Archive all;
    for (const archive::FileEntry& e : project_) {
        QByteArray data = e.data;
        if (e.source) {
            // A sheet's part, handed out to its end.
            data.clear();
            qint64 n = 0;
            do {
                const qsizetype at = data.size();
                data.resize(at + (1 << 20));
                n = e.source(data.data() + at, 1 << 20);
                data.resize(at + std::max<qint64>(n, 0));
            } while (n > 0);
            if (n < 0) {
                setError(error, QStringLiteral("the entry \"%1\" could not be written").arg(e.name));
                return {};
            }
        }
        if (!all.add(e.name, data, error))
            return {};
    }
    QByteArray bytes = all.toBytes(error);
    if (bytes.size() > limits_.maxFileBytes) {
        setError(error, fileTooLarge(bytes.size(), limits_.maxFileBytes));
        return {};
    }
    return bytes;
}

bool ProjectWriter::finishTo(const QString& path, const std::function<bool()>& keepGoing, QString* error,
    const std::function<bool()>& lastQuestion)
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
            if (bytes > limits_.maxFileBytes) {
                *why = fileTooLarge(bytes, limits_.maxFileBytes);
                return false;
            }
            return true;
        },
        error,
        [&lastQuestion, &stopped] {
            stopped = lastQuestion && !lastQuestion();
            return !stopped;
        });
    if (!written && stopped && error)
        error->clear();
    return written;
}

} // namespace project
