// Limit dialogs: the choice between estimated and typed control limits, and the check of typed limits.
#include "analysis/ControlLimitDialogs.h"

#include "analysis/DialogControls.h"
#include "analysis/ModeProcedures.h"
#include "platform/basic/NumberRules.h"
#include "platform/ui/DialogRunner.h"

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

// Lets the user choose between estimated control limits and typed ones, in one dialog for a single
// chart and another for a pair. The show functions run the shared form modally; its ok() checks
// the typed texts with typedLimitsAcceptable(), stores the choice in the shared state, hides the
// dialog and then calls the procedure that modeProcedure() names for the current AnalysisMode.
// UserLimits tells the reader of that state whether the stored limit texts count. A refused entry
// changes nothing in the state and leaves the dialog open for correction.
const QString ImproperLimits = QStringLiteral("Include improper data or null cells");

// Keeps the order of the boxes, on which typedLimitsAcceptable() relies to tell upper, centre and
// lower apart.
QStringList textsOf(const QList<QLineEdit*>& boxes)
{
    QStringList texts;
    for (const QLineEdit* b : boxes)
        texts << b->text();
    return texts;
}

void enableBoxes(const QList<QLineEdit*>& boxes, bool enabled)
{
    for (QLineEdit* b : boxes)
        b->setEnabled(enabled);
}

// The option frame and a grid of label/box rows under it, with the buttons at the bottom right.
void layOut(QDialog* dlg, QGroupBox* frame, QRadioButton* a, QRadioButton* c,
            const QList<std::pair<QLabel*, QLineEdit*>>& rows, QPushButton* ok, QPushButton* cancel)
{
    auto* options = new QHBoxLayout(frame);
    options->addWidget(a);
    options->addWidget(c);
    auto* grid = new QGridLayout(dlg);
    grid->addWidget(frame, 0, 0, 1, 2);
    // Row 0 belongs to the option frame. After the loop r is the first free row, which takes the
    // buttons: row 4 for three limits, row 7 for six.
    int r = 1;
    for (const auto& [label, box] : rows) {
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r, 1);
        ++r;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, r, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace

bool typedLimitsAcceptable(const QStringList& texts, bool firstChartOfLocation)
{
    // All texts are tested before any is converted, so the second loop works on numeric text only.
    // An empty list passes both loops and counts as acceptable.
    for (const QString& t : texts) {
        if (!basic::isNumericText(t))
            return false;
    }
    // Steps through whole triples: six texts give i = 0 and i = 3. One or two texts left over at
    // the end would be tested as numbers but not compared.
    for (qsizetype i = 0; i + 2 < texts.size(); i += 3) {
        const double u = basic::leadingNumber(texts[i]);
        const double c = basic::leadingNumber(texts[i + 1]);
        const double l = basic::leadingNumber(texts[i + 2]);
        // Equal limits are refused as well as reversed ones: 1, 0.5, 0 passes, while 2, 2, 1 fails
        // because the centre does not lie below the upper limit.
        if (c >= u || l >= c || l >= u)
            return false;
        // A mean or an individual value may lie anywhere (deviations from nominal are often negative);
        // a spread or a count cannot go below 0, so its centre and upper limit must lie above it.
        const bool location = firstChartOfLocation && i == 0;
        // The triple 0.2, -0.1, -0.4 passes as the first triple of a location chart and fails
        // anywhere else. The lower limit is not tested against 0, so 3, 1, -1 passes for every
        // chart.
        if (!location && (u <= 0 || c <= 0))
            return false;
    }
    return true;
}

void showControlLimit(shell::OrvexMainMDI& main)
{
    ui::showModal(&sharedForm<ControlLimit>(main));
}

void showControlTwoLimit(shell::OrvexMainMDI& main)
{
    ui::showModal(&sharedForm<ControlTwoLimit>(main));
}

// ---------------------------------------------------------------- ControlLimit

ControlLimit::ControlLimit(shell::OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Select Option"), 0, 0)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Control Use"));
    // This option starts checked and the three boxes below start disabled; the two must agree,
    // because the click handlers change the boxes only when the user clicks an option.
    AnalysisOpt = makeOption(Frame1, QStringLiteral("AnalysisOpt"), QStringLiteral("For Analysis"), true);
    ControlOpt = makeOption(Frame1, QStringLiteral("ControlOpt"), QStringLiteral("For Control"));
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Upper Control Limit(UCL) :"));
    UCLtxt = makeBox(this, QStringLiteral("UCLtxt"), QStringLiteral("1"), false);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("Center Line(CL) :"));
    CLtxt = makeBox(this, QStringLiteral("CLtxt"), QStringLiteral("0.5"), false);
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Lower Control Limit(LCL) :"));
    LCLtxt = makeBox(this, QStringLiteral("LCLtxt"), QStringLiteral("0"), false);
    Okay = makeButton(QStringLiteral("Okay"), QStringLiteral("OK"));
    Cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    layOut(this, Frame1, AnalysisOpt, ControlOpt, {{Label1, UCLtxt}, {Label2, CLtxt}, {Label3, LCLtxt}}, Okay, Cancel);

    // The lambdas copy this list of pointers, so they can still use it after the constructor has
    // returned. The boxes themselves are children of the dialog.
    const QList<QLineEdit*> boxes{UCLtxt, CLtxt, LCLtxt};
    for (QLineEdit* b : boxes)
        selectTextOnFocus(b);
    connect(AnalysisOpt, &QRadioButton::clicked, this, [boxes] { enableBoxes(boxes, false); });
    connect(ControlOpt, &QRadioButton::clicked, this, [this, boxes] {
        enableBoxes(boxes, true);
        UCLtxt->setFocus();
    });
    connect(Okay, &QPushButton::clicked, this, &ControlLimit::ok);
    connect(Cancel, &QPushButton::clicked, this, [this] { userClose(); });
}

// Works in a fixed order: check, store, hide, run the procedure, unload. The procedure finds the
// limits in the shared state, so they must be stored before it is called.
void ControlLimit::ok()
{
    shell::SharedState& st = state();
    if (!ControlOpt->isChecked()) {
        // The limit texts from an earlier use stay in the state, so a reader must look at
        // UserLimits before using them.
        st.UserLimits = false;
    } else {
        // The flag for a location chart keeps its default of false here, so the upper limit and
        // the centre must both lie above 0.
        if (!typedLimitsAcceptable(textsOf({UCLtxt, CLtxt, LCLtxt}))) {
            refuse(ImproperLimits);
            return;
        }
        st.UserLimits = true;
        st.UserUCL1 = UCLtxt->text();
        st.UserCL1 = CLtxt->text();
        st.UserLCL1 = LCLtxt->text();
    }
    // Hidden rather than unloaded at this point, so the dialog is off the screen while the
    // procedure runs but the object still exists for the calls that follow.
    hide();
    // An empty name means there is nothing to run for this mode; the dialog is then simply
    // unloaded.
    const QString procedure = modeProcedure(FormName, st.AnalysisMode);
    if (!procedure.isEmpty())
        main().callProcedure(procedure);
    unloadForm();
}

// ---------------------------------------------------------------- ControlTwoLimit

ControlTwoLimit::ControlTwoLimit(shell::OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Select Option"), 0, 0)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Control Use"));
    AnalysisOpt = makeOption(Frame1, QStringLiteral("AnalysisOpt"), QStringLiteral("For Analysis"), true);
    ControlOpt = makeOption(Frame1, QStringLiteral("ControlOpt"), QStringLiteral("For Control"));
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("xbar Upper Control Limit(UCL) :"));
    UCL1txt = makeBox(this, QStringLiteral("UCL1txt"), QStringLiteral("1"), false);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("xbar Center Line(CL) :"));
    CL1txt = makeBox(this, QStringLiteral("CL1txt"), QStringLiteral("0.5"), false);
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("xbar Lower Control Limit(LCL) :"));
    LCL1txt = makeBox(this, QStringLiteral("LCL1txt"), QStringLiteral("0"), false);
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("MR/s/R Upper Control Limit(UCL) :"));
    UCL2txt = makeBox(this, QStringLiteral("UCL2txt"), QStringLiteral("1"), false);
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("MR/s/R Center Line(CL) :"));
    CL2txt = makeBox(this, QStringLiteral("CL2txt"), QStringLiteral("0.5"), false);
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("MR/s/R Lower Control Limit(LCL) :"));
    LCL2txt = makeBox(this, QStringLiteral("LCL2txt"), QStringLiteral("0"), false);
    Okay = makeButton(QStringLiteral("Okay"), QStringLiteral("OK"));
    Cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    layOut(this, Frame1, AnalysisOpt, ControlOpt,
           {{Label1, UCL1txt}, {Label2, CL1txt}, {Label3, LCL1txt}, {Label4, UCL2txt}, {Label5, CL2txt},
            {Label6, LCL2txt}},
           Okay, Cancel);

    // The same order as the rows on the screen: the xbar triple first, then the triple of the
    // spread chart.
    const QList<QLineEdit*> boxes{UCL1txt, CL1txt, LCL1txt, UCL2txt, CL2txt, LCL2txt};
    for (QLineEdit* b : boxes)
        selectTextOnFocus(b);
    connect(AnalysisOpt, &QRadioButton::clicked, this, [boxes] { enableBoxes(boxes, false); });
    connect(ControlOpt, &QRadioButton::clicked, this, [this, boxes] {
        enableBoxes(boxes, true);
        UCL1txt->setFocus();
    });
    connect(Okay, &QPushButton::clicked, this, &ControlTwoLimit::ok);
    connect(Cancel, &QPushButton::clicked, this, [this] { userClose(); });
}

// Follows the same steps as ControlLimit::ok(), with two triples. All six texts must pass before
// any is stored, so the state never mixes new limits of one chart with old limits of the other.
void ControlTwoLimit::ok()
{
    shell::SharedState& st = state();
    if (!ControlOpt->isChecked()) {
        st.UserLimits = false;
    } else {
        // The argument true frees only the first triple from the rule about 0, so the xbar boxes
        // must come first. With 1, -0.5, -2 for xbar and 3, 1, 0 for the spread the entry is
        // accepted; with the two triples swapped it is refused.
        if (!typedLimitsAcceptable(textsOf({UCL1txt, CL1txt, LCL1txt, UCL2txt, CL2txt, LCL2txt}), true)) {
            refuse(ImproperLimits);
            return;
        }
        st.UserLimits = true;
        // The names ending in 1 carry the xbar limits and those ending in 2 the limits of the MR,
        // s or R chart.
        st.UserUCL1 = UCL1txt->text();
        st.UserCL1 = CL1txt->text();
        st.UserLCL1 = LCL1txt->text();
        st.UserUCL2 = UCL2txt->text();
        st.UserCL2 = CL2txt->text();
        st.UserLCL2 = LCL2txt->text();
    }
    hide();
    const QString procedure = modeProcedure(FormName, st.AnalysisMode);
    if (!procedure.isEmpty())
        main().callProcedure(procedure);
    unloadForm();
}

}  // namespace analysis
