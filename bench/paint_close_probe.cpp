// How soon a close of the main window is heard while a long chart paints, through the real window: a
// scatterplot of N points drawn as hollow boxes of SIZE pixels in a window maximised in a main window of
// W x H, a close asked AT milliseconds after its painting began, and when that close asked its question,
// when the chart stood drawn (-1: not before the close was heard), the main thread's CPU until then and
// from the close's event run to its question, and the longest the event loop stood still meanwhile (by
// wall time and by the main thread's CPU).
// --whole paints as the program did before a long painting asked whether to go on: the whole chart
// inside the painting. --save FILE saves the project of that chart (File > Save As) instead, for trying
// it in the program. Other charts than the boxes:
//   --bars    a bar chart of SIZE series of N bars each in a cross-hatched fill
//   --labels  the N points as small dots with a text label on each, on a white patch
//   --lines LOOK [--zoom LO HI]
//             SIZE series of N measurements about 75 (sd 1.5) drawn as lines of that look: `graph` (2 wide
//             through filled circles 8 across, as the line graph's tool leaves them), `wide20` (solid, 20
//             wide) or `dashdot100` (long and short dashes 100 wide); --zoom sets the y axis's scale by hand
//             to LO..HI
//   --radar   a radar of N series of N spokes, lines SIZE wide, no symbols
//   --pie     a pie of N slices as the Pie chart tool makes it of N named rows, each slice labelled with
//             its share, their outlines SIZE wide
//   --apply   a line chart of N points, lines SIZE wide, drawn whole first; then its look is changed as
//             Chart Properties' Apply changes it (the plot area's colour), and the close asked AT
//             milliseconds after that
// Run through a window system as QT_QPA_PLATFORM says (offscreen when unset): xcb under xvfb-run, with
// QT_SCALE_FACTOR=2 for a screen of pixel ratio 2.
//   paint_close_probe [--whole] [--bars | --labels | --lines LOOK [--zoom LO HI] | --radar | --pie | --apply]
//                     N SIZE AT [W H]
//   paint_close_probe --save FILE [--bars | --labels | --lines LOOK [--zoom LO HI] | --radar | --pie | --apply]
//                     N SIZE
#include "Families.h"
#include "ToolClicks.h"

#include "PaceCharts.h"

#include "analysis/DataChart.h"
#include "analysis/SelectionDialogs.h"
#include "chartprops/ChartPropertyApplyKinds.h"
#include "chartprops/ChartPropertyApplyValues.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTimer>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

qint64 mainCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The close's questions answered Cancel (the session goes on), the moment of the first noted.
class TimedPrompter : public ui::ScriptedPrompter {
public:
    QElapsedTimer* clock = nullptr;
    qint64 firstAt = -1;
    qint64 firstCpu = -1; // the main thread's CPU then

protected:
    ui::Answer showMessage(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title,
        ui::Answer defaultButton) override
    {
        if (firstAt < 0 && clock)
            firstAt = clock->elapsed();
        if (firstCpu < 0)
            firstCpu = mainCpuMs();
        queueAnswer(ui::Answer::Cancel);
        return ScriptedPrompter::showMessage(text, buttons, icon, title, defaultButton);
    }
};

// The program's own pace: the progress after 350 ms, the events let through every 20 ms.
class ProgramPaceRunner : public benchsupport::AcceptingRunner {
public:
    int workingDelayMs() const override { return 350; }
};

} // namespace

int main(int argc, char** argv)
{
    basic::keepFreedMemoryForReuse();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app::registerAllFamilies();
    int first = 1;
    const bool whole = argc > 1 && QLatin1String(argv[1]) == QLatin1String("--whole");
    if (whole)
        ++first;
    QString saveTo;
    if (argc > first + 1 && QLatin1String(argv[first]) == QLatin1String("--save")) {
        saveTo = QString::fromLocal8Bit(argv[first + 1]);
        first += 2;
    }
    enum class Kind { Boxes, Bars, Labels, Lines, Radar, Pie, Apply } kind = Kind::Boxes;
    QString look;
    bool zoom = false;
    double zoomFrom = 0, zoomTo = 0;
    const struct {
        const char* option;
        Kind kind;
    } kindOptions[] = { { "--bars", Kind::Bars }, { "--labels", Kind::Labels }, { "--radar", Kind::Radar },
        { "--pie", Kind::Pie }, { "--apply", Kind::Apply } };
    for (const auto& option : kindOptions)
        if (argc > first && QLatin1String(argv[first]) == QLatin1String(option.option))
            kind = option.kind;
    if (argc > first + 1 && QLatin1String(argv[first]) == QLatin1String("--lines")) {
        kind = Kind::Lines;
        look = QString::fromLatin1(argv[++first]);
        if (argc > first + 3 && QLatin1String(argv[first + 1]) == QLatin1String("--zoom")) {
            zoom = true;
            zoomFrom = std::atof(argv[first + 2]);
            zoomTo = std::atof(argv[first + 3]);
            first += 3;
        }
    }
    if (kind != Kind::Boxes)
        ++first;
    const bool knownLook = look.isEmpty() || look == QLatin1String("graph") || look == QLatin1String("wide20")
        || look == QLatin1String("dashdot100");
    if (argc < first + (saveTo.isEmpty() ? 3 : 2) || !knownLook) {
        std::fprintf(stderr,
            "usage: paint_close_probe [--whole] [--bars | --labels | --lines graph|wide20|dashdot100 [--zoom LO "
            "HI] | --radar | --pie | --apply] N SIZE AT [W H]\n");
        return 2;
    }
    const int rows = std::atoi(argv[first]);
    const int size = std::atoi(argv[first + 1]);
    const int askAt = saveTo.isEmpty() ? std::atoi(argv[first + 2]) : 0;
    const int width = argc > first + 3 ? std::atoi(argv[first + 3]) : 1920;
    const int height = argc > first + 4 ? std::atoi(argv[first + 4]) : 1080;

    TimedPrompter prompter;
    ProgramPaceRunner runner;
    runner.beforeOk = [](QDialog* d) {
        if (auto* s = qobject_cast<analysis::Selection*>(d)) {
            s->SelList1->setCurrentRow(0);
            s->SelList2->setCurrentRow(1);
        }
    };
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    auto main = std::make_unique<shell::OrvexMainMDI>();
    main->endProgram = [] {};
    main->startUp(QString());
    main->showNormal();
    main->setGeometry(0, 0, width, height);
    QApplication::processEvents();
    if (whole)
        chart::ChartView::setLongDrawingRunner({});
    auto* doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    grid::SheetModel& sheet = *doc->OrvexSheet();
    // The kinds that set their chart's data themselves start from a scatterplot of a few rows.
    const bool ownRows = kind == Kind::Boxes || kind == Kind::Labels || kind == Kind::Pie;
    const int sheetRows = ownRows ? rows : std::min(rows, 100);
    sheet.setMaxRows(sheetRows + 10);
    for (int r = 1; r <= sheetRows; ++r) {
        sheet.setText(1, r, kind == Kind::Pie ? QStringLiteral("Part %1").arg(r) : QString::number(r));
        sheet.setText(2, r, QString::number((r * 7919) % 1000 + 1));
    }
    sheet.setSelection(1, 1, 2, sheetRows);
    main->OrvexMDI()
        ->tool(kind == Kind::Pie ? QStringLiteral("mnuPie") : QStringLiteral("mnuDotplot"))
        ->click();
    QApplication::processEvents();
    auto* window = qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data());
    if (!window) {
        std::fprintf(stderr, "no chart window\n");
        return 1;
    }
    chart::ChartView* view = window->DataChartView();
    if (!saveTo.isEmpty())
        window->hide(); // saved, not drawn
    chart::ChartModel& model = view->model();
    chart::ChartGroup& group = model.group(1);
    const char* what = "boxes";
    if (kind == Kind::Bars) {
        what = "bars";
        group.setChartType(chart::ChartType::Bar);
        group.setNumSeries(std::max(1, size));
        for (int s = 1; s <= group.numSeries(); ++s) {
            std::vector<double> ys(static_cast<size_t>(rows));
            for (int i = 0; i < rows; ++i)
                ys[size_t(i)] = double((i * 7919 + s * 104729) % 1000 + 1);
            group.assignY(s, std::move(ys));
            group.style(s).fill.pattern = chart::FillPattern::CrossLine;
        }
    } else if (kind == Kind::Labels) {
        what = "labels";
        group.style(1).symbol.shape = chart::Shape::FilledBox;
        group.style(1).symbol.size = 2;
        for (int k = 1; k <= rows; ++k) {
            chart::ChartLabel label;
            label.point = k;
            label.text = QStringLiteral("Label %1").arg(k);
            label.hasBackground = true;
            model.addLabel(label);
        }
    } else if (kind == Kind::Lines) {
        what = "lines";
        pace::measurementsAbout75(group, std::max(1, size), rows);
        for (int s = 1; s <= group.numSeries(); ++s) {
            chart::SeriesStyle& style = group.style(s);
            style.symbol.shape = chart::Shape::None;
            if (look == QLatin1String("graph")) {
                style.line = { chart::LinePattern::Solid, 2, style.line.color };
                style.symbol = { chart::Shape::FilledCircle, 8, style.symbol.color };
            } else if (look == QLatin1String("wide20")) {
                style.line = { chart::LinePattern::Solid, 20, style.line.color };
            } else {
                style.line = { chart::LinePattern::LongShortLongDash, 100, style.line.color };
            }
        }
        if (zoom) {
            model.setBound(2, chart::ChartModel::Bound::Min, zoomFrom);
            model.setBound(2, chart::ChartModel::Bound::Max, zoomTo);
        }
    } else if (kind == Kind::Radar) {
        what = "radar lines";
        for (int n = 1; n <= chart::ChartModel::AxisCount; ++n) {
            chart::Axis& axis = model.axis(n);
            axis.max = axis.min = axis.dataMax = axis.dataMin = chart::AxisBound();
        }
        group.setChartType(chart::ChartType::Radar);
        group.setNumSeries(0);
        group.setNumSeries(rows);
        for (int s = 1; s <= rows; ++s) {
            std::vector<double> ys(static_cast<size_t>(rows));
            for (size_t i = 0; i < ys.size(); ++i)
                ys[i] = double((i * 7919 + size_t(s) * 104729) % 1000 + 1);
            group.assignY(s, std::move(ys));
            chart::SeriesStyle& style = group.style(s);
            style.symbol.shape = chart::Shape::None;
            style.line.width = size;
            style.line.color = chart::rgb((s * 37) % 256, (s * 91) % 256, (s * 53) % 256);
        }
    } else if (kind == Kind::Pie) {
        what = "pie slices";
        for (int s = 1; s <= group.numSeries(); ++s)
            group.style(s).line.width = size;
    } else if (kind == Kind::Apply) {
        what = "line points, the look changed";
        std::vector<double> ys(static_cast<size_t>(rows));
        for (size_t i = 0; i < ys.size(); ++i)
            ys[i] = double((i * 7919) % 1000);
        group.assignY(1, std::move(ys));
        chart::SeriesStyle& style = group.style(1);
        style.symbol.shape = chart::Shape::None;
        style.line.pattern = chart::LinePattern::Solid;
        style.line.width = size;
    } else {
        chart::SeriesStyle& style = group.style(1);
        style.symbol.shape = chart::Shape::Box;
        style.symbol.size = size;
    }
    if (!saveTo.isEmpty()) {
        prompter.queueFile(saveTo);
        main->OrvexMDI()->tool(QStringLiteral("mnuSaveAs"))->click();
        QApplication::processEvents();
        std::printf("saved %s\n", qPrintable(main->caption()));
        main.reset();
        return 0;
    }
    window->showMaximized();
    view->refresh();
    if (kind == Kind::Apply) {
        // Drawn whole first, as the chart stood before its look was changed.
        while (view->pictureBytes() == 0 || view->drawingWaits())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        main->state().EditChartOne = main->state().EditChartTwo = false;
        main->state().EditDataChart = true;
        main->state().ActiveChildHwnd = window->handle();
        chartprops::ChartPropertyValues was;
        chartprops::ChartPropertyValues now = was;
        now.plotAreaColor = chart::rgb(255, 255, 224);
        chartprops::applyToEditedChart(*main, was, now, {});
    }

    // The event loop's stillness: a timer due every millisecond, the longest gap between its calls.
    QElapsedTimer sinceTick;
    qint64 tickCpu = 0, stillMs = 0, stillCpuMs = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 cpuNow = mainCpuMs();
        stillMs = std::max(stillMs, sinceTick.restart());
        stillCpuMs = std::max(stillCpuMs, cpuNow - tickCpu);
        tickCpu = cpuNow;
    });

    QElapsedTimer clock;
    prompter.clock = &clock;
    qint64 askedAt = -1, askedCpu = -1;
    const qint64 cpuStart = mainCpuMs();
    clock.start();
    sinceTick.start();
    tickCpu = cpuStart;
    ticks.start();
    QTimer::singleShot(askAt, Qt::PreciseTimer, main.get(), [&] {
        askedAt = clock.elapsed(); // later than AT where the painting held the event loop
        askedCpu = mainCpuMs();
        QCoreApplication::postEvent(main.get(), new QCloseEvent);
    });
    qint64 drawnAt = -1;
    while (clock.elapsed() < 600000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (drawnAt < 0 && view->pictureBytes() > 0 && !view->drawingWaits())
            drawnAt = clock.elapsed();
        // Once heard: the drawing, stopped by the close and going on once the close was cancelled, is
        // not waited for.
        if (prompter.firstAt >= 0)
            break;
    }
    const qint64 cpu = mainCpuMs() - cpuStart;
    ticks.stop();
    // The user asks at AT: a painting that holds the event loop hears it only when it lets it run.
    // The main thread's CPU from the close's event run to its question: what a busy machine's waits leave
    // out of the wall time.
    std::printf("%s %d %s (%d) in %dx%d (chart %dx%d): close asked at %d ms (its event run at %lld "
                "ms), heard at %lld ms: %lld ms after it was asked (%lld ms of CPU after its event run); "
                "chart drawn at %lld ms, main thread CPU %lld ms; event loop still at most %lld ms (%lld ms "
                "of CPU), screen ratio %.2g\n",
        whole ? "whole" : "paced", rows, what, size, width, height, view->width(), view->height(), askAt,
        static_cast<long long>(askedAt), static_cast<long long>(prompter.firstAt),
        static_cast<long long>(prompter.firstAt - askAt),
        static_cast<long long>(prompter.firstCpu >= 0 && askedCpu >= 0 ? prompter.firstCpu - askedCpu : -1),
        static_cast<long long>(drawnAt), static_cast<long long>(cpu), static_cast<long long>(stillMs),
        static_cast<long long>(stillCpuMs), view->devicePixelRatioF());
    main.reset();
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
    return 0;
}
