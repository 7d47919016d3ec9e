// The project file: every saved window as one archive entry, named by its kind, caption and stem.
#pragma once

#include "platform/archive/Archive.h"
#include "platform/basic/MemoryBudget.h"
#include "platform/chart/ChartDrawnWeight.h"
#include "project/PartWeights.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace chart {
class ChartModel;
}
namespace grid {
class SheetModel;
}

namespace project {

// One saved window. kind is the window-kind digit ("0", "1", "2", "4", "5", "6", "7", "8"); the parts a
// kind has are filled, the others stay empty: grid (kinds 0, 2, 4, 5, 6, 7, 8), chartOne (1, 2 as the
// result chart, 5, 6), chartTwo (5, 7).
struct SavedWindow {
    QString kind;
    QString caption;
    QByteArray grid;
    QByteArray chartOne;
    QByteArray chartTwo;
    // A sheet written as the grid part, in its packed form, while the file is written (grid stays
    // empty): a big sheet's part is never held whole. The sheet must not change until the file is written.
    const grid::SheetModel* gridSheet = nullptr;
    // Charts written as their parts in the packed form, when chartOne and chartTwo stay empty: a chart
    // window's own part while the file is written, a part archive's when its window is added. The charts
    // must not change until the file is written.
    const chart::ChartModel* chartOneModel = nullptr;
    const chart::ChartModel* chartTwoModel = nullptr;
    bool operator==(const SavedWindow&) const = default;
};

// Whether windows of this kind are saved.
bool isSavedKind(const QString& kind);

// What a project file may hold. Open reads with these limits and Save checks them before it writes
// anything, so that what Save writes, Open reads back on the same machine when the memory is there. The
// archive limits hold for the project and its part archives alike. Their total is what one open may take
// in memory: every part read whole at its bytes, a sheet in the XML form at what its cells may take, and
// a window's sheet in the packed form, read piece by piece straight into its cells, at what its cells take
// (see grid::SheetModel::UnpackAllowance). They stop a file that states more than it holds or more than
// this process can hold, not an honest project. Save holds a part written whole (a chart, a part archive,
// a sheet in XML) to maxEntryBytes; Open holds no entry to a limit of its own, only the project to what
// one open may take. A default ProjectLimits holds a total of 1 GB.
struct ProjectLimits {
    archive::ArchiveLimits archive;
    qint64 maxFileBytes = qint64(1024 + 64) * 1024 * 1024;
    // Set where the process's own room is what leaves the reading less than a refusal names
    // (basic::ownRoomShort): its refusal says so, not that the file needs more.
    std::optional<basic::OwnRoom> ownRoom;
    // The limits of a memory budget: one project may take the budget, in whole megabytes; a part written
    // whole a quarter of that, and at least half of it up to 512 MB; the file a sixteenth more than a
    // project, for its container.
    static ProjectLimits forBudget(qint64 budgetBytes);
};
// The limits a reading (Open, Import) is held to: those of what this process can take now
// (basic::memoryBudget, to the byte), room kept for the threads the reading starts, read from the system
// at each call, as what is in use changes; while a ScopedProjectLimits lives, its limits.
ProjectLimits projectLimits(basic::ReadingThreads threads = basic::ReadingThreads::None);
// The limits a reading is held to under those readings (what projectLimits reads from the system).
ProjectLimits readingLimits(const basic::MemoryReadings& readings, basic::ReadingThreads threads);
// The limits Save holds a project to: those of half of this machine's memory (basic::memoryCeiling),
// whatever limits this run of the program, so that a project is never refused for the memory it takes
// itself; while a ScopedProjectLimits lives, its limits.
ProjectLimits projectSaveLimits();
// Puts other limits in force while it lives, for Open, Import and Save alike, so that a test can build a
// project at the limit cheaply.
class ScopedProjectLimits {
public:
    explicit ScopedProjectLimits(const ProjectLimits& limits);
    ~ScopedProjectLimits();
    ScopedProjectLimits(const ScopedProjectLimits&) = delete;
    ScopedProjectLimits& operator=(const ScopedProjectLimits&) = delete;

private:
    std::optional<ProjectLimits> saved_;
};

// The project archive of the windows, in the order given (the walk order). Empty with error set when
// a part could not be written.
QByteArray writeProject(const std::vector<SavedWindow>& windows, QString* error = nullptr);

// writeProject one window at a time: a window's parts are packed when it is added, so that a save need
// not hold the texts of every window at once, except a window's one sheet, which is packed while the file
// is written. The same windows added in the same order give the same bytes as writeProject.
// Every window is weighed against projectSaveLimits(), as they stand when the writer is made, as it is
// added (a sheet from its cells, before anything of it is packed), and the archive when it is finished.
class ProjectWriter {
public:
    // False, with error set, when the window's entry cannot be made, goes beyond a limit (the message
    // names the window and the limit) or holds a sheet in the XML form that Open would refuse for what its
    // look finds (the message names the window and says why); windows of a kind that is not saved are
    // passed over. keepGoing, when set, is asked while a sheet is packed into a part archive or a sheet's
    // XML is looked at; when it says no, add stops there and returns false with error empty.
    bool add(
        const SavedWindow& window, QString* error = nullptr, const std::function<bool()>& keepGoing = {});
    // The archive of the windows added; empty with error set when it cannot be made or is larger than
    // a project file may be.
    QByteArray finish(QString* error = nullptr) const;
    // The archive of the windows added, written straight into the file at path (replacing one there only
    // once it is complete, read back and on the disk). keepGoing is asked between pieces, and lastQuestion
    // (when set) just before the file takes the old one's place; when either says no, the file is left as
    // it was. False with error set (empty when a question stopped it).
    bool finishTo(const QString& path, const std::function<bool()>& keepGoing, QString* error = nullptr,
        const std::function<bool()>& lastQuestion = {});

private:
    bool addWindow(const SavedWindow& window, QString* error, const std::function<bool()>& keepGoing);
    ProjectLimits limits_ = projectSaveLimits();
    std::vector<archive::FileEntry> project_;
    int position_ = 0;
    // What opening the windows added so far takes, part archives included, beside what Open takes itself.
    qint64 unpacked_ = openWeight();
    // Of that, the most a part of them holds only while Open reads it (PartWeight::passing).
    qint64 passing_ = 0;
    // And the symbol pictures of their charts, which all draw through one cache.
    chart::ProjectSymbolPictures symbols_;
};

// Reads and checks the whole project: every entry, every part archive, and every grid and chart part
// loads into a model. What the parts read whole unpack is checked against projectLimits(), as they stand
// when the reading starts, from their directories before any part is unpacked (a sheet in the XML form at
// what its cells may take), every chart part walked for what its statements and the drawing of its points
// take before any part is read, and a packed sheet's cells as they are read. The windows come in the
// order they are to be rebuilt: the order the entries were added in, the window list's at Save. Entries
// of a kind that is not rebuilt (3, 9) are passed over. Nothing for a file that is no project or is damaged anywhere, with
// error saying why.
std::optional<std::vector<SavedWindow>> readProject(const QByteArray& bytes, QString* error = nullptr);

// The models a window's parts were loaded into while the project was checked, so that the windows are
// rebuilt from them without reading every part a second time. Empty where the kind has no such part.
struct LoadedParts {
    std::shared_ptr<grid::SheetModel> grid;
    std::shared_ptr<chart::ChartModel> chartOne;
    std::shared_ptr<chart::ChartModel> chartTwo;
};
// As readProject; loaded gets one entry per window returned, in the same order. The windows then carry
// their kind and caption only: the parts' bytes are not kept beside the models loaded from them.
std::optional<std::vector<SavedWindow>> readProject(
    const QByteArray& bytes, QString* error, std::vector<LoadedParts>* loaded);
// As readProject with loaded parts, from the file open at descriptor fd; a window's one grid part, and a
// chart window's chart, is read piece by piece into its model. keepGoing is asked between pieces: when it
// says no, nothing is returned and error is left empty. Memory running out on the way refuses the project
// (notEnoughMemory()); anything else thrown while a part is walked or read refuses it as that part's
// damage, named with its window; nothing is thrown.
std::optional<std::vector<SavedWindow>> readProjectFile(
    int fd, QString* error, std::vector<LoadedParts>* loaded, const std::function<bool()>& keepGoing);

// What Open says when memory runs out while it reads or builds the windows: the words the program says
// when any command runs out of memory.
QString notEnoughMemory();

// The entry name of a window: kind digit, caption (trimmed for kind "1"), stem, extension.
QString entryName(const SavedWindow& w, const QString& stem);

} // namespace project
