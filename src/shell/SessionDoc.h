// The session log window: one multi-line pane holding the whole log text, docked into the main window.
#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace menubar {
class MenuBar;
}

namespace shell {

class SessionDoc : public QWidget {
    Q_OBJECT
public:
    explicit SessionDoc(QWidget* parent = nullptr);
    ~SessionDoc() override;

    // The log text exactly as written: lines separated by CR LF.
    QString text() const { return text_; }
    void setText(const QString& text);
    // Appends CR LF and the line after everything written so far.
    void appendLine(const QString& line);

    // Docks the window into a band "DockToBand_SessionDoc" of the menu bar with a tool hosting it.
    void dockYourselfTo(menubar::MenuBar* bar, bool visible, int dockingArea, int grabHandleStyle, int dockingOffset);

    QPlainTextEdit* sessionView() const { return view_; }

private:
    QString text_;
    QPlainTextEdit* view_;
};

}  // namespace shell
