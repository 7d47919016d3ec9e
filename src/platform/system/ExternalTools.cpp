// Starting other programs with fixed argument lists, never through a shell.
#include "platform/system/ExternalTools.h"

#include <QProcess>
#include <QStandardPaths>

namespace sys {

// Picks the first installed program from a list in order of preference and starts it as an
// independent process. The list functions differ only in their candidates; the search returns the
// path it found with that candidate's arguments, or an empty choice. An empty choice can go
// straight to startDetached, which answers false for it.
ProgramChoice firstAvailable(const std::initializer_list<ProgramChoice>& candidates)
{
    for (const ProgramChoice& c : candidates) {
        const QString path = QStandardPaths::findExecutable(c.program);
        // The resolved path is returned instead of the bare name, so starting it needs no second
        // search.
        if (!path.isEmpty())
            return {path, c.arguments};
    }
    return {};
}

bool startDetached(const ProgramChoice& choice)
{
    if (choice.program.isEmpty())
        return false;
    // True means only that the process was started; its exit code is not seen here.
    return QProcess::startDetached(choice.program, choice.arguments);
}

ProgramChoice calculatorProgram()
{
    // Order decides: with both kcalc and xcalc installed, kcalc is returned.
    return firstAvailable({{QStringLiteral("gnome-calculator"), {}},
                           {QStringLiteral("kcalc"), {}},
                           {QStringLiteral("galculator"), {}},
                           {QStringLiteral("mate-calc"), {}},
                           {QStringLiteral("qalculate-gtk"), {}},
                           {QStringLiteral("xcalc"), {}}});
}

ProgramChoice textEditorProgram()
{
    return firstAvailable({{QStringLiteral("gedit"), {}},
                           {QStringLiteral("gnome-text-editor"), {}},
                           {QStringLiteral("kate"), {}},
                           {QStringLiteral("kwrite"), {}},
                           {QStringLiteral("mousepad"), {}},
                           {QStringLiteral("pluma"), {}},
                           {QStringLiteral("featherpad"), {}},
                           {QStringLiteral("xedit"), {}}});
}

ProgramChoice systemInformationProgram()
{
    return firstAvailable({{QStringLiteral("hardinfo"), {}},
                           {QStringLiteral("gnome-system-monitor"), {}},
                           {QStringLiteral("ksysguard"), {}},
                           {QStringLiteral("plasma-systemmonitor"), {}},
                           {QStringLiteral("xfce4-taskmanager"), {}}});
}

}  // namespace sys
