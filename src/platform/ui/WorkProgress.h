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
// starts in between.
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
    // Takes the dialog off the screen once the work is over, so that no message or window that follows
    // stands behind a dialog that no longer works.
    void finish();

private:
    QWidget* parent_;
    QString title_;
    QString text_;
    QString formName_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer clock_;
    bool cancelled_ = false;
};

} // namespace ui
