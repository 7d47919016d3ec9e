// The project file: window entries, part archives and their names.
#include "project/ProjectFile.h"

#include "platform/archive/Archive.h"
#include "platform/basic/MemoryBudget.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "project/PartWeights.h"
#include "project/ReplacingFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <type_traits>

#include <sys/stat.h>

namespace project {

namespace {

// Eight characters of stem and a four-character extension close every entry name.
constexpr int NameTailLength = 12;
// A sheet this big is unpacked ahead of its reading.
constexpr qint64 ReadAheadFrom = qint64(1) << 20;
// The first bytes of a part that tell its form.
constexpr qint64 FormHeadBytes = 16;

const QString GridExtension = QStringLiteral(".tmp");
const QString ChartExtension = QStringLiteral(".oc2");

// Loads a part into a new model, kept in slot when one is given. A packed sheet draws on budget for what
// its cells take beyond its bytes, a packed chart for its points and labels. keepGoing is asked while a
// sheet or a chart is read.
bool projectPartLoads(const QByteArray& bytes, bool isChart, QString* why, LoadedParts* into, int chartSlot,
    archive::UnpackBudget& budget, const std::function<bool()>& keepGoing)
{
    if (isChart) {
        auto m = std::make_shared<chart::ChartModel>();
        chart::ChartModel::UnpackAllowance allowance { budget.left() };
        if (!m->load(bytes, why, &allowance, keepGoing))
            return false;
        budget.take(allowance.used);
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
    const chart::ChartModel* SavedWindow::*model = nullptr; // a chart's model, written when field is empty
};

std::vector<PartSpec> partsOf(const QString& kind)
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
bool isSinglePartGridKind(const QString& kind)
{
    return kind != u"1" && partsOf(kind).empty();
}
bool isPackedSheetEntry(const QString& kind, const QByteArray& data)
{
    return isSinglePartGridKind(kind) && grid::SheetModel::isPacked(data.constData(), data.size());
}

// An amount of memory as Open's refusals name it: in MB, whole from 10 MB on and to a tenth below; what
// a project needs rounded up and what this process can get rounded down, so that a need never reads as
// no more than what is there.
QString megabytesText(qint64 bytes, bool roundUp)
{
    constexpr qint64 mb = qint64(1024) * 1024;
    bytes = std::max<qint64>(bytes, 0);
    if (bytes >= 10 * mb)
        return QStringLiteral("%1 MB").arg((roundUp ? bytes + mb - 1 : bytes) / mb);
    const qint64 tenths = (bytes * 10 + (roundUp ? mb - 1 : 0)) / mb;
    return QStringLiteral("%1.%2 MB").arg(tenths / 10).arg(tenths % 10);
}

// A project refused for the memory opening it needs, beyond what one project may take now (the budget).
QString beyondMemory(const QString& need, qint64 needBytes, qint64 budgetBytes)
{
    return QStringLiteral("%1 %2 of memory, more than the %3 this process can get now")
        .arg(need, megabytesText(needBytes, true), megabytesText(budgetBytes, false));
}

// A file larger than any project that fits in memory: what it unpacks to is about its bytes at least (its
// directory aside, which a file's sixteenth more than a project allows for).
bool fileFits(qint64 fileBytes, const ProjectLimits& limits, QString* error)
{
    if (fileBytes <= limits.maxFileBytes)
        return true;
    setProjectError(error,
        beyondMemory(QStringLiteral("the file takes %1 bytes; opening it needs about")
                         .arg(QString::number(fileBytes)),
            fileBytes, limits.archive.maxTotalBytes));
    return false;
}

QString entryTooLarge(int index, const QString& name, qint64 size, qint64 most)
{
    return QStringLiteral("entry %1 (\"%2\") unpacks to %3 bytes, more than the %4 one entry may hold")
        .arg(QString::number(index), archive::nameForMessage(name), QString::number(size), archive::byteCountText(most));
}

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
    limits.archive.maxEntryBytes = std::max(std::min(qint64(512) * mb, total / 2 / mb * mb), total / 4 / mb * mb);
    limits.maxFileBytes = total + total / 16 / mb * mb;
    return limits;
}

ProjectLimits projectLimits()
{
    if (const std::optional<ProjectLimits>& scoped = scopedLimits())
        return *scoped;
    return ProjectLimits::forBudget(basic::memoryBudget(basic::readMemory()));
}

ProjectLimits projectSaveLimits()
{
    if (const std::optional<ProjectLimits>& scoped = scopedLimits())
        return *scoped;
    return ProjectLimits::forBudget(basic::memoryCeiling(basic::readMemory()));
}

ScopedProjectLimits::ScopedProjectLimits(const ProjectLimits& limits) : saved_(scopedLimits())
{
    scopedLimits() = limits;
}

ScopedProjectLimits::~ScopedProjectLimits()
{
    scopedLimits() = saved_;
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
    if (!isSavedKind(w.kind))
        return true;
    const ProjectLimits& limits = limits_;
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
    if (qsizetype bytes = 0; !archive::nameFits(name, &bytes)) {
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
    const bool streamedChart = w.kind == u"1" && w.chartOneModel && w.chartOne.isEmpty();
    // What opening the window takes, as Open charges it: the entry, a part archive's parts besides, a part
    // in the XML form at what reading it may take, a chart at that (its settings are XML) and its points and
    // labels besides, and what drawing its points takes, and each sheet in the packed form at what its cells
    // take.
    qint64 weight = 0;
    archive::FileEntry entry;
    entry.name = name;
    const std::vector<PartSpec> parts = partsOf(w.kind);
    if (isSinglePartGridKind(w.kind) && streamedGrid) {
        // The sheet's part is made while the file is written, and weighed now from its cells: nothing is
        // packed before the project is known to fit.
        weight = w.gridSheet->packedWeight();
        if (weight < 0)
            return notWritten();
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
        weight = xmlPartWeight(entry.size) + w.chartOneModel->packedWeight()
            + drawnWeight(seriesPoints(*w.chartOneModel));
        auto writer = std::make_shared<chart::ChartModel::PackedWriter>(*w.chartOneModel);
        entry.source = [writer](char* into, qint64 most) { return writer->read(into, most); };
    } else if (parts.empty()) {
        entry.data = w.kind == u"1" ? w.chartOne : w.grid;
        entry.size = entry.data.size();
        if (entry.size == 0)
            return notWritten();
        const qint64 most = limits.archive.maxTotalBytes - unpacked_;
        weight = w.kind == u"1" ? xmlPartWeight(entry.size) + chartPartWeight(entry.data, most)
                                : gridEntryWeight(entry.data, most);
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
                setProjectError(error, QString());
                return false;
            }
            if (part.isEmpty())
                return notWritten();
            if (!fits(part.size()))
                return false;
            QString why;
            if (!partArchive.add(partName, part, &why)) {
                setProjectError(error, QStringLiteral("window \"%1\": %2").arg(shownCaption, why));
                return false;
            }
            // As Open weighs it: a packed sheet at its bytes and its cells, a chart as a part in the XML form
            // and its points and labels and their drawing, a sheet in the XML form at what reading it may
            // take.
            if (p.field == &SavedWindow::grid && packedPart)
                weight += part.size() + w.gridSheet->packedWeight();
            else if (p.field == &SavedWindow::grid && grid::SheetModel::isPacked(part.constData(), part.size()))
                weight += part.size() + packedPartWeight(part, limits.archive.maxTotalBytes - unpacked_);
            else if (p.field == &SavedWindow::grid)
                weight += xmlPartWeight(part.size());
            else
                weight += xmlPartWeight(part.size())
                    + (chartModel ? chartModel->packedWeight() + drawnWeight(seriesPoints(*chartModel))
                                  : chartPartWeight(part, limits.archive.maxTotalBytes - unpacked_));
        }
        entry.data = partArchive.toBytes(error);
        if (entry.data.isEmpty())
            return false;
        entry.size = entry.data.size();
        weight += entry.size;
    }
    if (!entry.source && !isPackedSheetEntry(w.kind, entry.data) && !fits(entry.size))
        return false;
    if (unpacked_ + weight > limits.archive.maxTotalBytes) {
        setProjectError(error,
            QStringLiteral("with the window \"%1\" the windows take %2 bytes of memory once opened, more than the "
                           "%3 one project may take on this machine")
                .arg(shownCaption, QString::number(unpacked_ + weight),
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
    unpacked_ += weight;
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
                setProjectError(error, QStringLiteral("the entry \"%1\" could not be written").arg(e.name));
                return {};
            }
        }
        if (!all.add(e.name, data, error))
            return {};
    }
    QByteArray bytes = all.toBytes(error);
    if (bytes.size() > limits_.maxFileBytes) {
        setProjectError(error, fileTooLarge(bytes.size(), limits_.maxFileBytes));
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
            if (bytes > limits_.maxFileBytes) {
                *why = fileTooLarge(bytes, limits_.maxFileBytes);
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
archive::ArchiveLimits directoryLimits(const ProjectLimits& project)
{
    archive::ArchiveLimits limits = project.archive;
    limits.maxEntryBytes = std::max(limits.maxEntryBytes, limits.maxTotalBytes);
    return limits;
}

// Reads and checks a project from its archive; see readProject. With stream set, a single grid part is
// read piece by piece into its sheet (loaded must then be given).
std::optional<std::vector<SavedWindow>> readProjectFrom(archive::ArchiveReader& project, const ProjectLimits& limits,
    QString* error, std::vector<LoadedParts>* loaded, bool stream, const std::function<bool()>& keepGoing)
{
    if (loaded)
        loaded->clear();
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
    // One budget for the whole open. Every part is weighed from what its directory states and its first
    // bytes say before any part is unpacked: a part archive at its bytes and each part in it at what
    // reading it takes, a chart or a sheet in the XML form at what its models may take, a packed sheet at
    // its bytes where it is read whole. A packed sheet's cells are charged as they are read.
    const qint64 budgetBytes = limits.archive.maxTotalBytes;
    auto beyondBudget = [&](qint64 bytes) {
        return fail(beyondMemory(QStringLiteral("the project unpacks to %1 bytes; opening it needs").arg(bytes), bytes,
            budgetBytes));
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
    qint64 weight = 0;
    for (int i = 0; i < project.count(); ++i) {
        const QString kind = kindOf(project.name(i));
        weight += isSinglePartGridKind(kind) ? 0 : kind == u"1" ? xmlPartWeight(project.size(i)) : project.size(i);
    }
    if (weight > budgetBytes)
        return beyondBudget(weight);
    // A std::set, not a QSet: Qt's hash inserts where it may not throw, so memory running out there
    // would end the program.
    std::set<QString> names;
    for (int i = 0; i < project.count(); ++i) {
        if (project.name(i).isEmpty() || !names.insert(project.name(i)).second)
            return fail(QStringLiteral("entry %1 has no name or repeats a name").arg(i));
    }
    // The part archives are small and read first, whole; a sheet read piece by piece shows its form in
    // its first bytes. Every packed sheet and every chart part is walked for what its statements come to
    // (and a chart for what drawing its points takes) before any part is read: a project of many parts,
    // each of which would fit, is refused at the cost of its walks, not after reading those that fit.
    // Reading a part charges its statements again, which are taken from the budget only then.
    QString why;
    std::map<int, archive::Archive> nested;
    qint64 partsReading = 0;
    auto captionOf = [](const QString& name) {
        return archive::nameForMessage(
            name.size() < NameTailLength + 1 ? name : name.mid(1, name.size() - 1 - NameTailLength));
    };
    // Takes in what a part's walk found: what reading it charges and the points its window draws (a
    // sheet's none); false once the open is refused.
    auto partWalked = [&](bool walked, bool damaged, const basic::UnpackAllowance& allowance, qint64 points,
                          int index) {
        if (!walked) {
            if (damaged)
                why = QStringLiteral("entry %1 is damaged").arg(index);
            fail(QStringLiteral("window \"%1\": %2").arg(captionOf(project.name(index)), why));
            return false;
        }
        partsReading += allowance.used;
        weight += allowance.used + drawnWeight(points);
        if (weight <= budgetBytes)
            return true;
        fail(QStringLiteral("window \"%1\": %2")
                 .arg(captionOf(project.name(index)),
                     beyondMemory(
                         (points ? QStringLiteral("with its chart drawn the project unpacks to %1 bytes; opening it needs")
                                 : QStringLiteral("the project unpacks to %1 bytes; opening it needs"))
                             .arg(weight),
                         weight, budgetBytes)));
        return false;
    };
    // A part in the packed form, a chart or a sheet, walked from its source.
    auto walkPacked = [&](bool isChart, const archive::ByteSource& source, qint64 size, int index) {
        bool damaged = false;
        const archive::ByteSource watched = [&](char* to, qint64 most) -> qint64 {
            if (!goOn())
                return -1;
            const qint64 got = source ? source(to, most) : -1;
            damaged = damaged || got < 0;
            return got;
        };
        basic::UnpackAllowance allowance { budgetBytes - weight };
        qint64 points = 0;
        const bool walked = isChart
            ? chart::ChartModel::weighPackedFrom(watched, size, allowance, &why, &points, goOn)
            : grid::SheetModel::weighPackedFrom(watched, size, allowance, &why, goOn);
        return partWalked(walked, damaged, allowance, points, index);
    };
    // A chart part in the XML form, looked over whole.
    auto walkXmlChart = [&](const QByteArray& part, int index) {
        basic::UnpackAllowance allowance { budgetBytes - weight };
        qint64 points = 0;
        const bool walked = chart::ChartModel::weigh(part, allowance, &why, goOn, &points);
        return partWalked(walked, false, allowance, points, index);
    };
    // A part given whole, from its start.
    auto wholePart = [](const QByteArray& part) -> archive::ByteSource {
        return [&part, at = qint64(0)](char* to, qint64 most) mutable {
            const qint64 n = std::min(most, qint64(part.size()) - at);
            std::memcpy(to, part.constData() + at, size_t(n));
            at += n;
            return n;
        };
    };
    for (int i = 0; i < project.count(); ++i) {
        const QString kind = kindOf(project.name(i));
        if (!isSavedKind(kind))
            continue;
        if (kind == u"1") {
            const std::optional<QByteArray> head = project.head(i, FormHeadBytes, &why);
            if (!head)
                return fail(why);
            if (chart::ChartModel::isPacked(head->constData(), head->size())) {
                const archive::ByteSource source = project.stream(i, &why);
                if (!source)
                    return fail(why);
                if (!walkPacked(true, source, project.size(i), i))
                    return std::nullopt;
            } else {
                const std::optional<QByteArray> data = project.read(i, &why);
                if (!data)
                    return fail(why);
                if (!walkXmlChart(*data, i))
                    return std::nullopt;
            }
        } else if (isSinglePartGridKind(kind)) {
            const std::optional<QByteArray> head = project.head(i, FormHeadBytes, &why);
            if (!head)
                return fail(why);
            if (!grid::SheetModel::isPacked(head->constData(), head->size())) {
                weight += xmlPartWeight(project.size(i)) - project.size(i); // its bytes as it is read
            } else {
                const archive::ByteSource source = project.stream(i, &why);
                if (!source)
                    return fail(why);
                if (!walkPacked(false, source, project.size(i), i))
                    return std::nullopt;
            }
        } else if (!partsOf(kind).empty()) {
            std::optional<QByteArray> data = project.read(i, &why);
            if (!data)
                return fail(why);
            const auto heads = archive::Archive::entryHeads(*data, FormHeadBytes, &why, limits.archive);
            if (!heads)
                return fail(QStringLiteral("entry \"%1\": %2").arg(archive::nameForMessage(project.name(i)), why));
            for (const archive::Archive::EntryHead& part : *heads)
                weight += grid::SheetModel::isPacked(part.head.constData(), part.head.size()) ? part.size
                                                                                              : xmlPartWeight(part.size);
            if (weight > budgetBytes)
                return beyondBudget(weight);
            std::optional<archive::Archive> partArchive
                = archive::Archive::fromBytes(*data, &why, limits.archive);
            const std::vector<PartSpec> parts = partsOf(kind);
            if (!partArchive || partArchive->count() < int(parts.size()))
                return fail(QStringLiteral("window \"%1\": its parts are missing or damaged %2")
                                .arg(captionOf(project.name(i)), why));
            // Parts are found by position: the last one added is position 0.
            for (size_t k = 0; k < parts.size(); ++k) {
                const QByteArray part
                    = *partArchive->extract(partArchive->entryName(int(parts.size() - 1 - k)));
                const bool packed = parts[k].isChart ? chart::ChartModel::isPacked(part.constData(), part.size())
                                                     : grid::SheetModel::isPacked(part.constData(), part.size());
                if (parts[k].isChart && !packed ? !walkXmlChart(part, i)
                                                : packed && !walkPacked(parts[k].isChart, wholePart(part), part.size(), i))
                    return std::nullopt;
            }
            nested.emplace(i, std::move(*partArchive));
        }
        if (weight > budgetBytes)
            return beyondBudget(weight);
        if (!goOn())
            return fail(QString());
    }
    archive::UnpackBudget budget(budgetBytes);
    budget.take(weight - partsReading);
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
        // A window's one part goes from its source into its model (a sheet, or a chart), charged as it
        // is read. open gives the source from its start: a chart's packed part is read twice, the first
        // time for what it states.
        auto loadPart = [&]<class Model>(
                            const std::function<archive::ByteSource()>& open, std::shared_ptr<Model>& into) {
            bool damaged = false;
            auto watched = [&] {
                return [&, source = open()](char* to, qint64 most) -> qint64 {
                    if (!goOn())
                        return -1;
                    const qint64 got = source ? source(to, most) : -1;
                    damaged = damaged || got < 0;
                    return got;
                };
            };
            auto m = std::make_shared<Model>();
            basic::UnpackAllowance allowance { budget.left() };
            bool loaded = false;
            if constexpr (std::is_same_v<Model, chart::ChartModel>)
                loaded = m->loadFrom(
                    watched, project.size(index), &why, limits.archive.maxEntryBytes, &allowance, goOn);
            else
                loaded = m->loadFrom(
                    watched(), project.size(index), &why, limits.archive.maxEntryBytes, &allowance, goOn);
            if (!loaded) {
                if (damaged)
                    why = QStringLiteral("entry %1 is damaged").arg(index);
                return false;
            }
            budget.take(allowance.used);
            into = std::move(m);
            return true;
        };
        const bool streamedGrid = isSinglePartGridKind(w.kind);
        if ((streamedGrid || w.kind == u"1") && stream && loaded) {
            // Perhaps millions of cells or points, straight from the file.
            if (!project.stream(index, &why))
                return fail(why);
            const auto open = [&]() -> archive::ByteSource {
                archive::ByteSource source = project.stream(index);
                // Unpacked on a thread of its own while its cells or points are put in place.
                if (source && project.size(index) >= ReadAheadFrom)
                    source = archive::readAhead(std::move(source));
                return source;
            };
            if (streamedGrid ? !loadPart(open, models.grid) : !loadPart(open, models.chartOne))
                return fail(QStringLiteral("window \"%1\": %2").arg(w.caption, why));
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
            const auto whole = [&]() -> archive::ByteSource {
                return [&, at = qint64(0)](char* to, qint64 most) mutable {
                    const qint64 n = std::min(most, qint64(data->size()) - at);
                    std::memcpy(to, data->constData() + at, size_t(n));
                    at += n;
                    return n;
                };
            };
            if (isChart ? !projectPartLoads(*data, true, &why, into, 1, budget, goOn) : !loadPart(whole, models.grid))
                return fail(QStringLiteral("window \"%1\": %2").arg(w.caption, why));
        } else {
            // Unpacked and weighed already, its parts by what they hold.
            const archive::Archive* partArchive = &nested.at(index);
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
    const ProjectLimits limits = projectLimits();
    if (!fileFits(bytes.size(), limits, error))
        return std::nullopt;
    const std::unique_ptr<archive::ArchiveReader> project
        = archive::ArchiveReader::fromBytes(bytes, error, directoryLimits(limits));
    if (!project)
        return std::nullopt;
    return readProjectFrom(*project, limits, error, loaded, false, {});
}

std::optional<std::vector<SavedWindow>> readProjectFile(
    int fd, QString* error, std::vector<LoadedParts>* loaded, const std::function<bool()>& keepGoing)
{
    const ProjectLimits limits = projectLimits();
    struct stat file;
    if (::fstat(fd, &file) != 0) {
        setProjectError(error, qt_error_string(errno));
        return std::nullopt;
    }
    if (!fileFits(file.st_size, limits, error))
        return std::nullopt;
    const std::unique_ptr<archive::ArchiveReader> project
        = archive::ArchiveReader::fromFile(fd, error, directoryLimits(limits));
    if (!project)
        return std::nullopt;
    return readProjectFrom(*project, limits, error, loaded, loaded != nullptr, keepGoing);
}

} // namespace project
