// The calculator dialog: rows per distribution, spin buttons, and the "Calculate" press shown on the
// controls.
#include "distributions/DistributionForm.h"

#include "distributions/DistributionCalculator.h"
#include "distributions/PlotAxis.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartView.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/SpinButton.h"
#include "shell/CommandTable.h"
#include "shell/OrvexMainMDI.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointF>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace distributions {

namespace {

const int SpinLimit = 1000000;

// The y axis as the chart was designed: a curve scaled to the y axis and a marker across it need fixed
// ends; 0.4 holds the standard normal.
constexpr double DesignYMax = 0.4;

// An axis set as one press drew it: its ends, and its value labels where it is drawn at a scale of its own.
void setAxis(chart::ChartModel& m, int n, const PlotAxis& axis)
{
    m.setBound(n, chart::ChartModel::Bound::Min, axis.lo);
    m.setBound(n, chart::ChartModel::Bound::Max, axis.hi);
    chart::Axis& a = m.axis(n);
    a.clearValueLabels();
    for (const chart::ValueLabel& label : axis.labels)
        a.addValueLabel(label.value, label.text);
    a.annotationMethod = axis.labels.empty() ? chart::Annotation::Values : chart::Annotation::ValueLabels;
    a.numSpacing = chart::AxisBound { axis.step, !(axis.step > 0) };
}

// The x axis of a plotted press: the curve and the marker with a little room on both sides, or a marker
// at either end of the data would fall on the frame; its numbers spaced so that they stand apart along
// the plot area (the chart less the y axis's numbers and the margins).
PlotAxis plotXAxis(const std::vector<QPointF>& curve, double markerX, const chart::ChartView& view)
{
    double lo = markerX, hi = markerX;
    for (const QPointF& point : curve) {
        lo = std::min(lo, point.x());
        hi = std::max(hi, point.x());
    }
    const QFontMetricsF metrics(chart::toQFont(view.model().axis(1).font));
    const double pixels = view.width() - 8 * metrics.averageCharWidth() - 20;
    return plotAxis(
        lo, hi, 0.02, pixels, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* makeBox(QWidget* parent, const QString& name)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setFixedWidth(90);
    return b;
}

ui::SpinButton* makeSpin(QWidget* parent, const QString& name, int minimum)
{
    auto* s = new ui::SpinButton(parent);
    s->setObjectName(name);
    s->setRange(minimum, SpinLimit);
    s->setStep(1);
    s->setFixedSize(16, 22);
    return s;
}

void setMinimum(ui::SpinButton* spin, int minimum)
{
    spin->setRange(minimum, spin->maximum());
}

void setBoxBackground(QLineEdit* box, const QColor& colour)
{
    QPalette pal = box->palette();
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        pal.setColor(group, QPalette::Base, colour);
    box->setPalette(pal);
}

quint32 chartColour(const QColor& c)
{
    return chart::rgb(c.red(), c.green(), c.blue());
}

// The caption of row 2 per list entry.
const QString SecondCaptions[] = { QStringLiteral("Mean :"), QStringLiteral("DF :"), QStringLiteral("DF :"),
    QStringLiteral("DF1 :"), QStringLiteral("n :"), QStringLiteral("Mean :"), QStringLiteral("N :") };

} // namespace

DistributionForm::DistributionForm(shell::OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Probability Calculator"), 0, 0)
{
    Frame1 = new QGroupBox(QStringLiteral("Input"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = makeLabel(Frame1, "Label1", QStringLiteral("Distributions(D)"));
    DistributionList = new QListWidget(Frame1);
    DistributionList->setObjectName(QStringLiteral("DistributionList"));
    DistributionList->setSelectionMode(QAbstractItemView::SingleSelection);
    DistributionList->addItems(
        { QStringLiteral("Normal"), QStringLiteral(" t"), QStringLiteral("Chi-square"), QStringLiteral(" F"),
            QStringLiteral("Binomial"), QStringLiteral("Poisson"), QStringLiteral("hypergeometric") });
    // All seven entries in view, no scroll bar.
    DistributionList->setFixedSize(130,
        DistributionList->sizeHintForRow(0) * DistributionList->count() + 2 * DistributionList->frameWidth()
            + 4);
    CheckValue = new QCheckBox(QStringLiteral("1-CDF"), Frame1);
    CheckValue->setObjectName(QStringLiteral("CheckValue"));

    const char* designCaptions[] = { "x :", "Mean :", "Std. :", "n :" };
    const int spinMinimums[] = { -SpinLimit, -SpinLimit, 1, 0 };
    for (int r = 1; r <= 4; ++r) {
        labels_[size_t(r - 1)] = makeLabel(Frame1, QStringLiteral("DisLabel%1").arg(r).toLatin1().constData(),
            QString::fromLatin1(designCaptions[r - 1]));
        boxes_[size_t(r - 1)] = makeBox(Frame1, QStringLiteral("Distxt%1").arg(r));
        spins_[size_t(r - 1)] = makeSpin(Frame1, QStringLiteral("UpDown%1").arg(r), spinMinimums[r - 1]);
        // A hidden fourth row keeps its room, so the dialog does not change size between entries.
        for (QWidget* w : { static_cast<QWidget*>(rowLabel(r)), static_cast<QWidget*>(box(r)),
                 static_cast<QWidget*>(spin(r)) }) {
            QSizePolicy sp = w->sizePolicy();
            sp.setRetainSizeWhenHidden(true);
            w->setSizePolicy(sp);
        }
    }
    DisLabel1 = labels_[0], DisLabel2 = labels_[1], DisLabel3 = labels_[2], DisLabel4 = labels_[3];
    Distxt1 = boxes_[0], Distxt2 = boxes_[1], Distxt3 = boxes_[2], Distxt4 = boxes_[3];
    UpDown1 = spins_[0], UpDown2 = spins_[1], UpDown3 = spins_[2], UpDown4 = spins_[3];

    auto* input = new QGridLayout(Frame1);
    input->addWidget(Label1, 0, 0);
    input->addWidget(CheckValue, 0, 1, 1, 3, Qt::AlignRight);
    input->addWidget(DistributionList, 1, 0, 5, 1, Qt::AlignTop);
    for (int r = 1; r <= 4; ++r) {
        input->addWidget(rowLabel(r), r, 1, Qt::AlignRight);
        input->addWidget(box(r), r, 2);
        input->addWidget(spin(r), r, 3);
    }
    input->setRowStretch(5, 1);
    input->setColumnStretch(1, 1);

    Frame2 = new QGroupBox(QStringLiteral("Output"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Label2 = makeLabel(Frame2, "Label2", QStringLiteral("Probability :"));
    ProValue = new QLineEdit(Frame2);
    ProValue->setObjectName(QStringLiteral("ProValue"));
    ProValue->setFixedWidth(130);
    Label3 = makeLabel(Frame2, "Label3", QStringLiteral("PDF"));
    DistributionChart = new chart::ChartView(Frame2);
    DistributionChart->setObjectName(QStringLiteral("DistributionChart"));
    DistributionChart->setFixedSize(400, 250);

    auto* output = new QGridLayout(Frame2);
    auto* top = new QHBoxLayout;
    top->addWidget(Label3, 0, Qt::AlignBottom);
    top->addStretch();
    top->addWidget(Label2);
    top->addWidget(ProValue);
    output->addLayout(top, 0, 0);
    output->addWidget(DistributionChart, 1, 0);

    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("Calculate"));
    CmdCancle = makeButton(QStringLiteral("CmdCancle"), QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancle);
    buttons->addStretch();

    auto* page = new QVBoxLayout(this);
    page->addWidget(Frame1);
    page->addWidget(Frame2);
    page->addLayout(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);

    buildChart();

    connect(DistributionList, &QListWidget::currentRowChanged, this, &DistributionForm::applyLayout);
    for (int r = 1; r <= 4; ++r) {
        // The spin button is no buddy of its box: it writes its own value over whatever the box holds.
        QLineEdit* b = box(r);
        connect(spin(r), &ui::SpinButton::valueChanged, b, [b](int v) { b->setText(QString::number(v)); });
    }
    connect(CmdOk, &QPushButton::clicked, this, &DistributionForm::calculate);
    connect(CmdCancle, &QPushButton::clicked, this, [this] { unloadForm(); });

    // Loading: Normal, X 0, Mean 1, Std. 1, the spin buttons at the same numbers.
    DistributionList->setCurrentRow(NormalIndex);
    Distxt1->setText(QStringLiteral("0"));
    Distxt2->setText(QStringLiteral("1"));
    Distxt3->setText(QStringLiteral("1"));
    Distxt4->setText(QStringLiteral("1"));
    UpDown1->setValue(0);
    UpDown2->setValue(1);
    UpDown3->setValue(1);
    UpDown4->setValue(1);
    paintChartBackground();
}

void DistributionForm::buildChart()
{
    chart::ChartModel& m = DistributionChart->model();
    chart::ChartGroup& g = m.group(1);
    g.setChartType(chart::ChartType::Plot);
    g.setNumSeries(2);
    for (int s = 1; s <= 2; ++s) {
        g.setNumPoints(s, ChartPoints);
        chart::SeriesStyle& st = g.style(s);
        st.symbol.shape = chart::Shape::None;
        st.line.pattern = chart::LinePattern::Solid;
        st.line.width = s == 1 ? 2 : 1;
        st.line.color = s == 1 ? chart::rgb(0, 0, 255) : chart::rgb(255, 0, 0);
    }
    m.legend().isShowing = false;
    m.axis(3).isShowing = false;
    m.footer().font.size = 9;
    setAxis(m, 2, numberedAxis(0, DesignYMax));
    blankChart();
}

void DistributionForm::blankChart()
{
    chart::ChartModel& m = DistributionChart->model();
    chart::ChartGroup& g = m.group(1);
    for (int p = 1; p <= ChartPoints; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, chart::HoleValue);
        g.setY(2, p, chart::HoleValue);
    }
    // The x axis goes back to the design's too, so that no blank chart stands on the last curve's scale.
    m.setDefault(1, chart::ChartModel::Bound::Min, true);
    m.setDefault(1, chart::ChartModel::Bound::Max, true);
    m.axis(1).clearValueLabels();
    m.axis(1).annotationMethod = chart::Annotation::Values;
}

void DistributionForm::paintChartBackground()
{
    DistributionChart->model().frame().background = chartColour(Frame2->palette().color(QPalette::Window));
}

void DistributionForm::setRowShown(int row, bool shown)
{
    rowLabel(row)->setVisible(shown);
    box(row)->setVisible(shown);
    spin(row)->setVisible(shown);
}

void DistributionForm::setRowEnabled(int row, bool enabled)
{
    rowLabel(row)->setVisible(enabled);
    box(row)->setEnabled(enabled);
    setBoxBackground(box(row), palette().color(enabled ? QPalette::Base : QPalette::Button));
    spin(row)->setEnabled(enabled);
}

void DistributionForm::applyLayout(int entry)
{
    if (entry < NormalIndex || entry > HypergeometricIndex)
        return;
    DisLabel1->setText(QStringLiteral("X :"));
    DisLabel2->setText(SecondCaptions[entry]);
    switch (entry) {
    case NormalIndex:
        DisLabel3->setText(QStringLiteral("Std. :"));
        setRowEnabled(3, true);
        break;
    case FIndex:
        DisLabel3->setText(QStringLiteral("DF2 :"));
        setRowEnabled(3, true);
        break;
    case BinomialIndex:
    case HypergeometricIndex:
        DisLabel3->setText(QStringLiteral("p :"));
        setRowEnabled(3, true);
        break;
    default:
        setRowEnabled(3, false);
        break;
    }
    setRowShown(4, entry == HypergeometricIndex);

    switch (entry) {
    case NormalIndex:
        break;
    case FIndex:
        setMinimum(UpDown2, 1);
        setMinimum(UpDown3, 1);
        break;
    case BinomialIndex:
    case HypergeometricIndex:
        setMinimum(UpDown2, 1);
        setMinimum(UpDown3, 0);
        break;
    default:
        setMinimum(UpDown2, 1);
        break;
    }
    if (entry == BinomialIndex || entry == PoissonIndex || entry == HypergeometricIndex)
        paintChartBackground();
}

void DistributionForm::calculate()
{
    paintChartBackground();
    const chart::ChartModel& m = DistributionChart->model();
    CalculatorInput in;
    in.distribution = DistributionList->currentRow();
    for (int r = 1; r <= 4; ++r)
        in.boxes[size_t(r - 1)] = box(r)->text();
    in.complement = CheckValue->isChecked();
    in.yAxisMin = m.bound(2, chart::ChartModel::Bound::Min);
    in.yAxisMax = m.bound(2, chart::ChartModel::Bound::Max);
    showResult(evaluate(in));
}

void DistributionForm::showResult(const CalculatorResult& result)
{
    chart::ChartModel& m = DistributionChart->model();
    if (result.blankChart) {
        blankChart();
        m.footer().text = result.plotNote;
        // A curve that could not be drawn leaves no scale of its own behind either.
        if (!result.plotNote.isEmpty())
            setAxis(m, 2, numberedAxis(0, DesignYMax));
        DistributionChart->refresh();
    }
    if (result.refusal) {
        refuse(result.refusal->message, QStringLiteral("Confirmation"));
        for (int r : result.refusal->resetBoxes)
            box(r)->setText(QStringLiteral("1"));
        box(result.refusal->focusBox)->setFocus();
        return;
    }
    if (result.plotted) {
        chart::ChartGroup& g = m.group(1);
        // Every axis this press draws on is set from what it draws: the x axis always, the y axis where the
        // press gives it a new top (the normal curve is drawn to the top the axis has, in its units).
        const PlotAxis x = plotXAxis(result.curve, result.markerX, *DistributionChart);
        setAxis(m, 1, x);
        PlotAxis y = numberedAxis(
            m.bound(2, chart::ChartModel::Bound::Min), m.bound(2, chart::ChartModel::Bound::Max));
        if (result.yAxisMax) {
            y = plotAxis(result.markerBottom, *result.yAxisMax, 0);
            setAxis(m, 2, y);
        }
        for (int p = 1; p <= CurvePoints; ++p) {
            g.setX(1, p, x.drawn(result.curve[size_t(p - 1)].x()));
            g.setY(1, p, y.drawn(result.curve[size_t(p - 1)].y()));
        }
        g.setX(1, CurvePoints + 1, x.drawn(result.markerX));
        g.setX(1, CurvePoints + 2, x.drawn(result.markerX));
        g.setY(2, CurvePoints + 1, y.drawn(result.markerBottom));
        g.setY(2, CurvePoints + 2, y.drawn(result.markerTop));
        m.footer().text.clear();
        DistributionChart->refresh();
    }
    if (result.hasResult)
        ProValue->setText(result.resultText);
}

void registerDistributions(shell::CommandTable& table)
{
    table.add({ QStringLiteral("mnuDistribution"), shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { ui::showModal(&analysis::sharedForm<DistributionForm>(main)); } });
}

} // namespace distributions
