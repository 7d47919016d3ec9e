// MeanHypoth, HypothProportion, TwoHypothProportion and NormalityVariable: controls, checks, values handed over.
#include "analysis/TestDialogs.h"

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

// Builds four modal option dialogs for the hypothesis and normality tests and hands what the user
// enters to the analyses through the shared state. Each constructor creates the controls, lays
// them out and then connects the buttons. OK runs the dialog's ok(), which checks the boxes one
// after another, stops at the first bad one with a message, and closes the form only when nothing
// was refused. The numbers travel in the DialogValue fields, whose meaning differs from dialog to
// dialog, so an analysis must read them by the layout of the dialog it ran. The run functions at
// the end fetch the shared form, prepare it if needed and return the outcome.
const QString CountAboveSize = QStringLiteral("Nonconformity should be between 0 and N");
// This text is also the mark of variance mode: setVarianceMode() puts it on Label1 and
// MeanHypoth::ok() compares against it. Both must go on using this one constant, or the check for
// a positive variance is skipped.
const QString VarianceLabel = QStringLiteral("Sigma^2 =");


// A significance level in percent that a test can be decided at: numeric, above 0 and below 100.
bool levelEntry(const QString& text)
{
    // The order matters: the number is read only from text that positiveEntry has accepted. 5 and
    // 99.9 pass, 100 does not, although the level spins are created with 100.
    return positiveEntry(text) && basic::leadingNumber(text) < 100;
}

// A hypothesised proportion strictly between 0 and 1: the test's standard error vanishes at either end.
bool proportionEntry(const QString& text)
{
    // The entry is a fraction, not a percentage: 0.02 passes, while 2 for two percent is refused.
    return positiveEntry(text) && basic::leadingNumber(text) < 1;
}

}  // namespace

// ---------------------------------------------------------------- MeanHypoth

MeanHypoth::MeanHypoth(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Select Variables"), 4875, 3465)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Hypothesis Testing"));
    Label1 = makeLabel(Frame1, QStringLiteral("Label1"), QStringLiteral(" mu = "), true);
    Meantxt = makeBox(Frame1, QStringLiteral("Meantxt"), QStringLiteral("0"));
    Label2 = makeLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Significance level :"));
    Alphatxt = makeBox(Frame1, QStringLiteral("Alphatxt"), QStringLiteral("5"));
    AlphaScroll = makeSpin(Frame1, QStringLiteral("AlphaScroll"), 5, 100);
    Label3 = makeLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("%"));
    Frame2 = makeFrame(this, QStringLiteral("Frame2"), QStringLiteral("Sigma"));
    // The two options of this frame decide which branch ok() takes, and their click handlers below
    // keep sigmatxt editable only while a given sigma is chosen.
    Inputsigma = makeOption(Frame2, QStringLiteral("Inputsigma"), QStringLiteral("Input :"));
    sigmatxt = makeBox(Frame2, QStringLiteral("sigmatxt"), QStringLiteral("1.0"), false);
    EstSigma = makeOption(Frame2, QStringLiteral("EstSigma"), QStringLiteral("Estimate"), true);
    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("OK"));
    CmdCancle = makeButton(QStringLiteral("CmdCancle"), QStringLiteral("Cancel"));

    auto* test = new QGridLayout(Frame1);
    test->addWidget(Label1, 0, 0);
    // The box spans two columns so that it covers the width of the level box and its spin in the
    // row below.
    test->addWidget(Meantxt, 0, 1, 1, 2);
    test->addWidget(Label2, 1, 0);
    test->addWidget(Alphatxt, 1, 1);
    test->addWidget(AlphaScroll, 1, 2);
    test->addWidget(Label3, 1, 3);
    auto* sigma = new QGridLayout(Frame2);
    sigma->addWidget(Inputsigma, 0, 0);
    sigma->addWidget(sigmatxt, 0, 1);
    sigma->addWidget(EstSigma, 1, 0);
    // Created without a parent; the dialog's top layout takes ownership when it is added there.
    auto* frames = new QVBoxLayout;
    frames->addWidget(Frame1);
    frames->addWidget(Frame2);
    frames->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(frames);
    top->addLayout(buttonColumn(CmdOk, CmdCancle));

    for (QLineEdit* box : {Alphatxt, Meantxt, sigmatxt})
        selectTextOnFocus(box);
    coupleSpin(Alphatxt, AlphaScroll, 0, 100);
    // QRadioButton::clicked fires on a user's click but not on setChecked, so this handler and the
    // next one can clear each other's button without calling each other in a loop.
    connect(EstSigma, &QRadioButton::clicked, this, [this] {
        Inputsigma->setChecked(false);
        sigmatxt->setEnabled(false);
    });
    connect(Inputsigma, &QRadioButton::clicked, this, [this] {
        EstSigma->setChecked(false);
        sigmatxt->setEnabled(true);
    });
    fitClientArea();
    connect(CmdOk, &QPushButton::clicked, this, &MeanHypoth::ok);
    connect(CmdCancle, &QPushButton::clicked, this, [this] { userClose(); });
}

// Turns the mean dialog into the variance dialog. Hiding Frame2 takes both sigma options out of
// reach but does not change which one is checked, so ok() still branches on Inputsigma.
void MeanHypoth::setVarianceMode()
{
    setFixedHeight(twips(2115));
    Frame2->hide();
    // Beyond what the user sees, this switches on the positive-value check in ok().
    Label1->setText(VarianceLabel);
}

// Handles the sigma choice together with the mean or variance first and the level last. Every
// refusal returns before unloadForm(), so the dialog stays up for a correction.
void MeanHypoth::ok()
{
    shell::SharedState& st = state();
    if (Inputsigma->isChecked()) {
        // A given sigma of 0 leaves the z statistic without a scale.
        if (!positiveEntry(sigmatxt->text())) {
            refuse(InvalidNumber);
            emptyAndFocus(sigmatxt);
            return;
        }
        // With the preset texts and the input option chosen, this stores a sigma of 1 and a mean
        // of 0.
        st.DialogValue2 = basic::leadingNumber(sigmatxt->text());
        st.DialogValue3 = basic::leadingNumber(Meantxt->text());
    } else {
        // A mean may be zero or negative, so the sign is checked only in variance mode. There the
        // preset 0 is refused until a positive variance is typed.
        if (Label1->text() == VarianceLabel && basic::leadingNumber(Meantxt->text()) <= 0) {
            refuse(QStringLiteral("Variance should be a positive number"));
            emptyAndFocus(Meantxt);
            return;
        }
        // The marker is -1, which no entered sigma can equal, because the other branch accepts
        // positive values only. The analysis can therefore tell the two cases apart from this
        // field alone.
        st.DialogValue2 = shell::ResultEstimate;
        st.DialogValue3 = basic::leadingNumber(Meantxt->text());
    }
    // The level is handed over in percent, 5 rather than 0.05, so the analysis has to divide by
    // 100.
    st.DialogValue4 = basic::leadingNumber(Alphatxt->text());
    if (!levelEntry(Alphatxt->text())) {
        refuse(InvalidNumber);
        emptyAndFocus(Alphatxt);
        return;
    }
    unloadForm();
}

// ---------------------------------------------------------------- HypothProportion

HypothProportion::HypothProportion(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Select Variables"), 4695, 2940)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Hypothesis Testing"));
    Label1 = makeLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Proportion ="));
    // The presets agree with each other: 2 nonconforming items out of 100 give a sample proportion
    // of 0.02, equal to this hypothesised value.
    proportiontxt = makeBox(Frame1, QStringLiteral("proportiontxt"), QStringLiteral("0.02"));
    Label2 = makeLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Sample size :"));
    sampletxt = makeBox(Frame1, QStringLiteral("sampletxt"), QStringLiteral("100"));
    // The spin starts at the same number as the text of its box; change the two together. The same
    // goes for the count and level spins below.
    SampleUpDown = makeSpin(Frame1, QStringLiteral("SampleUpDown"), 100, 10000000);
    Label3 = makeLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("Nonconformity  :"));
    defecttxt = makeBox(Frame1, QStringLiteral("defecttxt"), QStringLiteral("2"));
    defectUpDown = makeSpin(Frame1, QStringLiteral("defectUpDown"), 2, 10000000);
    Label4 = makeLabel(Frame1, QStringLiteral("Label4"), QStringLiteral("Significance level :"));
    Alphatxt = makeBox(Frame1, QStringLiteral("Alphatxt"), QStringLiteral("5"));
    Label5 = makeLabel(Frame1, QStringLiteral("Label5"), QStringLiteral("%"));
    alphaUpDown = makeSpin(Frame1, QStringLiteral("alphaUpDown"), 5, 100);
    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("OK"));
    cmdCanlce = makeButton(QStringLiteral("cmdCanlce"), QStringLiteral("Cancel"));

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(proportiontxt, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(sampletxt, 1, 1);
    grid->addWidget(SampleUpDown, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(defecttxt, 2, 1);
    grid->addWidget(defectUpDown, 2, 2);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(Alphatxt, 3, 1);
    grid->addWidget(alphaUpDown, 3, 2);
    grid->addWidget(Label5, 3, 3);
    auto* top = new QHBoxLayout(this);
    top->addWidget(Frame1);
    top->addLayout(buttonColumn(CmdOk, cmdCanlce));

    for (QLineEdit* box : {Alphatxt, proportiontxt, sampletxt, defecttxt})
        selectTextOnFocus(box);
    coupleSnappingLevelSpin(Alphatxt, alphaUpDown);
    coupleCountSpin(sampletxt, SampleUpDown);
    coupleCountSpin(defecttxt, defectUpDown);
    fitClientArea();
    connect(CmdOk, &QPushButton::clicked, this, &HypothProportion::ok);
    connect(cmdCanlce, &QPushButton::clicked, this, [this] { userClose(); });
}

// All checks come before the first write to the shared state, so a refused entry leaves the
// DialogValue fields as they were.
void HypothProportion::ok()
{
    // Each box is paired with its own rule, in the order the boxes appear. The count may be 0, but
    // the sample size may not, since it divides the count.
    const std::pair<QLineEdit*, bool (*)(const QString&)> checks[]
        = { { proportiontxt, proportionEntry }, { sampletxt, positiveEntry }, { defecttxt, nonNegativeEntry } };
    for (const auto& [box, passes] : checks) {
        if (!passes(box->text())) {
            refuse(InvalidNumber);
            emptyAndFocus(box);
            return;
        }
    }
    const double n = basic::leadingNumber(sampletxt->text());
    const double x = basic::leadingNumber(defecttxt->text());
    // Comparable only now that the loop has accepted both texts. Equality is allowed: with n = 100
    // a count of 100 passes and 101 is refused.
    if (n < x) {
        refuse(CountAboveSize);
        emptyAndFocus(defecttxt);
        return;
    }
    if (!levelEntry(Alphatxt->text())) {
        refuse(InvalidNumber);
        emptyAndFocus(Alphatxt);
        return;
    }
    shell::SharedState& st = state();
    st.DialogValue1 = basic::leadingNumber(proportiontxt->text());
    st.DialogValue2 = n;
    st.DialogValue3 = x;
    st.DialogValue4 = basic::leadingNumber(Alphatxt->text());
    unloadForm();
}

// ---------------------------------------------------------------- TwoHypothProportion

TwoHypothProportion::TwoHypothProportion(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Select Variables"), 8445, 3060)
{
    auto* populations = new QHBoxLayout;
    // Builds both populations alike. Index 0 is A and index 1 is B in all the control arrays, and
    // ok() relies on that when it assigns the values.
    for (int k = 0; k < 2; ++k) {
        Frame1[k] = makeFrame(this, indexed("Frame1", k), k == 0 ? QStringLiteral("Proportion A")
                                                                 : QStringLiteral("Proportion B"));
        Label1[k] = makeLabel(Frame1[k], indexed("Label1", k), QStringLiteral("Sample size :"));
        sampletxt[k] = makeBox(Frame1[k], indexed("sampletxt", k), QStringLiteral("100"));
        sampleUD[k] = makeSpin(Frame1[k], indexed("sampleUD", k), 100, 100000000);
        Label2[k] = makeLabel(Frame1[k], indexed("Label2", k), QStringLiteral("Nonconformity :"));
        defecttxt[k] = makeBox(Frame1[k], indexed("defecttxt", k), QStringLiteral("2"));
        // The count's spin starts at 0 under the text "2": its first arrow click continues from 0.
        defectUD[k] = makeSpin(Frame1[k], indexed("defectUD", k), 0, 100000000);
        auto* grid = new QGridLayout(Frame1[k]);
        grid->addWidget(Label1[k], 0, 0);
        grid->addWidget(sampletxt[k], 0, 1);
        grid->addWidget(sampleUD[k], 0, 2);
        grid->addWidget(Label2[k], 1, 0);
        grid->addWidget(defecttxt[k], 1, 1);
        grid->addWidget(defectUD[k], 1, 2);
        coupleCountSpin(sampletxt[k], sampleUD[k]);
        coupleCountSpin(defecttxt[k], defectUD[k]);
        populations->addWidget(Frame1[k]);
        // The minus sign is added between the two frames, after A and before B, so the row reads
        // as A - B. It belongs to the dialog and not to either frame.
        if (k == 0) {
            Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("-"));
            populations->addWidget(Label3);
        }
    }
    Label7 = makeLabel(this, QStringLiteral("Label7"), QStringLiteral("Difference of proportion"));
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("="));
    Propotxt = makeBox(this, QStringLiteral("Propotxt"), QStringLiteral("0"));
    auto* difference = new QHBoxLayout;
    difference->addWidget(Label7);
    difference->addWidget(Label6);
    difference->addWidget(Propotxt);
    difference->addStretch();
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Significance level :"));
    Alphatxt = makeBox(this, QStringLiteral("Alphatxt"), QStringLiteral("5"));
    alphaUpDown = makeSpin(this, QStringLiteral("alphaUpDown"), 5, 100);
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("%"));
    auto* level = new QHBoxLayout;
    level->addWidget(Label4);
    level->addWidget(Alphatxt);
    level->addWidget(alphaUpDown);
    Alphatxt->setMaximumWidth(60);
    level->addWidget(Label5);
    level->addStretch();
    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("OK"));
    CmdCancle = makeButton(QStringLiteral("CmdCancle"), QStringLiteral("Cancel"));
    auto* left = new QVBoxLayout;
    left->addLayout(populations);
    left->addLayout(difference);
    left->addLayout(level);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(buttonColumn(CmdOk, CmdCancle));

    coupleSnappingLevelSpin(Alphatxt, alphaUpDown);
    fitClientArea();
    connect(CmdOk, &QPushButton::clicked, this, &TwoHypothProportion::ok);
    connect(CmdCancle, &QPushButton::clicked, this, [this] { userClose(); });
}

// Marks a cancelled dialog in HypothDifference, the field that ok() otherwise fills from Propotxt.
// The DialogValue fields are not touched here.
void TwoHypothProportion::cancelled()
{
    state().HypothDifference = -1.0;
}

// Checks population A, then the level, then population B, and last the two populations together.
// The shared state is written only after all of these have passed.
void TwoHypothProportion::ok()
{
    // One population's boxes: size, count, count against size.
    auto populationPasses = [this](int k) {
        for (QLineEdit* box : {sampletxt[k], defecttxt[k]}) {
            // The box itself selects the rule: a size must be above 0, while a count may also be
            // 0.
            if (!(box == sampletxt[k] ? positiveEntry(box->text()) : nonNegativeEntry(box->text()))) {
                refuse(InvalidNumber);
                emptyAndFocus(box);
                return false;
            }
        }
        // Reached only when both texts of this population are accepted. The count box is the one
        // emptied, so the sample size stays for the next try.
        if (basic::leadingNumber(sampletxt[k]->text()) < basic::leadingNumber(defecttxt[k]->text())) {
            refuse(CountAboveSize);
            emptyAndFocus(defecttxt[k]);
            return false;
        }
        return true;
    };
    if (!populationPasses(0))
        return;
    if (!levelEntry(Alphatxt->text())) {
        refuse(InvalidNumber);
        emptyAndFocus(Alphatxt);
        return;
    }
    if (!populationPasses(1))
        return;
    // No nonconforming item at all, or nothing but: the pooled proportion leaves the test without a scale.
    const double pooledCount = basic::leadingNumber(defecttxt[0]->text()) + basic::leadingNumber(defecttxt[1]->text());
    // Uses the sums because one population alone may have a count of 0 or a full count. The
    // presets give 4 out of 200, a pooled proportion of 0.02.
    const double pooledSize = basic::leadingNumber(sampletxt[0]->text()) + basic::leadingNumber(sampletxt[1]->text());
    // Counts of 0 and 3 pass, since 3 lies between 0 and 200; 0 and 0 are refused, and so are 100
    // and 100 out of 200.
    if (!(pooledCount > 0 && pooledCount < pooledSize)) {
        refuse(QStringLiteral("Improper input value for analysis"));
        // No single box is at fault here, so the focus moves to A's count and no text is cleared.
        defecttxt[0]->setFocus();
        return;
    }
    shell::SharedState& st = state();
    // The fields are not grouped by population: both sizes come first, then A's count, the level,
    // and B's count in DialogValue5. The reading analysis depends on exactly this order.
    st.DialogValue1 = basic::leadingNumber(sampletxt[0]->text());
    st.DialogValue2 = basic::leadingNumber(sampletxt[1]->text());
    st.DialogValue3 = basic::leadingNumber(defecttxt[0]->text());
    st.DialogValue4 = basic::leadingNumber(Alphatxt->text());
    st.DialogValue5 = basic::leadingNumber(defecttxt[1]->text());
    // Single precision rounds the entry: 0.1 becomes about 0.1000000015, so comparing it for
    // equality with a double 0.1 fails.
    st.HypothDifference = static_cast<float>(basic::leadingNumber(Propotxt->text()));
    unloadForm();
}

// ---------------------------------------------------------------- NormalityVariable

NormalityVariable::NormalityVariable(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Parameter Selection"), 4695, 2760,
                   QStringLiteral("Cancel selection of Varialbes"))
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Parameter Selection"));
    // Estimation and inputopt play the same part here as the sigma options in MeanHypoth: ok()
    // looks at inputopt alone to choose its branch.
    Estimation = makeOption(Frame1, QStringLiteral("Estimation"), QStringLiteral("Estimate Mean and Variance"), true);
    inputopt = makeOption(Frame1, QStringLiteral("inputopt"), QStringLiteral("Input"));
    Label1 = makeLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Mean :"));
    Averagetxt = makeBox(Frame1, QStringLiteral("Averagetxt"), QStringLiteral("0"), false);
    Label2 = makeLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Stanard Deviation :"));
    Stdtxt = makeBox(Frame1, QStringLiteral("Stdtxt"), QStringLiteral("1"), false);
    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("OK"));
    CmdCancle = makeButton(QStringLiteral("CmdCancle"), QStringLiteral("Cancel"));
    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Estimation, 0, 0, 1, 2);
    grid->addWidget(inputopt, 1, 0, 1, 2);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(Averagetxt, 2, 1);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(Stdtxt, 3, 1);
    auto* top = new QHBoxLayout(this);
    top->addWidget(Frame1);
    top->addLayout(buttonColumn(CmdOk, CmdCancle));

    selectTextOnFocus(Averagetxt);
    selectTextOnFocus(Stdtxt);
    connect(Estimation, &QRadioButton::clicked, this, [this] {
        inputopt->setChecked(false);
        Averagetxt->setEnabled(false);
        Stdtxt->setEnabled(false);
    });
    // Mirrors the handler above, so that the mean and deviation boxes are enabled and disabled
    // together.
    connect(inputopt, &QRadioButton::clicked, this, [this] {
        Averagetxt->setEnabled(true);
        Stdtxt->setEnabled(true);
        Estimation->setChecked(false);
    });
    fitClientArea();
    connect(CmdOk, &QPushButton::clicked, this, &NormalityVariable::ok);
    connect(CmdCancle, &QPushButton::clicked, this, [this] { userClose(); });
}

// Checks the two boxes only when the user supplies the parameters; with estimation their texts are
// ignored.
void NormalityVariable::ok()
{
    shell::SharedState& st = state();
    if (inputopt->isChecked()) {
        // Stdtxt is listed twice, first for being a number and then for being above 0. The mean
        // needs only the first rule, so 0 and negative means pass.
        const std::pair<QLineEdit*, bool (*)(const QString&)> checks[] = {
            {Averagetxt, numericEntry}, {Stdtxt, numericEntry}, {Stdtxt, positiveEntry}};
        for (const auto& [box, passes] : checks) {
            if (!passes(box->text())) {
                refuse(InvalidNumber);
                emptyAndFocus(box);
                return;
            }
        }
        st.DialogValue1 = basic::leadingNumber(Averagetxt->text());
        st.DialogValue2 = basic::leadingNumber(Stdtxt->text());
    } else {
        // Only DialogValue2 is set; DialogValue1 keeps whatever it held before. The analysis must
        // test DialogValue2 for this marker, -3, before it uses DialogValue1 as a mean.
        st.DialogValue2 = shell::ResultEstimateMeanSigma;
    }
    unloadForm();
}

// ---------------------------------------------------------------- callers

bool runMeanHypoth(shell::OrvexMainMDI& main, bool varianceMode)
{
    // Taken by reference, so the preparation below acts on the same form that is then shown.
    MeanHypoth& dlg = sharedForm<MeanHypoth>(main);
    // Must happen before runOptionDialog, which returns only once the modal dialog is finished.
    if (varianceMode)
        dlg.setVarianceMode();
    return runOptionDialog(main, dlg);
}

bool runHypothProportion(shell::OrvexMainMDI& main)
{
    return runOptionDialog(main, sharedForm<HypothProportion>(main));
}

bool runTwoHypothProportion(shell::OrvexMainMDI& main)
{
    // After a false result HypothDifference holds the cancel mark and not a difference, so callers
    // should test the result first.
    return runOptionDialog(main, sharedForm<TwoHypothProportion>(main));
}

bool runNormalityVariable(shell::OrvexMainMDI& main)
{
    // True covers both given and estimated parameters; the caller tells them apart by
    // DialogValue2, positive for a given deviation and -3 for estimation.
    return runOptionDialog(main, sharedForm<NormalityVariable>(main));
}

}  // namespace analysis
