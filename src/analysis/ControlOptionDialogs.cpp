// OptionForm, EWMAForm and CVEstimation: controls, checks and the values handed to the chart builders.
#include "analysis/ControlOptionDialogs.h"

#include "analysis/DialogControls.h"
#include "platform/basic/NumberRules.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace analysis {

namespace {


// Tests every box of one click in turn: a failing box shows its message and takes the focus, a passing box
// writes its slot at once. passed() tells whether no box failed.
class EveryBoxCheck {
public:
    // Asks for the parameters of the CUSUM, EWMA, moving-average and CV charts and hands them over
    // in the DialogValue slots of the shared state. A run function prepares the shared form and
    // shows it through runOptionDialog(); the form's ok() checks the boxes, fills the slots and
    // calls unloadForm() only when nothing was refused. ResultEstimate in DialogValue2 stands for
    // a value to be estimated from the data. The first two forms use EveryBoxCheck to report each
    // bad box of one click, while the CV form, with a single box, stops at its first failure.
    explicit EveryBoxCheck(std::function<void(const QString&)> refuse) : refuse_(std::move(refuse)) {}
    // The caller has already judged the text, and passes carries the verdict. A slot can change
    // even though another box of the same click fails, so the slots are complete only once the
    // dialog has closed by OK.
    void test(QLineEdit* box, bool passes, double& slot, const QString& message = InvalidNumber)
    {
        if (!passes) {
            fail(box, message);
            return;
        }
        slot = basic::leadingNumber(box->text());
    }
    // The message comes first and the focus second, so the user is back in the box once the
    // message is dealt with. When several boxes fail, the focus ends on the last of them.
    void fail(QLineEdit* box, const QString& message = InvalidNumber)
    {
        refuse_(message);
        box->setFocus();
        failed_ = true;
    }
    bool passed() const { return !failed_; }

private:
    std::function<void(const QString&)> refuse_;
    // Once set it is not cleared again, so every click on OK needs a new checker.
    bool failed_ = false;
};

// The target frame and the sigma frame inside the outer frame.
void targetAndSigma(QGroupBox* outer, QGroupBox* target, QLineEdit* targetBox, QGroupBox* sigma,
                    QRadioButton* input, QLineEdit* sigmaBox, QRadioButton* estimate)
{
    auto* t = new QHBoxLayout(target);
    t->setContentsMargins(6, 2, 6, 2);
    t->addWidget(targetBox);
    auto* s = new QHBoxLayout(sigma);
    s->setContentsMargins(6, 2, 6, 2);
    s->addWidget(input);
    s->addWidget(sigmaBox);
    s->addWidget(estimate);
    auto* o = new QHBoxLayout(outer);
    o->setContentsMargins(6, 2, 6, 2);
    // The stretch factors give the target frame one part of the width and the sigma frame, which
    // holds three controls, three parts.
    o->addWidget(target, 1);
    o->addWidget(sigma, 3);
}

}  // namespace

// ---------------------------------------------------------------- OptionForm

OptionForm::OptionForm(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Select Variables"), 5535, 2865)
{
    OptionFrame = makeFrame(this, QStringLiteral("OptionFrame"), QStringLiteral("Target/Sigma Input, Selection"));
    Frame1 = makeFrame(OptionFrame, QStringLiteral("Frame1"), QStringLiteral("Target : "));
    Targettxt = makeBox(Frame1, QStringLiteral("Targettxt"), QStringLiteral("0.0"));
    Frame2 = makeFrame(OptionFrame, QStringLiteral("Frame2"), QStringLiteral("Sigma :"));
    // Typed sigma is the starting choice here, so the sigma box is left enabled; EWMAForm starts
    // the other way round.
    inputopt = makeOption(Frame2, QStringLiteral("inputopt"), QStringLiteral("Input"), true);
    sigmatxt = makeBox(Frame2, QStringLiteral("sigmatxt"), QStringLiteral("1.0"));
    estopt = makeOption(Frame2, QStringLiteral("estopt"), QStringLiteral("Estmate"));
    targetAndSigma(OptionFrame, Frame1, Targettxt, Frame2, inputopt, sigmatxt, estopt);
    selectHK = makeFrame(this, QStringLiteral("selectHK"), QStringLiteral("h / k "));
    KLbl = makeLabel(selectHK, QStringLiteral("KLbl"), QStringLiteral("k :"));
    Ktxt = makeBox(selectHK, QStringLiteral("Ktxt"), QStringLiteral("0.5"));
    Hlbl = makeLabel(selectHK, QStringLiteral("Hlbl"), QStringLiteral("h :"));
    Htxt = makeBox(selectHK, QStringLiteral("Htxt"), QStringLiteral("5.0"));
    auto* hk = new QHBoxLayout(selectHK);
    hk->addWidget(KLbl);
    hk->addWidget(Ktxt);
    hk->addWidget(Hlbl);
    hk->addWidget(Htxt);
    OptionOk = makeButton(QStringLiteral("OptionOk"), QStringLiteral("OK"));
    OptionCacle = makeButton(QStringLiteral("OptionCacle"), QStringLiteral("Cancel"));
    auto* frames = new QVBoxLayout;
    frames->addWidget(OptionFrame);
    frames->addWidget(selectHK);
    auto* top = new QHBoxLayout(this);
    top->addLayout(frames);
    top->addLayout(buttonColumn(OptionOk, OptionCacle));

    for (QLineEdit* box : {Targettxt, sigmatxt, Ktxt, Htxt})
        selectTextOnFocus(box);
    // The handler must also switch the sigma box, because ok() reads the box's enabled state, not
    // the radio buttons, to learn whether sigma was typed.
    connect(estopt, &QRadioButton::clicked, this, [this] {
        estopt->setChecked(true);
        inputopt->setChecked(false);
        sigmatxt->setEnabled(false);
    });
    connect(inputopt, &QRadioButton::clicked, this, [this] {
        inputopt->setChecked(true);
        sigmatxt->setEnabled(true);
        estopt->setChecked(false);
    });
    fitClientArea();
    connect(OptionOk, &QPushButton::clicked, this, &OptionForm::ok);
    connect(OptionCacle, &QPushButton::clicked, this, [this] { userClose(); });
}

// With target 0, sigma estimated, k 0.5 and h 5, the slots 1 to 4 become 0, ResultEstimate, 5 and
// 0.5. If both k and h are bad, two messages appear, the focus ends on h and the dialog stays
// open.
void OptionForm::ok()
{
    shell::SharedState& st = state();
    EveryBoxCheck check([this](const QString& m) { refuse(m); });
    check.test(Targettxt, numericEntry(Targettxt->text()), st.DialogValue1);
    if (sigmatxt->isEnabled())
        check.test(sigmatxt, positiveEntry(sigmatxt->text()), st.DialogValue2);
    else
        st.DialogValue2 = shell::ResultEstimate;
    // The boxes and slots cross over: k goes to DialogValue4 and h to DialogValue3, although k is
    // shown and checked first.
    check.test(Ktxt, positiveEntry(Ktxt->text()), st.DialogValue4);
    check.test(Htxt, positiveEntry(Htxt->text()), st.DialogValue3);
    if (check.passed())
        unloadForm();
}

// ---------------------------------------------------------------- EWMAForm

EWMAForm::EWMAForm(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Select Variables"), 5295, 2865)
{
    EWMAFrame = makeFrame(this, QStringLiteral("EWMAFrame"), QStringLiteral("Target/Sigma Input, Selection"));
    Frame1 = makeFrame(EWMAFrame, QStringLiteral("Frame1"), QStringLiteral("Target : "));
    Targettxt = makeBox(Frame1, QStringLiteral("Targettxt"), QStringLiteral("0.0"));
    Frame2 = makeFrame(EWMAFrame, QStringLiteral("Frame2"), QStringLiteral("Sigma :"));
    inputopt = makeOption(Frame2, QStringLiteral("inputopt"), QStringLiteral("Input"));
    // Created disabled to match the estimate option, which starts checked; ok() takes a disabled
    // box to mean an estimated sigma.
    sigmatxt = makeBox(Frame2, QStringLiteral("sigmatxt"), QStringLiteral("1.0"), false);
    estopt = makeOption(Frame2, QStringLiteral("estopt"), QStringLiteral("Estimate"), true);
    targetAndSigma(EWMAFrame, Frame1, Targettxt, Frame2, inputopt, sigmatxt, estopt);
    SelectLamda = makeFrame(this, QStringLiteral("SelectLamda"), QStringLiteral("Lamda"));
    Lamdatxt = makeBox(SelectLamda, QStringLiteral("Lamdatxt"), QStringLiteral("0.1"));
    (new QHBoxLayout(SelectLamda))->addWidget(Lamdatxt);
    SelectL = makeFrame(this, QStringLiteral("SelectL"), QStringLiteral("EWMA Control Limit"));
    Ltxt = makeBox(SelectL, QStringLiteral("Ltxt"), QStringLiteral("2.7"));
    (new QHBoxLayout(SelectL))->addWidget(Ltxt);
    OptionOk = makeButton(QStringLiteral("OptionOk"), QStringLiteral("OK"));
    OptionCacle = makeButton(QStringLiteral("OptionCacle"), QStringLiteral("Cancel"));
    auto* parameters = new QHBoxLayout;
    parameters->addWidget(SelectLamda);
    parameters->addWidget(SelectL);
    auto* frames = new QVBoxLayout;
    frames->addWidget(EWMAFrame);
    frames->addLayout(parameters);
    auto* top = new QHBoxLayout(this);
    top->addLayout(frames);
    top->addLayout(buttonColumn(OptionOk, OptionCacle));

    for (QLineEdit* box : {Targettxt, sigmatxt, Lamdatxt, Ltxt})
        selectTextOnFocus(box);
    linkEntryOptions(estopt, inputopt, sigmatxt);
    fitClientArea();
    connect(OptionOk, &QPushButton::clicked, this, &EWMAForm::ok);
    connect(OptionCacle, &QPushButton::clicked, this, [this] { userClose(); });
}

// Turns the form into the moving-average version. No separate flag records this: ok() recognises
// it by the hidden L frame, so hiding that frame also changes how the entry is checked.
void EWMAForm::setMovingAverage()
{
    SelectLamda->setTitle(QStringLiteral("Moving Average Length"));
    Lamdatxt->setText(QStringLiteral("3"));
    SelectL->setVisible(false);
}

void EWMAForm::ok()
{
    shell::SharedState& st = state();
    EveryBoxCheck check([this](const QString& m) { refuse(m); });
    check.test(Targettxt, numericEntry(Targettxt->text()), st.DialogValue1);
    // The text of a disabled box is neither checked nor stored, so a bad sigma left in it does not
    // block an estimate.
    if (sigmatxt->isEnabled())
        check.test(sigmatxt, positiveEntry(sigmatxt->text()), st.DialogValue2);
    else
        st.DialogValue2 = shell::ResultEstimate;
    // This slot receives lambda or the span, whichever the box stands for. It is filled before the
    // stricter checks below; a failure there still keeps the dialog open through passed().
    check.test(Lamdatxt, positiveEntry(Lamdatxt->text()), st.DialogValue4);
    // isHidden() reports that the frame itself was hidden, which only setMovingAverage() does. For
    // EWMA, lambda 0.1 gives 0.1 / 1.9, about 0.053, under the square root of the limits, while
    // 2.5 would give 2.5 / -0.5 = -5, which has no real root.
    if (SelectL->isHidden()) {
        const double span = basic::leadingNumber(Lamdatxt->text());
        // The span counts samples, so it must be whole: 3 passes, 2.5 fails because its floor is
        // 2, and 0.5 fails because it is below 1.
        if (span < 1 || span != std::floor(span))
            check.fail(Lamdatxt, QStringLiteral("Please, input positive integer"));
    } else {
        // From 2 on, lambda / (2 - lambda) gives no limits.
        if (basic::leadingNumber(Lamdatxt->text()) >= 2)
            check.fail(Lamdatxt);
        check.test(Ltxt, positiveEntry(Ltxt->text()), st.DialogValue3);
    }
    if (check.passed())
        unloadForm();
}

// ---------------------------------------------------------------- CVEstimation

CVEstimation::CVEstimation(shell::OrvexMainMDI* main)
    : OptionDialog(main, FormName, QStringLiteral("Select Variable"), 4935, 2175)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("CV"));
    InputCV = makeOption(Frame1, QStringLiteral("InputCV"), QStringLiteral("Input :"));
    // Starts disabled because the estimate option below is the one checked at first.
    CVtxt = makeBox(Frame1, QStringLiteral("CVtxt"), QStringLiteral("0.1"), false);
    EstCV = makeOption(Frame1, QStringLiteral("EstCV"), QStringLiteral("Estimate"), true);
    SelectOk = makeButton(QStringLiteral("SelectOk"), QStringLiteral("Ok"));
    SelectCanlce = makeButton(QStringLiteral("SelectCanlce"), QStringLiteral("Cancel"));
    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(InputCV, 0, 0);
    grid->addWidget(CVtxt, 0, 1);
    grid->addWidget(EstCV, 1, 0);
    auto* top = new QHBoxLayout(this);
    top->addWidget(Frame1);
    top->addLayout(buttonColumn(SelectOk, SelectCanlce));

    selectTextOnFocus(CVtxt);
    linkEntryOptions(EstCV, InputCV, CVtxt);
    fitClientArea();
    connect(SelectOk, &QPushButton::clicked, this, &CVEstimation::ok);
    connect(SelectCanlce, &QPushButton::clicked, this, [this] { userClose(); });
}

// Decides by the radio button, unlike the other two forms, which look at the box. DialogValue2 is
// written only after every check has passed, so a refused CV never reaches the state.
void CVEstimation::ok()
{
    shell::SharedState& st = state();
    if (InputCV->isChecked()) {
        if (!nonNegativeEntry(CVtxt->text())) {
            refuse(InvalidNumber);
            CVtxt->setFocus();
            return;
        }
        // Refused here rather than by the chart, so the typed CV stays in the box to be corrected.
        const double cv = basic::leadingNumber(CVtxt->text());
        // Written as a negated condition so that a value which is not a number, for which every
        // comparison is false, is refused too. With lowestCV_ at 0.05, both 0.05 and 1 pass, 0.03
        // is too small, and 10, typed as a percentage, is too large. The test for more than 0
        // still matters when lowestCV_ is 0.
        if (!(cv > 0 && cv <= 1 && cv >= lowestCV_)) {
            refuse(ImproperCV);
            CVtxt->setFocus();
            return;
        }
        st.DialogValue2 = cv;
    } else {
        // This is a marker, not a CV, so the chart builder must test for it before calculating
        // with the slot.
        st.DialogValue2 = shell::ResultEstimate;
    }
    unloadForm();
}

// ---------------------------------------------------------------- callers

bool runOptionForm(shell::OrvexMainMDI& main)
{
    // After a false result the slots may still hold entries from a click that was refused in part,
    // so the caller must not use them.
    return runOptionDialog(main, sharedForm<OptionForm>(main));
}

bool runEWMAForm(shell::OrvexMainMDI& main, bool movingAverage)
{
    EWMAForm& dlg = sharedForm<EWMAForm>(main);
    // The form has to be prepared before runOptionDialog() shows it, so that the user sees the
    // span box with its own title and default from the start.
    if (movingAverage)
        dlg.setMovingAverage();
    return runOptionDialog(main, dlg);
}

bool runCVEstimation(shell::OrvexMainMDI& main, double lowestCv)
{
    CVEstimation& dlg = sharedForm<CVEstimation>(main);
    // Set on each run, because the form is shared and the bound depends on the chart that is
    // asking; otherwise ok() could test against the bound of an earlier chart.
    dlg.setLowestCV(lowestCv);
    return runOptionDialog(main, dlg);
}

}  // namespace analysis
