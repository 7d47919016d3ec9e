// The probability calculator dialog "Probability Calculator": seven distributions, input rows, result and
// density plot.
#pragma once

#include "analysis/OrvexDialog.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace chart {
class ChartView;
}

namespace shell {
class CommandTable;
}

namespace distributions {

// Tools > Distributions opens the probability calculator.
void registerDistributions(shell::CommandTable& table);

struct CalculatorResult;

class DistributionForm : public analysis::OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("DistributionForm");
    // Signals are connected before the first row is selected, so that selection already runs
    // applyLayout for Normal.
    explicit DistributionForm(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QLabel* Label1;
    QListWidget* DistributionList;
    QLabel* DisLabel1;
    QLabel* DisLabel2;
    QLabel* DisLabel3;
    QLabel* DisLabel4;
    QLineEdit* Distxt1;
    QLineEdit* Distxt2;
    QLineEdit* Distxt3;
    QLineEdit* Distxt4;
    ui::SpinButton* UpDown1;
    ui::SpinButton* UpDown2;
    ui::SpinButton* UpDown3;
    ui::SpinButton* UpDown4;
    QCheckBox* CheckValue;
    QGroupBox* Frame2;
    QLabel* Label2;
    QLineEdit* ProValue;
    QLabel* Label3;
    chart::ChartView* DistributionChart;
    QPushButton* CmdOk;
    QPushButton* CmdCancle;

    // Box, label and spin button of input row 1..4.
    QLineEdit* box(int row) const { return boxes_[size_t(row - 1)]; }
    QLabel* rowLabel(int row) const { return labels_[size_t(row - 1)]; }
    ui::SpinButton* spin(int row) const { return spins_[size_t(row - 1)]; }

private:
    void buildChart();
    void applyLayout(int entry);
    // Hides the whole row; its widgets retain their size when hidden, so the dialog does not
    // resize.
    void setRowShown(int row, bool shown);
    // Unlike setRowShown, keeps the box and spin button in view but greyed; only the label
    // disappears.
    void setRowEnabled(int row, bool enabled);
    // Passes on the y axis bounds now in the chart, so an earlier press can affect this one.
    void calculate();
    // Blanks the chart first if asked; a refusal then returns early, leaving the old text in
    // ProValue. Axes are set before the points, which are converted through them.
    void showResult(const CalculatorResult& result);
    // Does not redraw; showResult calls refresh afterwards.
    void blankChart();
    void paintChartBackground();

    // The same widgets as the named members, with row r at index r - 1.
    std::array<QLineEdit*, 4> boxes_ {};
    std::array<QLabel*, 4> labels_ {};
    std::array<ui::SpinButton*, 4> spins_ {};
};

} // namespace distributions
