// Open's windows: a read project's windows are built before the open ones close, so that a project that
// cannot be shown leaves the open one whole.
#include "project/ProjectWindows.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/FormRegistry.h"
#include "shell/CommandDispatcher.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/WindowInView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace project {

namespace {

// The document state of the menus after the rebuild: closing the last window emptied them, and activating
// a rebuilt window sets only the tools that follow its kind (Tools, Graph, Analysis), so the rest comes
// back here. With no window rebuilt the menus stay as the empty program has them.
void restoreDocumentMenus(shell::OrvexMainMDI& main)
{
    bool anyWindow = false;
    for (shell::DocumentWindow* w : main.documentWindows())
        anyWindow = anyWindow || !w->isUnloaded();
    if (!anyWindow)
        return;
    menubar::MenuBar* bar = main.OrvexMDI();
    menubar::Band* file = bar->band(QStringLiteral("mnuFile"));
    for (const char* name : { "mnuSave", "mnuSaveAs", "mnuDataImport", "mnuDataExport", "mnuPrint" })
        if (menubar::Tool* t = file->tool(QString::fromLatin1(name)))
            t->setEnabled(true);
    bar->band(QStringLiteral("barStandard"))->setVisible(true);
    bar->band(QStringLiteral("barFormat"))->setVisible(true);
    for (const char* name : { "miVStandardToolbar", "miVFormatToolbar" })
        if (menubar::Tool* t = bar->tool(QString::fromLatin1(name)))
            t->setChecked(true);
    menubar::Band* mainBand = bar->band(QStringLiteral("mnuMain"));
    for (const char* name : { "mnuEdit", "mnuView", "mnuWindow" })
        if (menubar::Tool* t = mainBand->tool(QString::fromLatin1(name)))
            t->setEnabled(true);
}

// The models a part was loaded into while the file was checked; the window takes them over.
void takeGrid(grid::SheetModel* target, const LoadedParts& parts)
{
    if (parts.grid)
        target->adoptContents(*parts.grid);
}
void takeChart(chart::ChartView* view, const std::shared_ptr<chart::ChartModel>& part)
{
    if (part)
        view->model().adopt(std::move(*part));
    view->refresh();
}

// Earlier builds merged the last rows of every control-chart grid across its block as the code legend,
// also in a grid without one (the MR chart's), where the merges hid the limits and codes of the last
// samples. A merge that covers a filled cell other than its own first one is such a merge: it is
// dropped, and the cells it hid get columns wide enough for their texts, which those builds did not
// measure. The legend's own merges cover empty cells only and stay.
void uncoverControlGridValues(grid::SheetModel& g, const grid::SheetView& view)
{
    for (const grid::Block& b : g.mergedBlocks()) {
        if (!g.holdsText(b, grid::Block::cell(b.col, b.row)))
            continue;
        g.unmergeCells(b);
        for (int col = b.col; col <= b.col2; ++col)
            for (int row = b.row; row <= b.row2; ++row) {
                const QString text = g.text(col, row);
                if (text.isEmpty())
                    continue;
                const double needed
                    = std::ceil(view.pixelsToWidth(grid::cellTextPixels(g.style(col, row), text)));
                if (needed > g.colWidth(col))
                    g.setColWidth(col, needed);
            }
    }
}

// The size a rebuilt sheet window comes back at. A project keeps no window sizes, and the MDI area would
// give a sheet the small size its grid asks for, about nine rows of three columns.
constexpr QSize RebuiltSheetSize { 640, 480 };

// One window of the project, made and filled but not shown.
shell::DocumentWindow* buildWindow(shell::OrvexMainMDI& main, const SavedWindow& s, const LoadedParts& parts)
{
    shell::SharedState& st = main.state();
    const QString& kind = s.kind;
    if (kind == shell::WindowKind::KindWorkSheet) {
        // A rebuilt worksheet keeps its stored caption; the worksheet counter is not advanced.
        auto* doc = new shell::OrvexDoc(&main);
        st.CurrentWorkSheet = doc;
        st.CloseWithoutPrompt = false;
        doc->setTag(kind);
        takeGrid(doc->OrvexSheet(), parts);
        doc->setCaption(s.caption);
        doc->resize(RebuiltSheetSize);
        main.addDocumentWindow(doc);
        doc->hide();
        return doc;
    }
    if (kind == shell::WindowKind::KindDesignSheet) {
        auto* doc = new shell::DOEDoc(&main);
        st.CurrentDesignSheet = doc;
        st.CloseWithoutPrompt = false;
        takeGrid(doc->DOESheet(), parts);
        doc->setCaption(s.caption);
        doc->resize(RebuiltSheetSize);
        main.addDocumentWindow(doc);
        doc->hide();
        return doc;
    }
    if (kind == u"0" || kind == u"1" || kind == u"2") {
        analysis::DataChart* w = analysis::DataChart::createWithCaption(main, s.caption, kind);
        if (kind != shell::WindowKind::KindChartOnly)
            takeGrid(w->DataView(), parts);
        if (kind != shell::WindowKind::KindGridOnly)
            takeChart(w->DataChartView(), parts.chartOne);
        return w;
    }
    analysis::ControlForm* w = analysis::ControlForm::create(main, QString(), kind);
    w->setCaption(s.caption);
    takeGrid(w->DataView(), parts);
    uncoverControlGridValues(*w->DataView(), *w->dataViewWidget());
    if (kind != shell::WindowKind::KindChartTwoAndGrid)
        takeChart(w->ChartOne(), parts.chartOne);
    if (kind != shell::WindowKind::KindChartOneAndGrid)
        takeChart(w->ChartTwo(), parts.chartTwo);
    return w;
}

// Shows a built window as an analysis shows its own: result windows on the page their kind opens on.
void showWindow(shell::DocumentWindow* w)
{
    if (auto* result = qobject_cast<analysis::DataChart*>(w))
        result->showFilled();
    else if (auto* control = qobject_cast<analysis::ControlForm*>(w))
        control->showFilled();
    else
        w->show();
}

// Shows every built window, each as the active one in its turn. One whose showing fails (memory running
// out) is still shown as it is, so that no window of the project stays hidden, and the first failure is
// thrown once all were shown.
void showWindows(shell::OrvexMainMDI& main, const std::vector<shell::DocumentWindow*>& windows)
{
    main.showInTurn(windows, showWindow);
}

// The window variables that building a window sets and closing one clears, and the close setting that
// building a sheet resets.
struct WindowVariables {
    explicit WindowVariables(const shell::SharedState& st)
        : workSheet(st.CurrentWorkSheet)
        , designSheet(st.CurrentDesignSheet)
        , dataChart(st.CurrentDataChart)
        , controlForm(st.CurrentControlForm)
        , closeWithoutPrompt(st.CloseWithoutPrompt)
    {
    }
    void restore(shell::SharedState& st) const
    {
        st.CurrentWorkSheet = workSheet;
        st.CurrentDesignSheet = designSheet;
        st.CurrentDataChart = dataChart;
        st.CurrentControlForm = controlForm;
        st.CloseWithoutPrompt = closeWithoutPrompt;
    }
    QPointer<QWidget> workSheet, designSheet, dataChart, controlForm;
    bool closeWithoutPrompt;
};

// Deletes the windows built so far (hidden, never part of the project) at once, so that their memory is
// free again for the open project. A window whose making failed half way is found among the loaded forms.
// The MDI area hands the activation on as they go: the user's window is given it back.
void giveUpBuiltWindows(shell::OrvexMainMDI& main, const std::vector<shell::DocumentWindow*>& built,
    const std::vector<QObject*>& loadedBefore)
{
    for (shell::DocumentWindow* w : built) {
        main.documentWindowGoing(w);
        delete w;
    }
    try {
        for (const ui::LoadedForm& f : ui::FormRegistry::instance().forms()) {
            auto* w = qobject_cast<shell::DocumentWindow*>(f.form.data());
            if (w && std::find(loadedBefore.begin(), loadedBefore.end(), w) == loadedBefore.end()) {
                main.documentWindowGoing(w);
                delete w;
            }
        }
    } catch (...) {
        // Too little memory even to look: a window made half way stays hidden, and the open project whole.
    }
    main.restoreKeptWindow();
}

// Closes the windows in their order up to one that stays open (its question answered Cancel): false then,
// and those after it stay open too. A window whose closing fails half way (memory running out) is closed
// again once the others are; the first failure is kept in failure.
bool closeWindows(
    QMdiArea* area, const QList<QPointer<shell::DocumentWindow>>& windows, std::exception_ptr& failure)
{
    // A maximised window that closes hands its state on to the window activated next, and the area
    // forgets it only once it holds no window. The new windows, there already though hidden, show as
    // the analyses show theirs, as they would in an empty area.
    struct KeepFromMaximising {
        QMdiArea* area;
        bool before = area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        ~KeepFromMaximising() { area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, before); }
    } keep { area };
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    bool refused = false;
    for (int pass = 0; pass < 2 && !refused && (pass == 0 || failure); ++pass) {
        for (const QPointer<shell::DocumentWindow>& w : windows) {
            if (!w || w->isUnloaded())
                continue;
            try {
                w->unloadWindow();
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
                continue;
            }
            if (w && !w->isUnloaded()) {
                refused = true;
                break;
            }
        }
    }
    try {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    return !refused
        && std::none_of(windows.begin(), windows.end(),
            [](const QPointer<shell::DocumentWindow>& w) { return w && !w->isUnloaded(); });
}

// The scroll the open windows were shown at went with them: the area starts again from its origin, and
// the new windows, hidden still, stand at the places the area gave them in its sight.
void keepInSight(
    QMdiArea& area, const std::vector<shell::DocumentWindow*>& built, const std::vector<QPoint>& places)
{
    shell::scrollToOrigin(area);
    for (size_t i = 0; i < built.size(); ++i)
        built[i]->move(places[i]);
}

} // namespace

WindowsReplaced replaceProjectWindows(shell::OrvexMainMDI& main, const QString& path, ReadProject& project,
    const std::function<bool()>& keepGoing, const std::function<bool()>& lastQuestion)
{
    shell::SharedState& st = main.state();
    QList<QPointer<shell::DocumentWindow>> open;
    for (shell::DocumentWindow* w : main.documentWindows())
        if (!w->isUnloaded())
            open << w;
    std::vector<QObject*> loadedBefore;
    for (const ui::LoadedForm& f : ui::FormRegistry::instance().forms())
        loadedBefore.push_back(f.form.data());
    const WindowVariables before(st);
    std::vector<shell::DocumentWindow*> built;
    built.reserve(project.windows.size());
    // The area places each new window in its sight as it is built; scrolling moves every window of the
    // area, hidden ones too, and the open windows' going scrolls it.
    std::vector<QPoint> places;
    const auto giveUp = [&] {
        giveUpBuiltWindows(main, built, loadedBefore);
        before.restore(st);
    };
    const auto go = [&keepGoing] { return !keepGoing || keepGoing(); };
    try {
        for (size_t i = 0; i < project.windows.size(); ++i) {
            if (!go()) {
                giveUp();
                return WindowsReplaced::Cancelled;
            }
            built.push_back(buildWindow(main, project.windows[i], project.parts[i]));
            // A chart is built before its window shows, while the open can still be cancelled: a long one
            // takes seconds, and drawing it afterwards only what its pixels take.
            for (chart::ChartView* view : built.back()->findChildren<chart::ChartView*>()) {
                if (!view->buildNow(keepGoing)) {
                    giveUp();
                    return WindowsReplaced::Cancelled;
                }
            }
        }
        places.reserve(built.size());
        for (shell::DocumentWindow* w : built)
            places.push_back(w->pos());
        // A Cancel pressed while the last window was made is still heard.
        if (!(lastQuestion ? lastQuestion() : go())) {
            giveUp();
            return WindowsReplaced::Cancelled;
        }
    } catch (...) {
        giveUp();
        throw;
    }
    // The open windows close as the user agreed to before the open: a sheet's making set the setting back,
    // as it does, and the value it left comes back once they are closed.
    const WindowVariables afterBuild(st);
    st.CloseWithoutPrompt = before.closeWithoutPrompt;
    std::exception_ptr failure;
    if (!closeWindows(main.mdiArea(), open, failure)) {
        giveUp();
        if (failure)
            std::rethrow_exception(failure);
        return WindowsReplaced::Kept;
    }
    // Closing a window clears the variable of its kind: they name the new windows again.
    afterBuild.restore(st);
    // From here the new project stands, under its own name; should closing the old windows or showing the
    // new ones have run out of memory on the way, that is told and the new windows stay.
    shell::runCommand(main, [&main, &st, &path, &built, &places, &failure] {
        const QFileInfo info(path);
        st.ProjectFolder = QDir::toNativeSeparators(info.absolutePath() + QLatin1Char('/'));
        st.ProjectPath = path;
        main.setCaption(path);
        try {
            keepInSight(*main.mdiArea(), built, places);
            showWindows(main, built);
            if (QMdiSubWindow* active = main.mdiArea()->activeSubWindow())
                shell::scrollIntoView(*main.mdiArea(), *active);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        restoreDocumentMenus(main);
        main.setProjectModified(false);
        if (failure)
            std::rethrow_exception(failure);
    });
    return WindowsReplaced::Replaced;
}

} // namespace project
