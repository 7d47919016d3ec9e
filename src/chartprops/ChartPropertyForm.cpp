// The chart property dialog's controls as a freshly loaded form shows them, and its preview charts.
#include "chartprops/ChartPropertyForm.h"

#include "chartprops/ChartPropertyControls.h"

#include "analysis/DialogControls.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace chartprops {

using analysis::indexed;
using analysis::makeBox;
using analysis::makeFrame;
using analysis::makeLabel;

// Paints the swatch from its own palette: the constructor prepares the label, then hands the
// colour to setColor, the one place that turns the packed value into a visible background.
ColorSwatch::ColorSwatch(QWidget* parent, const QString& name, quint32 color)
    : QLabel(parent)
    , color_(color)
{
    setObjectName(name);
    // A plain label lets its parent's background show through, so without this the Window colour
    // that setColor puts in the palette would not be painted.
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMinimumSize(40, 18);
    setColor(color);
}

// Keeps the stored packed value and the painted palette in step. Change the colour through here,
// because writing color_ alone would leave the old colour on screen.
void ColorSwatch::setColor(quint32 color)
{
    color_ = color;
    QPalette p = palette();
    // The palette is a copy of the widget's own, so the other roles stay as they were and just the
    // Window role takes the new red, green and blue parts.
    p.setColor(QPalette::Window, QColor(chart::redOf(color), chart::greenOf(color), chart::blueOf(color)));
    setPalette(p);
}

// Turns a mouse release into a click. Qt sends the release to the widget that took the press even
// when the pointer has left it, so the test against rect() lets the user cancel by dragging off
// the swatch. Other buttons emit nothing.
void ColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // position() is relative to this widget, as rect() is, so the two can be compared without
    // mapping coordinates.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

namespace {

// Blue starts the series marker, line and bars, red the three control lines. The same constants
// feed the preview charts and the swatches beside them, which keeps both showing one colour at the
// start.
constexpr quint32 cpfBlue = chart::rgb(0, 0, 255);
constexpr quint32 cpfRed = chart::rgb(255, 0, 0);

// Repacks the palette's Base colour in the chart's colour format. It is read once, when a swatch
// is built, so a later change of the application palette does not reach swatches that already
// exist.
quint32 cpfWindowBackground()
{
    const QColor c = QApplication::palette().color(QPalette::Base);
    return chart::rgb(c.red(), c.green(), c.blue());
}

// A pick-only combo box, left empty here. FillPickers gives it its entries and its starting
// position, so until then it has no current item.
QComboBox* cpfPicker(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

// A box: an editable text with a list.
QComboBox* cpfBox(QWidget* parent, const QString& name, const QString& text)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // By default Enter in an editable box appends the typed text to the list. With NoInsert the
    // user can type a value of his own and the list stays as FillPickers built it.
    c->setInsertPolicy(QComboBox::NoInsert);
    // This must follow setEditable, because a box without a line edit ignores the text. The list
    // is still empty, so the text stands there without a current index.
    c->setEditText(text);
    return c;
}

QListWidget* cpfList(QWidget* parent, const QString& name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    return l;
}

QTabWidget* cpfTab(QWidget* parent, const QString& name)
{
    auto* t = new QTabWidget(parent);
    t->setObjectName(name);
    t->setDocumentMode(true);
    return t;
}

// Caption label and control in one grid row.
void cpfRow(QGridLayout* g, int row, QWidget* parent, const QString& caption, QWidget* control)
{
    // The label's access key ("&M") takes the focus to its control.
    QLabel* label = makeLabel(parent, QString(), caption);
    label->setBuddy(control);
    g->addWidget(label, row, 0);
    g->addWidget(control, row, 1);
}

// Creates the grid with w as its parent, which installs it as the layout of w. A widget takes one
// layout, so call this once per frame and keep the result if more than one row is to be added.
QGridLayout* cpfGrid(QWidget* w)
{
    auto* g = new QGridLayout(w);
    g->setContentsMargins(4, 2, 4, 2);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    return g;
}

// The sample frame round a preview chart.
QGroupBox* cpfSample(QWidget* parent, chart::ChartView* preview)
{
    QGroupBox* f = makeFrame(parent, QString(), QStringLiteral("Sample"));
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(4, 2, 4, 4);
    // makePreviews creates the charts without a parent. From here on the frame owns the preview
    // and deletes it with itself.
    preview->setParent(f);
    l->addWidget(preview);
    return f;
}

// Installs the layout on page, which must not have one yet, and shares the width 3 to 2 between
// controls and sample. It returns page so that a builder can end with this call.
QWidget* cpfSideBySide(QWidget* page, QWidget* left, QWidget* right)
{
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);
    h->addWidget(left, 3);
    h->addWidget(right, 2);
    return page;
}

// A preview chart: a small chart without axes, legend or texts.
chart::ChartView* cpfPreview(const QString& name)
{
    // The chart has no parent yet, so it must be passed to cpfSample by one of the page builders
    // to be shown and owned.
    auto* v = new chart::ChartView();
    v->setObjectName(name);
    v->setMinimumSize(60, 40);
    chart::ChartModel& m = v->model();
    // Axes are numbered from 1, so the loop runs up to and including AxisCount.
    for (int a = 1; a <= chart::ChartModel::AxisCount; ++a)
        m.axis(a).isShowing = false;
    m.legend().isShowing = false;
    m.header().isShowing = false;
    m.footer().isShowing = false;
    return v;
}

// Fixes the visible range, with axis 1 taking the x limits and axis 2 the y limits, so the
// sample's position in its frame is set by these numbers and not by its data.
void cpfPreviewRange(chart::ChartModel& m, double xMin, double xMax, double yMin, double yMax)
{
    using B = chart::ChartModel::Bound;
    m.setBound(1, B::Min, xMin);
    m.setBound(1, B::Max, xMax);
    m.setBound(2, B::Min, yMin);
    m.setBound(2, B::Max, yMax);
}

} // namespace

// Builds the form from the inside out: previews, inner tab pages, outer tabs, buttons, then the
// handlers. The page builders store their widgets in members, so ChartPropertyControls comes last
// and finds them set. The pickers are still empty when the constructor returns; FillPickers loads
// them.
ChartPropertyForm::ChartPropertyForm(shell::OrvexMainMDI* main)
    : analysis::OrvexDialog(main, FormName, QStringLiteral("Properties"), 5790, 4440)
{
    // This has to come first, since the page builders below pass the preview pointers to
    // cpfSample, which uses them at once.
    makePreviews();

    // The outer tab widget is created before the inner ones because they take it as their parent.
    // They become its pages further down, in the order of the addTab calls.
    ChartTab = new QTabWidget(this);
    ChartTab->setObjectName(QStringLiteral("ChartTab"));

    InTab1 = cpfTab(ChartTab, QStringLiteral("InTab1"));
    InTab1->addTab(markerPage(), QStringLiteral("Marker "));
    InTab1->addTab(linePage(), QStringLiteral(" Line "));
    InTab1->addTab(barsPage(), QStringLiteral("Bars"));

    // The number selects one slot in ComboLine, LineSize, LineBackColor and SymbolLine alike.
    // These pages use 1 to 3; slot 0 belongs to the series line page.
    C1Tab1 = cpfTab(ChartTab, QStringLiteral("C1Tab1"));
    C1Tab1->addTab(controlLinePage(1, QStringLiteral("UCL/LCL")), QStringLiteral("UCL/LCL "));
    C1Tab1->addTab(controlLinePage(2, QStringLiteral("Center Line")), QStringLiteral("Center Line "));
    C1Tab1->addTab(controlLinePage(3, QStringLiteral("2 Sigma Line")), QStringLiteral(" 2 Sigma Line"));

    // Style slots are 0 and 2 for the X axis line and its gridlines, 1 and 3 for the Y axis. Font
    // slots are 0 for X, 1 for Y, 2 for the footer, 3 for the header and 4 for the legend.
    InTab3 = cpfTab(ChartTab, QStringLiteral("InTab3"));
    InTab3->addTab(axisStylePage(0, QStringLiteral("Size(&S) :"), QStringLiteral("Background(&F) :")),
                   QStringLiteral(" Axis"));
    InTab3->addTab(fontPage(0), QStringLiteral(" Font "));
    InTab3->addTab(titlePage(AxisText, QStringLiteral("AxisText")), QStringLiteral(" Title "));
    InTab3->addTab(axisStylePage(2, QStringLiteral("Size(&S) :"), QStringLiteral("Background(&F) :")),
                   QStringLiteral(" Gridlines  "));
    InTab3->addTab(scalePage(true), QStringLiteral(" Scale"));

    // The pages do not stand in the same order as on the X-Axis tab: Scale is at index 1 here and
    // at index 4 there, so a page index from one cannot be used for the other.
    InTab4 = cpfTab(ChartTab, QStringLiteral("InTab4"));
    InTab4->addTab(axisStylePage(1, QStringLiteral("Size&S) :"), QStringLiteral("Background(&F) :")),
                   QStringLiteral(" Axis "));
    InTab4->addTab(scalePage(false), QStringLiteral(" Scale "));
    InTab4->addTab(fontPage(1), QStringLiteral(" Font "));
    InTab4->addTab(titlePage(AxisYText, QStringLiteral("AxisYText")), QStringLiteral(" Title "));
    InTab4->addTab(axisStylePage(3, QStringLiteral("Size(&S) :"), QStringLiteral("Bakcground(&F) :")),
                   QStringLiteral(" Gridlines "));

    InTab5 = cpfTab(ChartTab, QStringLiteral("InTab5"));
    InTab5->addTab(areaColorPage(), QStringLiteral("Area Color"));
    InTab5->addTab(textTitlePage(true), QStringLiteral("Chart Header Title"));
    InTab5->addTab(textTitlePage(false), QStringLiteral("Chart Footer Title"));

    // The order matters here: FillPickers hides the page at index 2, which is the Space page, by
    // its number.
    C1Tab2 = cpfTab(ChartTab, QStringLiteral("C1Tab2"));
    C1Tab2->addTab(legendTitlePage(), QStringLiteral(" Title"));
    C1Tab2->addTab(fontPage(4), QStringLiteral(" Font"));
    C1Tab2->addTab(legendSpacePage(), QStringLiteral(" Space"));

    ChartTab->addTab(InTab1, QStringLiteral("Series"));
    ChartTab->addTab(C1Tab1, QStringLiteral("Control"));
    ChartTab->addTab(InTab3, QStringLiteral("X-Axis"));
    ChartTab->addTab(InTab4, QStringLiteral("Y-Axis"));
    ChartTab->addTab(InTab5, QStringLiteral("PlotArea"));
    ChartTab->addTab(C1Tab2, QStringLiteral("Legend"));

    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("OK"));
    CmdCancle = makeButton(QStringLiteral("CmdCancle"), QStringLiteral("Cancel"));
    CmdApply = makeButton(QStringLiteral("CmdApply"), QStringLiteral("Apply"));
    setTabOrder(CmdOk, CmdCancle);
    setTabOrder(CmdCancle, CmdApply);

    auto* buttons = new QHBoxLayout;
    // The stretch ahead of the buttons takes the spare width and keeps them at the right edge.
    buttons->addStretch(1);
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancle);
    buttons->addWidget(CmdApply);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    // The tabs have the sole stretch factor in this column, so extra height goes to them and the
    // button row keeps its own.
    v->addWidget(ChartTab, 1);
    v->addLayout(buttons);

    // The page handlers, connected before the loading's first list selections.
    new ChartPropertyControls(*this, *main);
}

// Creates the eleven sample charts with fixed demonstration data. Their styles repeat the starting
// values that the page builders give the controls, so a change to a default has to be made in both
// places. The charts stay without a parent until the page builders frame them.
void ChartPropertyForm::makePreviews()
{
    SymBol = cpfPreview(QStringLiteral("SymBol"));
    {
        chart::ChartGroup& g = SymBol->model().group(1);
        g.setNumSeries(1);
        const double ys[] = { 1, 2, 1.5 };
        for (int p = 1; p <= 3; ++p) {
            g.setX(1, p, p);
            // Series and points count from 1 while the array counts from 0, so point 1 reads
            // ys[0]. The three points become (1, 1), (2, 2) and (3, 1.5).
            g.setY(1, p, ys[p - 1]);
        }
        // Without a line the sample shows bare markers, which is what the Marker page edits.
        g.style(1).line.pattern = chart::LinePattern::None;
        // Size 9 and blue match the text "9" in SymbolSize and the colour of BColor on the marker
        // page.
        g.style(1).symbol = { chart::Shape::FilledCircle, 9, cpfBlue };
        // Room round the outer points, so that a large marker is not cut at the edge.
        cpfPreviewRange(SymBol->model(), 0.5, 3.5, 0.5, 2.5);
    }
    for (int k = 0; k < 4; ++k) {
        SymbolLine[k] = cpfPreview(indexed("SymbolLine", k));
        chart::ChartGroup& g = SymbolLine[k]->model().group(1);
        g.setNumSeries(1);
        // Two points at the same height give a horizontal line. With the range 1 to 2 across and 0
        // to 2 upward, it runs over the full width at mid height.
        for (int p = 1; p <= 2; ++p) {
            g.setX(1, p, p);
            g.setY(1, p, 1);
        }
        g.style(1).symbol.shape = chart::Shape::None;
        // Slot 0 is the series line and starts blue, slots 1 to 3 are the control lines and start
        // red, as do the LineBackColor swatches with the same numbers.
        g.style(1).line = { chart::LinePattern::Solid, 1, k == 0 ? cpfBlue : cpfRed };
        cpfPreviewRange(SymbolLine[k]->model(), 1, 2, 0, 2);
    }
    // The bar sample sets no range of its own, unlike the marker and line samples, so its axis
    // bounds stay as the chart model has them.
    BarGraph = cpfPreview(QStringLiteral("BarGraph"));
    {
        chart::ChartGroup& g = BarGraph->model().group(1);
        g.setChartType(chart::ChartType::Bar);
        g.setNumSeries(1);
        const double ys[] = { 2, 3, 1.5 };
        for (int p = 1; p <= 3; ++p) {
            g.setX(1, p, p);
            g.setY(1, p, ys[p - 1]);
        }
        g.style(1).fill = { chart::FillPattern::Solid, cpfBlue };
    }
    // The same flat line as for SymbolLine, in black and with width 1 to agree with the
    // AxisBackColor and AxisSize defaults. Slots 0 and 1 preview the axis lines, 2 and 3 the
    // gridlines.
    for (int k = 0; k < 4; ++k) {
        AxisLine[k] = cpfPreview(indexed("AxisLine", k));
        chart::ChartGroup& g = AxisLine[k]->model().group(1);
        g.setNumSeries(1);
        for (int p = 1; p <= 2; ++p) {
            g.setX(1, p, p);
            g.setY(1, p, 1);
        }
        g.style(1).symbol.shape = chart::Shape::None;
        g.style(1).line = { chart::LinePattern::Solid, 1, chart::Black };
        cpfPreviewRange(AxisLine[k]->model(), 1, 2, 0, 2);
    }
    ColorView = cpfPreview(QStringLiteral("ColorView"));
    {
        chart::ChartModel& m = ColorView->model();
        // cpfPreview has switched the axes off, so this chart turns axes 1 and 2 on again. It is
        // the sample for the area colours and shows them on a chart with axes.
        m.axis(1).isShowing = true;
        m.axis(2).isShowing = true;
        m.axis(1).numSpacing = { 1, false };
        m.axis(2).numSpacing = { 1, false };
        chart::ChartGroup& g = m.group(1);
        g.setNumSeries(1);
        const double ys[] = { 1, 3, 2, 4 };
        for (int p = 1; p <= 4; ++p) {
            g.setX(1, p, p);
            g.setY(1, p, ys[p - 1]);
        }
        g.style(1).symbol.shape = chart::Shape::None;
        g.style(1).line = { chart::LinePattern::Solid, 1, cpfBlue };
    }
}

// Unlike the other sample pages, this one puts an extra flat frame, Frame1, between the page and
// its content. The side by side layout therefore goes on Frame1, and the page gets a layout of its
// own to hold it.
QWidget* ChartPropertyForm::markerPage()
{
    auto* page = new QWidget;
    Frame1 = makeFrame(page, QStringLiteral("Frame1"), QString());
    Frame1->setFlat(true);
    auto* marker = makeFrame(Frame1, QString(), QStringLiteral("Marker"));
    Seriescount = cpfList(marker, QStringLiteral("Seriescount"));
    ComboShape[0] = cpfPicker(marker, indexed("ComboShape", 0));
    SymbolSize[0] = cpfBox(marker, indexed("SymbolSize", 0), QStringLiteral("9"));
    BColor[0] = new ColorSwatch(marker, indexed("BColor", 0), cpfBlue);
    QGridLayout* g = cpfGrid(marker);
    cpfRow(g, 0, marker, QStringLiteral("Series(&N) :"), Seriescount);
    cpfRow(g, 1, marker, QStringLiteral("Style(&M) :"), ComboShape[0]);
    cpfRow(g, 2, marker, QStringLiteral("Size(&S) :"), SymbolSize[0]);
    cpfRow(g, 3, marker, QStringLiteral("Color(&F) :"), BColor[0]);
    // The result is dropped because it is Frame1 here, while the caller needs the page around it.
    cpfSideBySide(Frame1, marker, cpfSample(Frame1, SymBol));
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Frame1);
    return page;
}

// Fills slot 0 of the arrays that controlLinePage fills from 1 on. The series list makes the
// difference: this page has one to choose the series, the control line pages do not.
QWidget* ChartPropertyForm::linePage()
{
    auto* page = new QWidget;
    auto* line = makeFrame(page, QString(), QStringLiteral("Line"));
    SeriesLinecount = cpfList(line, QStringLiteral("SeriesLinecount"));
    ComboLine[0] = cpfPicker(line, indexed("ComboLine", 0));
    LineSize[0] = cpfBox(line, indexed("LineSize", 0), QStringLiteral("1"));
    LineBackColor[0] = new ColorSwatch(line, indexed("LineBackColor", 0), cpfBlue);
    QGridLayout* g = cpfGrid(line);
    cpfRow(g, 0, line, QStringLiteral("Series(&N) :"), SeriesLinecount);
    cpfRow(g, 1, line, QStringLiteral("Style(&M) :"), ComboLine[0]);
    cpfRow(g, 2, line, QStringLiteral("Size(&S) :"), LineSize[0]);
    cpfRow(g, 3, line, QStringLiteral("Color(&F) :"), LineBackColor[0]);
    return cpfSideBySide(page, line, cpfSample(page, SymbolLine[0]));
}

// Pattern and colour sit in separate frames stacked in a helper widget, since cpfSideBySide takes
// a single widget for its left side. The pattern box starts blank and stays blank after
// FillPickers has added its entries.
QWidget* ChartPropertyForm::barsPage()
{
    auto* page = new QWidget;
    auto* left = new QWidget(page);
    auto* pattern = makeFrame(left, QString(), QStringLiteral("Bars Pattern"));
    BarType = cpfBox(pattern, QStringLiteral("BarType"), QString());
    cpfRow(cpfGrid(pattern), 0, pattern, QStringLiteral("Pattern :"), BarType);
    auto* colour = makeFrame(left, QString(), QStringLiteral("Bars Color"));
    BarBackcolor = new ColorSwatch(colour, QStringLiteral("BarBackcolor"), cpfBlue);
    cpfRow(cpfGrid(colour), 0, colour, QStringLiteral("Background :"), BarBackcolor);
    auto* v = new QVBoxLayout(left);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pattern);
    v->addWidget(colour);
    v->addStretch(1);
    return cpfSideBySide(page, left, cpfSample(page, BarGraph));
}

// Builds one control line page and ties its controls to the preview in the same slot. Use 1 to 3
// for k, each once: 0 would overwrite the pointers that linePage stored.
QWidget* ChartPropertyForm::controlLinePage(int k, const QString& frameTitle)
{
    auto* page = new QWidget;
    auto* frame = makeFrame(page, QString(), frameTitle);
    ComboLine[k] = cpfPicker(frame, indexed("ComboLine", k));
    LineSize[k] = cpfBox(frame, indexed("LineSize", k), QStringLiteral("1"));
    LineBackColor[k] = new ColorSwatch(frame, indexed("LineBackColor", k), cpfRed);
    QGridLayout* g = cpfGrid(frame);
    cpfRow(g, 0, frame, QStringLiteral("Style(&M) :"), ComboLine[k]);
    cpfRow(g, 1, frame, QStringLiteral("Size(&S) :"), LineSize[k]);
    cpfRow(g, 2, frame, QStringLiteral("Background(&F) :"), LineBackColor[k]);
    // Row 3 is empty and takes the spare height, which keeps the three rows above it together at
    // the top.
    g->setRowStretch(3, 1);
    return cpfSideBySide(page, frame, cpfSample(page, SymbolLine[k]));
}

// Serves axis lines and gridlines with one layout. Indexes 0 and 1 give the frame title "Axis
// Style", 2 and 3 give "Gridlines"; index 2, for example, makes grid true and uses AxisShape,
// AxisSize, AxisBackColor and AxisLine at 2.
QWidget* ChartPropertyForm::axisStylePage(int index, const QString& sizeLabel, const QString& colorLabel)
{
    auto* page = new QWidget;
    const bool grid = index >= 2;
    auto* frame = makeFrame(page, QString(), grid ? QStringLiteral("Gridlines") : QStringLiteral("Axis Style"));
    AxisShape[index] = cpfPicker(frame, indexed("AxisShape", index));
    AxisSize[index] = cpfBox(frame, indexed("AxisSize", index), QStringLiteral("1"));
    AxisBackColor[index] = new ColorSwatch(frame, indexed("AxisBackColor", index), chart::Black);
    QGridLayout* g = cpfGrid(frame);
    cpfRow(g, 0, frame, QStringLiteral("Style(&M) :"), AxisShape[index]);
    cpfRow(g, 1, frame, sizeLabel, AxisSize[index]);
    cpfRow(g, 2, frame, colorLabel, AxisBackColor[index]);
    g->setRowStretch(3, 1);
    return cpfSideBySide(page, frame, cpfSample(page, AxisLine[index]));
}

// Builds the font display and its button for one slot. fontPage uses it for slots 0, 1 and 4,
// textTitlePage for 2 and 3. Each slot may be built once, as a second call would replace the
// stored pointers.
QGroupBox* ChartPropertyForm::fontFrame(int index, QWidget* parent)
{
    auto* frame = makeFrame(parent, QString(), QStringLiteral("Font"));
    AxisFont[index] = makeLabel(frame, indexed("AxisFont", index), QStringLiteral("Arial,9"));
    AxisFont[index]->setFrameShape(QFrame::Panel);
    AxisFont[index]->setFrameShadow(QFrame::Sunken);
    AxisFontShow[index] = new QPushButton(QStringLiteral("..."), frame);
    AxisFontShow[index]->setObjectName(indexed("AxisFontShow", index));
    // In a QDialog push buttons are auto-default, and Enter could then press this one. Turning
    // that off leaves Enter to the dialog's other buttons.
    AxisFontShow[index]->setAutoDefault(false);
    AxisFontShow[index]->setFixedWidth(28);
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(4, 2, 4, 2);
    h->addWidget(AxisFont[index], 1);
    h->addWidget(AxisFontShow[index]);
    return frame;
}

QWidget* ChartPropertyForm::fontPage(int index)
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(fontFrame(index, page));
    v->addStretch(1);
    return page;
}

// box is a reference to the member pointer, so the new edit field lands directly in AxisText or
// AxisYText. Taken by value, the member would stay unset.
QWidget* ChartPropertyForm::titlePage(QLineEdit*& box, const QString& name)
{
    auto* page = new QWidget;
    auto* frame = makeFrame(page, QString(), QStringLiteral("Axis Title"));
    box = makeBox(frame, name, QString());
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(4, 2, 4, 2);
    h->addWidget(box);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(frame);
    v->addStretch(1);
    return page;
}

QWidget* ChartPropertyForm::scalePage(bool xAxis)
{
    auto* page = new QWidget;
    QCheckBox* autoBox = new QCheckBox(QStringLiteral("Auto"), page);
    // Auto starts checked, and the two limit boxes below start disabled to agree with it. Keep
    // both starting states together when changing one.
    autoBox->setChecked(true);
    autoBox->setObjectName(xAxis ? QStringLiteral("Autocheckx") : QStringLiteral("Autocheck"));
    (xAxis ? Autocheckx : Autocheck) = autoBox;
    auto* frame = makeFrame(page, QString(), QStringLiteral("User Definition"));
    // The four limit boxes share one array in an uneven order: for X the maximum is slot 3 and the
    // minimum slot 1, for Y the maximum is slot 0 and the minimum slot 2.
    const int upper = xAxis ? 3 : 0;
    const int lower = xAxis ? 1 : 2;
    AxisInterval[upper] = makeBox(frame, indexed("AxisInterval", upper), QString());
    AxisInterval[lower] = makeBox(frame, indexed("AxisInterval", lower), QString());
    AxisInterval[upper]->setEnabled(false);
    AxisInterval[lower]->setEnabled(false);
    QLabel* maxLabel = makeLabel(frame, xAxis ? indexed("XMax", 1) : indexed("YMax", 0), QStringLiteral("Maximum: "));
    QLabel* minLabel = makeLabel(frame, xAxis ? indexed("XMin", 1) : indexed("YMin", 0), QStringLiteral("Minimum: "));
    (xAxis ? XMax1 : YMax0) = maxLabel;
    (xAxis ? XMin1 : YMin0) = minLabel;
    // The rows are placed by hand and not through cpfRow, because the labels have object names and
    // are kept in members, while cpfRow makes nameless ones.
    QGridLayout* g = cpfGrid(frame);
    g->addWidget(maxLabel, 0, 0);
    g->addWidget(AxisInterval[upper], 0, 1);
    g->addWidget(minLabel, 1, 0);
    g->addWidget(AxisInterval[lower], 1, 1);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(autoBox);
    v->addWidget(frame);
    v->addStretch(1);
    return page;
}

// The inner chart and background swatches start with the palette's Base colour, the outer chart
// with fixed white, so under a dark palette the three can differ from the start.
QWidget* ChartPropertyForm::areaColorPage()
{
    auto* page = new QWidget;
    auto* left = new QWidget(page);
    Frame24[0] = makeFrame(left, indexed("Frame24", 0), QStringLiteral("Inner Chart"));
    ChartColor1 = new ColorSwatch(Frame24[0], QStringLiteral("ChartColor1"), cpfWindowBackground());
    Frame24[1] = makeFrame(left, indexed("Frame24", 1), QStringLiteral("Background"));
    ChartColor2 = new ColorSwatch(Frame24[1], QStringLiteral("ChartColor2"), cpfWindowBackground());
    auto* outer = makeFrame(left, QString(), QStringLiteral("Outer Chart"));
    ChartColor3 = new ColorSwatch(outer, QStringLiteral("ChartColor3"), chart::White);
    auto* v = new QVBoxLayout(left);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    // The first pair spells out its type and so fixes the element type of the list; the bare
    // braces after it could not be deduced alone. The loop gives each frame its layout and stacks
    // the frames in list order.
    for (auto [frame, swatch] : { std::pair<QGroupBox*, ColorSwatch*> { Frame24[0], ChartColor1 },
                                  { Frame24[1], ChartColor2 }, { outer, ChartColor3 } }) {
        auto* h = new QHBoxLayout(frame);
        h->setContentsMargins(4, 0, 4, 2);
        h->addWidget(swatch);
        v->addWidget(frame);
    }
    return cpfSideBySide(page, left, cpfSample(page, ColorView));
}

// One builder for both text titles. The flag picks the caption, the member that receives the edit
// field, and the font slot: 3 for the header, 2 for the footer.
QWidget* ChartPropertyForm::textTitlePage(bool header)
{
    auto* page = new QWidget;
    const QString title = header ? QStringLiteral("Chart Header Title") : QStringLiteral("Chart Footer Title");
    auto* frame = makeFrame(page, QString(), title);
    QLineEdit* box = makeBox(frame, header ? QStringLiteral("ChartName") : QStringLiteral("ChartNametwo"), QString());
    (header ? ChartName : ChartNametwo) = box;
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(4, 2, 4, 2);
    h->addWidget(box);
    QGroupBox* font = fontFrame(header ? 3 : 2, page);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(frame);
    v->addWidget(font);
    v->addStretch(1);
    return page;
}

QWidget* ChartPropertyForm::legendTitlePage()
{
    auto* page = new QWidget;
    auto* series = makeFrame(page, QString(), QStringLiteral("Series"));
    SubList = cpfList(series, QStringLiteral("SubList"));
    auto* sl = new QVBoxLayout(series);
    sl->setContentsMargins(4, 2, 4, 2);
    sl->addWidget(SubList);

    auto* seriesTitle = makeFrame(page, QString(), QStringLiteral("Legend Series Title"));
    SubMaintxt = makeBox(seriesTitle, QStringLiteral("SubMaintxt"), QString());
    auto* st = new QHBoxLayout(seriesTitle);
    st->setContentsMargins(4, 0, 4, 2);
    st->addWidget(SubMaintxt);

    auto* legendTitle = makeFrame(page, QString(), QStringLiteral("Legend Title"));
    SubMain = makeBox(legendTitle, QStringLiteral("SubMain"), QString());
    auto* lt = new QHBoxLayout(legendTitle);
    lt->setContentsMargins(4, 0, 4, 2);
    lt->addWidget(SubMain);

    FrameColor = makeFrame(page, QStringLiteral("FrameColor"), QStringLiteral("Background"));
    SubBackColor = new ColorSwatch(FrameColor, QStringLiteral("SubBackColor"), cpfWindowBackground());
    auto* fc = new QHBoxLayout(FrameColor);
    fc->setContentsMargins(4, 0, 4, 2);
    fc->addWidget(SubBackColor);

    FrameSytle = makeFrame(page, QStringLiteral("FrameSytle"), QStringLiteral("Pattern"));
    BarTypeGraph = cpfBox(FrameSytle, QStringLiteral("BarTypeGraph"), QString());
    auto* fs = new QHBoxLayout(FrameSytle);
    fs->setContentsMargins(4, 0, 4, 2);
    fs->addWidget(makeLabel(FrameSytle, QString(), QStringLiteral("Type :")));
    fs->addWidget(BarTypeGraph, 1);

    // This layout starts without a parent and is taken over by the page layout in addLayout below.
    // The frames in it already belong to page, so filling it beforehand changes no ownership.
    auto* right = new QVBoxLayout;
    right->setSpacing(1);
    right->addWidget(seriesTitle);
    right->addWidget(legendTitle);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FrameColor);
    bottom->addWidget(FrameSytle, 1);
    right->addLayout(bottom);
    right->addStretch(1);
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);
    h->addWidget(series, 2);
    h->addLayout(right, 3);
    return page;
}

// This page becomes index 2 of C1Tab2, which FillPickers hides. It is built all the same, so
// Labellist, Labelcheck, LabelAngle, Labelsize and ChartOffset point to real widgets.
QWidget* ChartPropertyForm::legendSpacePage()
{
    auto* page = new QWidget;
    auto* series = makeFrame(page, QString(), QStringLiteral("Series"));
    Labellist = cpfList(series, QStringLiteral("Labellist"));
    auto* sl = new QVBoxLayout(series);
    sl->setContentsMargins(4, 2, 4, 2);
    sl->addWidget(Labellist);

    auto* angle = makeFrame(page, QString(), QStringLiteral("Label Angle | Visible/Invisible"));
    Labelcheck = new QCheckBox(QStringLiteral("Label Visible"), angle);
    Labelcheck->setObjectName(QStringLiteral("Labelcheck"));
    LabelAngle = cpfBox(angle, QStringLiteral("LabelAngle"), QStringLiteral("0"));
    QGridLayout* ag = cpfGrid(angle);
    // The check box spans both columns of row 0, so the captioned angle box starts at row 1.
    ag->addWidget(Labelcheck, 0, 0, 1, 2);
    cpfRow(ag, 1, angle, QStringLiteral("Angle :"), LabelAngle);

    auto* height = makeFrame(page, QString(), QStringLiteral("Label Height"));
    Labelsize = cpfBox(height, QStringLiteral("Labelsize"), QString());
    cpfRow(cpfGrid(height), 0, height, QStringLiteral("Size :"), Labelsize);

    auto* space = makeFrame(page, QString(), QStringLiteral("Chart Space"));
    ChartOffset = cpfBox(space, QStringLiteral("ChartOffset"), QString());
    cpfRow(cpfGrid(space), 0, space, QStringLiteral("Size : "), ChartOffset);

    auto* right = new QVBoxLayout;
    right->setSpacing(1);
    right->addWidget(angle);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(height);
    sizes->addWidget(space);
    right->addLayout(sizes);
    right->addStretch(1);
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);
    h->addWidget(series, 2);
    h->addLayout(right, 3);
    return page;
}

// Describes font slot i as text from the parallel font arrays. Bold, italic and strikethrough may
// be unset and then count as false; underline is passed on as it is.
QString ChartPropertyForm::fontVariableText(int i) const
{
    return FontText(AxisFontName[i], AxisFontSize[i], AxisFontBold[i].value_or(false),
                    AxisFontItalic[i].value_or(false), AxisFontStrikethrough[i].value_or(false),
                    AxisFontUnderline[i]);
}

// Loads the lists and then sets the starting choices, so it needs the pages that the constructor
// builds. Call it once: the number and pattern entries are appended without clearing, and a second
// call would double them.
void ChartPropertyForm::FillPickers()
{
    // Marker sizes start at 2 and line sizes at 1, so positions differ between the lists: 9 is at
    // index 7 here and at index 8 in the line size boxes.
    for (int v = 2; v <= 20; ++v)
        SymbolSize[0]->addItem(QString::number(v));
    for (int v = 1; v <= 20; ++v) {
        for (QComboBox* c : { LineSize[0], LineSize[1], LineSize[2], LineSize[3], AxisSize[0], AxisSize[1] })
            c->addItem(QString::number(v));
    }
    for (int v = 1; v <= 20; ++v) {
        AxisSize[2]->addItem(QString::number(v));
        AxisSize[3]->addItem(QString::number(v));
    }
    // Adding items to an editable box would replace its design text with the first item.
    const auto keepText = [](QComboBox* c, const QString& text) { c->setEditText(text); };
    // This sets the text and not the current index, which stays on the first entry that Qt
    // selected when the list was filled. Read these boxes by their text: here the index still
    // points to 2 while the box shows 9.
    keepText(SymbolSize[0], QStringLiteral("9"));
    for (int k = 0; k < 4; ++k) {
        keepText(LineSize[k], QStringLiteral("1"));
        keepText(AxisSize[k], QStringLiteral("1"));
    }
    for (QComboBox* c : ComboLine)
        fillLinePicker(c);
    for (QComboBox* c : AxisShape)
        fillLinePicker(c);
    for (QComboBox* c : { BarType, BarTypeGraph }) {
        for (const FillRow& r : FillPatternNames)
            c->addItem(QString::fromLatin1(r.text));
        // Adding the first pattern had put its name into the box, so the text is cleared again to
        // start without a choice.
        c->setEditText(QString());
    }
    fillShapePicker(ComboShape[0]);

    selectPosition(ComboShape[0], 2);
    selectPosition(ComboLine[0], 5);
    selectPosition(ComboLine[1], 5);
    selectPosition(ComboLine[2], 2);
    selectPosition(ComboLine[3], 0);
    selectPosition(AxisShape[0], 5);
    selectPosition(AxisShape[1], 5);
    selectPosition(AxisShape[2], 1);
    selectPosition(AxisShape[3], 1);

    for (int i : { 0, 1 }) {
        // Works on a copy of the button's font, so the family and the other attributes are kept
        // and just the size becomes 8 points.
        QFont f = AxisFontShow[i]->font();
        f.setPointSizeF(8);
        AxisFontShow[i]->setFont(f);
    }
    FrameSytle->setVisible(true);
    // Hiding keeps the page, its widgets and the indexes of the other tabs, where removing the tab
    // would take the page out of the tab widget.
    C1Tab2->setTabVisible(2, false);
}

} // namespace chartprops
