// The option dialogs of the confidence intervals: sigma given or estimated, and the proportions' counts.
#pragma once

#include "analysis/OptionDialog.h"

#include <array>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace analysis {

// The interval for one mean: DialogValue2 := sigma, or -1 to estimate it.
class Estimation : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("Estimation");
    explicit Estimation(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QRadioButton* Inputsigma;
    QLineEdit* sigmatxt;
    QRadioButton* EstSigma;
    QPushButton* SelectOk;
    QPushButton* SelectCanlce;

private:
    void ok();
};

// The interval for a difference of means: DialogValue1, DialogValue2 := the two sigmas, or DialogValue2 -1.
class TwoEstimation : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("TwoEstimation");
    explicit TwoEstimation(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QRadioButton* Inputsigma;
    QLabel* Label1;
    QLineEdit* Sigmatxt1;
    QLabel* Label2;
    QLineEdit* Sigmatxt2;
    QRadioButton* EstSigma;
    QPushButton* SelectOk;
    QPushButton* SelectCanlce;

private:
    void ok();
};

// The interval for one proportion: DialogValue1 := n, DialogValue2 := x / n.
class Proportions : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("Proportions");
    explicit Proportions(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QLabel* Label1;
    QLabel* Label2;
    std::array<QLineEdit*, 2> Sample;
    std::array<ui::SpinButton*, 2> SampleScroll;
    QPushButton* CmdOk;
    QPushButton* CmdCancle;

private:
    void ok();
};

// The interval for a difference of proportions: n and x / n of each population in DialogValue1..4.
class TwoProportions : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("TwoProportions");
    explicit TwoProportions(shell::OrvexMainMDI* main);

    std::array<QGroupBox*, 2> Frame1;
    std::array<QLabel*, 2> Label1;
    std::array<QLabel*, 2> Label2;
    std::array<QLineEdit*, 4> Sample;
    std::array<ui::SpinButton*, 4> SampleScroll;
    QPushButton* CmdOk;
    QPushButton* CmdCancle;

private:
    void ok();
};

// What the interval analyses call: each shows its dialog modally and returns false when it was cancelled
// (DialogValue2 -2); the slots then hold what the dialog's OK stored.
bool runEstimation(shell::OrvexMainMDI& main);
bool runTwoEstimation(shell::OrvexMainMDI& main);
bool runProportions(shell::OrvexMainMDI& main);
bool runTwoProportions(shell::OrvexMainMDI& main);

// x / n, with 0 for an empty sample (n = 0, x = 0), which the analyses refuse by its n.
double proportionOf(double count, double sampleSize);

}  // namespace analysis
