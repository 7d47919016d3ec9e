// The column-choice dialogs: lists of column numbers, checks, and the hand-over by analysis mode.
#include "analysis/SelectionDialogs.h"

#include "analysis/DialogControls.h"
#include "analysis/ModeProcedures.h"
#include "platform/basic/NumberRules.h"
#include "platform/ui/SpinButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace analysis {

namespace {

// Lets the user pick the data columns of an analysis from lists of column numbers and starts the
// analysis the current mode stands for. In each of the three dialogs fillColumns() loads the lists
// and presets different lines, and ok() refuses a column chosen twice, writes the choice to the
// shared state and looks up the procedure by form name and AnalysisMode. The dialog is hidden
// during that call and unloaded after it. The lists of a dialog are filled from the same vector,
// so equal rows mean equal columns, and the checks for duplicates rely on that.
const QString SameColumns = QStringLiteral("Selected columns are same");
const QString CancelLine = QStringLiteral("Cancel selection of variables");

QListWidget* makeList(QWidget* parent, const char* name, bool multi = false)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    l->setFixedSize(110, 150);
    return l;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Keeps the order of the vector, so a row number means the same column in each list filled from
// it. The old lines are cleared first, which lets a dialog be filled again.
void fill(QListWidget* list, const QVector<int>& columns)
{
    list->clear();
    for (int c : columns)
        list->addItem(QString::number(c));
}

void choose(QListWidget* list, int line)
{
    if (line < list->count())
        list->setCurrentRow(line);
}

// The value of a line's text by the leading-number rule; the chosen line's value for row -1.
double lineValue(const QListWidget* list, int row)
{
    // item() gives null for row -1 and for rows past the end, and the result is then 0, which is
    // no column number.
    const QListWidgetItem* item = list->item(row);
    return item ? basic::leadingNumber(item->text()) : 0.0;
}

// Gives -1 when the list has no current line.
int chosenRow(const QListWidget* list)
{
    return list->currentRow();
}

}  // namespace

// ---------------------------------------------------------------- Selection

Selection::Selection(shell::OrvexMainMDI* main) : OrvexDialog(main, FormName, QStringLiteral("Select Variables"), 0, 0)
{
    Label1 = makeLabel(this, "Label1", QStringLiteral("Item"));
    Label2 = makeLabel(this, "Label2", QStringLiteral("Quantity"));
    SelList1 = makeList(this, "SelList1");
    SelList2 = makeList(this, "SelList2");
    MdLbl = makeLabel(this, "MdLbl", QStringLiteral("Mean difference = "));
    Mdtxt = new QLineEdit(QStringLiteral("0"), this);
    Mdtxt->setObjectName(QStringLiteral("Mdtxt"));
    alphalbl1 = makeLabel(this, "alphalbl1", QStringLiteral("Significance level :"));
    Alphatxt = new QLineEdit(QStringLiteral("5"), this);
    Alphatxt->setObjectName(QStringLiteral("Alphatxt"));
    Alphatxt->setFixedWidth(40);
    alphaUD = new ui::SpinButton(this);
    alphaUD->setObjectName(QStringLiteral("alphaUD"));
    alphaUD->setRange(0, 100);
    alphaUD->setStep(1);
    alphaUD->setValue(5);
    alphalbl2 = makeLabel(this, "alphalbl2", QStringLiteral("%"));
    // The mean difference and the significance level start hidden. Their visibility doubles as a
    // switch: ok() checks the level and reads the difference only where the box is shown, so
    // showing a box also changes what is stored.
    for (QWidget* w : {static_cast<QWidget*>(MdLbl), static_cast<QWidget*>(Mdtxt), static_cast<QWidget*>(alphalbl1),
                       static_cast<QWidget*>(Alphatxt), static_cast<QWidget*>(alphaUD), static_cast<QWidget*>(alphalbl2)})
        w->setVisible(false);
    SelOk = makeButton(QStringLiteral("SelOk"), QStringLiteral("OK"));
    SelCancel = makeButton(QStringLiteral("SelCancel"), QStringLiteral("Cancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(SelList1, 1, 0);
    grid->addWidget(SelList2, 1, 1);
    auto* md = new QHBoxLayout;
    md->addWidget(MdLbl);
    md->addWidget(Mdtxt);
    grid->addLayout(md, 2, 0, 1, 2);
    auto* alpha = new QHBoxLayout;
    alpha->addWidget(alphalbl1);
    alpha->addWidget(Alphatxt);
    alpha->addWidget(alphaUD);
    alpha->addWidget(alphalbl2);
    alpha->addStretch();
    grid->addLayout(alpha, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SelOk);
    buttons->addWidget(SelCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Typed values outside ±1000 snap to the spin's ends; -1000 and 1000 themselves change nothing; a level
    // inside keeps its typed text (7.6 stays 7.6).
    connect(alphaUD, &ui::SpinButton::valueChanged, this, [this](int v) {
        // The comparison leaves the box alone when it already shows the spin's number, so the
        // cursor does not jump and the two do not keep setting each other.
        const QString t = QString::number(v);
        if (Alphatxt->text() != t)
            Alphatxt->setText(t);
    });
    connect(Alphatxt, &QLineEdit::textChanged, this, [this](const QString& text) {
        double v = 0;
        // Text that is not a number yet, such as an emptied box, moves nothing; ok() judges what
        // finally stands there.
        if (!basic::tryNumericValue(text, v))
            return;
        // The spin holds whole numbers, so it gets the rounded level with halves going to the even
        // side: 7.6 gives 8, 2.5 gives 2 and 3.5 gives 4.
        if (v > -1000 && v < 1000) {
            alphaUD->followBox(static_cast<int>(basic::roundHalfEven(v, 0)));
        } else if (v > 1000) {
            // The text is set as well, without relying on the spin to report a change. Setting it
            // runs this handler once more with 100, which takes the first branch, so the recursion
            // ends there.
            alphaUD->setValue(100);
            Alphatxt->setText(QStringLiteral("100"));
        } else if (v < -1000) {
            alphaUD->setValue(0);
            Alphatxt->setText(QStringLiteral("0"));
        }
    });
    connect(SelOk, &QPushButton::clicked, this, &Selection::ok);
    connect(SelCancel, &QPushButton::clicked, this, [this] { userClose(); });
}

// Presets the first two columns, one in each list, so that OK works at once when there are at
// least two.
void Selection::fillColumns(const QVector<int>& columns)
{
    fill(SelList1, columns);
    fill(SelList2, columns);
    choose(SelList1, 0);
    choose(SelList2, 1);
}

// Shows the level's four controls and leaves the mean difference hidden. From then on ok() insists
// on a valid level.
void Selection::showSignificanceLevel()
{
    for (QWidget* w : {static_cast<QWidget*>(Alphatxt), static_cast<QWidget*>(alphaUD),
                       static_cast<QWidget*>(alphalbl1), static_cast<QWidget*>(alphalbl2)})
        w->setVisible(true);
}

void Selection::userClose()
{
    log(CancelLine);
    unloadForm();
}

void Selection::ok()
{
    shell::SharedState& st = state();
    st.SelectionConfirmed = true;
    // Rows are compared, not numbers, which is enough because fillColumns() gives both lists the
    // same lines.
    if (chosenRow(SelList1) == chosenRow(SelList2)) {
        refuse(SameColumns);
        return;
    }
    // A shown level is one a test can be decided at; refused here, the dialog stays open on its choices.
    if (Alphatxt->isVisibleTo(this)) {
        double level = 0;
        // Both ends are excluded although the spin reaches them: 0 and 100 are refused, 0.5 and
        // 99.9 pass. Written as a negated range, the test would refuse a NaN as well.
        if (!basic::tryNumericValue(Alphatxt->text(), level) || !(level > 0 && level < 100)) {
            refuse(InvalidNumber);
            emptyAndFocus(Alphatxt);
            return;
        }
    }
    // The number is read from the line's text. With columns 2, 4 and 7 listed, row 1 stores 4.
    st.SelectedColumn1 = static_cast<int>(lineValue(SelList1, chosenRow(SelList1)));
    st.SelectedColumn2 = static_cast<int>(lineValue(SelList2, chosenRow(SelList2)));
    // The level is stored in percent, 5 and not 0.05. It is stored even when its controls are
    // hidden, and then the box still holds its preset of 5 unless code has changed it.
    st.DialogValue4 = basic::leadingNumber(Alphatxt->text());
    // isVisibleTo() asks whether the box would show with the dialog, so it does not depend on the
    // dialog itself being on the screen. A hidden box stores -1.
    st.HypothDifference = Mdtxt->isVisibleTo(this) ? basic::leadingNumber(Mdtxt->text()) : -1.0;
    hide();
    // An empty name means the table has no row for this mode; the dialog then closes without
    // starting anything.
    const QString procedure = modeProcedure(FormName, st.AnalysisMode);
    if (!procedure.isEmpty())
        main().callProcedure(procedure, st.SelectionConfirmed);
    unloadForm();
}

// ---------------------------------------------------------------- Selection2

Selection2::Selection2(shell::OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Select Variables"), 0, 0)
{
    Label = makeLabel(this, "Label", QStringLiteral("Select Three Variables"));
    Label1 = makeLabel(this, "Label1", QStringLiteral("A Factor"));
    Label2 = makeLabel(this, "Label2", QStringLiteral("B Factor"));
    Label3 = makeLabel(this, "Label3", QStringLiteral("Response Factor"));
    SelList1 = makeList(this, "SelList1");
    SelList2 = makeList(this, "SelList2");
    SelList3 = makeList(this, "SelList3");
    SelOk = makeButton(QStringLiteral("SelOk"), QStringLiteral("OK"));
    SelCancel = makeButton(QStringLiteral("SelCancel"), QStringLiteral("Cancel"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label, 0, 0, 1, 3);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Label3, 1, 2);
    grid->addWidget(SelList1, 2, 0);
    grid->addWidget(SelList2, 2, 1);
    grid->addWidget(SelList3, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SelOk);
    buttons->addWidget(SelCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(SelOk, &QPushButton::clicked, this, &Selection2::ok);
    connect(SelCancel, &QPushButton::clicked, this, [this] { userClose(); });
}

void Selection2::fillColumns(const QVector<int>& columns)
{
    fill(SelList1, columns);
    fill(SelList2, columns);
    fill(SelList3, columns);
    choose(SelList1, 0);
    choose(SelList2, 1);
    choose(SelList3, 2);
}

void Selection2::ok()
{
    shell::SharedState& st = state();
    st.SelectionConfirmed = true;
    const int a = chosenRow(SelList1), b = chosenRow(SelList2), c = chosenRow(SelList3);
    // All three pairs are compared, because A differing from B and B from C does not rule out A
    // equal to C.
    if (a == b || b == c || a == c) {
        refuse(SameColumns);
        return;
    }
    st.SelectedColumn1 = static_cast<int>(lineValue(SelList1, a));
    st.SelectedColumn2 = static_cast<int>(lineValue(SelList2, b));
    // The response column travels in XLabelColumn, the field that otherwise holds the column of
    // the x-axis labels. The procedure started below has to read it in this sense.
    st.XLabelColumn = static_cast<int>(lineValue(SelList3, c));
    hide();
    // The form name settles the choice here, since the line graph uses the same mode through
    // GraphSelection.
    const QString procedure = modeProcedure(FormName, st.AnalysisMode);
    if (!procedure.isEmpty())
        main().callProcedure(procedure, st.SelectionConfirmed);
    unloadForm();
}

// ---------------------------------------------------------------- GraphSelection

GraphSelection::GraphSelection(shell::OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Select Variables"), 0, 0)
{
    Label = makeLabel(this, "Label", QStringLiteral("Select Two Variables.(Mutilple Y-Axis Selection)"));
    Label1 = makeLabel(this, "Label1", QStringLiteral("X-Axis"));
    Label2 = makeLabel(this, "Label2", QStringLiteral("Y-Axis"));
    SelList1 = makeList(this, "SelList1");
    // Only the Y list allows several lines; the X list keeps a single one.
    SelList2 = makeList(this, "SelList2", true);
    SelOk = makeButton(QStringLiteral("SelOk"), QStringLiteral("OK"));
    SelCancel = makeButton(QStringLiteral("SelCancel"), QStringLiteral("Cancel"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label, 0, 0, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(SelList1, 2, 0);
    grid->addWidget(SelList2, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SelOk);
    buttons->addWidget(SelCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(SelOk, &QPushButton::clicked, this, &GraphSelection::ok);
    connect(SelCancel, &QPushButton::clicked, this, [this] { userClose(); });
}

void GraphSelection::fillColumns(const QVector<int>& columns)
{
    fill(SelList1, columns);
    fill(SelList2, columns);
    choose(SelList1, 0);
    // In a list with multiple selection the selected lines count, not the current one, and ok()
    // reads isSelected(). The preset therefore selects the item directly, and the count is tested
    // first because item(1) would be null in a shorter list.
    if (SelList2->count() > 1)
        SelList2->item(1)->setSelected(true);
}

void GraphSelection::userClose()
{
    log(CancelLine);
    unloadForm();
}

void GraphSelection::ok()
{
    shell::SharedState& st = state();
    // The loop appends, so columns of an earlier run, or of an OK that was refused halfway, must
    // go first.
    st.GraphColumns.clear();
    int k = 0;
    st.SelectionConfirmed = true;
    const int x = chosenRow(SelList1);
    for (int i = 0; i < SelList2->count(); ++i) {
        if (!SelList2->item(i)->isSelected())
            continue;
        // Returning from inside the loop leaves GraphColumns partly filled, which the clear at the
        // next OK makes good.
        if (i == x) {
            refuse(SameColumns);
            return;
        }
        // k rises with each append and so equals the length of GraphColumns, at most 100.
        if (k < 100) {
            ++k;
            st.GraphColumns << static_cast<int>(lineValue(SelList2, i));
        }
    }
    if (SelList2->count() > 100) {
        refuse(QStringLiteral("Exceed selected available columns"));
        unloadForm();
        return;
    }
    st.SelectedColumn1 = static_cast<int>(lineValue(SelList1, x));
    // Here SelectedColumn2 is the number of Y columns and not a column number, unlike in the other
    // two dialogs.
    st.SelectedColumn2 = k;
    hide();
    const QString procedure = modeProcedure(FormName, st.AnalysisMode);
    if (!procedure.isEmpty())
        main().callProcedure(procedure, st.SelectionConfirmed);
    unloadForm();
}

}  // namespace analysis
