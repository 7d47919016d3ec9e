// Other programs started from the workbench (calculator, text editor, system information).
#pragma once

#include <QString>
#include <QStringList>

namespace sys {

struct ProgramChoice {
    QString program;
    QStringList arguments;
};

// The first of the candidates found on the search path, with its fixed arguments; empty when none is.
ProgramChoice firstAvailable(const std::initializer_list<ProgramChoice>& candidates);

// Starts the program detached, never through a shell. False when it could not be started.
bool startDetached(const ProgramChoice& choice);

// Candidate lists of common Linux programs.
ProgramChoice calculatorProgram();
ProgramChoice textEditorProgram();
ProgramChoice systemInformationProgram();

}  // namespace sys
