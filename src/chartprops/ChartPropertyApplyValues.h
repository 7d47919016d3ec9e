// What the property dialog's pages show, as plain values: the input of Apply and OK.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

namespace chartprops {

// One font entry of the dialog: 0 the x axis, 1 the y axis, 2 the footer, 3 the header, 4 the legend.
// The size stays fractional: a loaded 8.25 goes back as 8.25.
struct FontEntry {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const FontEntry&) const = default;
};

// A marker frame: the picker's selected key (empty when none is selected), the size box, the swatch.
struct MarkerEntry {
    QString shapeKey;
    QString sizeText;
    quint32 color = 0;
    bool operator==(const MarkerEntry&) const = default;
};

// A line frame: pattern picker key (empty when none), width box, swatch.
struct LineEntry {
    QString patternKey;
    QString widthText;
    quint32 color = 0;
    bool operator==(const LineEntry&) const = default;
};

namespace FontIndex {
enum : int { XAxis = 0, YAxis = 1, Footer = 2, Header = 3, Legend = 4 };
}
namespace LineIndex {
enum : int { Series = 0, Limits = 1, Center = 2, Zone = 3 };
}
namespace AxisLineIndex {
enum : int { XLine = 0, YLine = 1, XGrid = 2, YGrid = 3 };
}
namespace IntervalIndex {
enum : int { YMax = 0, XMin = 1, YMin = 2, XMax = 3 };
}
namespace PageIndex {
enum : int { Series = 0, Control = 1, XAxis = 2, YAxis = 3, PlotArea = 4, Legend = 5 };
}

// The controls' contents, named after the controls. List positions are 0-based, -1 when nothing is
// selected; check boxes hold 0 cleared, 1 ticked, 2 grayed.
struct ChartPropertyValues {
    int seriesPosition = 0; // Seriescount
    int seriesLinePosition = 0; // SeriesLinecount
    int subListPosition = 0; // SubList
    int labelListPosition = 0; // Labellist

    MarkerEntry marker; // ComboShape(0), SymbolSize(0), BColor(0)
    std::array<LineEntry, 4> lines; // ComboLine, LineSize, LineBackColor: series, UCL/LCL, centre, 2 sigma
    QString barType; // BarType
    quint32 barColor = 0; // BarBackcolor
    int barPreviewPattern = 0; // fill pattern of the preview BarGraph

    std::array<LineEntry, 4> axisLines; // AxisShape, AxisSize, AxisBackColor: x line, y line, x grid, y grid
    std::array<FontEntry, 5> fonts;
    QString xTitle; // AxisText
    QString yTitle; // AxisYText
    std::array<QString, 4> intervals; // AxisInterval: y max, x min, y min, x max
    int autoY = 1; // Autocheck
    int autoX = 1; // Autocheckx

    quint32 plotAreaColor = 0; // ChartColor1
    quint32 chartAreaColor = 0; // ChartColor2
    quint32 outerColor = 0; // ChartColor3
    QString header; // ChartName
    QString footer; // ChartNametwo

    QString legendTitle; // SubMain
    QString seriesTitle; // SubMaintxt
    quint32 seriesColor = 0; // SubBackColor
    QString fillName; // BarTypeGraph
    QString sliceOffset; // ChartOffset
    QString labelOffset; // Labelsize
    QString labelAngle; // LabelAngle
    int labelsShown = 2; // Labelcheck

    int pageOnTop = PageIndex::Series; // ChartTab

    bool operator==(const ChartPropertyValues&) const = default;
};

} // namespace chartprops
