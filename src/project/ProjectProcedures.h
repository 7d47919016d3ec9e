// File > Save, Save As and Open of project files, and the project named on the command line.
#pragma once

#include "shell/OpenOutcome.h"

#include <QString>

namespace shell {
class CommandTable;
class OrvexMainMDI;
} // namespace shell

namespace project {

// Each command may be called directly as well as from its tool: one that runs out of memory, or fails
// otherwise, tells the user as a tool's command does and throws nothing.
void FileSave(shell::OrvexMainMDI& main);
void FileSaveAs(shell::OrvexMainMDI& main);
void FileOpen(shell::OrvexMainMDI& main);
// Import Data and Export Data of the active worksheet.
void DataImport(shell::OrvexMainMDI& main);
void DataExport(shell::OrvexMainMDI& main);
// Save Picture: the current chart of the active output window as a JPEG file.
void GraphCopy(shell::OrvexMainMDI& main);
// Help > Contents: our own short help page in a help viewer.
void HelpContents(shell::OrvexMainMDI& main);

// Writes every saved window into the file at path: a new file beside it, renamed over the old one only
// when complete. False (with error) leaves the old file as it was.
bool saveProjectFile(shell::OrvexMainMDI& main, const QString& path, QString* error = nullptr);
// Reads and checks the whole file, builds the saved windows and only then closes the document windows
// that were open, with a progress that offers Cancel until they close. A file that cannot be read or
// windows that cannot be built (memory running out) change nothing and fail with the reason. Cancel in
// the progress changes nothing; an open window that will not close (its question answered Cancel) keeps
// those not yet closed, and the new windows are given up: both are the user's Cancel, not a failure.
shell::OpenOutcome openProjectFile(shell::OrvexMainMDI& main, const QString& path);

// The project and data-exchange tools, and the opener of the command line's project.
void registerProject(shell::CommandTable& table);

} // namespace project
