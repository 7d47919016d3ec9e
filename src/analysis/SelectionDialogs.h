// The column-choice dialogs Selection, Selection2 and GraphSelection.
#pragma once

#include "analysis/OrvexDialog.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace analysis {

// Two columns, an optional significance level and an optional hypothesised difference.
class Selection : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("Selection");
    explicit Selection(shell::OrvexMainMDI* main);

    QLabel* Label1;
    QLabel* Label2;
    QListWidget* SelList1;
    QListWidget* SelList2;
    QLabel* MdLbl;
    QLineEdit* Mdtxt;
    QLabel* alphalbl1;
    QLineEdit* Alphatxt;
    ui::SpinButton* alphaUD;
    QLabel* alphalbl2;
    QPushButton* SelOk;
    QPushButton* SelCancel;

    // Clears both lists and adds the column numbers, choosing lines 0 and 1.
    void fillColumns(const QVector<int>& columns);
    void showSignificanceLevel();

protected:
    void userClose() override;

private:
    void ok();
};

// Three columns: factor A, factor B and the response of the two-way analysis of variance.
class Selection2 : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("Selection2");
    explicit Selection2(shell::OrvexMainMDI* main);

    QLabel* Label;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QListWidget* SelList1;
    QListWidget* SelList2;
    QListWidget* SelList3;
    QPushButton* SelOk;
    QPushButton* SelCancel;

    void fillColumns(const QVector<int>& columns);

private:
    void ok();
};

// One X column and several Y columns.
class GraphSelection : public OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("GraphSelection");
    explicit GraphSelection(shell::OrvexMainMDI* main);

    QLabel* Label;
    QLabel* Label1;
    QLabel* Label2;
    QListWidget* SelList1;
    QListWidget* SelList2;
    QPushButton* SelOk;
    QPushButton* SelCancel;

    // Clears both lists and adds the column numbers; line 0 of the X list, line 1 of the Y list selected.
    void fillColumns(const QVector<int>& columns);

protected:
    void userClose() override;

private:
    void ok();
};

}  // namespace analysis
