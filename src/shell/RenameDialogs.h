// The rename dialogs of the active worksheet: its caption (WorkSheetName) and a column title (HeaderName).
#pragma once

#include "shell/ShellDialog.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace shell {

class OrvexDoc;

// Both dialogs: one text box filled from RenameText, OK writes it back, Cancel and the close box write
// nothing.
class RenameDialog : public OrvexDialog {
    Q_OBJECT
public:
    QGroupBox* FrameWorkSheet;
    QLineEdit* Sheettxt;
    QPushButton* CmdOk;
    QPushButton* CmdCancle;

    void CmdOk_Click();

protected:
    RenameDialog(
        OrvexMainMDI* main, const QString& formName, const QString& caption, const QString& frameCaption);
    // False (the user told why) when the text may not be written; the dialog then stays open.
    virtual bool acceptable(OrvexDoc& doc, const QString& text) { Q_UNUSED(doc); Q_UNUSED(text); return true; }
    // Writes the edited text into the worksheet found by ActiveChildHwnd.
    virtual void write(OrvexDoc& doc, const QString& text) = 0;
};

class WorkSheetName : public RenameDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("WorkSheetName");
    explicit WorkSheetName(OrvexMainMDI* main);

protected:
    // Window names stay unique: the project file keeps each window under its caption.
    bool acceptable(OrvexDoc& doc, const QString& text) override;
    void write(OrvexDoc& doc, const QString& text) override;
};

class HeaderName : public RenameDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("HeaderName");
    explicit HeaderName(OrvexMainMDI* main);

protected:
    void write(OrvexDoc& doc, const QString& text) override;
};

// The dispatcher's steps before each dialog: RenameText (and HeaderColumn) from the active child, then the
// dialog shown modally. A child that is no worksheet has no column titles to offer.
void WorkSheetRenameShow(OrvexMainMDI& main);
void HeaderRenameShow(OrvexMainMDI& main);

} // namespace shell
