// The dialog base under the name the analyses' dialogs use; it lives below the shell and the analyses.
#pragma once

#include "shell/ShellDialog.h"

namespace analysis {

using shell::OrvexDialog;
using shell::sharedForm;
using ui::coupleSpin;
using ui::selectTextOnFocus;
using ui::twips;

}  // namespace analysis
