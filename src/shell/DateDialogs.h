// The date dialog Carlendar (a date into the active cell) and the developer-information dialog DeveloperInfo.
#pragma once

#include "shell/ShellDialog.h"

class QCalendarWidget;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell {

// The date as the calendar hands it over: eight digits, year, month, day.
QString calendarDateText(const QDate& date);

class Carlendar : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("Carlendar");
    explicit Carlendar(OrvexMainMDI* main);

    QCalendarWidget* Calendars;
    QPushButton* Ok;
    QPushButton* Cancle;

    void Ok_Click();
};

class DeveloperInfo : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("DeveloperInfo");
    explicit DeveloperInfo(OrvexMainMDI* main);

    QLabel* picIcon;
    QLabel* lblTitle;
    QPlainTextEdit* Text1;
    QPushButton* CmdOk;
    QPushButton* DeveloperInfoButton; // object name "DeveloperInfo"

    // Starts the system-information program, or does nothing when none is found or it cannot start.
    void StartSysInfo();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// mnuDate: the date dialog, modally.
void CarlendarShow(OrvexMainMDI& main);
// Ctrl+Shift+K in a worksheet or design sheet.
void DeveloperInfoShow(OrvexMainMDI& main);

} // namespace shell
