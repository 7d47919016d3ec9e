// The shared steps of the imports; see ImportSteps.h.
#include "project/ImportSteps.h"

#include "platform/grid/SheetModel.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexDoc.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace project {

bool replaceConfirmed(const shell::OrvexDoc& doc)
{
    const grid::SheetModel* sheet = doc.OrvexSheet();
    if (sheet->dataRowCnt() == 0 && sheet->dataColCnt() == 0)
        return true;
    return ui::prompter().message(
               doc.caption() + QStringLiteral(" holds data. Replace its cells with the imported file?"),
               ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirmation"), ui::Answer::No)
        == ui::Answer::Yes;
}

void clearColumnTitles(grid::SheetModel& sheet)
{
    for (const int headerRow : { grid::HeaderRow1, grid::HeaderRow2 })
        for (int c = 0; c <= sheet.maxCols(); ++c)
            if (!sheet.text(c, headerRow).isEmpty())
                sheet.setText(c, headerRow, QString());
}

QString withReason(const QString& message, const QString& reason)
{
    return reason.isEmpty() ? message : message + QStringLiteral("\r\n\r") + reason;
}

ReadProgress::ReadProgress(QWidget* parent, const QString& title, const QString& fileName, const QString& doing)
    : parent_(parent)
    , title_(title)
    , text_(QStringLiteral("%1 %2 ...").arg(doing, QFileInfo(fileName).fileName()))
{
    clock_.start();
}

ReadProgress::~ReadProgress()
{
    finish();
}

void ReadProgress::finish()
{
    delete dialog_;
}

bool ReadProgress::keepWaiting()
{
    if (!dialog_ && !cancelled_ && clock_.elapsed() >= ui::dialogRunner().workingDelayMs()) {
        dialog_ = new QProgressDialog(text_, QStringLiteral("Cancel"), 0, 0, parent_);
        dialog_->setObjectName(FormName);
        dialog_->setWindowTitle(title_);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->setMinimumDuration(0);
        dialog_->setMinimumWidth(360);
        ui::dialogRunner().showWorking(dialog_);
    }
    QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (dialog_ && dialog_->wasCanceled())
        cancelled_ = true;
    return !cancelled_;
}

} // namespace project
