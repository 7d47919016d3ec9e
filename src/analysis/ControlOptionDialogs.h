// The option dialogs of the CUSUM, EWMA, moving-average and CV control charts.
#pragma once

#include "analysis/OptionDialog.h"

class QGroupBox;
class QLabel;
class QRadioButton;

namespace analysis {

// Tabular CUSUM: DialogValue1 target, DialogValue2 sigma or -1, DialogValue3 h, DialogValue4 k.
class OptionForm : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("OptionForm");
    explicit OptionForm(shell::OrvexMainMDI* main);

    QGroupBox* OptionFrame;
    QGroupBox* Frame1;
    QLineEdit* Targettxt;
    QGroupBox* Frame2;
    QRadioButton* inputopt;
    QLineEdit* sigmatxt;
    QRadioButton* estopt;
    QGroupBox* selectHK;
    QLabel* KLbl;
    QLineEdit* Ktxt;
    QLabel* Hlbl;
    QLineEdit* Htxt;
    QPushButton* OptionOk;
    QPushButton* OptionCacle;

private:
    void ok();
};

// EWMA: DialogValue1 target, DialogValue2 sigma or -1, DialogValue3 L, DialogValue4 lambda. Prepared for the
// moving average, the lambda box takes the span (DialogValue4) and L is neither shown nor stored.
class EWMAForm : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("EWMAForm");
    explicit EWMAForm(shell::OrvexMainMDI* main);

    QGroupBox* EWMAFrame;
    QGroupBox* Frame1;
    QLineEdit* Targettxt;
    QGroupBox* Frame2;
    QRadioButton* inputopt;
    QLineEdit* sigmatxt;
    QRadioButton* estopt;
    QGroupBox* SelectLamda;
    QLineEdit* Lamdatxt;
    QGroupBox* SelectL;
    QLineEdit* Ltxt;
    QPushButton* OptionOk;
    QPushButton* OptionCacle;

    // The moving-average chart's preparation.
    void setMovingAverage();

private:
    void ok();
};

// What the CV chart says of a CV it cannot chart.
inline const QString ImproperCV = QStringLiteral("Improper CV for CV control chart");

// CV chart: DialogValue2 the CV, or -1 to estimate it.
class CVEstimation : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("CVEstimation");
    explicit CVEstimation(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QRadioButton* InputCV;
    QLineEdit* CVtxt;
    QRadioButton* EstCV;
    QPushButton* SelectOk;
    QPushButton* SelectCanlce;

    // A typed CV is a fraction from lowest to 1; one outside is refused while the dialog is open.
    void setLowestCV(double lowest) { lowestCV_ = lowest; }

private:
    void ok();
    double lowestCV_ = 0;
};

// What the chart builders call: each shows its dialog modally and returns false when it was cancelled
// (DialogValue2 -2).
bool runOptionForm(shell::OrvexMainMDI& main);
bool runEWMAForm(shell::OrvexMainMDI& main, bool movingAverage = false);
// lowestCv: the smallest typed CV the chart can take.
bool runCVEstimation(shell::OrvexMainMDI& main, double lowestCv);

}  // namespace analysis
