// The gage R&R study on the window side: the study dialog, the design sheet and the analysis.
#pragma once

#include "analysis/OrvexDialog.h"
#include "gage/GageStudy.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace shell {
class CommandTable;
class OrvexMainMDI;
} // namespace shell
namespace ui {
class SpinButton;
}

namespace gage {

// mnuGageRR shows GageRRFactor; the gage sheet's button starts GageRRAnalysis.
void registerGage(shell::CommandTable& table);

// The study parameters of the latest dialog OK.
struct GageParameters {
    double GageReplicates = 3;
    double GageParts = 10;
    short GageAppraisers = 3;
    double GageTolerance = 1.0;
};
GageParameters& gageParameters(shell::OrvexMainMDI& main);

// A new gage sheet from the parameters; it becomes CurrentDesignSheet and keeps the tolerance with it.
void GageDesign(shell::OrvexMainMDI& main, short kind);
// The study of the active gage sheet: report grid and percent chart in a new result window.
void GageRRAnalysis(shell::OrvexMainMDI& main);

class GageRRFactor : public analysis::OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("GageRRFactor");
    explicit GageRRFactor(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QLabel* PartsLabel;
    QListWidget* Parts;
    QLabel* PeratorsLabel;
    QListWidget* Operators;
    QLabel* ReplicatesLabel;
    QLineEdit* TotalRepeat;
    ui::SpinButton* UpDown;
    QLabel* Label1;
    QLineEdit* Toltxt;
    QPushButton* Ok;
    QPushButton* Cancel;

private:
    void Ok_Click();
};

} // namespace gage
