// Estimation, TwoEstimation, Proportions and TwoProportions: controls, checks and the values handed over.
#include "analysis/EstimationDialogs.h"

#include "analysis/DialogControls.h"
#include "platform/basic/NumberRules.h"
#include "platform/ui/SpinButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace analysis {

namespace {



// A frame on the left, the buttons on its right.
void frameAndButtons(QDialog* dlg, QLayout* frames, QPushButton* ok, QPushButton* cancel)
{
    // Constructing the layout on the dialog installs it there, so the dialog must not have a
    // layout yet. The two inner layouts become its children.
    auto* top = new QHBoxLayout(dlg);
    top->addLayout(frames);
    top->addLayout(buttonColumn(ok, cancel));
}

}  // namespace

double proportionOf(double count, double sampleSize)
{
    // A sample size of 0 yields 0 instead of a division by zero. Otherwise it is the plain
    // fraction: 2 of 100 gives 0.02.
    return sampleSize == 0 ? 0.0 : count / sampleSize;
}

// ---------------------------------------------------------------- Estimation

Estimation::Estimation(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Select Sigma"), 4590, 1935)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Sigma"));
    Inputsigma = makeOption(Frame1, QStringLiteral("Inputsigma"), QStringLiteral("Input :"));
    // The box starts disabled because EstSigma starts checked; the two starting states have to
    // agree, since no click handler runs during construction.
    sigmatxt = makeBox(Frame1, QStringLiteral("sigmatxt"), QStringLiteral("1.0"), false);
    EstSigma = makeOption(Frame1, QStringLiteral("EstSigma"), QStringLiteral("Estimate "), true);
    SelectOk = makeButton(QStringLiteral("SelectOk"), QStringLiteral("OK"));
    SelectCanlce = makeButton(QStringLiteral("SelectCanlce"), QStringLiteral("Cancel"));
    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Inputsigma, 0, 0);
    grid->addWidget(sigmatxt, 0, 1);
    grid->addWidget(EstSigma, 1, 0);
    auto* frames = new QVBoxLayout;
    frames->addWidget(Frame1);
    frameAndButtons(this, frames, SelectOk, SelectCanlce);

    selectTextOnFocus(sigmatxt);
    // Going back to the estimate discards a typed sigma: the box shows 1.0 again and is locked.
    // Choosing the input option later therefore starts from 1.0, not from the earlier entry.
    connect(EstSigma, &QRadioButton::clicked, this, [this] {
        Inputsigma->setChecked(false);
        sigmatxt->setText(QStringLiteral("1.0"));
        sigmatxt->setEnabled(false);
    });
    connect(Inputsigma, &QRadioButton::clicked, this, [this] {
        EstSigma->setChecked(false);
        sigmatxt->setEnabled(true);
    });
    fitClientArea();
    // OK may leave the dialog open when an entry is refused, while Cancel closes it without
    // passing through ok(), so no DialogValue is written there.
    connect(SelectOk, &QPushButton::clicked, this, &Estimation::ok);
    connect(SelectCanlce, &QPushButton::clicked, this, [this] { userClose(); });
}

// Hands over one number in DialogValue2: the typed sigma, or ResultEstimate when sigma is to be
// estimated. A refused entry returns before anything is stored and before the form is unloaded, so
// the user can correct it.
void Estimation::ok()
{
    shell::SharedState& st = state();
    if (Inputsigma->isChecked()) {
        // Zero passes this test; negative or non-numeric text is refused. The refused text stays
        // in the box, which just gets the focus back.
        if (!nonNegativeEntry(sigmatxt->text())) {
            refuse(InvalidNumber);
            sigmatxt->setFocus();
            return;
        }
        st.DialogValue2 = basic::leadingNumber(sigmatxt->text());
    } else {
        // The marker shares the slot with a real sigma, so whoever reads DialogValue2 has to
        // compare it with ResultEstimate before using it as a number.
        st.DialogValue2 = shell::ResultEstimate;
    }
    unloadForm();
}

// ---------------------------------------------------------------- TwoEstimation

TwoEstimation::TwoEstimation(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Select Variables"), 4410, 3045)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Sigma"));
    Inputsigma = makeOption(Frame1, QStringLiteral("Inputsigma"), QStringLiteral("Input"));
    // The boxes hold the two samples' standard deviations, and their labels say so.
    Label1 = makeLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Sigma1 :"));
    // Both boxes start locked at 1.0 to match the checked estimate option further down.
    Sigmatxt1 = makeBox(Frame1, QStringLiteral("Sigmatxt1"), QStringLiteral("1.0"), false);
    Label2 = makeLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Sigma2 :"));
    Sigmatxt2 = makeBox(Frame1, QStringLiteral("Sigmatxt2"), QStringLiteral("1.0"), false);
    EstSigma = makeOption(Frame1, QStringLiteral("EstSigma"), QStringLiteral("Estimate "), true);
    SelectOk = makeButton(QStringLiteral("SelectOk"), QStringLiteral("OK"));
    SelectCanlce = makeButton(QStringLiteral("SelectCanlce"), QStringLiteral("Cancel"));
    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Inputsigma, 0, 0, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Sigmatxt1, 1, 1);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(Sigmatxt2, 2, 1);
    grid->addWidget(EstSigma, 3, 0, 1, 2);
    auto* frames = new QVBoxLayout;
    frames->addWidget(Frame1);
    frameAndButtons(this, frames, SelectOk, SelectCanlce);

    // Resets and locks the two boxes together, so a sigma typed for one sample cannot remain
    // beside a default for the other.
    connect(EstSigma, &QRadioButton::clicked, this, [this] {
        Inputsigma->setChecked(false);
        for (QLineEdit* box : {Sigmatxt1, Sigmatxt2}) {
            box->setText(QStringLiteral("1.0"));
            box->setEnabled(false);
        }
    });
    // The texts are left alone, so the boxes open for typing with the 1.0 they show.
    connect(Inputsigma, &QRadioButton::clicked, this, [this] {
        EstSigma->setChecked(false);
        Sigmatxt1->setEnabled(true);
        Sigmatxt2->setEnabled(true);
    });
    fitClientArea();
    connect(SelectOk, &QPushButton::clicked, this, &TwoEstimation::ok);
    connect(SelectCanlce, &QPushButton::clicked, this, [this] { userClose(); });
}

// Works like Estimation::ok() with two sigmas: the first goes to DialogValue1, the second to
// DialogValue2.
void TwoEstimation::ok()
{
    shell::SharedState& st = state();
    if (Inputsigma->isChecked()) {
        // Both boxes are tested before either value is stored. With "1.5" and "abc" the second box
        // is refused and gets the focus, and DialogValue1 does not receive the 1.5.
        for (QLineEdit* box : {Sigmatxt1, Sigmatxt2}) {
            if (!nonNegativeEntry(box->text())) {
                refuse(InvalidNumber);
                box->setFocus();
                return;
            }
        }
        st.DialogValue1 = basic::leadingNumber(Sigmatxt1->text());
        st.DialogValue2 = basic::leadingNumber(Sigmatxt2->text());
    } else {
        // DialogValue1 is not written on this path and keeps its earlier content, so the marker in
        // DialogValue2 has to be tested before DialogValue1 is read.
        st.DialogValue2 = shell::ResultEstimate;
    }
    unloadForm();
}

// ---------------------------------------------------------------- Proportions

Proportions::Proportions(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Select Variable"), 4215, 1905)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Estimation"));
    Label1 = makeLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Sample size :"), true);
    Label2 = makeLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Nonconformity :"), true);
    Sample[0] = makeBox(Frame1, indexed("Sample", 0), QStringLiteral("100"));
    Sample[1] = makeBox(Frame1, indexed("Sample", 1), QStringLiteral("2"));
    // The starting values repeat the box texts, 100 and 2. The coupling is connected afterwards
    // and does not align the two at the start, so a changed default has to be changed in both
    // places.
    SampleScroll[0] = makeSpin(Frame1, indexed("SampleScroll", 0), 100, 100000000);
    SampleScroll[1] = makeSpin(Frame1, indexed("SampleScroll", 1), 2, 10000000);
    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("OK"));
    CmdCancle = makeButton(QStringLiteral("CmdCancle"), QStringLiteral("Cancel"));
    auto* grid = new QGridLayout(Frame1);
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(i == 0 ? Label1 : Label2, i, 0);
        grid->addWidget(Sample[i], i, 1);
        grid->addWidget(SampleScroll[i], i, 2);
        selectTextOnFocus(Sample[i]);
        // Typing moves the spin and the spin rewrites the text. ok() reads the box and not the
        // spin, so an entry with a fraction, or one beyond the spin's range, still counts as
        // typed.
        coupleCountSpin(Sample[i], SampleScroll[i]);
    }
    auto* frames = new QVBoxLayout;
    frames->addWidget(Frame1);
    frameAndButtons(this, frames, CmdOk, CmdCancle);
    fitClientArea();
    connect(CmdOk, &QPushButton::clicked, this, &Proportions::ok);
    connect(CmdCancle, &QPushButton::clicked, this, [this] { userClose(); });
}

// Checks run from the single boxes to their relation, and the state is written last, so a refusal
// at any step leaves the DialogValue slots as they were.
void Proportions::ok()
{
    // A sample size of 0 gives no proportion: refused here, so the dialog stays open on its entries. A size
    // with a fraction is used as typed; the interval is defined for any n above 0.
    for (QLineEdit* box : Sample) {
        // The boxes have different lower bounds: the sample size must be above 0, while a count of
        // 0 is a valid entry and gives the proportion 0.
        if (!(box == Sample[0] ? positiveEntry(box->text()) : nonNegativeEntry(box->text()))) {
            refuse(InvalidNumber);
            emptyAndFocus(box);
            return;
        }
    }
    const double n = basic::leadingNumber(Sample[0]->text());
    const double x = basic::leadingNumber(Sample[1]->text());
    // Comparing makes sense only once both texts have proved numeric. Equality passes: 100 out of
    // 100 gives the proportion 1. The count box is the one emptied, and the sample size stays.
    if (x > n) {
        refuse(QStringLiteral("Improper input value for analysis"));
        emptyAndFocus(Sample[1]);
        return;
    }
    shell::SharedState& st = state();
    // The second slot carries the proportion, not the count: the starting entries 100 and 2 are
    // handed over as 100 and 0.02.
    st.DialogValue1 = n;
    st.DialogValue2 = proportionOf(x, n);
    unloadForm();
}

// ---------------------------------------------------------------- TwoProportions

TwoProportions::TwoProportions(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Select Variables"), 4260, 3720)
{
    auto* frames = new QVBoxLayout;
    for (int k = 0; k < 2; ++k) {
        Frame1[k] = makeFrame(this, indexed("Frame1", k), k == 0 ? QStringLiteral("Population 1")
                                                                 : QStringLiteral("Population 2"));
        Label1[k] = makeLabel(Frame1[k], indexed("Label1", k), QStringLiteral("Sample size :"), true);
        Label2[k] = makeLabel(Frame1[k], indexed("Label2", k), QStringLiteral("Nonconformity :"), true);
        auto* grid = new QGridLayout(Frame1[k]);
        for (int j = 0; j < 2; ++j) {
            // Boxes are numbered across both frames: population k has its sample size at 2k and
            // its count at 2k + 1, so the second frame holds boxes 2 and 3. ok() relies on this
            // numbering.
            const int i = 2 * k + j;
            Sample[i] = makeBox(Frame1[k], indexed("Sample", i), j == 0 ? QStringLiteral("100") : QStringLiteral("2"));
            SampleScroll[i] = makeSpin(Frame1[k], indexed("SampleScroll", i), j == 0 ? 100 : 2, 100000000);
            grid->addWidget(j == 0 ? Label1[k] : Label2[k], j, 0);
            grid->addWidget(Sample[i], j, 1);
            grid->addWidget(SampleScroll[i], j, 2);
            // Only the spin writes into the box; typing leaves the spin where it is.
            QLineEdit* box = Sample[i];
            // The lambda takes a copy of the box pointer, since i changes with the loop. The box
            // is also the connection's context, so the link ends when the box is destroyed.
            connect(SampleScroll[i], &ui::SpinButton::valueChanged, box,
                    [box](int v) { box->setText(QString::number(v)); });
        }
        frames->addWidget(Frame1[k]);
    }
    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("OK"));
    CmdCancle = makeButton(QStringLiteral("CmdCancle"), QStringLiteral("Cancel"));
    frameAndButtons(this, frames, CmdOk, CmdCancle);
    fitClientArea();
    connect(CmdOk, &QPushButton::clicked, this, &TwoProportions::ok);
    connect(CmdCancle, &QPushButton::clicked, this, [this] { userClose(); });
}

// Tests the four entries in box order, then the count against the size in either population, and
// stores the results last. The first failure ends the call with its box emptied and focused, the
// dialog still open and the slots untouched.
void TwoProportions::ok()
{
    // Sample sizes (boxes 0 and 2) must be above 0, fractions allowed; counts (1 and 3) not below 0.
    for (int i = 0; i < 4; ++i) {
        QLineEdit* box = Sample[i];
        // Even indexes are sample sizes and odd ones counts, following the numbering set in the
        // constructor.
        if (!(i % 2 == 0 ? positiveEntry(box->text()) : nonNegativeEntry(box->text()))) {
            refuse(InvalidNumber);
            emptyAndFocus(box);
            return;
        }
    }
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = basic::leadingNumber(Sample[i]->text());
    for (int k = 0; k < 2; ++k) {
        // For k = 1 this compares box 3 with box 2. A count equal to its sample size is accepted,
        // and population 1 is judged first when both are wrong.
        if (v[2 * k + 1] > v[2 * k]) {
            refuse(QStringLiteral("Nonconformity should be between 0 and N"));
            emptyAndFocus(Sample[2 * k + 1]);
            return;
        }
    }
    shell::SharedState& st = state();
    // The slots go in pairs, size then proportion, population 1 before population 2. The starting
    // entries give 100, 0.02, 100, 0.02. The sizes were tested to be above 0, so the zero case of
    // proportionOf is not reached from here.
    st.DialogValue1 = v[0];
    st.DialogValue2 = proportionOf(v[1], v[0]);
    st.DialogValue3 = v[2];
    st.DialogValue4 = proportionOf(v[3], v[2]);
    unloadForm();
}

// ---------------------------------------------------------------- callers

bool runEstimation(shell::OrvexMainMDI& main)
{
    // The bool comes straight from runOptionDialog; the number entered travels separately, in
    // DialogValue2 of the shared state.
    return runOptionDialog(main, sharedForm<Estimation>(main));
}

bool runTwoEstimation(shell::OrvexMainMDI& main)
{
    // The dialogs write to the same DialogValue slots, so the two sigmas have to be read before
    // another of these dialogs is confirmed.
    return runOptionDialog(main, sharedForm<TwoEstimation>(main));
}

bool runProportions(shell::OrvexMainMDI& main)
{
    // The results are the sample size in DialogValue1 and the proportion in DialogValue2, a
    // different meaning from the two sigmas that TwoEstimation leaves in the same slots.
    return runOptionDialog(main, sharedForm<Proportions>(main));
}

bool runTwoProportions(shell::OrvexMainMDI& main)
{
    // This is the one dialog here that also fills DialogValue3 and DialogValue4, with the size and
    // proportion of population 2.
    return runOptionDialog(main, sharedForm<TwoProportions>(main));
}

}  // namespace analysis
