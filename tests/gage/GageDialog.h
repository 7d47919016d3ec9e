// The gage study dialog answered as a user lays out a study: parts, appraisers, replicates, tolerance.
#pragma once

#include "gage/GageProcedures.h"
#include "platform/ui/DialogRunner.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>

namespace gage::testing {

// The lists take their counts from 2 on; OK.
inline void answerGageStudy(ui::ScriptedDialogRunner& runner, int parts, int appraisers, int replicates,
    const QString& tolerance = QStringLiteral("1"))
{
    runner.expect(QStringLiteral("GageRRFactor"), [=](QDialog* d) {
        auto* f = static_cast<GageRRFactor*>(d);
        f->Parts->setCurrentRow(parts - 2);
        f->Operators->setCurrentRow(appraisers - 2);
        f->TotalRepeat->setText(QString::number(replicates));
        f->Toltxt->setText(tolerance);
        f->Ok->click();
    });
}

} // namespace gage::testing
