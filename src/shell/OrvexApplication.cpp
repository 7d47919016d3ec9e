// Start of the program: the application object, the main window and the command-line hand-over.
#include "shell/OrvexApplication.h"

#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QStringList>

namespace shell {

int runOrvex(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvex 2.0"));
    // Everything after the program name is the project path, blanks included.
    QStringList args = app.arguments();
    args.removeFirst();
    OrvexMainMDI main;
    main.startUp(args.join(u' '));
    return app.exec();
}

}  // namespace shell
