// The run chart's column dialog, the capability analysis's specification dialog and the np chart's subgroup size.
#pragma once

#include "analysis/OrvexDialog.h"

#include <QVector>

class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace analysis {

// The run chart: all columns or one, and the subgroup size.
class RunSelection : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("RunSelection");
    explicit RunSelection(shell::OrvexMainMDI* main);

    QGroupBox* RunFrame;
    QRadioButton* Allopt;
    QRadioButton* Partopt;
    QGroupBox* RowFrame;
    QLabel* Rowlbl;
    QListWidget* RunList;
    QGroupBox* SubFrame;
    QLineEdit* SubSizetxt;
    QPushButton* RunOk;
    QPushButton* RunCancle;

    // The run-chart entry's preparation: the block's columns in rising order, "Part" with line 0, size "2".
    void prepare(QVector<int> blockColumns);

protected:
    void userClose() override;

private:
    void ok();
};

// The capability analysis: two-sided or one-sided specification limits, and subgroups or none.
class CpkForm : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("CpkForm");
    explicit CpkForm(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QRadioButton* TwoOpt;
    QRadioButton* OneOpt;
    QGroupBox* Frame2;
    QRadioButton* UpOpt;
    QRadioButton* LowOpt;
    QGroupBox* Frame3;
    QLabel* Label1;
    QLineEdit* Uppertxt;
    QLabel* Label2;
    QLineEdit* Lowertxt;
    QGroupBox* Frame4;
    QRadioButton* SubYes;
    QRadioButton* SubNo;
    QLineEdit* Subsize;
    ui::SpinButton* UpDown;
    QPushButton* CpkOk;
    QPushButton* CpkCancle;

protected:
    void userClose() override;

private:
    void oneSided(bool upper);
    void ok();
};

// The np chart's subgroup size n, checked against the number of numeric cells of the data column.
class PnSubForm : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("PnSubForm");
    explicit PnSubForm(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QLabel* Pnlbl;
    QLineEdit* Pntxt;
    QPushButton* PnOk;
    QPushButton* PnCancle;

protected:
    void userClose() override;

private:
    void ok();
};

// The run-chart entry's step after the x-axis label dialog: prepares RunSelection and shows it modally; its
// OK calls RunResultView with SelectedColumn1 (the column, 0 for all) and SelectedColumn2 (the subgroup size
// as typed).
void showRunSelection(shell::OrvexMainMDI& main, const QVector<int>& blockColumns);

// Shows CpkForm modally; its OK calls CpkResultView with DialogValue1 (USL), DialogValue2 (LSL),
// CpkUpperGiven, CpkLowerGiven and CpkSubgrouped.
void showCpkForm(shell::OrvexMainMDI& main);

// The subgroup-size text of the loaded CpkForm, which CpkResultView reads while the dialog is hidden; empty
// when none is loaded.
QString cpkFormSubgroupSizeText(shell::OrvexMainMDI& main);

// The np chart's step when its limits are estimated: stores validCount in NpValidCount, shows PnSubForm
// modally, and returns false when it was cancelled (NpSubgroupSize -1). Otherwise NpSubgroupSize holds n as
// typed.
bool runPnSubForm(shell::OrvexMainMDI& main, int validCount);

}  // namespace analysis
