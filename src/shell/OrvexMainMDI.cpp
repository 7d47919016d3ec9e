// Main window lifecycle: start-up, toggles, arrangement, New, Exit and close.
#include "shell/OrvexMainMDI.h"

#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/system/Skin.h"
#include "platform/system/StandardIcons.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Prompter.h"
#include "shell/CellFormatting.h"
#include "shell/CommandDispatcher.h"
#include "shell/CommandWork.h"
#include "shell/LongDrawings.h"
#include "shell/MenuLayout.h"
#include "shell/OrvexDoc.h"
#include "shell/SessionDoc.h"
#include "shell/StartupPicture.h"
#include "shell/SystemCloseRequests.h"
#include "shell/ToolbarIcons.h"
#include "shell/WindowInView.h"
#include "shell/WindowList.h"
#include "shell/WindowTiling.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace shell {

namespace {
const QString SessionBand = QStringLiteral("DockToBand_SessionDoc");
const QString Caption = QStringLiteral("Orvex 2.0");
}  // namespace

OrvexMainMDI::OrvexMainMDI()
{
    setObjectName(QStringLiteral("OrvexMainMDI"));
    setCaption(Caption);
    setWindowIcon(productIcon());
    ui::FormRegistry::instance().load(this, QStringLiteral("OrvexMainMDI"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);

    bar_ = new menubar::MenuBar(this);
    bar_->setObjectName(QStringLiteral("OrvexMDI"));
    bar_->load(menuLayout(), controlWideTools());
    applyToolbarIcons(*bar_);
    connect(bar_, &menubar::MenuBar::toolClick, this, &OrvexMainMDI::OrvexMDI_ToolClick);
    bar_->setWindowListFiller([this](QMenu* menu) { fillWindowMenu(*this, menu); });
    dispatcher_ = std::make_unique<CommandDispatcher>(this);
    // Connected before the font boxes' own handlers, so that they format the committed cell.
    connect(bar_, &menubar::MenuBar::comboSelChange, this, [this] { commitOpenEditors(); });
    connect(bar_, &menubar::MenuBar::comboDrop, this, [this] { commitOpenEditors(); });
    new FontCombos(this);
    // Qt's own toolbar menu and the log pane's close box hide bars too: the View marks follow.
    connect(bar_, &menubar::MenuBar::bandShownOrHidden, this, [this] { ViewMenuSync(); });
    connect(mdi_, &QMdiArea::subWindowActivated, this, &OrvexMainMDI::childActivated);
    endProgram = [] { QApplication::quit(); };
    systemCloses_ = std::make_unique<SystemCloseRequests>(*this, [this] {
        if (commandRunning())
            closeWaiting_ = true;
    });
    chart::ChartView::setLongDrawingRunner([this](QWidget& view, const chart::ChartView::Drawing& draw) {
        return drawLongChart(*this, view, draw);
    });
}

OrvexMainMDI::~OrvexMainMDI()
{
    chart::ChartView::setLongDrawingRunner({});
    // The bands outlive this destructor: QWidget's hides and deletes them after it, and a band hidden then
    // would call back into a window that is no longer one.
    bar_->disconnect(this);
    // Document windows go first, while the main window they report to still exists.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        delete w;
    mdi_->disconnect(this);
    delete lodding_.data();
    // Loaded dialogs too: they take themselves out of the shared-form table, which must still exist.
    for (auto& [name, form] : std::map(sharedForms_))
        delete form.data();
    ui::FormRegistry::instance().unload(this);
}

SessionDoc* OrvexMainMDI::sessionDoc() const
{
    return session_.data();
}

LoddingForm* OrvexMainMDI::loddingForm() const
{
    return lodding_.data();
}

void OrvexMainMDI::startUp(const QString& commandLine, const QString& skinPath)
{
    // 1. Skin: our own style file in the program folder; without it the plain look stays.
    const QString skin = skinPath.isEmpty()
        ? QApplication::applicationDirPath() + QStringLiteral("/OrvexGUI.cjstyles")
        : skinPath;
    sys::keepStandardIcons();
    sys::applySkin(*this, skin, QStringLiteral("NormalBlue.ini"));

    // 2. Dock the session log.
    dockSessionLog();
    // 3. Maximise (also where no window manager would do it for us).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    // 4. The log pane starts with the welcome text, hidden.
    session_->setText(QStringLiteral("Welcome to Orvex 2.0"));
    session_->sessionView()->setFont(QFont(QStringLiteral("Arial"), 9));
    // 5. Hide the log band, show the standard toolbar.
    bar_->band(SessionBand)->setVisible(false);
    bar_->band(QStringLiteral("barStandard"))->setVisible(true);
    bar_->recalcLayout();
    // 6. The first worksheet.
    StartupWorkSheet();
    // 7.
    ViewMenuSync();
    // 8. The start-up picture, hidden again by its timer.
    lodding_ = new LoddingForm();
    lodding_->showAndStartTimer();
    // A fresh program has nothing to save.
    setProjectModified(false);
    // 9. A project named on the command line.
    if (!commandLine.isEmpty()) {
        state_.ProjectPath = commandLine;
        FileOpenCommandLine();
    }
}

void OrvexMainMDI::dockSessionLog()
{
    session_ = new SessionDoc();
    session_->dockYourselfTo(bar_, true, 1, 7, 0);
}

void OrvexMainMDI::AppendSessionLog(const QString& line)
{
    // A log window that does not exist is created first, neither docked nor shown.
    if (!session_)
        session_ = new SessionDoc();
    session_->appendLine(line);
}

QString OrvexMainMDI::sessionText() const
{
    return session_ ? session_->text() : QString();
}

void OrvexMainMDI::SessionToggle()
{
    menubar::Band* band = bar_->band(SessionBand);
    if (!band)
        return;
    if (band->visible()) {
        if (session_)
            session_->sessionView()->hide();
        band->setVisible(false);
    } else {
        if (session_)
            session_->sessionView()->show();
        band->setVisible(true);
    }
    bar_->recalcLayout();
}

void OrvexMainMDI::FileNew()
{
    WorkSheetNew();
}

void OrvexMainMDI::FileExit()
{
    if (!askToSaveChanges())
        return;
    if (ui::FormRegistry::instance().count() > 3) {
        const ui::Answer a = ui::prompter().message(
            QStringLiteral("WorkSheets or Windows are opened.\r\n\rAre you sure you want to close?"),
            ui::Buttons::OkCancel, ui::Icon::Question, QStringLiteral("Confirmation"));
        if (a != ui::Answer::Ok)
            return;
    }
    const QScopedValueRollback<bool> own(exitCloses_, true);
    close();
}

void OrvexMainMDI::closeEvent(QCloseEvent* event)
{
    // A close the window system asks while a command runs (let through while the command's work waits
    // for the events, before its progress shows) waits for the command's end, as the user's typing and
    // clicks of that moment do: asked now, its questions would come between the command's start and end,
    // and a close that went through would end the program under a command still making its windows.
    if (commandRunning() && !exitCloses_) {
        closeWaiting_ = true;
        event->ignore();
        return;
    }
    // This close answers the one that waited, and its questions any close asked while they are up (a Save
    // they start).
    closeWaiting_ = false;
    const auto answered = qScopeGuard([this] { closeWaiting_ = false; });
    commitOpenEditors();
    // Ask before anything is discarded: a cancelled close keeps the log and the analysis mode.
    if (!exitCloses_ && !askToSaveChanges()) {
        event->ignore();
        return;
    }
    int others = 0;
    for (const ui::LoadedForm& f : ui::FormRegistry::instance().forms()) {
        QObject* o = f.form.data();
        if (o != this && o != static_cast<QObject*>(lodding_.data()) && o != static_cast<QObject*>(session_.data()))
            ++others;
    }
    if (others > 0) {
        const ui::Answer a = ui::prompter().message(
            QStringLiteral("WorkSheets or Windows are still open.\r\n\rAre you sure you want to end your session?"),
            ui::Buttons::OkCancel, ui::Icon::Question, QStringLiteral("Confirmation"));
        if (a != ui::Answer::Ok) {
            event->ignore();
            return;
        }
    }
    state_.AnalysisMode = ModeClosing;
    if (session_) {
        bar_->removeBand(SessionBand);
        delete session_.data();
    }
    bar_->recalcLayout();
    event->accept();
    if (lodding_)
        lodding_->hide();
    if (endProgram)
        endProgram();
}

void OrvexMainMDI::commandEnded()
{
    if (closeWaiting_)
        QTimer::singleShot(0, this, &OrvexMainMDI::closeAsWaited);
}

void OrvexMainMDI::closeAsWaited()
{
    if (!closeWaiting_)
        return;
    // From the event loop, once no dialog is up (the message the command's caller shows once it returns, a
    // dialog a held-back click opened): the window system would not close the main window under one
    // either, and the close's questions would stand over it. A command running by then keeps the close
    // waiting again.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(50, this, &OrvexMainMDI::closeAsWaited);
        return;
    }
    close();
}

void OrvexMainMDI::toggleBand(const QString& bandName, const QString& checkTool)
{
    menubar::Band* band = bar_->band(bandName);
    band->setVisible(!band->visible());
    bar_->tool(checkTool)->setChecked(band->visible());
    bar_->recalcLayout();
}

void OrvexMainMDI::StandardToolbarToggle()
{
    toggleBand(QStringLiteral("barStandard"), QStringLiteral("miVStandardToolbar"));
}

void OrvexMainMDI::FormatToolbarToggle()
{
    toggleBand(QStringLiteral("barFormat"), QStringLiteral("miVFormatToolbar"));
}

void OrvexMainMDI::StatusBarToggle()
{
    toggleBand(QStringLiteral("sb"), QStringLiteral("miVStatusBar"));
}

void OrvexMainMDI::ViewMenuSync()
{
    const std::pair<const char*, const char*> pairs[] = {{"barStandard", "miVStandardToolbar"},
                                                         {"barFormat", "miVFormatToolbar"},
                                                         {"sb", "miVStatusBar"}};
    for (const auto& [band, tool] : pairs)
        bar_->tool(QString::fromLatin1(tool))->setChecked(bar_->band(QString::fromLatin1(band))->visible());
}

void OrvexMainMDI::WindowTileHorizontal()
{
    tile(TileWay::Horizontally);
}

void OrvexMainMDI::WindowTileVertical()
{
    tile(TileWay::Vertically);
}

void OrvexMainMDI::tile(TileWay way)
{
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        if (!w->isMinimized() && !w->isHidden())
            shown << w;
    }
    if (shown.isEmpty())
        return;
    scrollToOrigin(*mdi_);
    // No window smaller than it can be with its title bar showing, the least of them all, as the MDI area's
    // own tiling keeps them.
    QSize least(0, 0);
    for (QMdiSubWindow* w : shown) {
        w->showNormal();
        least = least.expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize());
    }
    // The area less the scroll bars the windows bring where they run past its edge (the minimised ones
    // wherever they stand): a window tiled under a scroll bar would be out of reach.
    QRect icons;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        if (w->isMinimized() && !w->isHidden())
            icons |= w->geometry();
    }
    const QSize whole = mdi_->maximumViewportSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mdi_);
    QSize area = whole;
    std::vector<QRect> places;
    for (int pass = 0; pass < 3; ++pass) {
        places = tiledPlaces(int(shown.size()), area, least, way);
        QRect spread = icons;
        for (const QRect& place : places)
            spread |= place;
        bool across = spread.left() < 0 || spread.right() >= whole.width();
        const bool down = spread.top() < 0 || spread.bottom() >= whole.height() - (across ? bar : 0);
        across = across || (down && spread.right() >= whole.width() - bar);
        const QSize left(whole.width() - (down ? bar : 0), whole.height() - (across ? bar : 0));
        if (left == area)
            break;
        area = left;
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(places[size_t(i)]);
}

void OrvexMainMDI::WindowCascade()
{
    // Each window a title bar lower and to the right of the one before, at two thirds of the area or more,
    // so that every window stays large enough to work in (the MDI area's own cascade shrinks them).
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::StackingOrder);
    const QRect area = mdi_->viewport()->rect();
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : windows) {
        if (!w->isMinimized() && !w->isHidden())
            shown << w;
    }
    if (shown.isEmpty())
        return;
    scrollToOrigin(*mdi_);
    const int step = std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 4);
    const int steps = int(shown.size()) - 1;
    const int width = std::max(area.width() * 2 / 3, area.width() - steps * step);
    const int height = std::max(area.height() * 2 / 3, area.height() - steps * step);
    // Past the room left by that size the offsets start again from the corner.
    const int room = std::max(1, std::min(area.width() - width, area.height() - height) / step + 1);
    for (int i = 0; i < shown.size(); ++i) {
        QMdiSubWindow* w = shown[i];
        w->showNormal();
        const int offset = (i % room) * step;
        w->setGeometry(offset, offset, width, height);
        w->raise();
    }
    mdi_->setActiveSubWindow(shown.last());
}

void OrvexMainMDI::WindowArrangeIcons()
{
    // Minimised windows line up along the bottom edge.
    const QRect area = mdi_->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize s = w->size();
        w->move(x, area.height() - s.height());
        x += s.width();
    }
}

void OrvexMainMDI::addDocumentWindow(DocumentWindow* window)
{
    // The main window's own icon, shared rather than drawn again for each window.
    window->setWindowIcon(windowIcon());
    // The area raises a window it takes in above its other windows, and below those that stay on top,
    // by looking each of its windows up in its list of them: time cubic in the windows of a project as it
    // opens them (a second at 1,000). A window that stays on top itself is only raised, so the window
    // joins as one for that moment; an activation stacks it again below any window that stays on top, as
    // every window the program adds is activated when it shows.
    // Only the flag is taken back: setting the flags anew would lay out the window's title bar again,
    // which costs more than the walk. The window menu's mark of staying on top follows the flag as the
    // window joins: cleared again.
    // The area lays a window's title bar out again at each step of its joining (its parent, its flags, the
    // layout and polish requests that follow), measuring the caption every time: some fifty layouts of
    // the text at the font's cost. The window joins without its caption, which comes back once those
    // requests are handled.
    const QString caption = window->windowTitle();
    window->setWindowTitle(QString());
    mdi_->addSubWindow(window, Qt::SubWindow | Qt::WindowStaysOnTopHint);
    window->overrideWindowFlags(window->windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QMenu* menu = window->systemMenu())
        for (QAction* a : menu->actions())
            if (a->isCheckable())
                a->setChecked(false);
    QCoreApplication::sendPostedEvents(window);
    window->setWindowTitle(caption);
}

OrvexDoc* OrvexMainMDI::createWorkSheet()
{
    auto* doc = new OrvexDoc(this);
    state_.CurrentWorkSheet = doc;
    // A number whose caption a window holds already (a project brought it back) is passed over, so that
    // no two windows share a caption.
    QString caption;
    do
        caption = QStringLiteral("WorkSheet ") + QString::number(++workSheetCount_);
    while (windowWithCaption(caption, doc));
    doc->setTag(WindowKind::KindWorkSheet);
    doc->setCaption(caption);
    doc->OrvexSheet()->setDefaultFontSize(8.25);
    doc->OrvexSheet()->setUserColAction(0);
    return doc;
}

OrvexDoc* OrvexMainMDI::StartupWorkSheet()
{
    OrvexDoc* doc = createWorkSheet();
    addDocumentWindow(doc);
    doc->showMaximized();
    AppendSessionLog(doc->caption() + QStringLiteral(" generation is completed"));
    return doc;
}

OrvexDoc* OrvexMainMDI::WorkSheetNew()
{
    OrvexDoc* doc = createWorkSheet();
    if (isMinimized())
        doc->resize(menuBar()->size());
    setDocumentToolsEnabled(true);
    bar_->band(QStringLiteral("barStandard"))->setVisible(true);
    bar_->band(QStringLiteral("barFormat"))->setVisible(true);
    addDocumentWindow(doc);
    doc->showMaximized();
    AppendSessionLog(doc->caption() + QStringLiteral(" generation is completed"));
    return doc;
}

void OrvexMainMDI::setDocumentToolsEnabled(bool enabled)
{
    menubar::Band* file = bar_->band(QStringLiteral("mnuFile"));
    for (const char* name : {"mnuSave", "mnuSaveAs", "mnuDataImport", "mnuDataExport", "mnuPrint"})
        file->tool(QString::fromLatin1(name))->setEnabled(enabled);
    menubar::Band* main = bar_->band(QStringLiteral("mnuMain"));
    for (const char* name : {"mnuEdit", "mnuTool", "mnuGraph", "mnuAnalysis", "mnuView", "mnuWindow"})
        main->tool(QString::fromLatin1(name))->setEnabled(enabled);
}

void OrvexMainMDI::lastWindowStep()
{
    if (ui::FormRegistry::instance().count() == 4)
        enterEmptyState();
}

void OrvexMainMDI::setCaption(const QString& caption)
{
    caption_ = caption;
    // Qt shows "[*]" as the modified mark; a path holding those three characters keeps them as text.
    QString title = caption;
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title + QStringLiteral("[*]"));
}

void OrvexMainMDI::setProjectModified(bool modified)
{
    // Every cell written into a shown window passes here: an unchanged mark costs nothing.
    if (modified == projectModified_ && modified == isWindowModified())
        return;
    projectModified_ = modified;
    setWindowModified(modified);
}

void OrvexMainMDI::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A maximised document window hands its own modified state to the frame; the mark is the project's.
    if (event->type() == QEvent::ModifiedChange && isWindowModified() != projectModified_)
        setWindowModified(projectModified_);
}

QString OrvexMainMDI::projectName() const
{
    if (caption_.startsWith(Caption) || state_.ProjectPath.isEmpty())
        return QStringLiteral("Untitled");
    return QFileInfo(state_.ProjectPath).fileName();
}

bool OrvexMainMDI::askToSaveChanges()
{
    if (!projectModified_)
        return true;
    // With every window closed there is nothing a save could keep.
    if (!hasOpenDocuments())
        return true;
    const ui::Answer a = ui::prompter().message(QStringLiteral("Save changes to %1?").arg(projectName()),
        ui::Buttons::SaveDiscardCancel, ui::Icon::Question, QStringLiteral("Confirmation"));
    if (a == ui::Answer::Discard)
        return true;
    if (a != ui::Answer::Save)
        return false;
    // File > Save itself: its dialog while the project has no name. Only a save that wrote the whole file
    // clears the mark; a cancelled dialog or a failure (which it has explained) keeps the work here.
    dispatcher_->dispatchName(QStringLiteral("mnuSave"));
    return !projectModified_;
}

DocumentWindow* OrvexMainMDI::windowWithCaption(const QString& caption, const DocumentWindow* except) const
{
    for (DocumentWindow* w : documentWindows()) {
        if (w != except && !w->isUnloaded() && w->caption() == caption)
            return w;
    }
    return nullptr;
}

void OrvexMainMDI::enterEmptyState()
{
    setCaption(Caption);
    bar_->band(QStringLiteral("barStandard"))->setVisible(false);
    bar_->tool(QStringLiteral("miVStandardToolbar"))->setChecked(false);
    bar_->band(QStringLiteral("barFormat"))->setVisible(false);
    bar_->tool(QStringLiteral("miVFormatToolbar"))->setChecked(false);
    setDocumentToolsEnabled(false);
}

void OrvexMainMDI::FileOpenCommandLine()
{
    // Quotes around the whole path are the shell's business, not part of the file name.
    QString path = state_.ProjectPath.trimmed();
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        path = path.mid(1, path.size() - 2);
    // Running out of memory on the way is told as for any command, and the program goes on. A file that
    // cannot be opened leaves the start-up worksheet in place.
    OpenOutcome outcome;
    if (!runCommand(*this, [this, &path, &outcome] {
            if (projectOpener)
                outcome = projectOpener(path);
        }))
        return;
    // The user's own Cancel changed nothing and is no failure. A failure gives the reason, as File > Open
    // does: a missing file, a folder, a damaged file and one too big for this machine need different
    // remedies.
    if (outcome.kind == OpenOutcome::Kind::Failed) {
        ui::prompter().message(QStringLiteral("The project file could not be opened:\r\n\r") + path
                + (outcome.reason.isEmpty() ? QString() : QStringLiteral("\r\n\r") + outcome.reason),
            ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Open"));
    }
}

void OrvexMainMDI::childActivated(QMdiSubWindow* window)
{
    auto* doc = qobject_cast<DocumentWindow*>(window);
    // Focus leaving for a dialog or another program, and coming back, changes no command state.
    if (!doc || doc == lastActive_ || doc->isUnloaded())
        return;
    // The MDI area's own pick while a given-up window goes: the user's window comes back at once.
    if (keepActive_ && doc != keepActive_)
        return;
    if (lastActive_ && !lastActive_->isUnloaded())
        lastActive_->deactivated();
    lastActive_ = doc;
    doc->becameActive();
}

void OrvexMainMDI::documentWindowGoing(DocumentWindow* window)
{
    if (!window || !lastActive_ || lastActive_ == window || lastActive_->isUnloaded())
        return;
    keepActive_ = lastActive_;
    QTimer::singleShot(0, this, &OrvexMainMDI::restoreKeptWindow);
}

void OrvexMainMDI::restoreKeptWindow()
{
    auto apply = [this] {
        DocumentWindow* keep = keepActive_;
        if (keep && !keep->isUnloaded() && mdi_->activeSubWindow() != keep)
            mdi_->setActiveSubWindow(keep);
    };
    if (!keepActive_)
        return;
    apply();
    // The MDI area may still move the activation while the going window's removal is processed.
    QTimer::singleShot(0, this, [this, apply] {
        apply();
        keepActive_ = nullptr;
    });
}

void OrvexMainMDI::showInTurn(
    const std::vector<DocumentWindow*>& windows, const std::function<void(DocumentWindow*)>& showOne)
{
    std::exception_ptr failure;
    const auto keep = [&failure] {
        if (!failure)
            failure = std::current_exception();
    };
    // Each activation sets the commands its window's kind allows: the bars show only where the last one
    // left them.
    const menubar::MenuBar::Hold hold(*bar_);
    // A window that is not enabled does not make itself active as it shows. Each is raised first, as its
    // activation would raise it: showing a window and each of its widgets looks at every window stacked
    // above it, and one raised has none (those shown after it are stacked above it in their turn).
    for (DocumentWindow* w : windows) {
        try {
            w->setEnabled(false);
            w->raise();
            showOne(w);
        } catch (...) {
            keep();
            try {
                w->show();
            } catch (...) {
                // Left hidden: the failure is told all the same.
            }
        }
    }
    DocumentWindow* last = nullptr;
    for (DocumentWindow* w : windows) {
        try {
            w->setEnabled(true);
            if (w->isVisible() && !w->isUnloaded()) {
                last = w;
                childActivated(w);
            }
        } catch (...) {
            keep();
        }
    }
    try {
        if (last)
            mdi_->setActiveSubWindow(last);
    } catch (...) {
        keep();
    }
    if (failure)
        std::rethrow_exception(failure);
}

DocumentWindow* OrvexMainMDI::activeChild() const
{
    return qobject_cast<DocumentWindow*>(mdi_->activeSubWindow());
}

DocumentWindow* OrvexMainMDI::activeChildByHandle() const
{
    return qobject_cast<DocumentWindow*>(ui::FormRegistry::instance().find(state_.ActiveChildHwnd));
}

QList<DocumentWindow*> OrvexMainMDI::documentWindows() const
{
    QList<DocumentWindow*> out;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        if (auto* d = qobject_cast<DocumentWindow*>(w))
            out << d;
    }
    return out;
}

bool OrvexMainMDI::hasOpenDocuments() const
{
    const QList<DocumentWindow*> windows = documentWindows();
    return std::any_of(windows.begin(), windows.end(), [](DocumentWindow* w) { return !w->isUnloaded(); });
}

QDialog* OrvexMainMDI::sharedForm(const QString& formName) const
{
    auto it = sharedForms_.find(formName);
    return it == sharedForms_.end() ? nullptr : it->second.data();
}

void OrvexMainMDI::setSharedForm(const QString& formName, QDialog* form)
{
    if (form)
        sharedForms_[formName] = form;
    else
        sharedForms_.erase(formName);
}

void OrvexMainMDI::registerProcedure(const QString& name, Procedure procedure)
{
    procedures_[name] = std::move(procedure);
}

bool OrvexMainMDI::hasProcedure(const QString& name) const
{
    return procedures_.count(name) > 0;
}

bool OrvexMainMDI::callProcedure(const QString& name, bool confirmed)
{
    auto it = procedures_.find(name);
    if (it == procedures_.end()) {
        // A dialog or button naming an analysis that is not part of this build: say so rather than let
        // the user's OK vanish without a message or a log line.
        qCritical("No procedure named %s is registered", qPrintable(name));
        ui::prompter().message(QStringLiteral("This analysis is not available in this version."),
                               ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Confirmation"));
        return false;
    }
    runCommand(*this, [it, confirmed] {
        // A copy: the procedure may register others while it runs.
        const Procedure p = it->second;
        p(confirmed);
    });
    return true;
}

void OrvexMainMDI::commitOpenEditors()
{
    for (DocumentWindow* w : documentWindows()) {
        if (!w->isUnloaded())
            w->commitOpenEditor();
    }
}

void OrvexMainMDI::OrvexMDI_ToolClick(menubar::Tool* tool)
{
    dispatcher_->dispatch(tool);
}

}  // namespace shell
