// The option dialogs of the hypothesis tests and of the normality test.
#pragma once

#include "analysis/OptionDialog.h"

#include <array>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace analysis {

// One-sample test of a mean (sigma given or estimated), or in variance mode of a variance:
// DialogValue2 := sigma or -1, DialogValue3 := the hypothesised mean (variance), DialogValue4 := the level in %.
class MeanHypoth : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("MeanHypoth");
    explicit MeanHypoth(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* Meantxt;
    QLabel* Label2;
    QLineEdit* Alphatxt;
    ui::SpinButton* AlphaScroll;
    QLabel* Label3;
    QGroupBox* Frame2;
    QRadioButton* Inputsigma;
    QLineEdit* sigmatxt;
    QRadioButton* EstSigma;
    QPushButton* CmdOk;
    QPushButton* CmdCancle;

    // The variance test's preparation: the sigma frame out of view, the label "Sigma^2 =".
    void setVarianceMode();

private:
    void ok();
};

// One-sample test of a proportion: DialogValue1..4 := p0, n, x, level in %.
class HypothProportion : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("HypothProportion");
    explicit HypothProportion(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* proportiontxt;
    QLabel* Label2;
    QLineEdit* sampletxt;
    ui::SpinButton* SampleUpDown;
    QLabel* Label3;
    QLineEdit* defecttxt;
    ui::SpinButton* defectUpDown;
    QLabel* Label4;
    QLineEdit* Alphatxt;
    QLabel* Label5;
    ui::SpinButton* alphaUpDown;
    QPushButton* CmdOk;
    QPushButton* cmdCanlce;

private:
    void ok();
};

// Test of the difference of two proportions: DialogValue1 n of A, 2 n of B, 3 x of A, 4 level in %,
// 5 x of B; HypothDifference := d0 in single precision (-1.0 after a cancel).
class TwoHypothProportion : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("TwoHypothProportion");
    explicit TwoHypothProportion(shell::OrvexMainMDI* main);

    std::array<QGroupBox*, 2> Frame1;
    std::array<QLabel*, 2> Label1;
    std::array<QLineEdit*, 2> sampletxt;
    std::array<ui::SpinButton*, 2> sampleUD;
    std::array<QLabel*, 2> Label2;
    std::array<QLineEdit*, 2> defecttxt;
    std::array<ui::SpinButton*, 2> defectUD;
    QLabel* Label3;
    QLabel* Label7;
    QLabel* Label6;
    QLineEdit* Propotxt;
    QLabel* Label4;
    QLineEdit* Alphatxt;
    ui::SpinButton* alphaUpDown;
    QLabel* Label5;
    QPushButton* CmdOk;
    QPushButton* CmdCancle;

protected:
    void cancelled() override;

private:
    void ok();
};

// Normal probability plot: mean and standard deviation given (DialogValue1, DialogValue2) or -3 to estimate.
class NormalityVariable : public OptionDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("NormalityVariable");
    explicit NormalityVariable(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QRadioButton* Estimation;
    QRadioButton* inputopt;
    QLabel* Label1;
    QLineEdit* Averagetxt;
    QLabel* Label2;
    QLineEdit* Stdtxt;
    QPushButton* CmdOk;
    QPushButton* CmdCancle;

private:
    void ok();
};

// What the test analyses call: each shows its dialog modally and returns false when it was cancelled
// (DialogValue2 -2). runMeanHypoth with varianceMode prepares the variance test first.
bool runMeanHypoth(shell::OrvexMainMDI& main, bool varianceMode = false);
bool runHypothProportion(shell::OrvexMainMDI& main);
bool runTwoHypothProportion(shell::OrvexMainMDI& main);
bool runNormalityVariable(shell::OrvexMainMDI& main);

}  // namespace analysis
