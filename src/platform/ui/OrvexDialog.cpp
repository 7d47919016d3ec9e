// Dialog conventions shared by every option and selection dialog.
#include "platform/ui/OrvexDialog.h"

#include "platform/basic/NumberRules.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SpinButton.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>

namespace ui {

OrvexDialog::OrvexDialog(DialogHost* host, const QString& formName, const QString& caption,
                         int widthTwips, int heightTwips)
    : QDialog(host->dialogParent(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , host_(host)
    , formName_(formName)
{
    setObjectName(formName);
    setWindowTitle(caption);
    setFont(QFont(QStringLiteral("Arial"), 9));
    // Without two positive measures the size is left to the layout. 6000 twips give 400 pixels;
    // the division drops any remainder.
    if (widthTwips > 0 && heightTwips > 0)
        setFixedSize(twips(widthTwips), twips(heightTwips));
    ui::FormRegistry::instance().load(this, formName);
}

// Covers a dialog deleted without unloadForm(), for instance along with its parent. After
// unloadForm() the deletion comes later, and a new dialog of the same name may hold the table
// entry by then, so it is cleared only if it is still this one.
OrvexDialog::~OrvexDialog()
{
    ui::FormRegistry::instance().unload(this);
    if (host_->sharedForm(formName_) == this)
        host_->setSharedForm(formName_, nullptr);
}

void OrvexDialog::unloadForm()
{
    if (unloading_)
        return;
    // Set before the steps below, so that a further call, such as from a close while unloading,
    // returns at once.
    unloading_ = true;
    ui::FormRegistry::instance().unload(this);
    if (host_->sharedForm(formName_) == this)
        host_->setSharedForm(formName_, nullptr);
    hide();
    // Deferred because the caller may be one of the dialog's own handlers, as closeEvent() is, and
    // still uses the object after this returns.
    deleteLater();
}

void OrvexDialog::closeEvent(QCloseEvent* event)
{
    if (!unloading_)
        userClose();
    event->accept();
    // An overridden userClose() may not unload the dialog; the close box does so in any case.
    if (!unloading_)
        unloadForm();
}

void OrvexDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape have no dialog-wide meaning.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OrvexDialog::refuse(const QString& message, const QString& title)
{
    ui::prompter().message(message, ui::Buttons::Ok, ui::Icon::Exclamation, title);
}

QPushButton* OrvexDialog::makeButton(const QString& objectName, const QString& text)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

namespace {
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::FocusIn) {
            if (auto* box = qobject_cast<QLineEdit*>(obj)) {
                // After the focus change settles, or the click that gave the focus would undo it.
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
                box->selectAll();
            }
        }
        // The event goes on to the box, which still handles its focus as usual.
        return false;
    }
};
}  // namespace

void selectTextOnFocus(QLineEdit* box)
{
    // The filter is a child of the box and is deleted with it.
    box->installEventFilter(new SelectAllOnFocus(box));
}

void coupleSpin(QLineEdit* box, SpinButton* spin, double lowBound, double highBound)
{
    QObject::connect(spin, &ui::SpinButton::valueChanged, box, [box](int v) {
        const QString t = QString::number(v);
        // An equal text is left alone, as setText would move the cursor and clear the undo
        // history.
        if (box->text() != t)
            box->setText(t);
    });
    QObject::connect(box, &QLineEdit::textChanged, spin, [spin, lowBound, highBound](const QString& text) {
        double v = 0;
        if (!basic::tryNumericValue(text, v))
            return;
        // Both bounds are excluded before rounding. With bounds 0 and 10, "2.5" moves the spin to
        // 2 and "3.5" to 4, "10" does nothing, yet "9.7" passes the test and gives 10.
        if (v > lowBound && v < highBound)
            spin->followBox(static_cast<int>(basic::roundHalfEven(v, 0)));
    });
}

}  // namespace ui
