// The chart property dialog: its tabs, pages and controls, and the font variables kept between showings.
#pragma once

#include "analysis/OrvexDialog.h"
#include "chartprops/ChartPropertyFormTables.h"

#include <QLabel>

#include <array>
#include <utility>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace chart {
class ChartModel;
class ChartView;
struct FontSpec;
} // namespace chart

namespace chartprops {

// A label whose background shows a colour (the chart component's 32-bit value, red lowest); a click on it
// asks for another colour.
class ColorSwatch : public QLabel {
    Q_OBJECT
public:
    ColorSwatch(QWidget* parent, const QString& name, quint32 color);
    quint32 color() const { return color_; }
    void setColor(quint32 color);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    quint32 color_;
};

class ChartPropertyForm : public analysis::OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("ChartProperty");
    explicit ChartPropertyForm(shell::OrvexMainMDI* main);

    // The outer tab: 0 Series, 1 Control, 2 X-Axis, 3 Y-Axis, 4 PlotArea, 5 Legend.
    QTabWidget* ChartTab;
    QTabWidget* InTab1; // Series: 0 Marker, 1 Line, 2 Bars
    QTabWidget* C1Tab1; // Control: 0 UCL/LCL, 1 Center Line, 2 2 Sigma Line
    QTabWidget* InTab3; // X-Axis: 0 Axis, 1 Font, 2 Title, 3 Gridlines, 4 Scale
    QTabWidget* InTab4; // Y-Axis: 0 Axis, 1 Scale, 2 Font, 3 Title, 4 Gridlines
    QTabWidget* InTab5; // PlotArea: 0 Area Color, 1 Chart Header Title, 2 Chart Footer Title
    QTabWidget* C1Tab2; // Legend: 0 Title, 1 Font, 2 Space

    QPushButton* CmdOk;
    QPushButton* CmdCancle;
    QPushButton* CmdApply;

    // Series page, Marker.
    QGroupBox* Frame1;
    QListWidget* Seriescount;
    std::array<QComboBox*, 1> ComboShape;
    std::array<QComboBox*, 1> SymbolSize;
    std::array<ColorSwatch*, 1> BColor;
    chart::ChartView* SymBol;

    // Series page, Line (index 0) and the Control page (1 UCL/LCL, 2 center line, 3 2-sigma lines).
    QListWidget* SeriesLinecount;
    std::array<QComboBox*, 4> ComboLine;
    std::array<QComboBox*, 4> LineSize;
    std::array<ColorSwatch*, 4> LineBackColor;
    std::array<chart::ChartView*, 4> SymbolLine;

    // Series page, Bars.
    QComboBox* BarType;
    ColorSwatch* BarBackcolor;
    chart::ChartView* BarGraph;

    // Axis lines and gridlines: 0 X axis, 1 Y axis, 2 X gridlines, 3 Y gridlines.
    std::array<QComboBox*, 4> AxisShape;
    std::array<QComboBox*, 4> AxisSize;
    std::array<ColorSwatch*, 4> AxisBackColor;
    std::array<chart::ChartView*, 4> AxisLine;

    // Fonts: 0 X axis, 1 Y axis, 2 footer, 3 header, 4 legend.
    std::array<QLabel*, 5> AxisFont;
    std::array<QPushButton*, 5> AxisFontShow;

    QLineEdit* AxisText; // X axis title
    QLineEdit* AxisYText; // Y axis title

    // Scale: 0 Y maximum, 1 X minimum, 2 Y minimum, 3 X maximum.
    QCheckBox* Autocheckx;
    QCheckBox* Autocheck;
    std::array<QLineEdit*, 4> AxisInterval;
    QLabel* XMax1;
    QLabel* XMin1;
    QLabel* YMax0;
    QLabel* YMin0;

    // PlotArea.
    std::array<QGroupBox*, 2> Frame24;
    ColorSwatch* ChartColor1; // inner chart (plot area)
    ColorSwatch* ChartColor2; // background (chart area)
    ColorSwatch* ChartColor3; // outer chart (the control)
    chart::ChartView* ColorView;
    QLineEdit* ChartName; // header
    QLineEdit* ChartNametwo; // footer

    // Legend, Title page.
    QListWidget* SubList;
    QLineEdit* SubMaintxt; // the chosen series' legend text
    QLineEdit* SubMain; // the legend title
    QGroupBox* FrameColor;
    ColorSwatch* SubBackColor;
    QGroupBox* FrameSytle;
    QComboBox* BarTypeGraph;

    // Legend, Space page (pie labels).
    QListWidget* Labellist;
    QCheckBox* Labelcheck;
    QComboBox* LabelAngle;
    QComboBox* Labelsize;
    QComboBox* ChartOffset;

    // The chart being edited, and the tool whose caption is its window's caption (empty when none is).
    chart::ChartView* EditedChart = nullptr;
    QString ChartKind;

    // What the swatch clicked last asks the colour popup to colour (ColorTargetCode).
    int ColorTarget = 0;

    // The fonts as loaded or picked, read when the chart is restyled. They belong to the dialog, not to one
    // showing of it: a showing overwrites only the fonts it loads. Sizes keep their fractions (8.25 stays).
    static inline std::array<QString, 5> AxisFontName;
    static inline std::array<double, 5> AxisFontSize {};
    static inline std::array<std::optional<bool>, 5> AxisFontBold;
    static inline std::array<std::optional<bool>, 5> AxisFontItalic;
    static inline std::array<std::optional<bool>, 5> AxisFontStrikethrough;
    static inline std::array<bool, 5> AxisFontUnderline {};
    // The text of a bound box when it took the focus, put back when a typed bound is refused.
    static inline QString SavedIntervalText;

    // The colour the Legend page's swatch shows of a series of group 1: where the legend draws the
    // group's entries as filled boxes (bars, pie slices) the box's fill, which its frame calls the
    // background; else the series' line colour ("Line Color").
    static quint32 legendSeriesColour(const chart::ChartModel& chart, int series);

    // Load: fills the pickers, finds the edited chart and its kind, shows the pages of that kind and loads
    // every control from the chart. Runs before each showing.
    void Form_Load();
    // The pickers' items and first selections, and the pages of the form design.
    void FillPickers();

    // The loaders. Each finds the edited window again through ActiveChildHwnd.
    void LoadChartOne();
    void LoadChartTwo();
    void LoadDataChartAxes();
    void LoadDataChartArea();

    // The steps the loaders are made of, reading the chart given.
    // Fixed form: the list gets "1" (and "2") and its first entry selected.
    void FillSeriesList(QListWidget* list, int entries);
    // By-count form: Seriescount and SeriesLinecount get "1" to the series count of group 1.
    void FillSeriesListsByCount(const chart::ChartModel& chart);
    // Every list entry "1" to n, the first selected (SubList and Labellist).
    void FillCountList(QListWidget* list, int count);
    void LoadSeriesMarker(const chart::ChartModel& chart, int group, int series);
    // The line controls of index (0 series line, 1 UCL/LCL, 2 center line, 3 2-sigma lines).
    void LoadSeriesLine(const chart::ChartModel& chart, int group, int series, int index = 0);
    void LoadSeriesFill(const chart::ChartModel& chart, int group, int series);
    void LoadGraphFill(const chart::ChartModel& chart, int group, int series);
    void LoadLegendFont(const chart::ChartModel& chart);
    // X and Y axes: lines, gridlines, fonts, titles and bounds.
    void loadAxes(const chart::ChartModel& chart);
    // Plot-area colours, header and footer with their fonts.
    void loadPlotAreaAndTitles(const chart::ChartModel& chart);
    // A font into entry i of the font variables and its label.
    void loadFont(int entry, const chart::FontSpec& font);

    // The font label text of the variables' entry i.
    QString fontVariableText(int i) const;

    // The blocks of the result-window kinds: pages, series lists, markers, lines, fills and legend.
    void loadScatterKind(const chart::ChartModel& chart, const QString& tool);
    void loadNormalPlotKind(const chart::ChartModel& chart, const QString& tool);
    void loadRegressionKind(const chart::ChartModel& chart, const QString& tool);
    void loadHistogramKind(const chart::ChartModel& chart, const QString& tool);
    void loadParetoKind(const chart::ChartModel& chart, const QString& tool);
    void loadBarKind(const chart::ChartModel& chart, const QString& tool);
    void loadLineGraphKind(const chart::ChartModel& chart, const QString& tool);
    void loadPieKind(const chart::ChartModel& chart, const QString& tool);
    void loadBoxPlotKind(const chart::ChartModel& chart, const QString& tool);
    void loadOnewayKind(const chart::ChartModel& chart, const QString& tool);
    void loadRunKind(const chart::ChartModel& chart, const QString& tool);
    void loadCapabilityKind(const chart::ChartModel& chart, const QString& tool);
    // A chart-only window whose caption names no tool (a chart a project holds from another writer or made by
    // hand): no kind's block runs, but its series are listed.
    void loadUnnamedChart(const chart::ChartModel& chart);

    struct CpoKindTest;

private:
    std::pair<const CpoKindTest*, const char*> matchKind(const QString& caption) const;
    // The first loaded form whose handle is ActiveChildHwnd, or null.
    QObject* findEditedWindow() const;
    // The caption of a tool of the main window's menu bar, read afresh.
    QString toolCaption(const char* band, const char* tool) const;
    void DataChartPageDefaults();
    void MatchPreviewBackgrounds();

    QWidget* markerPage();
    QWidget* linePage();
    QWidget* barsPage();
    QWidget* controlLinePage(int k, const QString& frameTitle);
    QWidget* axisStylePage(int index, const QString& sizeLabel, const QString& colorLabel);
    QGroupBox* fontFrame(int index, QWidget* parent);
    QWidget* fontPage(int index);
    QWidget* titlePage(QLineEdit*& box, const QString& name);
    QWidget* scalePage(bool xAxis);
    QWidget* areaColorPage();
    QWidget* textTitlePage(bool header);
    QWidget* legendTitlePage();
    QWidget* legendSpacePage();
    void makePreviews();
};

} // namespace chartprops
