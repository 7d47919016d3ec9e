// The weights table: every honest kind of project (tests/weights/WeightCases.h), and the crafted sheets
// there, with its bytes, the least budget Open and Save take it within (to a 64th of a megabyte), the bytes
// its entries unpack to, the heap File > Open adds at its peak with every window drawn (every allocation
// counted), the pictures the charts charged as they painted, and the ratio of what is charged to that
// peak. Measured, never asserted.
//   weights_table [N [PART]]
// N sets the size of each kind (2,000,000 points or cells when not given); PART picks the kinds whose
// name holds it.
#include "weights/HeapPeak.h"
#include "weights/WeightCases.h"
#include "weights/WeightProbes.h"

#include "Families.h"
#include "platform/archive/Archive.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "project/ProjectProcedures.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    basic::keepFreedMemoryForReuse(); // as the program does
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    app::registerAllFamilies();
    if (heappeak::inUse() == 0) {
        std::fprintf(stderr, "the heap is not counted here\n");
        return 1;
    }
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000000;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    shell::OrvexMainMDI main;
    main.endProgram = [] {};
    main.startUp(QString());
    main.state().CloseWithoutPrompt = true;
    QApplication::processEvents();
    QTemporaryDir folder;
    QString error;
    // The windows open before each project are those of one small sheet, so that closing them frees next to
    // nothing.
    const QString small = folder.filePath(QStringLiteral("small.orx"));
    {
        grid::SheetModel s;
        s.setText(1, 1, QStringLiteral("small"));
        weights::writeProjectFile(small, { { "0", "Small", s.save(), {}, {}, nullptr } }, &error);
    }
    std::printf("%-56s %11s %11s %11s %11s %11s %11s %6s\n", "kind", "bytes", "unpacked", "Open charge",
        "Save charge", "peak", "pictures", "ratio");
    // Honest kinds, then those no writer of ours writes (named so), which are to be charged at least their
    // peak.
    std::vector<weights::Case> cases = weights::honestCases(n);
    for (weights::Case& c : weights::sheetStorageCases(n))
        cases.push_back(std::move(c));
    // Elements at a twentieth of the size, texts of half as many characters.
    for (weights::Case& c : weights::craftedSheetCases(n / 20, n / 2)) {
        c.kind = "crafted: " + c.kind;
        cases.push_back(std::move(c));
    }
    for (const weights::Case& c : cases) {
        if (!only.isEmpty() && !QString::fromStdString(c.kind).contains(only))
            continue;
        std::deque<chart::ChartModel> charts;
        std::deque<grid::SheetModel> sheets;
        const std::vector<project::SavedWindow> windows = c.make(charts, sheets);
        const QString p = folder.filePath(QStringLiteral("measured.orx"));
        if (!weights::writeProjectFile(p, windows, &error)) {
            std::printf("%-56s not written: %s\n", c.kind.c_str(), qPrintable(error));
            continue;
        }
        const qint64 bytes = QFileInfo(p).size();
        qint64 unpacked = 0;
        {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            if (const auto reader = archive::ArchiveReader::fromFile(
                    f.handle(), nullptr, weights::within(qint64(64) << 30).archive))
                for (int i = 0; i < reader->count(); ++i)
                    unpacked += reader->size(i);
        }
        const qint64 openCharge = weights::leastBudget([&](qint64 b) { return weights::opensWithin(p, b); });
        const qint64 saveCharge
            = weights::leastBudget([&](qint64 b) { return weights::savesWithin(windows, b); });
        (void)project::openProjectFile(main, small);
        // The windows closed go as the event loop lets them, and with their charts their symbols' pictures.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QPixmap canvas(main.size());
        const qint64 peak = heappeak::peakWhile([&] {
            (void)project::openProjectFile(main, p);
            QApplication::processEvents();
            for (shell::DocumentWindow* w : main.documentWindows())
                if (!w->isUnloaded())
                    w->render(&canvas);
        });
        const qint64 pictures = weights::picturesDrawn(main);
        std::printf("%-56s %11lld %11lld %11lld %11lld %11lld %11lld %6.2f\n", c.kind.c_str(),
            (long long)bytes, (long long)unpacked, (long long)openCharge, (long long)saveCharge,
            (long long)peak, (long long)pictures, double(openCharge + pictures) / double(peak));
        std::fflush(stdout);
    }
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
    return 0;
}
