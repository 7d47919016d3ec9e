// The gage R&R study: dialog, design sheet and the report window of the average-and-range analysis.
#include "gage/GageProcedures.h"

#include "analysis/DataChart.h"
#include "analysis/DialogControls.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/ProgramRandom.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SpinButton.h"
#include "shell/CommandTable.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace gage {

namespace {

const QString gageConfirmation = QStringLiteral("Confirmation Data");
const QString gageInvalid = QStringLiteral("Please, input valid data");
const QString gageCancelLine = QStringLiteral("Cancel Gagre R&R study");
// Each sheet keeps the tolerance it was designed with, so a later study with another tolerance does
// not change the report of an earlier sheet. It is kept in the sheet, so a saved project keeps it too.
const QString gageToleranceName = QStringLiteral("GageTolerance");

void gageKeepTolerance(grid::SheetModel& sheet, double tolerance)
{
    // Seventeen significant digits are enough for any double to come back unchanged when
    // gageKeptTolerance reads the text again.
    sheet.setSheetValue(gageToleranceName, QString::number(tolerance, 'g', 17));
}

// The sheet's own tolerance; nothing when it keeps none or keeps no number above 0.
std::optional<double> gageKeptTolerance(const grid::SheetModel& sheet)
{
    bool ok = false;
    const double v = sheet.sheetValue(gageToleranceName).toDouble(&ok);
    // Text that is no number clears ok. The other two tests drop infinity, zero, negative values
    // and NaN, which would make %Tolerance meaningless.
    if (!ok || !std::isfinite(v) || !(v > 0))
        return std::nullopt;
    return v;
}
constexpr quint32 gageBlue = chart::rgb(0, 0, 255);
constexpr quint32 gageRed = chart::rgb(255, 0, 0);

// Hangs the study's parameters on the main window as a child object, so they live as long as that
// window does and need no global variable.
class GageParametersHolder : public QObject {
public:
    explicit GageParametersHolder(QObject* parent)
        : QObject(parent)
    {
        // gageParameters finds the holder by this name. If the two strings differ, each call
        // creates a new holder and the values entered in the dialog are lost.
        setObjectName(QStringLiteral("GageParameters"));
    }
    GageParameters values;
};

void gageMessage(const QString& text, ui::Icon icon)
{
    ui::prompter().message(text, ui::Buttons::Ok, icon, gageConfirmation);
}

quint32 gageRandomColor()
{
    basic::ProgramRandom& random = basic::ProgramRandom::instance();
    // The three draws are separate statements to fix their order. As arguments of one call they
    // could be evaluated in any order, and the same random sequence could give a different colour.
    const int red = int(255 * random.next());
    const int green = int(255 * random.next());
    const int blue = int(255 * random.next());
    return chart::rgb(red, green, blue);
}

QListWidget* gageNumberList(QWidget* parent, const QString& name, int first, int last, int selected)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int n = first; n <= last; ++n)
        list->addItem(QString::number(n));
    // The parameter selected is a number from the list, not a row: in a list from 2 to 100, the
    // number 10 stands in row 8. Some row has to be current from the start, because Ok_Click reads
    // the current item without testing for one.
    list->setCurrentRow(selected - first);
    list->setFixedSize(70, 110);
    return list;
}

// r, P and A of a sheet: from its Tag, or rebuilt from its size and the last replicate label.
std::optional<GageSize> gageSheetSize(grid::SheetModel& sheet)
{
    // A Tag of two or more characters settles the matter: if it cannot be parsed the result is
    // nothing, and the size is not rebuilt from the grid.
    if (sheet.tag().size() > 1)
        return parseGageTag(sheet.tag());
    double r = 0;
    // The last row of the grid holds no readings, so the last replicate label stands one row above
    // it.
    const QString label = sheet.text(grid::rowHeaderColumn(1), sheet.maxRows() - 1);
    // The number is taken from what follows the label's first ten characters. Refusing values
    // below 1 also keeps the division further down away from 0.
    if (!basic::tryNumericValue(label.mid(10).trimmed(), r) || r < 1)
        return std::nullopt;
    GageSize s;
    s.r = int(std::llround(r));
    s.P = sheet.maxCols();
    // Ten rows and 3 replicates give 9 / 3 = 3 appraisers. Eleven rows give 3.33, rounded to 3,
    // and GageRRAnalysis then refuses the sheet because 3 * 3 + 1 is not 11.
    s.A = int(std::llround((sheet.maxRows() - 1) / r));
    // The rebuilt size is written back to the sheet, which is why the sheet is not const here; the
    // next analysis can then read it from the Tag.
    sheet.setTag(gageParameterText(s));
    return s;
}

// Writes the whole report and fills percents on the way for gageChart: the first index is the
// measure (contribution, study variation, tolerance), the second the source (total gage,
// repeatability, reproducibility, part-to-part). All twelve entries are set. The total variation
// is left out because the chart does not draw it.
void gageReportGrid(grid::SheetModel& g, const GageResult& res, double tolerance, double percents[3][4])
{
    g.setText(1, 1, QStringLiteral("1. Gage R&R"));
    g.setBlockText(grid::Block { 1, 2, 3, 2 }, QStringLiteral("Source\tVariance\t %Contribution"));
    const QString labels[] = { QStringLiteral("Total Gage R&R"), QStringLiteral("  Repeatability"),
        QStringLiteral("  Reproducibility"), QStringLiteral("Part-To-Part"), QStringLiteral("Total Variation") };
    // Runs parallel to labels: index i names the same source in both, and index 4 is the total,
    // which the loops below treat apart.
    const double xs[] = { res.GRR, res.EV, res.AV, res.PV, res.TV };
    for (int i = 0; i < 5; ++i)
        g.setText(1, 3 + i, labels[i]);
    g.setText(1, 8, QStringLiteral("Process Tolerance"));
    for (int i = 0; i < 5; ++i) {
        g.setNumber(2, 3 + i, gageVariance(xs[i]));
        if (i < 4) {
            // The percentages are shares of TV; GageRRAnalysis has already refused a study whose
            // TV is 0.
            const double c = gageContribution(xs[i], res.TV);
            g.setNumber(3, 3 + i, c);
            percents[0][i] = c;
        }
    }
    g.setText(3, 7, QStringLiteral("100.00"));
    g.setNumber(2, 8, tolerance);

    g.setBlockText(grid::Block { 1, 10, 5, 10 },
        QStringLiteral("Source\tStd Dev (SD)\tStudy Variation(6.0*SD)\t%Study Variation(%SV)\t %Tolerance(SV/Tolerance)"));
    for (int i = 0; i < 5; ++i)
        g.setText(1, 11 + i, labels[i]);
    g.setText(1, 17, QStringLiteral("Number of Distinct Categories :"));
    g.setText(1, 19, QStringLiteral("2. Measurement System Assessment :"));
    g.setText(1, 21, QStringLiteral("Acceptability Criteria :"));
    g.setText(1, 22, QStringLiteral("(AIAG MSA reference manual)"));
    g.setForeColor(grid::Block::cell(1, 22), gageBlue);
    // The bullet is the Cyrillic small letter o, not the Latin one, so a text search for a plain
    // "o" does not find it.
    g.setText(2, 21, QStringLiteral("  \u043e Under 10% error  : Excellent"));
    g.setText(2, 22, QStringLiteral("  \u043e 10% to 20% error  : Good"));
    g.setText(2, 23, QStringLiteral("  \u043e 20% to 30% error  : Marginal"));
    g.setText(2, 24, QStringLiteral("  \u043e Over 30% : Unacceptable"));
    for (int i = 0; i < 5; ++i) {
        const int row = 11 + i;
        g.setNumber(2, row, gageStdDev(xs[i]));
        g.setNumber(3, row, gageStudyVariation(xs[i]));
        // Worked out for all five rows, since the total variation has a %Tolerance of its own. Its
        // %Study Variation, by contrast, is 100 by definition and is written as fixed text below.
        const double tol = gageTolerancePercent(xs[i], tolerance);
        if (i < 4) {
            const double sv = gageStudyPercent(xs[i], res.TV);
            g.setNumber(4, row, sv);
            if (i == 0)
                g.setForeColor(grid::Block::cell(4, row), gageRed);
            percents[1][i] = sv;
            percents[2][i] = tol;
        } else {
            g.setText(4, row, QStringLiteral("100.00"));
        }
        g.setNumber(5, row, tol);
    }
    // A category count of 0 or less is shown as "*" instead of a number.
    if (res.ndc > 0)
        g.setNumber(2, 17, res.ndc);
    else
        g.setText(2, 17, QStringLiteral("*"));
    bool red = false;
    // The assessment rests on the %Study Variation of the total gage, the same figure that stands
    // in red in column 4 of row 11, and not on %Contribution or %Tolerance. gageGrade also reports
    // through the flag whether the grade is to be shown in red.
    g.setText(2, 19, gageGrade(gageStudyPercent(res.GRR, res.TV), &red));
    g.setForeColor(grid::Block::cell(2, 19), red ? gageRed : gageBlue);
}

void gageLayoutGrid(grid::SheetModel& g)
{
    // The columns get their general alignment and font first; the single cells that differ, such
    // as titles, headers and the assessment lines, are set after them.
    for (int c = 1; c <= 5; ++c) {
        const grid::Block column { c, -1, c, -1 };
        g.setTypeHAlign(column, grid::HAlign::Right);
        g.setFontSize(column, 11);
    }
    g.setTypeHAlign(grid::Block::cell(1, 1), grid::HAlign::Left);
    for (int c = 1; c <= 5; ++c) {
        g.setTypeHAlign(grid::Block::cell(c, 2), grid::HAlign::Center);
        g.setTypeHAlign(grid::Block::cell(c, 10), grid::HAlign::Center);
    }
    g.setColWidth(1, 30);
    for (int c = 2; c <= 5; ++c)
        g.setColWidth(c, 23);
    g.setColHidden(grid::RowNumberCol, true);
    g.setRowHidden(grid::HeaderRow1, true);
    for (int row = 1; row <= 24; ++row)
        g.setRowHeight(row, 15);
    // The first entry spells out std::pair so that the type of the list can be deduced; the bare
    // braces after it could not supply one.
    for (const auto& [c, r] : { std::pair { 2, 17 }, { 2, 19 }, { 1, 19 }, { 2, 20 }, { 2, 21 }, { 2, 22 },
             { 2, 23 }, { 2, 24 } })
        g.setTypeHAlign(grid::Block::cell(c, r), grid::HAlign::Left);
}

// The report's widths are the least each column gets: a column widens until its longest text reads in
// full on this screen's fonts. The four criteria lines read across the empty columns to their right.
void gageFitColumns(grid::SheetView& view, grid::SheetModel& g)
{
    constexpr int firstCriteriaRow = 21;
    for (int row = firstCriteriaRow; row <= 24; ++row)
        g.mergeCells(grid::Block { 2, row, 5, row });
    for (int c = 1; c <= 5; ++c) {
        int widest = 0;
        for (int r = 1; r <= g.maxRows(); ++r) {
            // The criteria lines have merged cells to spread over. Measured as part of column 2
            // they would widen that column to the full length of the longest line.
            if (c >= 2 && r >= firstCriteriaRow)
                continue;
            widest = std::max(widest, grid::cellTextPixels(g.style(c, r), g.text(c, r)));
        }
        // Compared in pixels but stored in the grid's own width unit, rounded up so that the
        // conversion does not cut the text short. A column only ever grows here, so the widths and
        // fonts of gageLayoutGrid must be in place first.
        if (widest > view.widthToPixels(g.colWidth(c)))
            g.setColWidth(c, std::ceil(view.pixelsToWidth(widest)));
    }
}

// The top of the percent scale: 100, or above the largest percent where one reaches 100 (a tolerance
// narrower than the study's spread gives %Tolerance of several hundred): the next ten above it with a
// twentieth of room, so that every bar is drawn whole and the tallest stays clear of the frame.
double gagePercentTop(const double percents[3][4])
{
    double largest = 0;
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 4; ++p)
            if (std::isfinite(percents[s][p]))
                largest = std::max(largest, percents[s][p]);
    // Exactly 100 does not stop here, as its bar would touch the frame: 100 * 1.05 = 105 goes up
    // to 110. In the same way 250 gives 262.5 and then 270, while 99 leaves the top at 100.
    if (largest < 100)
        return 100;
    const double top = std::ceil(largest * 1.05 / 10) * 10;
    // For a percentage near the end of the number range the added room can overflow; the scale
    // then ends at the percentage itself.
    return std::isfinite(top) ? top : largest;
}

// Draws three series of four bars from the table that gageReportGrid has filled. Series s takes
// row s - 1 of percents and point p takes column p - 1, so the label arrays here must keep the
// order used there.
void gageChart(chart::ChartModel& m, const QString& caption, const double percents[3][4])
{
    chart::ChartGroup& bars = m.group(1);
    bars.setChartType(chart::ChartType::Bar);
    bars.setNumSeries(3);
    chart::Axis& x = m.axis(1);
    x.font.size = 9;
    x.font.bold = false;
    x.isShowing = true;
    m.axis(2).isShowing = true;
    m.chartArea().borderType = 0;
    m.chartArea().plotAreaBoxed = true;
    x.annotationMethod = chart::Annotation::PointLabels;
    m.header().text = caption;
    m.header().font.size = 12;
    const QString series[] = { QStringLiteral("%Contribution"), QStringLiteral("%Study Variation"),
        QStringLiteral("%Tolerance") };
    // Labels are appended, so any already in the list would keep the first places and push these
    // onto the wrong series.
    bars.seriesLabels().clear();
    for (int s = 1; s <= 3; ++s) {
        chart::SeriesStyle& style = bars.style(s);
        style.symbol.shape = chart::Shape::None;
        // Each colour takes three values from the program's generator, so a chart uses eighteen,
        // and its colours differ from one study to the next.
        style.fill.color = gageRandomColor();
        style.line.color = gageRandomColor();
        style.line.pattern = chart::LinePattern::Solid;
        bars.seriesLabels().append(series[s - 1]);
        for (int p = 1; p <= 4; ++p) {
            bars.setNumPoints(s, 4);
            bars.setY(s, p, percents[s - 1][p - 1]);
        }
    }
    const QString points[] = { QStringLiteral("Gage R&R"), QStringLiteral("Repeatability"),
        QStringLiteral("Reproducibility"), QStringLiteral("Part-To-Part") };
    bars.pointLabels().clear();
    for (int p = 1; p <= 4; ++p) {
        bars.setX(1, p, p);
        bars.pointLabels().append(points[p - 1]);
    }
    chart::Legend& legend = m.legend();
    legend.font.name = QStringLiteral("Arial");
    legend.font.size = 10;
    // An etched frame shows on all four sides against the white chart; a sunken bevel's light half
    // would vanish into it and leave the frame looking cut off.
    legend.borderType = chart::Border::EtchedOut;
    legend.borderWidth = 3;
    for (int axis : { 1, 2 })
        m.axis(axis).gridSpacing = { 0, false };
    m.setBound(2, chart::ChartModel::Bound::Max, gagePercentTop(percents));
    m.setBound(2, chart::ChartModel::Bound::Min, 0);
    m.axis(2).title = QStringLiteral("Percent(%)");
}

} // namespace

GageParameters& gageParameters(shell::OrvexMainMDI& main)
{
    // Only direct children are searched, so an object of the same name deeper inside some window
    // is not mistaken for the holder. The first call finds none and creates it.
    auto* holder
        = main.findChild<GageParametersHolder*>(QStringLiteral("GageParameters"), Qt::FindDirectChildrenOnly);
    if (!holder)
        holder = new GageParametersHolder(&main);
    // A reference to the one shared set: the dialog writes it, GageDesign reads it, and
    // GageRRAnalysis updates its replicates.
    return holder->values;
}

// Builds a new sheet from the shared parameters, so these must be stored before the call. The view
// stays hidden until the layout, the tolerance and the caption are in place, which keeps the
// half-built sheet off the screen.
void GageDesign(shell::OrvexMainMDI& main, short kind)
{
    Q_UNUSED(kind);
    const GageParameters& p = gageParameters(main);
    auto* doc = new shell::DOEDoc(&main);
    main.state().CurrentDesignSheet = doc;
    doc->setTag(shell::WindowKind::KindDesignSheet);
    doc->sheetView()->setVisible(false);
    main.advanceWorkSheetCount();
    GageSize size;
    size.r = int(std::llround(p.GageReplicates));
    size.P = int(std::llround(p.GageParts));
    size.A = p.GageAppraisers;
    layoutGageSheet(*doc->DOESheet(), size);
    gageKeepTolerance(*doc->DOESheet(), p.GageTolerance);
    doc->setCaption(GageDesignCaption);
    doc->sheetView()->setVisible(true);
    main.addDocumentWindow(doc);
    doc->show();
}

// Works in the order size, tolerance, cells, figures, report. The report window is created only
// after every check has passed, so a refusal just shows a message and logs the cancellation, with
// no window to take back.
void GageRRAnalysis(shell::OrvexMainMDI& main)
{
    auto* doc = qobject_cast<shell::DOEDoc*>(main.activeChild());
    // When the active child is not a design sheet, the lookup by handle gets a second try; if that
    // fails too, the procedure ends without a message.
    if (!doc)
        doc = qobject_cast<shell::DOEDoc*>(main.activeChildByHandle());
    if (!doc)
        return;
    grid::SheetModel& sheet = *doc->DOESheet();
    const std::optional<GageSize> size = gageSheetSize(sheet);
    GageParameters& params = gageParameters(main);
    // Stored before the size is checked against the grid, so it also takes the replicates of a
    // sheet refused below.
    if (size)
        params.GageReplicates = size->r;
    // The sheet's own tolerance wins, also when its Tag had to be rebuilt; a sheet that keeps none
    // studies with 1.
    const std::optional<double> kept = gageKeptTolerance(sheet);
    const double tolerance = kept ? *kept : 1.0;
    // A Tag that does not describe the grid, or counts the study cannot estimate from, are refused
    // before any cell is read.
    if (!size || size->P < 2 || size->A < 2 || size->r < 2 || size->A > 15 || size->r > 15
        || size->P != sheet.maxCols() || size->A * size->r + 1 != sheet.maxRows()) {
        gageMessage(QStringLiteral("Improper data for Gage R&R study"), ui::Icon::Exclamation);
        main.AppendSessionLog(gageCancelLine);
        return;
    }
    // The checks above make this exactly one less than the sheet's row count: 3 appraisers with 3
    // replicates read rows 1 to 9 of a ten-row sheet.
    const int rows = size->A * size->r;
    std::vector<double> values;
    values.reserve(std::size_t(rows * size->P));
    // Collects the readings part by part, going down one column before the next begins, and
    // computeGage receives them in that order. With 9 rows the first reading of part 2 lands at
    // index 9.
    for (int j = 1; j <= size->P; ++j) {
        for (int k = 1; k <= rows; ++k) {
            double v = 0;
            // One cell that is empty or no number ends the whole study; no reading is skipped or
            // taken as 0.
            if (!basic::tryNumericValue(sheet.text(j, k), v)) {
                gageMessage(QStringLiteral("Include improper data or null cells"), ui::Icon::Exclamation);
                main.AppendSessionLog(gageCancelLine);
                return;
            }
            values.push_back(v);
        }
    }
    const GageResult res = computeGage(values, *size);
    // Equal readings leave no variation to split: refused rather than a report of zeros; readings whose
    // squares overflow leave no figure to show.
    if (res.TV == 0 || !gageReportFinite(res, tolerance)) {
        gageMessage(QStringLiteral("Improper data for Gage R&R study"), ui::Icon::Exclamation);
        main.AppendSessionLog(gageCancelLine);
        return;
    }

    analysis::DataChart* window = analysis::DataChart::createWithCaption(
        main, QStringLiteral("Gage R&R"), shell::WindowKind::KindChartAndGrid);
    grid::SheetModel& g = *window->DataView();
    g.setMaxCols(5);
    main.AppendSessionLog(QStringLiteral("Gage R&R Analysis is starting"));
    // The report has a fixed length: its last line, the fourth criterion, stands in row 24.
    g.setMaxRows(24);
    double percents[3][4] = {};
    // The order of these calls matters: the texts must exist before the columns are fitted to
    // them, and percents must be filled before the chart reads it.
    gageReportGrid(g, res, tolerance, percents);
    gageLayoutGrid(g);
    gageFitColumns(*window->dataViewWidget(), g);
    gageChart(window->DataChartView()->model(), window->caption(), percents);
    window->showFilled();
    main.AppendSessionLog(QStringLiteral("Gage R&R Analysis is completed"));
}

GageRRFactor::GageRRFactor(shell::OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Gage R&R "), 0, 0)
{
    setFont(QFont(QStringLiteral("Arial"), 9));
    Frame1 = analysis::makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Gage R&R"));
    PartsLabel = analysis::makeLabel(Frame1, QStringLiteral("PartsLabel"), QStringLiteral("Number of parts : "));
    // A study needs at least two parts to estimate part-to-part variation.
    Parts = gageNumberList(Frame1, QStringLiteral("Parts"), 2, 100, 10);
    PeratorsLabel
        = analysis::makeLabel(Frame1, QStringLiteral("PeratorsLabel"), QStringLiteral("Number of appraisers :"));
    Operators = gageNumberList(Frame1, QStringLiteral("Operators"), 2, 10, 3);
    ReplicatesLabel
        = analysis::makeLabel(Frame1, QStringLiteral("ReplicatesLabel"), QStringLiteral("Number of replicates :"));
    TotalRepeat = analysis::makeBox(Frame1, QStringLiteral("TotalRepeat"), QStringLiteral("3"));
    UpDown = analysis::makeSpin(Frame1, QStringLiteral("UpDown"), 3, 15);
    // The limits 2 to 15 are repeated in the textChanged handler and in Ok_Click; a change to one
    // has to be made in all three.
    UpDown->setRange(2, 15);
    analysis::selectTextOnFocus(TotalRepeat);
    Label1 = analysis::makeLabel(
        Frame1, QStringLiteral("Label1"), QStringLiteral("Tolerance(Upper spec - Lower spec) :"));
    Toltxt = analysis::makeBox(Frame1, QStringLiteral("Toltxt"), QStringLiteral("1"));
    Ok = makeButton(QStringLiteral("Ok"), QStringLiteral("OK"));
    Cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));

    auto* frame = new QGridLayout(Frame1);
    frame->addWidget(PartsLabel, 0, 0, Qt::AlignTop);
    frame->addWidget(Parts, 0, 1);
    frame->addWidget(PeratorsLabel, 0, 2, Qt::AlignTop);
    frame->addWidget(Operators, 0, 3);
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(TotalRepeat);
    repeat->addWidget(UpDown);
    frame->addWidget(ReplicatesLabel, 1, 0, 1, 2);
    frame->addLayout(repeat, 1, 2, 1, 2);
    frame->addWidget(Label1, 2, 0, 1, 2);
    frame->addWidget(Toltxt, 2, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Frame1);
    top->addLayout(buttons);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(Parts, Operators);
    setTabOrder(Operators, TotalRepeat);
    setTabOrder(TotalRepeat, Ok);
    setTabOrder(Ok, Cancel);
    setTabOrder(Cancel, Toltxt);
    Parts->setFocus();

    // The box follows the spin buttons; what is typed is checked once, on OK, so that "0.5" or "12"
    // can be typed digit by digit.
    connect(UpDown, &ui::SpinButton::valueChanged, this, [this](int v) {
        const QString text = QString::number(v);
        // Setting the text would move the cursor and drop the selection, so a box that already
        // shows the value is left alone.
        if (TotalRepeat->text() != text)
            TotalRepeat->setText(text);
    });
    connect(TotalRepeat, &QLineEdit::textChanged, this, [this](const QString& text) {
        double v = 0;
        // The buttons follow only a complete, acceptable count. While "12" is being typed, the "1"
        // is below the range and changes nothing; the "12" then moves them.
        if (basic::tryNumericValue(text, v) && v >= 2 && v <= 15 && v == std::floor(v))
            UpDown->followBox(int(v));
    });
    connect(Ok, &QPushButton::clicked, this, [this] { Ok_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { userClose(); });
}

// Checks both boxes before storing anything, so a refused entry leaves the shared parameters as
// they were and the dialog open, with the box reset to its default and focused.
void GageRRFactor::Ok_Click()
{
    double r = 0, tol = 0;
    // Whole replicates only: a fraction would leave the sheet's blocks half filled.
    if (!basic::tryNumericValue(TotalRepeat->text(), r) || r < 2 || r > 15 || r != std::floor(r)) {
        gageMessage(gageInvalid, ui::Icon::Information);
        TotalRepeat->setText(QStringLiteral("3"));
        TotalRepeat->setFocus();
        return;
    }
    // Written as !(tol > 0) so that NaN is refused as well, since every comparison with it is
    // false; infinity needs its own test.
    if (!basic::tryNumericValue(Toltxt->text(), tol) || !(tol > 0) || !std::isfinite(tol)) {
        gageMessage(gageInvalid, ui::Icon::Information);
        Toltxt->setText(QStringLiteral("1"));
        Toltxt->setFocus();
        return;
    }
    GageParameters& p = gageParameters(main());
    p.GageReplicates = r;
    // The lists offer only valid numbers and have a current row from the start, so these two need
    // no check.
    p.GageParts = basic::numericValue(Parts->currentItem()->text());
    p.GageAppraisers = short(std::llround(basic::numericValue(Operators->currentItem()->text())));
    p.GageTolerance = tol;
    // GageDesign takes its sizes from the shared parameters and not from arguments, so it can run
    // only after the four assignments above.
    GageDesign(main(), 1);
    unloadForm();
}

// Connects the study at two points: the menu command opens the dialog that leads to a design
// sheet, and the named procedure runs the analysis on the sheet that is active at that moment.
void registerGage(shell::CommandTable& table)
{
    table.add({
        QStringLiteral("mnuGageRR"),
        shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { ui::showModal(&analysis::sharedForm<GageRRFactor>(main)); },
    });
    shell::OrvexMainMDI& main = table.main();
    // The callback receives only a flag, which it ignores, so it captures the main window by
    // reference; that window must outlive the table entry.
    table.addProcedure(QStringLiteral("GageRRAnalysis"), [&main](bool) { GageRRAnalysis(main); });
}

} // namespace gage
