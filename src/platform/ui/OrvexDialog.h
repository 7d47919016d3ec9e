// Base of the modal dialogs: one shared instance, fixed-size tool window, the close box acting as Cancel.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace ui {

class SpinButton;

// What a dialog needs of the window that owns it: a parent, the table of shared dialog instances and the
// session log. The main window implements it, so dialogs sit below the shell and know none of it.
class DialogHost {
public:
    virtual QWidget* dialogParent() = 0;
    virtual QDialog* sharedForm(const QString& formName) const = 0;
    virtual void setSharedForm(const QString& formName, QDialog* form) = 0;
    virtual void AppendSessionLog(const QString& line) = 0;

protected:
    ~DialogHost() = default;
};

class OrvexDialog : public QDialog {
    Q_OBJECT
public:
    OrvexDialog(DialogHost* host, const QString& formName, const QString& caption, int widthTwips,
                int heightTwips);
    ~OrvexDialog() override;

    DialogHost& host() const { return *host_; }

    // Unloads the dialog: it disappears from the loaded forms at once; the next use creates it anew.
    void unloadForm();
    bool unloading() const { return unloading_; }

protected:
    // What a user's close from the title bar does: the dialog's Cancel.
    virtual void userClose() { unloadForm(); }
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // A refusal: exclamation icon, OK button, "Confirmation Data" unless the dialog uses another title.
    void refuse(const QString& message, const QString& title = QStringLiteral("Confirmation Data"));
    QPushButton* makeButton(const QString& objectName, const QString& text);
    void log(const QString& line) { host_->AppendSessionLog(line); }

private:
    DialogHost* host_;
    QString formName_;
    bool unloading_ = false;
};

// The shared instance of dialog T (T::FormName), created with its design-time state when first referenced.
// Host is the concrete owner T's constructor takes.
template <class T, class Host>
T& sharedForm(Host& host)
{
    DialogHost& table = host;
    QDialog* d = table.sharedForm(T::FormName);
    if (!d) {
        d = new T(&host);
        table.setSharedForm(T::FormName, d);
    }
    return *static_cast<T*>(d);
}

// Pixels of a twips measure on a 96 dpi screen.
constexpr int twips(int t) { return t / 15; }

// Selects the whole text of a box when it takes the focus, so that typing replaces it.
void selectTextOnFocus(QLineEdit* box);

// Couples a text box and a spin button: the spin's arrows write its whole value into the box; a numeric
// text strictly between lowBound and highBound moves the spin to its value rounded half to even, and the
// box keeps the text as typed.
void coupleSpin(QLineEdit* box, SpinButton* spin, double lowBound, double highBound);

}  // namespace ui
