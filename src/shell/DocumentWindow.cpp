// Document windows: registered as loaded forms while they exist.
#include "shell/DocumentWindow.h"

#include "platform/ui/FormRegistry.h"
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
        event->ignore();
        return;
    }
    main_->documentWindowGoing(this);
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    unloaded_ = true;
    unload();
    ui::FormRegistry::instance().unload(this);
}

}  // namespace shell

namespace shell {

void DocumentWindow::unloadWindow()
{
    main_->documentWindowGoing(this);
    close();
    main_->restoreKeptWindow();
    if (unloaded_)
        return;
    // A hidden window gets no close event: run the same steps.
    bool cancel = false;
    queryUnload(cancel);
    unloaded_ = true;
    unload();
    ui::FormRegistry::instance().unload(this);
    deleteLater();
}

void DocumentWindow::becameActive()
{
    main_->state().ActiveChildHwnd = handle_;
    activated();
}

}  // namespace shell
