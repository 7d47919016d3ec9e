// Start of the program.
#include "shell/OrvexApplication.h"

#include <QApplication>

namespace shell {
int runOrvex(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
}  // namespace shell
