// Date dialog and developer-information dialog.
#include "shell/DateDialogs.h"

#include "platform/grid/SheetModel.h"
#include "platform/system/ExternalTools.h"
#include "platform/ui/DialogRunner.h"
#include "shell/OrvexDoc.h"
#include "shell/StartupPicture.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace shell {

// Builds two dialogs, one that writes a picked date into the active worksheet cell and one that
// shows information about the program and can start the system-information tool. Each constructor
// creates its widgets, lays them out and connects the buttons, whose closing paths end in
// unloadForm. The two functions at the end run the main window's shared form of each dialog
// modally.
QString calendarDateText(const QDate& date)
{
    // 5 March 2024 becomes 20240305, with month and day padded to two digits; an invalid date
    // gives an empty string.
    return date.toString(QStringLiteral("yyyyMMdd"));
}

Carlendar::Carlendar(OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("날짜 선택"), 0, 0)
{
    // The base constructor was given 0 by 0, so the size is set here, converted from twips.
    resize(twips(4935), twips(3855));
    Calendars = new QCalendarWidget(this);
    Calendars->setObjectName(QStringLiteral("Calendars"));
    Calendars->setMinimumHeight(twips(3135));
    Ok = makeButton(QStringLiteral("Ok"), QStringLiteral("확인"));
    Cancle = makeButton(QStringLiteral("Cancle"), QStringLiteral("취소"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Ok);
    buttons->addWidget(Cancle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Calendars, 1);
    layout->addLayout(buttons);
    connect(Ok, &QPushButton::clicked, this, &Carlendar::Ok_Click);
    connect(Cancle, &QPushButton::clicked, this, [this] { unloadForm(); });
}

void Carlendar::Ok_Click()
{
    // A click that arrives while the form is already unloading must not write to the sheet or
    // unload again.
    if (unloading())
        return;
    // The cast gives null when no child is active or the active one is another kind of window,
    // such as a design sheet; nothing is written then, but the dialog still closes.
    if (auto* doc = qobject_cast<OrvexDoc*>(main().activeChildByHandle())) {
        grid::SheetModel* sheet = doc->OrvexSheet();
        // The column comes before the row in this call.
        sheet->setText(sheet->activeCol(), sheet->activeRow(), calendarDateText(Calendars->selectedDate()));
    }
    unloadForm();
}

DeveloperInfo::DeveloperInfo(OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Developer Information"), 5865, 3540)
{
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(productIcon().pixmap(32, 32));
    lblTitle = new QLabel(QStringLiteral(" < Orvex 2.0 Developer Information >"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setBackgroundRole(QPalette::Window);
    // With its viewport unfilled and no frame, the read-only text shows on the dialog's own
    // background, like a label.
    Text1->viewport()->setAutoFillBackground(false);
    Text1->setPlainText(QStringLiteral("Orvex 2.0 development team\n"
                                       "Statistical process control and quality analysis\n"
                                       "Questions and reports: through your Orvex distributor"));
    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("OK"));
    CmdOk->setDefault(true);
    DeveloperInfoButton = makeButton(QStringLiteral("DeveloperInfo"), QStringLiteral("System Info.(&S)..."));

    auto* head = new QHBoxLayout;
    head->addWidget(picIcon);
    head->addWidget(lblTitle, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(DeveloperInfoButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(Text1, 1);
    layout->addLayout(buttons);

    // Load: the program's title before the design caption.
    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" Developer Information"));
    // Subtracting the dialog's own centre turns the screen's centre into a top-left corner: a 400
    // by 240 dialog in a 1920 by 1040 area goes to 959 - 199 = 760, 519 - 119 = 400.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(CmdOk, &QPushButton::clicked, this, [this] { unloadForm(); });
    connect(DeveloperInfoButton, &QPushButton::clicked, this, &DeveloperInfo::StartSysInfo);
}

void DeveloperInfo::keyPressEvent(QKeyEvent* event)
{
    // OK is both the default and the cancel button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Going through the button's click gives the keys the same closing path as the mouse; the
        // return keeps the base class from handling the key a second time.
        CmdOk->click();
        return;
    }
    OrvexDialog::keyPressEvent(event);
}

void DeveloperInfo::StartSysInfo()
{
    // Nothing found, or a failed start, ends quietly with the dialog open.
    sys::startDetached(sys::systemInformationProgram());
}

void CarlendarShow(OrvexMainMDI& main)
{
    ui::showModal(&sharedForm<Carlendar>(main));
}

void DeveloperInfoShow(OrvexMainMDI& main)
{
    ui::showModal(&sharedForm<DeveloperInfo>(main));
}

} // namespace shell
