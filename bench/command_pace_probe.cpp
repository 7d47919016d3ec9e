// How soon a Cancel is heard in each command that works on a worksheet block: every tool clicked on one long
// block (a lot label, sample sizes, defect counts, five measurements of about 74.002 ± 0.01, two level
// columns and a value, five measurements of a wider spread), every dialog answered with what it opens
// with (and limits where it opens without), the window made but not painted.
// For each tool one row: the main thread's CPU from the click to the command's return, how often the
// command let events through (each time a Cancel can be heard), the longest CPU stretch between two such
// times after the last dialog's OK, the CPU after the last of them (work a Cancel can no longer stop), the
// windows the command left, and what their charts take after it: built (where the command left them to
// be built at their first paint) and drawn once at 1200 x 800.
//   command_pace_probe [--where] [ROWS] [TOOL ...]
//                                     ROWS 999,999 when not given; every tool when none is named; --where
//                                     names the places the longest stretch of each ran between
// Run it with QT_QPA_PLATFORM=offscreen (set when unset).
#include "Families.h"
#include "ToolClicks.h"
#include "analysis/RunCpkNpDialogs.h"
#include "analysis/SelectionDialogs.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>

#include <cxxabi.h>
#include <execinfo.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The moments the command let events through, told by a posted event that posts itself again each time it
// is delivered: events are let through at every question whether to go on, so these are the moments a
// Cancel can be heard. The work is counted from the press of the last dialog's OK.
// With --where, each moment keeps the stack it was reached from, so that the longest stretch can be told
// by the places it ran between.
class Heartbeat : public QObject {
public:
    using Stack = std::array<void*, 48>;
    std::vector<double> beats;
    std::vector<std::pair<Stack, int>> stacks;
    bool running = false;
    bool where = false;

    void start()
    {
        beats.clear();
        stacks.clear();
        running = true;
        beat();
    }
    void stop() { running = false; }
    void beat()
    {
        if (!running)
            return;
        beats.push_back(threadCpuMs());
        if (where) {
            Stack frames {};
            const int n = backtrace(frames.data(), int(frames.size()));
            stacks.emplace_back(frames, n);
        }
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    void customEvent(QEvent*) override { beat(); }
};

Heartbeat* heartbeat = nullptr;
double lastDialogClosed = 0;

// The answers the probe gives where a dialog's own would do nothing; the work is counted from there, as
// it may run inside the press of OK.
void answer(QDialog* d)
{
    // The line, bar and radar charts: X the first column, Y the second and third.
    if (auto* g = qobject_cast<analysis::GraphSelection*>(d); g && g->SelList2->count() >= 3) {
        g->SelList1->setCurrentRow(0);
        g->SelList2->clearSelection();
        g->SelList2->item(1)->setSelected(true);
        g->SelList2->item(2)->setSelected(true);
    }
    // The capability's specification and the np chart's sample size, which open empty.
    if (auto* cpk = qobject_cast<analysis::CpkForm*>(d)) {
        cpk->Uppertxt->setText(QStringLiteral("74.04"));
        cpk->Lowertxt->setText(QStringLiteral("73.96"));
    }
    if (auto* pn = qobject_cast<analysis::PnSubForm*>(d))
        pn->Pntxt->setText(QStringLiteral("100"));
    lastDialogClosed = threadCpuMs();
}

// Columns: 1 lot label, 2 sample sizes, 3 defect counts, 4-8 measurements, 9 and 10 levels, 11 a value,
// 12-16 measurements of a wider spread (10 ± 1).
struct Tool {
    const char* name;
    int firstColumn;
    int lastColumn;
};
const Tool Tools[] = {
    { "mnuBarX-R", 4, 8 },
    { "mnuBarX", 4, 8 },
    { "mnuR", 4, 8 },
    { "mnuBarXS", 4, 8 },
    { "mnuS", 4, 8 },
    { "mnuX-Rs", 4, 4 },
    { "mnuMR", 4, 4 },
    { "mnuP", 2, 3 },
    { "mnuPn", 3, 3 },
    { "mnuC", 3, 3 },
    { "mnuU", 2, 3 },
    { "mnuCUSUM", 4, 4 },
    { "mnuEWMA", 4, 4 },
    { "mnuMA", 4, 4 },
    { "mnuCV", 12, 16 },
    { "mnuRun", 4, 4 },
    { "mnuHistogram", 4, 8 },
    { "mnuBoxPlot", 4, 8 },
    { "mnuDotplot", 4, 5 },
    { "mnuPareto", 1, 2 },
    { "mnuPie", 1, 2 },
    { "mnuDotGraphPlot", 1, 3 },
    { "mnuBarGraph", 1, 3 },
    { "mnuRader", 1, 3 },
    { "mnuPCR", 4, 8 },
    { "mnuBasicStat", 4, 8 },
    { "mnuMeanEst", 4, 4 },
    { "mnuVarianceEst", 4, 4 },
    { "mnuMeanHypoth", 4, 4 },
    { "mnuVarianceHypoth", 4, 4 },
    { "mnuTwoMean", 4, 5 },
    { "mnuPaired", 4, 5 },
    { "mnuRatioVarEst", 4, 5 },
    { "mnuIndependent", 4, 5 },
    { "mnuHypoPaired", 4, 5 },
    { "mnuVarDiffHypoth", 4, 5 },
    { "mnuNormalTest", 4, 4 },
    { "mnuCorrelation", 4, 5 },
    { "mnuSimpleReg", 4, 5 },
    { "mnuOneway", 10, 11 },
    { "mnuTwoway", 9, 11 },
};

struct Probe : benchsupport::ToolWorkbench {
    explicit Probe(int n)
        : ToolWorkbench(n)
    {
        runner.beforeOk = answer;
        grid::SheetModel& sheet = this->sheet();
        std::mt19937 gen(23);
        std::normal_distribution<double> normal(74.002, 0.01);
        std::normal_distribution<double> wide(10, 1);
        std::poisson_distribution<int> defects(6);
        for (int r = 1; r <= rows; ++r) {
            sheet.setText(1, r, QStringLiteral("Lot %1").arg(r));
            sheet.setText(2, r, QStringLiteral("100"));
            sheet.setText(3, r, QString::number(defects(gen)));
            for (int c = 4; c <= 8; ++c)
                sheet.setText(c, r, QString::number(normal(gen), 'f', 3));
            sheet.setText(9, r, QString::number(r % 10 + 1));
            sheet.setText(10, r, QString::number(r / 10 % 10 + 1));
            sheet.setText(11, r, QString::number(normal(gen), 'f', 3));
            for (int c = 12; c <= 16; ++c)
                sheet.setText(c, r, QString::number(wide(gen), 'f', 3));
        }
    }

    // The places the longest stretch ran between: our own frames of the moments that bound it.
    void printWhere(const std::vector<double>& times, size_t end) const
    {
        const auto frames = [&](double at) -> std::string {
            for (size_t k = 0; k < heartbeat->beats.size(); ++k) {
                if (heartbeat->beats[k] != at)
                    continue;
                const auto& [stack, n] = heartbeat->stacks[k];
                char** names = backtrace_symbols(stack.data(), n);
                std::string out;
                int shown = 0;
                for (int f = 0; f < n && shown < 4; ++f) {
                    const char* name = names[f];
                    if (!std::strstr(name, "command_pace_probe(_Z") || std::strstr(name, "Heartbeat")
                        || std::strstr(name, "basic") || std::strstr(name, "WorkProgress")
                        || std::strstr(name, "CommandWork"))
                        continue;
                    std::string mangled = std::strchr(name, '(') + 1;
                    mangled.resize(
                        mangled.find('+') == std::string::npos ? mangled.size() : mangled.find('+'));
                    int status = 0;
                    char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
                    std::string shownName = status == 0 && plain ? plain : mangled;
                    std::free(plain);
                    out += " < " + shownName.substr(0, 110);
                    ++shown;
                }
                std::free(names);
                return out;
            }
            return " (the last dialog's OK, or the command's end)";
        };
        std::printf("    from%s\n    to%s\n", frames(times[end - 1]).c_str(), frames(times[end]).c_str());
    }

    void run(const Tool& tool)
    {
        const std::vector<shell::DocumentWindow*> before = benchsupport::openWindows(*main);
        selectColumns(tool.firstColumn, tool.lastColumn);
        QApplication::processEvents();
        const double start = threadCpuMs();
        lastDialogClosed = start;
        heartbeat->start();
        clickTool(tool.name);
        const double end = threadCpuMs();
        heartbeat->stop();
        // The moments after the last dialog closed, the click's return last.
        std::vector<double> times { lastDialogClosed };
        for (double t : heartbeat->beats)
            if (t > lastDialogClosed)
                times.push_back(t);
        times.push_back(end);
        double longest = 0;
        size_t longestEnd = 0;
        for (size_t k = 1; k < times.size(); ++k) {
            if (times[k] - times[k - 1] > longest) {
                longest = times[k] - times[k - 1];
                longestEnd = k;
            }
        }
        const double afterLast = times.size() > 2 ? end - times[times.size() - 2] : end - lastDialogClosed;
        const std::vector<shell::DocumentWindow*> opened = benchsupport::windowsOpenedSince(*main, before);
        // What the windows' charts take after the command: built where not built yet, then drawn once.
        double build = 0, draw = 0;
        for (shell::DocumentWindow* w : opened) {
            for (chart::ChartView* view : w->findChildren<chart::ChartView*>()) {
                const double t0 = threadCpuMs();
                view->buildNow({});
                const double t1 = threadCpuMs();
                const QImage picture = view->toImage(QSize(1200, 800));
                build += t1 - t0;
                draw += threadCpuMs() - t1;
            }
        }
        const QString said = prompter.calls.empty() ? QString() : prompter.calls.back().text.left(60);
        std::printf("%-18s %9.0f %9.0f %7zu %10.0f %10.0f %3zu %7.0f %7.0f  %s\n", tool.name, end - start,
            end - lastDialogClosed, times.size() - 2, longest, afterLast, opened.size(), build, draw,
            opened.empty() ? qPrintable(said.simplified()) : "");
        std::fflush(stdout);
        if (heartbeat->where)
            printWhere(times, longestEnd);
        close(opened);
    }
};

} // namespace

int main(int argc, char** argv)
{
    basic::keepFreedMemoryForReuse();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app::registerAllFamilies();
    // Another amount of work between two questions, to weigh what the questions cost.
    const basic::ScopedQuestionWork questionWork(qEnvironmentVariableIsSet("ORVEX_QUESTION_WORK")
            ? qEnvironmentVariableIntValue("ORVEX_QUESTION_WORK")
            : basic::questionWork());
    Heartbeat beat;
    heartbeat = &beat;
    int first = 1;
    if (argc > 1 && QLatin1String(argv[1]) == QLatin1String("--where")) {
        beat.where = true;
        ++first;
    }
    const int rows = argc > first ? std::atoi(argv[first]) : 999999;
    std::vector<Tool> chosen;
    for (int k = first + 1; k < argc; ++k)
        for (const Tool& t : Tools)
            if (QLatin1String(t.name) == QLatin1String(argv[k]))
                chosen.push_back(t);
    if (argc <= first + 1)
        chosen.assign(std::begin(Tools), std::end(Tools));
    Probe probe(rows);
    std::printf("rows %d; CPU milliseconds of the main thread\n", rows);
    std::printf("%-18s %9s %9s %7s %10s %10s %3s %7s %7s\n", "tool", "command", "work", "asked", "longest",
        "afterLast", "win", "build", "draw");
    for (const Tool& t : chosen)
        probe.run(t);
    return 0;
}
