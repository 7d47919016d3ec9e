// The x-axis label dialog of the control charts and the run chart: sample order, or a worksheet column at an angle.
#pragma once

#include "analysis/OrvexDialog.h"

#include <QStringList>

class QGroupBox;
class QListWidget;
class QRadioButton;

namespace grid {
class SheetModel;
}

namespace analysis {

class ControlData : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("ControlData");
    explicit ControlData(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QRadioButton* OrderOpt;
    QRadioButton* DateOpt;
    QListWidget* DateColList;
    QGroupBox* AngleFrame;
    QRadioButton* Angle0;
    QRadioButton* Angle45;
    QRadioButton* Angle90;
    QRadioButton* Angle225;
    QRadioButton* Angle270;
    QPushButton* Ok;
    QPushButton* Cancel;

    // The callers' preparation: the label columns offered, order labelling chosen, the date option
    // enabled only when there is a column to offer.
    void prepare(const QStringList& labelColumns);

protected:
    void userClose() override;

private:
    void orderClicked();
    void ok();
};

// What a chart builder calls before it draws: offers every column from 1 to the sheet's last filled column
// outside the data block (BlockCol..BlockCol2 of the shared state), shows the dialog modally and returns
// false when it was cancelled (XLabelColumn -2). Afterwards XLabelColumn is -1 (sample order) or the
// column, and XLabelAngle the angle.
bool runControlData(shell::OrvexMainMDI& main, const grid::SheetModel& sheet);
bool runControlData(shell::OrvexMainMDI& main, int lastFilledColumn);

}  // namespace analysis
