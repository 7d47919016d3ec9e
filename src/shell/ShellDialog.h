// The dialog base as the shell's and the analyses' dialogs use it: the main window as their owner.
#pragma once

#include "platform/ui/OrvexDialog.h"
#include "shell/OrvexMainMDI.h"

namespace shell {

class OrvexDialog : public ui::OrvexDialog {
    Q_OBJECT
public:
    OrvexDialog(OrvexMainMDI* main, const QString& formName, const QString& caption, int widthTwips,
                int heightTwips)
        : ui::OrvexDialog(main, formName, caption, widthTwips, heightTwips), main_(main)
    {
    }

    OrvexMainMDI& main() const { return *main_; }
    SharedState& state() const { return main_->state(); }

private:
    OrvexMainMDI* main_;
};

// The shared instance of dialog T (T::FormName), created with its design-time state when first referenced.
template <class T>
T& sharedForm(OrvexMainMDI& main)
{
    return ui::sharedForm<T>(main);
}

using ui::coupleSpin;
using ui::selectTextOnFocus;
using ui::twips;

}  // namespace shell
