// The Window menu's list of the open windows and the "More Windows..." list.
#include "shell/WindowList.h"

#include "platform/ui/DialogRunner.h"
#include "platform/ui/LiteralAmpersands.h"
#include "shell/WindowInView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

void fillWindowMenu(OrvexMainMDI& main, QMenu* menu)
{
    QMdiArea* area = main.mdiArea();
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    QMdiSubWindow* active = area->activeSubWindow();
    // A menu of every window would run off the screen, out of reach; the active window stays in reach
    // wherever it stands in the list.
    QList<QMdiSubWindow*> listed = windows.mid(0, WindowMenuEntries);
    if (active && !listed.contains(active) && listed.size() == WindowMenuEntries)
        listed.back() = active;
    for (QMdiSubWindow* w : listed) {
        QAction* a = menu->addAction(ui::literalAmpersands(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == active);
        QPointer<QMdiSubWindow> target(w);
        QObject::connect(a, &QAction::triggered, area, [area, target] {
            if (target)
                activateInView(*area, *target);
        });
    }
    if (windows.size() > WindowMenuEntries) {
        QAction* more = menu->addAction(QStringLiteral("More Windows..."));
        more->setObjectName(QStringLiteral("moreWindows"));
        QObject::connect(more, &QAction::triggered, &main, [&main] { SelectWindowShow(main); });
    }
}

SelectWindow::SelectWindow(OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Select Window"), 5100, 5400)
{
    WindowList = new QListWidget(this);
    WindowList->setObjectName(QStringLiteral("WindowList"));
    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("OK"));
    CmdCancel = makeButton(QStringLiteral("CmdCancel"), QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WindowList);
    layout->addLayout(buttons);

    QMdiArea* area = main->mdiArea();
    QMdiSubWindow* active = area->activeSubWindow();
    for (QMdiSubWindow* w : area->subWindowList()) {
        windows_ << w;
        WindowList->addItem(w->windowTitle());
        if (w == active)
            WindowList->setCurrentRow(WindowList->count() - 1);
    }
    if (QListWidgetItem* current = WindowList->currentItem())
        WindowList->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    WindowList->setFocus();

    connect(WindowList, &QListWidget::itemActivated, this, [this] { CmdOk_Click(); });
    connect(CmdOk, &QPushButton::clicked, this, &SelectWindow::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, [this] { unloadForm(); });
}

void SelectWindow::CmdOk_Click()
{
    if (unloading())
        return;
    const int row = WindowList->currentRow();
    // A window closed while the list was up is passed over.
    if (row >= 0 && row < windows_.size() && windows_[row])
        activateInView(*main().mdiArea(), *windows_[row]);
    unloadForm();
}

void SelectWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the list as Cancel does, as the desktop's own lists of windows do.
    if (event->key() == Qt::Key_Escape) {
        CmdCancel->click();
        return;
    }
    OrvexDialog::keyPressEvent(event);
}

void SelectWindowShow(OrvexMainMDI& main)
{
    ui::showModal(&sharedForm<SelectWindow>(main));
}

} // namespace shell
