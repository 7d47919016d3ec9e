// File > Open and Import Data at the edge of what this process may map: one command through the main
// window's tool in a fresh process (run it under `prlimit --as`), the windows painted, one line of what came.
//   memory_edge_probe chart FILE     writes a project of one chart window of five points in the XML form
//                                    (a file of about 300 bytes)
//   memory_edge_probe open FILE      File > Open of FILE
//   memory_edge_probe import FILE    Import Data of FILE (comma-delimited) into the worksheet
// open and import print: outcome (opened, imported, refused, or failed: the command ran out of memory or
// failed otherwise, and said so), the windows, what the process mapped
// before the command, at its end and at its most, its threads then, the painting pool's threads among
// them, and what the program said. Run with QT_QPA_PLATFORM=offscreen (set when unset). bench/memory_edge.sh
// runs both commands over a range of limits.
#include "Families.h"
#include "platform/archive/Archive.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "project/ProjectFile.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A line of /proc/self/status in MB ("VmSize").
double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(QByteArray(key) + ':'))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// The process's threads, and those of them that Qt's thread pool started.
std::pair<int, int> threads()
{
    int all = 0, pooled = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(t + QStringLiteral("/comm")));
        ++all;
        pooled += comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)";
    }
    return { all, pooled };
}

int writeChart(const QString& path)
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<OrvexChart version=\"1\">\n  <Group number=\"1\" "
                           "numSeries=\"1\">\n    <Series number=\"1\" points=\"5\"><Y>74.5 74.1 73.9 74.2 "
                           "74</Y></Series>\n  </Group>\n</OrvexChart>\n";
    const QString entry = project::entryName(
        { "1", QStringLiteral("Chart 1"), {}, {}, {}, nullptr }, QStringLiteral("W0000000"));
    archive::Archive a;
    QString error;
    QFile f(path);
    const QByteArray bytes = a.add(entry, xml, &error) ? a.toBytes(&error) : QByteArray();
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "not written: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("file_bytes=%lld entry_bytes=%lld\n", static_cast<long long>(bytes.size()),
        static_cast<long long>(xml.size()));
    return 0;
}

int runCommand(bool open, const QString& path)
{
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    auto main = std::make_unique<shell::OrvexMainMDI>();
    main->endProgram = [] {};
    main->startUp({});
    QApplication::processEvents();
    const double before = statusMb("VmSize");
    const double peakBefore = statusMb("VmPeak");
    prompter.queueFile(path);
    // Import's question whether to replace the sheet's cells; Open's whether the open windows may close
    // takes its first button.
    if (!open)
        prompter.queueAnswer(ui::Answer::Yes);
    main->OrvexMDI()->tool(QString::fromLatin1(open ? "mnuOpen" : "mnuDataImport"))->click();
    QApplication::processEvents();
    for (shell::DocumentWindow* w : main->documentWindows())
        if (w->isVisible())
            w->grab();
    QApplication::processEvents();
    // The last message: a refusal comes after the question whether the open windows may close.
    QString said = prompter.calls.empty() ? QString() : prompter.calls.back().text;
    said.replace(QStringLiteral("\r\n\r"), QStringLiteral(" / ")).replace(u'\n', u' ');
    const bool refused = said.contains(QStringLiteral("could not be opened"))
        || said.contains(QStringLiteral("did not succeed"));
    // What any command says that ends with an exception (shell::runCommand).
    const bool failed = said == QLatin1String("Not enough memory for this command.")
        || said == QLatin1String("This command could not be completed.");
    const auto [all, pooled] = threads();
    const char* outcome = refused ? "refused" : failed ? "failed" : open ? "opened" : "imported";
    std::printf("outcome=%s windows=%d vm_before_mb=%.1f vm_mb=%.1f vm_peak_before_mb=%.1f vm_peak_mb=%.1f "
                "threads=%d pooled=%d said=\"%s\"\n",
        outcome, int(main->documentWindows().size()), before, statusMb("VmSize"), peakBefore,
        statusMb("VmPeak"), all, pooled, qPrintable(refused || failed ? said : QString()));
    std::fflush(stdout);
    // The windows are not closed: their teardown is no part of the command.
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    basic::keepFreedMemoryForReuse();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "chart") == 0)
        return writeChart(path);
    app::registerAllFamilies();
    if (std::strcmp(argv[1], "open") == 0 || std::strcmp(argv[1], "import") == 0)
        return runCommand(std::strcmp(argv[1], "open") == 0, path);
    return 2;
}
