// Shows a dialog modally; in tests a script fills its controls and presses a button inside the modal loop.
#pragma once

#include <QString>
#include <deque>
#include <functional>

class QDialog;

namespace ui {

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Runs the dialog's modal loop; returns its result code.
    virtual int run(QDialog* dialog) = 0;
};

class QtDialogRunner : public DialogRunner {
public:
    int run(QDialog* dialog) override;
};

// A test script for one showing of a dialog: gets the shown dialog, sets controls, presses a button.
using DialogScript = std::function<void(QDialog*)>;

class ScriptedDialogRunner : public DialogRunner {
public:
    // Scripts run in order, one per modal showing, checked against the dialog's objectName.
    void expect(const QString& objectName, DialogScript script);
    int run(QDialog* dialog) override;

    // Names of the dialogs shown, in order, and those that found no script (closed with their close box).
    QStringList shown;
    QStringList unexpected;

private:
    std::deque<std::pair<QString, DialogScript>> scripts_;
};

DialogRunner& dialogRunner();
void setDialogRunner(DialogRunner* runner);

// Shows the dialog modally through the current runner.
int showModal(QDialog* dialog);

}  // namespace ui
