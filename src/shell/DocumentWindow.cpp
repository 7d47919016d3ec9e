// Document windows: registered as loaded forms while they exist.
#include "shell/DocumentWindow.h"

#include "platform/ui/FormRegistry.h"
#include "platform/grid/SheetModel.h"
#include "shell/OrvexMainMDI.h"

#include <QCloseEvent>

namespace shell {

DocumentWindow::DocumentWindow(OrvexMainMDI* main, const QString& formName)
    : QMdiSubWindow(nullptr), main_(main), formName_(formName)
{
    setObjectName(formName);
    setAttribute(Qt::WA_DeleteOnClose);
    handle_ = ui::FormRegistry::instance().load(this, formName);
}

DocumentWindow::~DocumentWindow()
{
    ui::FormRegistry::instance().unload(this);
}

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        event->accept();
        return;
    }
    commitOpenEditor();
    bool cancel = false;
    queryUnload(cancel);
    if (cancel) {
        closeRefused_ = true;
        event->ignore();
        return;
    }
    main_->documentWindowGoing(this);
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    going();
}

void DocumentWindow::going()
{
    unloaded_ = true;
    // With the last window gone there is nothing a save could keep (and Save is switched off).
    if (shown_)
        main_->setProjectModified(main_->hasOpenDocuments());
    unload();
    ui::FormRegistry::instance().unload(this);
}

void DocumentWindow::showEvent(QShowEvent* event)
{
    QMdiSubWindow::showEvent(event);
    if (!shown_ && !unloaded_) {
        shown_ = true;
        main_->setProjectModified(true);
    }
}

void DocumentWindow::setCaption(const QString& caption)
{
    if (caption == windowTitle())
        return;
    setWindowTitle(caption);
    // A maximised window's caption shows in the main window's title, but Qt leaves the title as it was
    // when the caption becomes empty: the main caption alone, as for a window maximised without one.
    if (caption.isEmpty() && isMaximized())
        main_->setCaption(main_->caption());
    contentChanged();
}

void DocumentWindow::contentChanged()
{
    if (shown_ && !unloaded_)
        main_->setProjectModified(true);
}

void DocumentWindow::watchForChanges(QAbstractItemModel* model)
{
    const auto changed = [this] { contentChanged(); };
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    connect(model, &QAbstractItemModel::headerDataChanged, this, changed);
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::columnsInserted, this, changed);
    connect(model, &QAbstractItemModel::columnsRemoved, this, changed);
    // Sizes, hidden rows and columns, merges and header settings.
    if (auto* sheet = qobject_cast<grid::SheetModel*>(model))
        connect(sheet, &grid::SheetModel::layoutSettingsChanged, this, changed);
}

}  // namespace shell

namespace shell {

void DocumentWindow::unloadWindow()
{
    main_->documentWindowGoing(this);
    closeRefused_ = false;
    close();
    main_->restoreKeptWindow();
    // A window whose question was answered Cancel stays, and is not asked again.
    if (unloaded_ || closeRefused_)
        return;
    // A hidden window gets no close event: run the same steps.
    bool cancel = false;
    queryUnload(cancel);
    going();
    deleteLater();
}

void DocumentWindow::becameActive()
{
    main_->state().ActiveChildHwnd = handle_;
    activated();
}

}  // namespace shell
