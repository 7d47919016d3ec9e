// The progress with Cancel of a command's long work, one for every command, and what a Cancel gives up.
#pragma once

#include "platform/basic/WorkQuestions.h"

#include <QString>

#include <memory>

namespace shell {

class OrvexMainMDI;

// The progress dialog's object name, by which tests answer it.
inline const QString CommandProgressForm = QStringLiteral("CommandProgress");

// Made by runCommand around every command and procedure. The work of an analysis (reading its block,
// computing, filling its window and building its charts) asks whether to go on as it goes
// (basic::workDone); once it has taken the dialog runner's delay, the progress shows, titled by the
// command's tool and then by the window it makes ("Drawing <caption> ...", and Cancel). A command run
// within another (the procedure a dialog starts) shares the outer one's progress, and its Cancel is the
// outer one's too: the outer command's next question says no, and one that asks none is given up as it
// returns. The last question is asked as the first window of the command shows: from then on the
// command goes on to its end. A Cancel unwinds the work to the runCommand around it, which gives up the
// windows the command made.
class CommandWork : public basic::WorkQuestions {
public:
    explicit CommandWork(OrvexMainMDI& main);
    ~CommandWork() override;

    bool keepGoing() override;
    bool lastQuestion() override;
    // The work was cancelled: the progress leaves the screen, the command asks no more, and its run's
    // cancel line is written when its start line was.
    void cancelled();
    // Whether the work was cancelled, here or in a command run within it.
    bool wasCancelled() const;

private:
    struct Shared;
    friend void logRunStart(OrvexMainMDI& main, const QString& startLine, const QString& cancelLine);
    friend void nameCommandWork(const QString& caption);

    OrvexMainMDI& main_;
    CommandWork* outer_;
    std::unique_ptr<Shared> own_;
    Shared* shared_;
};

// Writes a run's start line to the session log; should the user cancel the run's work, its cancel line
// (none when empty) ends the run in the log.
void logRunStart(OrvexMainMDI& main, const QString& startLine, const QString& cancelLine);
// What the progress of the running command names: its tool's caption, then the caption of its window.
void nameCommandWork(const QString& caption);
// Whether a command or procedure is running (runCommand is under way, at any depth).
bool commandRunning();

} // namespace shell
