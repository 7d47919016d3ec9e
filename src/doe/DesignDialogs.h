// The design dialogs: one-factor and two-factor designs (levels and replicates) and 2^k factorial designs.
#pragma once

#include "analysis/OrvexDialog.h"
#include "doe/DesignSheet.h"

class QGroupBox;
class QLabel;
class QListWidget;

namespace doe {

// The replicate box with its spin button, its check on every change, and OK / Cancel.
class DesignDialog : public analysis::OrvexDialog {
    Q_OBJECT
public:
    DesignDialog(shell::OrvexMainMDI* main, const QString& formName, const QString& caption, int lowBound,
        const QString& boxName);

    QLineEdit* replicateBox() const { return box_; }
    ui::SpinButton* UpDown;

protected:
    // Whole counts from lowBound to 99 only; any other text is refused and the default put back.
    void replicateChanged();
    // Stores the choices, builds the sheet, unloads.
    void acceptDesign(DesignKind kind, const DesignVariables& chosen);
    static QListWidget* numberList(QWidget* parent, const QString& name, int first, int last);

private:
    QLineEdit* box_ = nullptr;
    int lowBound_;
};

class DOEOneFactor : public DesignDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("DOEOneFactor");
    explicit DOEOneFactor(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QLabel* ALabel;
    QLabel* ALabel2;
    QListWidget* ALevel;
    QLabel* Label7;
    QLineEdit* TotalRepeat;
    QPushButton* OneOK;
    QPushButton* Cancel;
};

class DOETwoFactor : public DesignDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("DOETwoFactor");
    explicit DOETwoFactor(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QLabel* ALabel;
    QLabel* ALabel2;
    QListWidget* ALevel;
    QLabel* BLabel;
    QLabel* BLabel2;
    QListWidget* BLevel;
    QLabel* Label7;
    QLineEdit* TotalRepeat;
    QPushButton* Ok;
    QPushButton* Cancel;
};

class DOESelection : public DesignDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("DOESelection");
    explicit DOESelection(shell::OrvexMainMDI* main);

    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QLabel* Label2;
    QListWidget* FactorList;
    QLabel* Label1;
    QLineEdit* FactorLevel;
    QLabel* Label3;
    QLineEdit* Repeat;
    QPushButton* Ok;
    QPushButton* Calcle;
};

} // namespace doe
