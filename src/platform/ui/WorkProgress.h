// A busy progress dialog with Cancel over long work done on the user-interface thread.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace ui {

// The work asks keepGoing() between its pieces, every 50 ms or so. The dialog ("<text>" under the title,
// and Cancel) shows application-modal once the work has taken the dialog runner's delay, and keeps the
// windows painted while the work goes on; before it shows, the user's input waits, so no other command
// starts in between. Other events are let through from the first question, a close of the main window
// the window system asks among them: the main window keeps that one waiting until the command ends.
class WorkProgress {
public:
    // formName is the dialog's object name, by which tests answer it.
    WorkProgress(QWidget* parent, const QString& title, const QString& text, const QString& formName);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // False once the user pressed Cancel.
    bool keepGoing();
    std::function<bool()> watcher()
    {
        return [this] { return keepGoing(); };
    }
    bool cancelled() const { return cancelled_; }
    // The title and the text, also of a dialog already shown.
    void setTexts(const QString& title, const QString& text);
    // Takes the dialog off the screen once the work is over, so that no message or window that follows
    // stands behind a dialog that no longer works. A later question shows it again after the delay.
    void finish();
    // The work's last question, asked before what the work made is kept or shown: a Cancel pressed since
    // the last question (still among the events that wait, or held down until it is let go) is heard, and
    // the dialog is taken down with the answer, with no event let through in between, so that no Cancel
    // can be pressed that the work would not hear. False when cancelled. The work asks no more: keepGoing
    // gives this answer from then on and shows nothing.
    bool finishAsking();

    // Every dialog of work still going on taken off the screen: a message is about to be shown.
    static void allAside();

private:
    QWidget* parent_;
    QString title_;
    QString text_;
    QString formName_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer clock_;
    bool cancelled_ = false;
    bool finished_ = false;
    WorkProgress* next_ = nullptr; // the progresses alive, newest first
};

} // namespace ui
