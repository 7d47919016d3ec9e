// File > Save, Save As and Open: the windows to and from the project file.
#include "project/ProjectProcedures.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetXmlWeight.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Prompter.h"
#include "project/DataExchange.h"
#include "project/DatabaseImport.h"
#include "project/DelimitedRead.h"
#include "project/ImportSteps.h"
#include "project/Printing.h"
#include "project/ProjectFile.h"
#include "project/ProjectWindows.h"
#include "project/ReplacingFile.h"
#include "shell/CommandDispatcher.h"
#include "shell/CommandTable.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>
#include <QTabWidget>
#include <QTextBrowser>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace project {

namespace {

const QString UntitledCaption = QStringLiteral("Orvex 2.0");
const QString SaveFilter = QStringLiteral("Orvex 2.0 file(*.orx)|*.orx");
const QString SaveAsFilter = QStringLiteral("Orvex2 File(*.orx)|*.orx");

void projectWarning(const QString& text, const QString& title)
{
    ui::prompter().message(text, ui::Buttons::Ok, ui::Icon::Exclamation, title);
}

SavedWindow savedWindowOf(shell::DocumentWindow* w, QString* error)
{
    SavedWindow s;
    s.kind = w->tag();
    s.caption = w->caption();
    // Sheets and charts are written in their packed forms as the file is written, after the progress shows.
    if (auto* doc = qobject_cast<shell::OrvexDoc*>(w)) {
        s.gridSheet = doc->OrvexSheet();
    } else if (auto* design = qobject_cast<shell::DOEDoc*>(w)) {
        s.gridSheet = design->DOESheet();
    } else if (auto* chart = qobject_cast<analysis::DataChart*>(w)) {
        if (s.kind != shell::WindowKind::KindChartOnly)
            s.gridSheet = chart->DataView();
        if (s.kind != shell::WindowKind::KindGridOnly)
            s.chartOneModel = &chart->DataChartView()->model();
    } else if (auto* control = qobject_cast<analysis::ControlForm*>(w)) {
        s.gridSheet = control->DataView();
        if (s.kind != shell::WindowKind::KindChartTwoAndGrid)
            s.chartOneModel = &control->ChartOne()->model();
        if (s.kind != shell::WindowKind::KindChartOneAndGrid)
            s.chartTwoModel = &control->ChartTwo()->model();
    } else {
        s.kind.clear(); // no window of a saved kind
        return s;
    }
    const bool gridMissing = !s.gridSheet && s.kind != shell::WindowKind::KindChartOnly;
    const bool chartMissing = (s.kind == u"1" || s.kind == u"2" || s.kind == u"5" || s.kind == u"6")
        && !s.chartOneModel;
    if (gridMissing || chartMissing || ((s.kind == u"5" || s.kind == u"7") && !s.chartTwoModel)) {
        if (error)
            *error = QStringLiteral("the window \"%1\" could not be written").arg(s.caption);
        s.kind = QStringLiteral("!");
    }
    return s;
}

// What a long save or open asks between its pieces (libzip's are a few kilobytes): the progress at once,
// so that the window under a file dialog just closed is drawn again, then every 50 ms, so that the
// progress shows as soon as its delay is over while a quick one seldom stops for the event loop.
std::function<bool()> pacedWatcher(ReadProgress& progress)
{
    QElapsedTimer clock;
    clock.start();
    return [&progress, clock, next = qint64(0)]() mutable {
        if (clock.elapsed() < next)
            return true;
        next = clock.elapsed() + 50;
        return progress.keepWaiting();
    };
}

const QString NoRegularFile = QStringLiteral("it is no regular file (a device, a pipe or a socket)");

// Why Open cannot read what the path names, from what the system tells of it without opening it: a
// device or a pipe has no end to read to, and a pipe's open waits for a writer. Empty for a file.
QString projectPathProblem(const QString& path)
{
    struct stat named;
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return qt_error_string(errno);
    if (S_ISDIR(named.st_mode))
        return QStringLiteral("it is a folder, not a file");
    return S_ISREG(named.st_mode) ? QString() : NoRegularFile;
}

// The project read with its progress showing (after a moment), which offers Cancel; nothing is changed
// until it is read.
std::optional<ReadProject> readProjectFile(const QString& path, ReadProgress& progress, QString* error)
{
    if (const QString problem = projectPathProblem(path); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    // What was opened may not be what was looked at a moment before.
    struct stat opened;
    if (::fstat(f.handle(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (error)
            *error = NoRegularFile;
        return std::nullopt;
    }
    ReadProject read;
    std::optional<std::vector<SavedWindow>> windows = readProjectFile(f.handle(), error, &read.parts, pacedWatcher(progress));
    if (!windows)
        return std::nullopt;
    read.windows = std::move(*windows);
    return read;
}

bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Steps of Save and Save As with a dialog; the Save As variant differs in filter and question icon.
void saveWithDialog(shell::OrvexMainMDI& main, bool saveAs)
{
    // The command asks its own question before it replaces a file, so the dialog asks none.
    const QString chosen = ui::prompter().saveFileName(QStringLiteral("Save"), saveAs ? SaveAsFilter : SaveFilter,
        QString(), nullptr, ui::Overwrite::CallerAsks);
    if (chosen.isEmpty())
        return;
    // A name typed without an extension gets the project's own, or File > Open, which lists only
    // "*.orx", would never show the file again.
    const QString path = QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".orx") : chosen;
    if (QFileInfo::exists(path)) {
        const ui::Answer a = ui::prompter().message(path + QStringLiteral(" is exist. Are you change?"),
            ui::Buttons::YesNo, saveAs ? ui::Icon::Information : ui::Icon::None,
            QStringLiteral("Confirmation"), ui::Answer::No);
        if (a != ui::Answer::Yes)
            return;
    }
    QString error;
    if (!saveProjectFile(main, path, &error)) {
        if (!error.isEmpty()) // empty after Cancel: the old file stays, nothing to say
            projectWarning(QStringLiteral("The project file could not be saved:\r\n\r") + path + QStringLiteral("\r\n\r")
                + error,
            QStringLiteral("Save"));
        return;
    }
    main.setCaption(path);
    main.state().ProjectPath = path;
    main.setProjectModified(false);
}

} // namespace

bool saveProjectFile(shell::OrvexMainMDI& main, const QString& path, QString* error)
{
    // A big project shows its progress, and Cancel, after a moment, from the first window on.
    ReadProgress progress(&main, QStringLiteral("Save"), path, QStringLiteral("Saving"));
    const std::function<bool()> keepGoing = pacedWatcher(progress);
    // Each window is weighed and its small parts packed as it is added, so that the save holds one
    // window's texts at a time and a project too big to open again is refused before any sheet is
    // written. A window that cannot be written is still reported before a packing failure of an earlier
    // one, as when every window was written first.
    ProjectWriter writer;
    std::optional<QString> packingError;
    if (!keepGoing()) {
        if (error)
            error->clear();
        return false;
    }
    for (shell::DocumentWindow* w : main.documentWindows()) {
        if (w->isUnloaded() || !isSavedKind(w->tag()))
            continue;
        const SavedWindow s = savedWindowOf(w, error);
        if (s.kind == u"!")
            return false;
        QString why;
        if (!s.kind.isEmpty() && !packingError && !writer.add(s, &why, keepGoing))
            packingError = why;
        if (!keepGoing()) {
            if (error)
                error->clear();
            return false;
        }
    }
    if (packingError) {
        if (error)
            *error = *packingError;
        return false;
    }
    // The old file is replaced only by a complete new one written beside it, and only when a Cancel pressed
    // meanwhile is not heard at the last question; the progress leaves the screen with its answer.
    return writer.finishTo(path, keepGoing, error, [&progress] { return progress.finishAsking(); });
}

shell::OpenOutcome openProjectFile(shell::OrvexMainMDI& main, const QString& path)
{
    try {
        // One progress from the reading to the windows built, with Cancel until the open windows close,
        // and taken down then: nothing would hear its Cancel.
        ReadProgress progress(&main, QStringLiteral("Open"), path);
        QString error;
        std::optional<ReadProject> project = readProjectFile(path, progress, &error);
        if (!project)
            return progress.cancelled() ? shell::OpenOutcome::cancelled() : shell::OpenOutcome::failed(error);
        const WindowsReplaced replaced = replaceProjectWindows(
            main, path, *project, pacedWatcher(progress), [&progress] { return progress.finishAsking(); });
        return replaced == WindowsReplaced::Replaced ? shell::OpenOutcome::opened()
                                                     : shell::OpenOutcome::cancelled();
    } catch (const std::bad_alloc&) {
        return shell::OpenOutcome::failed(notEnoughMemory());
    }
}

namespace {

void fileSaveSteps(shell::OrvexMainMDI& main)
{
    if (main.caption().startsWith(UntitledCaption)) {
        saveWithDialog(main, false);
        return;
    }
    const QString path = main.state().ProjectPath;
    QString error;
    if (!saveProjectFile(main, path, &error)) {
        if (!error.isEmpty()) // empty after Cancel: the old file stays, nothing to say
            projectWarning(QStringLiteral("The project file could not be saved:\r\n\r") + path + QStringLiteral("\r\n\r")
                + error,
            QStringLiteral("Save"));
        return;
    }
    main.setCaption(path);
    main.setProjectModified(false);
}

} // namespace

void FileSave(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] { fileSaveSteps(main); });
}

void FileSaveAs(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] { saveWithDialog(main, true); });
}

namespace {

void fileOpenSteps(shell::OrvexMainMDI& main)
{
    shell::SharedState& st = main.state();
    const QString path = ui::prompter().openFileName(QString(), SaveFilter, QString());
    if (path.isEmpty())
        return;
    if (!main.caption().startsWith(UntitledCaption) && samePath(path, st.ProjectPath)) {
        ui::prompter().message(QStringLiteral("Selected file is opened"), ui::Buttons::Ok, ui::Icon::Exclamation,
            QStringLiteral("Confirmation"));
        return;
    }
    const auto refuse = [&path](const QString& why) {
        projectWarning(
            QStringLiteral("The project file could not be opened:\r\n\r") + path + QStringLiteral("\r\n\r") + why,
            QStringLiteral("Open"));
    };
    // A path that names no file is refused before anything is asked: no answer would open it.
    if (const QString problem = projectPathProblem(path); !problem.isEmpty()) {
        refuse(problem);
        return;
    }
    // The questions come before the file is read: one answered Cancel has cost no waiting.
    if (!main.askToSaveChanges())
        return;
    const bool closeWithoutPromptBefore = st.CloseWithoutPrompt;
    if (ui::FormRegistry::instance().count() > 3) {
        const ui::Answer a = ui::prompter().message(
            QStringLiteral("By opening this windows\r\n\rcurrently opened windows will close"), ui::Buttons::OkCancel,
            ui::Icon::Exclamation, QStringLiteral("Open"));
        if (a != ui::Answer::Ok) {
            st.CloseWithoutPrompt = false;
            return;
        }
        st.CloseWithoutPrompt = true;
    }
    // The whole file is read and checked, and the new windows built, before the open ones close: a file
    // that cannot be read or a project that cannot be shown (memory running out) leaves the open one as it
    // was, and closing its windows asks again as it did before.
    try {
        QString error;
        // One progress from the reading to the windows built, with Cancel until the open windows close: a
        // Cancel pressed as the reading ends is heard as the windows start to be built. It is taken down
        // with the answer to the last question, as nothing would hear its Cancel from there. Cancel, or a
        // window that stayed, changed nothing and is not told.
        ReadProgress progress(&main, QStringLiteral("Open"), path);
        std::optional<ReadProject> project = readProjectFile(path, progress, &error);
        if (project && replaceProjectWindows(main, path, *project, pacedWatcher(progress), [&progress] {
                return progress.finishAsking();
            }) == WindowsReplaced::Replaced)
            return;
        progress.finish();
        const bool cancelled = progress.cancelled();
        st.CloseWithoutPrompt = closeWithoutPromptBefore;
        // The reading gave up for want of memory: told as any command that runs out of it is.
        if (!project && !cancelled && error == notEnoughMemory())
            throw std::bad_alloc();
        if (!project && !cancelled)
            refuse(error);
        return;
    } catch (...) {
        st.CloseWithoutPrompt = closeWithoutPromptBefore;
        throw;
    }
    st.CloseWithoutPrompt = closeWithoutPromptBefore;
}

} // namespace

void FileOpen(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] { fileOpenSteps(main); });
}

namespace {

const QString ExchangeFilter
    = QStringLiteral("MS Excel 2002/2003(*.xls)|*.xls|Text(Tab) File(*.txt)|*.txt|Text File(*.txt)|*.txt");

enum class ExchangeKind { Excel, Tab, Comma };

// Whether the first line of the file, looked at up to its first megabyte, holds a tab. Read a piece at a
// time: a line asks for no more memory than a piece, however long it is.
bool firstLineHoldsTab(QIODevice& f)
{
    constexpr qint64 Looked = qint64(1) << 20;
    char piece[4096];
    for (qint64 seen = 0; seen < Looked;) {
        const qint64 n = f.read(piece, std::min<qint64>(sizeof piece, Looked - seen));
        if (n <= 0)
            return false;
        for (qint64 i = 0; i < n; ++i) {
            if (piece[i] == '\t')
                return true;
            if (piece[i] == '\n')
                return false;
        }
        seen += n;
    }
    return false;
}

// The file kind follows the filter entry the user left selected, whatever the file is named: the first a
// workbook, the second tab-separated text, any other comma-delimited text (a ".csv" under the workbook
// entry is read as a workbook, and refused as none). When the dialog did not tell (filterIndex 0) the name
// decides: ".xls" a workbook, any other name tab-separated text on export; on import a text file with a
// tab in its first line is tab-separated.
ExchangeKind exchangeKindOf(const QString& path, bool import, int filterIndex)
{
    if (filterIndex == 1)
        return ExchangeKind::Excel;
    if (filterIndex == 2)
        return ExchangeKind::Tab;
    if (filterIndex > 2)
        return ExchangeKind::Comma;
    if (QFileInfo(path).suffix().toLower() == u"xls")
        return ExchangeKind::Excel;
    if (!import)
        return ExchangeKind::Tab;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return firstLineHoldsTab(f) ? ExchangeKind::Tab : ExchangeKind::Comma;
    return ExchangeKind::Tab;
}

grid::SheetModel* activeWorksheet(shell::OrvexMainMDI& main)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
    return doc ? doc->OrvexSheet() : nullptr;
}

void exchangeNotice(const QString& text)
{
    ui::prompter().message(text, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Confirmation"));
}

// After a workbook import the worksheet's header rows and fonts are the worksheet's own again.
void restoreWorksheetLayout(shell::OrvexMainMDI& main, grid::SheetModel& sheet)
{
    QString font;
    if (menubar::Band* format = main.OrvexMDI()->band(QStringLiteral("barFormat")))
        if (menubar::Tool* t = format->tool(QStringLiteral("mnuFontName")))
            font = t->text();
    sheet.setColHeadersAutoText(1);
    const grid::Block all { -1, -1, -1, -1 };
    const grid::Block titles { -1, grid::HeaderRow2, -1, grid::HeaderRow2 };
    const grid::Block rowNumbers { grid::RowNumberCol, -1, grid::RowNumberCol, -1 };
    sheet.setColHeaderRows(2);
    sheet.setColHeadersAutoTextIndex(0);
    for (const grid::Block& b : { all, titles, rowNumbers }) {
        if (!font.isEmpty())
            sheet.setFontName(b, font);
        sheet.setFontSize(b, 8.25);
    }
}

} // namespace

namespace {

void dataImportSteps(shell::OrvexMainMDI& main)
{
    // The worksheet is the one active when the command starts: while the file dialog is open the active
    // window may change, or be none at all (a native dialog makes the application inactive).
    const QPointer<shell::OrvexDoc> doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
    if (!doc)
        return;
    int filterIndex = 0;
    const QString path = ui::prompter().openFileName(QString(), ExchangeFilter, QString(), &filterIndex);
    if (path.isEmpty() || !doc)
        return;
    // A device or a pipe is refused before anything opens it: it would be read without end.
    if (const QString problem = importFileProblem(path); !problem.isEmpty()) {
        exchangeNotice(withReason(QStringLiteral("Import did not succeed"), problem));
        return;
    }
    if (!replaceConfirmed(*doc))
        return;
    grid::SheetModel* sheet = doc->OrvexSheet();
    ImportOptions options = importOptionsFor(path);
    // The sheet takes the rows and columns an import gives it once its cells are in, and its window's
    // headers an item for each.
    options.windowBytes = std::size_t(grid::ShownSectionBytes
        * std::max<qint64>(0, 2 * qint64(grid::MaxGridSize) - sheet->maxRows() - sheet->maxCols()));
    // The whole file is read before the sheet is touched: a failed or cancelled import leaves its cells,
    // layout and size as they were.
    QString error;
    bool ok = false;
    bool cancelled = false;
    std::optional<ReplacedTitles> replacedTitles;
    ExchangeKind kind = ExchangeKind::Tab;
    std::vector<grid::ColumnNumberTexts> numbers;
    try {
        replacedTitles.emplace(*sheet);
        ReadProgress progress(&main, QStringLiteral("Import Data"), path);
        options.keepWaiting = progress.watcher();
        options.lastQuestion = [&progress] { return progress.finishAsking(); };
        kind = exchangeKindOf(path, true, filterIndex);
        if (kind == ExchangeKind::Excel)
            ok = loadExcelFile(*sheet, path, &error, options, &numbers);
        else
            ok = loadDelimitedFile(
                *sheet, path, kind == ExchangeKind::Tab ? u'\t' : u',', &error, options, &numbers);
        progress.finish();
        cancelled = progress.cancelled();
    } catch (const std::bad_alloc&) {
        // Memory ran out on the way to the cells (the readings refuse it themselves), where the sheet is as
        // it was: refused in the words of the import's budget, which tell what this process can get now.
        ok = false;
        error = beyondBudgetReason(options);
    }
    if (ok && kind == ExchangeKind::Excel)
        restoreWorksheetLayout(main, *sheet);
    if (cancelled)
        return;
    if (!ok) {
        exchangeNotice(withReason(QStringLiteral("Import did not succeed"), error));
        return;
    }
    replacedTitles->clearIn(*sheet);
    sheet->setMaxCols(grid::MaxGridSize);
    sheet->setMaxRows(grid::MaxGridSize);
    // As typing does, the columns nobody sized show the numbers whole rather than as the overflow mark.
    if (doc)
        doc->sheetView()->widenToNumbers(numbers);
}

} // namespace

void DataImport(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] { dataImportSteps(main); });
}

namespace {

void dataExportSteps(shell::OrvexMainMDI& main)
{
    grid::SheetModel* sheet = activeWorksheet(main);
    if (!sheet)
        return;
    int filterIndex = 0;
    const QString path = ui::prompter().saveFileName(QString(), ExchangeFilter, QString(), &filterIndex);
    if (path.isEmpty())
        return;
    QString error;
    bool ok = false;
    switch (exchangeKindOf(path, false, filterIndex)) {
    case ExchangeKind::Excel:
        ok = saveExcelFile(*sheet, path, &error);
        break;
    case ExchangeKind::Tab:
        ok = saveDelimitedFile(*sheet, path, u'\t', &error);
        break;
    case ExchangeKind::Comma:
        ok = saveDelimitedFile(*sheet, path, u',', &error);
        break;
    }
    // The reason follows, so that a refused or failed export says why (a full disk, a text too large).
    if (!ok)
        exchangeNotice(withReason(QStringLiteral("Export did not succeed"), error));
}

} // namespace

void DataExport(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] { dataExportSteps(main); });
}

namespace {

void graphCopySteps(shell::OrvexMainMDI& main)
{
    shell::DocumentWindow* target = main.activeChildByHandle();
    if (target)
        main.mdiArea()->setActiveSubWindow(target);
    const QString chosen
        = ui::prompter().saveFileName(QStringLiteral("Save JPEG"), QStringLiteral("JPEG File(*.jpeg)|*.jpeg"), QString());
    if (chosen.isEmpty() || !target)
        return;
    const shell::SharedState& st = main.state();
    chart::ChartView* view = nullptr;
    if (auto* control = qobject_cast<analysis::ControlForm*>(target)) {
        if (control->ControlTab()->currentIndex() != 0)
            return;
        if (st.EditChartOne && !st.EditChartTwo)
            view = control->ChartOne();
        else if (st.EditChartTwo && !st.EditChartOne)
            view = control->ChartTwo();
    } else if (auto* result = qobject_cast<analysis::DataChart*>(target)) {
        if (result->DataChartTab()->currentIndex() == 0)
            view = result->DataChartView();
    }
    if (!view)
        return;
    // The picture's extension is added once; a name already ending in it is not given a second one.
    const QString path
        = chosen.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".jpeg");
    // The picture is made whole and then written as a file is saved: a write the system refuses (a full
    // disk, the file-size limit) is reported and leaves the old picture, and no part of the new one.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QString error = QStringLiteral("the picture could not be made");
    const bool made = buffer.open(QIODevice::WriteOnly) && view->toImage().save(&buffer, "JPG", 100);
    if (!made || !replaceFileWith(path, bytes, &error))
        projectWarning(QStringLiteral("The picture could not be saved:\r\n\r") + path + QStringLiteral("\r\n\r") + error,
            QStringLiteral("Save JPEG"));
}

} // namespace

void GraphCopy(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] { graphCopySteps(main); });
}

namespace {

void helpContentsSteps(shell::OrvexMainMDI& main)
{
    auto* help = main.findChild<QTextBrowser*>(QStringLiteral("HelpContents"));
    if (!help) {
        help = new QTextBrowser(&main);
        help->setObjectName(QStringLiteral("HelpContents"));
        help->setWindowFlag(Qt::Window);
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->setWindowTitle(QStringLiteral("Orvex 2.0 Help"));
        help->resize(640, 480);
        help->setHtml(QStringLiteral(
            "<h2>Orvex 2.0</h2>"
            "<p>A workbench for statistical process control: worksheets, control charts, capability, graphs, "
            "tests, ANOVA, design of experiments and gage studies.</p>"
            "<h3>Worksheets</h3><p>Type or paste data into a worksheet, or bring it in with File &gt; Import Data "
            "(Excel 97-2003 .xls, tab-separated or comma-delimited text) or File &gt; MS Access DataBase. "
            "File &gt; Export Data writes the worksheet's data.</p>"
            "<h3>Analyses</h3><p>Select the data block, then choose the analysis from its menu. Each analysis "
            "opens a window with its chart and its result grid and writes its steps to the session log.</p>"
            "<h3>Projects</h3><p>File &gt; Save keeps every open worksheet, design sheet and result window in "
            "one project file (.orx); File &gt; Open brings them back. A project named on the command line "
            "opens at start-up.</p>"
            "<h3>Pictures</h3><p>Right-click a chart and choose Save Picture to write it as a JPEG file.</p>"));
    }
    help->show();
    help->raise();
}

} // namespace

void HelpContents(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] { helpContentsSteps(main); });
}

void registerProject(shell::CommandTable& table)
{
    shell::OrvexMainMDI* m = &table.main();
    m->projectOpener = [m](const QString& path) { return openProjectFile(*m, path); };
    table.add({ QStringLiteral("mnuSave"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { FileSave(main); } });
    table.add(
        { QStringLiteral("mnuSaveAs"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { FileSaveAs(main); } });
    table.add({ QStringLiteral("mnuOpen"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { FileOpen(main); } });
    table.add({ QStringLiteral("mnuDataImport"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { DataImport(main); } });
    table.add({ QStringLiteral("mnuDataExport"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { DataExport(main); } });
    table.add({ QStringLiteral("mnuGraphSave"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { GraphCopy(main); } });
    table.add({ QStringLiteral("mnuContents"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { HelpContents(main); } });
    table.add({ QStringLiteral("mnuPrint"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { FilePrint(main); } });
    table.add({ QStringLiteral("mnuWorkSheetPrint"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { FilePrint(main); } });
    table.add({ QStringLiteral("mnuChartPrint"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { ChartPrint(main); } });
    // No menu tool asks for the preview; it is there for a caller by name.
    table.addProcedure(QStringLiteral("PrintPreview"), [m](bool) { PrintPreview(*m); });
    table.add({ QStringLiteral("mnuDB"), shell::CommandRow::NoMode, [](shell::OrvexMainMDI& main) { DBConnect(main); } });
}

} // namespace project
