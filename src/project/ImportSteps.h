// Steps the worksheet import and the database import share: the question before cells are replaced, the
// titles that go with the replaced cells, the progress dialog while a child process reads, and the failure
// message with its reason.
#pragma once

#include "platform/ui/WorkProgress.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace grid {
class SheetModel;
}
namespace shell {
class OrvexDoc;
}

namespace project {

// True when the import may replace the worksheet's cells and column titles: at once for a sheet without
// either, else after Yes to "<caption> holds data. Replace its cells with the imported file?".
bool replaceConfirmed(const shell::OrvexDoc& doc);

// Empties both column-header rows: once an import has replaced the sheet's cells, the titles that labelled
// the old data would stand over the new.
void clearColumnTitles(grid::SheetModel& sheet);

// The titles an import of cells replaces, those of the columns whose cells it replaces: noted before the
// import (the titled columns that hold cells), and emptied in both column-header rows after it, together
// with the titles of the columns the imported cells reach. Titles over columns that stay empty stay.
class ReplacedTitles {
public:
    explicit ReplacedTitles(const grid::SheetModel& sheet);
    void clearIn(grid::SheetModel& sheet) const;

private:
    std::vector<int> holdingCells_;
};

// The command's message, and the reason on a second line when there is one.
QString withReason(const QString& message, const QString& reason);

// A busy progress dialog with Cancel while a child process reads a file (see ui::WorkProgress). It shows
// (application-modal) once the reading has taken the dialog runner's delay, and keeps the windows painted
// while the program waits; before it shows, the user's input waits too, so no other command starts in
// between.
class ReadProgress {
public:
    // The dialog says "<doing> <file name> ..." ("Reading data.xls ...").
    ReadProgress(QWidget* parent, const QString& title, const QString& fileName,
        const QString& doing = QStringLiteral("Reading"));
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

    static inline const QString FormName = QStringLiteral("ReadProgress");

    // What the reader asks while it waits: false once the user pressed Cancel.
    bool keepWaiting() { return progress_.keepGoing(); }
    std::function<bool()> watcher()
    {
        return [this] { return keepWaiting(); };
    }
    bool cancelled() const { return progress_.cancelled(); }
    // Takes the dialog off the screen once the reading is over, so that no message that follows stands in
    // front of a "Reading ..." window that no longer reads.
    void finish() { progress_.finish(); }
    // The reading's last question (see ui::WorkProgress::finishAsking): false when cancelled.
    bool finishAsking() { return progress_.finishAsking(); }

private:
    ui::WorkProgress progress_;
};

} // namespace project
