// Start of the program: the application object, the main window and the command-line hand-over.
#pragma once

namespace shell {
int runOrvex(int argc, char** argv);
}
