// Benchmarks that click the workbench's tools on a worksheet: a dialog runner that presses every dialog's
// OK, and the windows a click opened.
#pragma once

#include "platform/ui/DialogRunner.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexMainMDI.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace benchsupport {

// Presses the dialog's OK as it opens, its controls left as they came up (beforeOk, when set, may set
// some first, right before the press); working dialogs show at once.
class AcceptingRunner : public ui::DialogRunner {
public:
    std::function<void(QDialog*)> beforeOk;

    int run(QDialog* dialog) override
    {
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(0, dialog, [this, guard] {
            if (!guard)
                return;
            if (beforeOk)
                beforeOk(guard);
            static const char* const okNames[] = { "Ok", "OK", "Okay", "CmdOk", "SelOk", "SelectOk",
                "OptionOk", "RunOk", "PnOk", "OneOK", "CpkOk", "BtnOk", "OkCell" };
            for (const char* name : okNames) {
                if (auto* b = guard->findChild<QPushButton*>(QLatin1String(name)); b && b->isEnabled()) {
                    b->click();
                    break;
                }
            }
            if (guard && guard->isVisible())
                guard->close();
        });
        return dialog->exec();
    }
    int workingDelayMs() const override { return 0; }
};

// The document windows open in the main window.
inline std::vector<shell::DocumentWindow*> openWindows(const shell::OrvexMainMDI& main)
{
    std::vector<shell::DocumentWindow*> out;
    for (shell::DocumentWindow* w : main.documentWindows())
        if (!w->isUnloaded())
            out.push_back(w);
    return out;
}

// Those open now that were not before.
inline std::vector<shell::DocumentWindow*> windowsOpenedSince(
    const shell::OrvexMainMDI& main, const std::vector<shell::DocumentWindow*>& before)
{
    std::vector<shell::DocumentWindow*> opened;
    for (shell::DocumentWindow* w : openWindows(main))
        if (std::find(before.begin(), before.end(), w) == before.end())
            opened.push_back(w);
    return opened;
}

} // namespace benchsupport
