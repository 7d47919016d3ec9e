// The limit dialogs of the control charts: estimated limits, or typed limits for one chart or two.
#pragma once

#include "analysis/OrvexDialog.h"

#include <QStringList>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace analysis {

// One chart: np, c and CV.
class ControlLimit : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("ControlLimit");
    explicit ControlLimit(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QRadioButton* AnalysisOpt;
    QRadioButton* ControlOpt;
    QLabel* Label1;
    QLineEdit* UCLtxt;
    QLabel* Label2;
    QLineEdit* CLtxt;
    QLabel* Label3;
    QLineEdit* LCLtxt;
    QPushButton* Okay;
    QPushButton* Cancel;

private:
    void ok();
};

// Two charts: xbar over R, MR or s.
class ControlTwoLimit : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("ControlTwoLimit");
    explicit ControlTwoLimit(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QRadioButton* AnalysisOpt;
    QRadioButton* ControlOpt;
    QLabel* Label1;
    QLineEdit* UCL1txt;
    QLabel* Label2;
    QLineEdit* CL1txt;
    QLabel* Label3;
    QLineEdit* LCL1txt;
    QLabel* Label4;
    QLineEdit* UCL2txt;
    QLabel* Label5;
    QLineEdit* CL2txt;
    QLabel* Label6;
    QLineEdit* LCL2txt;
    QPushButton* Okay;
    QPushButton* Cancel;

private:
    void ok();
};

// True when typed limits may be used: every text numeric, and each chart's upper, centre, lower triple
// (in that order in the list) satisfies U > C > L. U and C must also lie above 0, except for the first
// triple when it belongs to a chart of location (xbar or x).
bool typedLimitsAcceptable(const QStringList& texts, bool firstChartOfLocation = false);

// The dispatcher's steps: show the dialog modally (the mode is already stored).
void showControlLimit(shell::OrvexMainMDI& main);
void showControlTwoLimit(shell::OrvexMainMDI& main);

}  // namespace analysis
