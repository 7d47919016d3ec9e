// The session log pane.
#include "shell/SessionDoc.h"

#include "platform/menubar/MenuBar.h"
#include "platform/ui/FormRegistry.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace shell {

// Shows the log in a read-only pane and keeps a second copy of it as text with CR LF line ends.
// setText replaces both copies and appendLine extends both, so the two must change together. The
// form registry knows the pane from constructor to destructor, and docking asks it for the pane's
// handle.
SessionDoc::SessionDoc(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SessionDoc"));
    setWindowTitle(QStringLiteral("Session"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("SessionView"));
    view_->setReadOnly(true);
    view_->setFont(QFont(QStringLiteral("Arial"), 9));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    ui::FormRegistry::instance().load(this, QStringLiteral("SessionDoc"));
}

SessionDoc::~SessionDoc()
{
    ui::FormRegistry::instance().unload(this);
}

void SessionDoc::setText(const QString& text)
{
    text_ = text;
    // Only the pane's copy gets bare LF line ends; text_ keeps CR LF for text().
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    view_->setPlainText(shown);
}

void SessionDoc::appendLine(const QString& line)
{
    // The separator comes before the line, so the first line appended to an empty log is preceded
    // by CR LF.
    text_ += QStringLiteral("\r\n") + line;
    // Appending to the pane keeps the cost per line constant; the caret stays where the user left it.
    QTextCursor cursor(view_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n") + line);
}

void SessionDoc::dockYourselfTo(menubar::MenuBar* bar, bool visible, int dockingArea, int grabHandleStyle,
                                int dockingOffset)
{
    if (!bar)
        return;
    const QString formName = objectName();
    // Band and tool are looked up by name before being added, so docking again reuses them instead
    // of making a second pair.
    menubar::Band* band = bar->band(QStringLiteral("DockToBand_") + formName);
    if (!band)
        band = bar->addBand(QStringLiteral("DockToBand_") + formName, menubar::BandKind::Dock);
    band->setCaption(windowTitle());
    // The OR keeps the flags already set on a band found again.
    band->setFlags(band->flags() | 2048);
    band->setVisible(visible);
    if (!band->tool(QStringLiteral("DockToTool_") + formName)) {
        menubar::Tool* tool = band->addTool(ui::FormRegistry::instance().handleOf(this),
                                            QStringLiteral("DockToTool_") + formName, menubar::ToolKind::Window);
        tool->setCaption(windowTitle());
    }
    band->hostWindow(this);
    Q_UNUSED(dockingArea);
    Q_UNUSED(grabHandleStyle);
    Q_UNUSED(dockingOffset);
}

}  // namespace shell
