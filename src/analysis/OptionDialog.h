// Base of the caller-driven option dialogs: Cancel and the close box log the cancel line and leave -2 in
// DialogValue2 for the waiting analysis.
#pragma once

#include "analysis/OrvexDialog.h"
#include "platform/ui/DialogRunner.h"

namespace analysis {

class OptionDialog : public OrvexDialog {
    Q_OBJECT
public:
    OptionDialog(shell::OrvexMainMDI* main, const QString& formName, const QString& caption, int widthTwips,
                 int heightTwips, const QString& cancelLine = QStringLiteral("Cancel selection of variables"))
        : OrvexDialog(main, formName, caption, 0, 0)
        , clientArea_(twips(widthTwips), twips(heightTwips))
        , cancelLine_(cancelLine)
    {
    }

protected:
    void userClose() override
    {
        log(cancelLine_);
        state().DialogValue2 = shell::ResultCancelled;
        cancelled();
        unloadForm();
    }
    // What a dialog stores besides the sentinel when it is cancelled.
    virtual void cancelled() {}
    // Fixes the window at its designed client area, or larger where the laid-out controls need more room.
    void fitClientArea() { setFixedSize(sizeHint().expandedTo(clientArea_)); }

private:
    QSize clientArea_;
    QString cancelLine_;
};

// Shows the option dialog T modally and returns false when it was cancelled or closed.
template <class T>
bool runOptionDialog(shell::OrvexMainMDI& main, T& dialog)
{
    ui::showModal(&dialog);
    return main.state().DialogValue2 != static_cast<double>(shell::ResultCancelled);
}

}  // namespace analysis
