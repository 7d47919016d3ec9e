// The Window menu's list of the open windows: the first few and the active one, then "More Windows..."
// opening a list of them all.
#pragma once

#include "shell/ShellDialog.h"

#include <QList>
#include <QPointer>

class QKeyEvent;
class QListWidget;
class QMdiSubWindow;
class QMenu;
class QPushButton;

namespace shell {

// The windows the Window menu lists itself; past them it offers "More Windows...".
constexpr int WindowMenuEntries = 9;

// The window entries of the Window menu as it opens, added to its end: the first WindowMenuEntries
// windows in the MDI area's order, the active one checked and, when it is not among them, in the last
// entry's place; then "More Windows..." when there are more.
void fillWindowMenu(OrvexMainMDI& main, QMenu* menu);

// "More Windows...": every window in a list, the active one chosen; OK (or a double-click, or Enter)
// makes the chosen window the active one, scrolled into the area's sight; Cancel, Escape and the close box
// leave the windows as they are.
class SelectWindow : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("SelectWindow");
    explicit SelectWindow(OrvexMainMDI* main);

    QListWidget* WindowList;
    QPushButton* CmdOk;
    QPushButton* CmdCancel;

    void CmdOk_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QPointer<QMdiSubWindow>> windows_;
};

// Shows SelectWindow modally.
void SelectWindowShow(OrvexMainMDI& main);

} // namespace shell
