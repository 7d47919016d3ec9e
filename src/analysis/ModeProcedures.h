// The one table of the analyses the shared selection and limit dialogs start at OK, by the analysis mode
// the tool's command row stored.
#pragma once

#include <QString>

#include <span>

namespace analysis {

struct ModeProcedure {
    const char* dialog; // the dialog's form name
    int mode; // an AnalysisModeCode
    const char* procedure;
};

// Every row. A tool that stores a mode and shows one of these dialogs needs its row here, else the
// dialog's OK starts nothing: the dispatcher's test clicks every such tool and presses OK.
std::span<const ModeProcedure> modeProcedures();

// The procedure the dialog's OK starts for the mode; empty where the table has no row.
QString modeProcedure(const QString& dialog, int mode);

} // namespace analysis
