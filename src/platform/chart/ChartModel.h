// The 2-D chart model: two chart groups, three axes, header, footer, legend, text labels, markers.
#pragma once

#include "platform/basic/ChunkedForms.h"
#include "platform/chart/ChartBuildBatches.h"
#include "platform/chart/ChartGroup.h"
#include "platform/chart/ChartTextLabels.h"
#include "platform/chart/ChartTypes.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace chart {

class DrawnWeight;
struct SymbolPictures;

// Plain data that a procedure fills and a ChartView draws. Chart group 1 is drawn against the y axis
// (axis 2), chart group 2 against the y2 axis (axis 3); both against the x axis (axis 1). Pie groups
// have no axes; a radar group uses only the y axis, as the length of its spokes.
//
// Ranges: DataMin/DataMax of an axis are the extremes of the data drawn on it (holes left out), 0 and
// 0 when it has none; while a bound's isDefault is true it takes its value from the data, Min/Max from
// DataMin/DataMax. Bars are drawn from 0, so the automatic Min/Max of a bar group's value axis take in
// 0 and reach BarHeadroom of the span beyond the longest bars, and those of the x axis half a bar slot
// beyond the outer bars. Setting isDefault false keeps the value in effect, and writing a value sets
// isDefault false.
//
// Changes are counted in revision(); views redraw when it moved. A group counts its own changes
// (setters, non-const style() and label lists); every other non-const accessor (axes, texts, legend,
// frame, chart area, labels, markers) counts as a change when called, so code that only reads them
// takes a const reference.
class ChartModel {
public:
    static constexpr int GroupCount = 2;
    static constexpr double BarHeadroom = 0.05;
    static constexpr int AxisCount = 3;
    enum class Bound { Max, Min, DataMax, DataMin };

    // Groups 1..2 and axes 1..3; any other number throws std::out_of_range.
    ChartGroup& group(int g);
    const ChartGroup& group(int g) const;
    Axis& axis(int n);
    const Axis& axis(int n) const;

    double bound(int axis, Bound which) const; // the value in effect
    // The bound as it is while automatic: from the data (Max and Min from a set DataMax or DataMin).
    double automaticBound(int axis, Bound which) const;
    bool hasData(int axis) const; // something is drawn against the axis
    // The data extents of the axis (what hasData and the automatic bounds read) taken ahead, asking as
    // they are taken (a pass over every point, and a bar group's spacing a sort of its x): kept until the
    // model changes; false once a question says no.
    bool takeExtents(int axis, BatchQuestions& questions) const;
    // The x spacing of group g's bars (barSlotWidth), kept until the model changes; nothing once a question
    // says no.
    std::optional<double> barSlot(int g, BatchQuestions& questions) const;
    bool isDefault(int axis, Bound which) const;
    void setBound(int axis, Bound which, double value);
    void setDefault(int axis, Bound which, bool isDefault);

    TextBlock& header() { return touch(m_header); }
    const TextBlock& header() const { return m_header; }
    TextBlock& footer() { return touch(m_footer); }
    const TextBlock& footer() const { return m_footer; }
    Legend& legend() { return touch(m_legend); }
    const Legend& legend() const { return m_legend; }
    Frame& frame() { return touch(m_frame); } // the chart control's own interior and border
    const Frame& frame() const { return m_frame; }
    ChartArea& chartArea() { return touch(m_chartArea); }
    const ChartArea& chartArea() const { return m_chartArea; }

    // Text labels, counted from 1 in the order they were added, kept compact (a label is made when it is
    // read) and changed a whole label at a time.
    int labelCount() const { return int(m_labels.size()); }
    void addLabel(const ChartLabel& label);
    ChartLabel label(int k) const; // throws std::out_of_range
    void setLabel(int k, const ChartLabel& label); // throws std::out_of_range
    const TextLabels& labels() const { return m_labels; }
    void removeLabel(int k);
    void clearLabels();

    // Markers by key; marker() makes the marker on first use.
    Marker& marker(const QString& key);
    const Marker* findMarker(const QString& key) const;
    const std::vector<Marker>& markers() const { return m_markers; }

    quint64 revision() const;

    // Our own versioned format. load() replaces the whole model; on failure the model is unchanged
    // and error says why. Unknown elements are skipped with a warning. save() gives an empty array when
    // the writer failed (nothing to store). load takes the packed form below as well.
    QByteArray save() const;
    // What reading a chart takes in memory beyond its bytes, charged from what the part states before
    // anything is made for it: the packed form's records (see ChartPackedForm.h), where a few bytes may
    // state millions of points, and the labels, markers and points of the XML form and of the packed
    // form's head (see ChartXmlScan.h), where each takes many times its bytes.
    using UnpackAllowance = basic::UnpackAllowance;
    // The chart draws on allowance (none: no bound). keepGoing, when set, is asked now and then while a
    // long chart is read: false stops the reading, a failure.
    bool load(const QByteArray& bytes, QString* error = nullptr, UnpackAllowance* allowance = nullptr,
        const std::function<bool()>& keepGoing = {});
    // As load, from an input of size bytes handed out piece by piece (at most `most` bytes into `into`:
    // how many, 0 at the end, -1 on a failure). open gives the input from its start each time it is
    // called: a part in the packed form is read twice, for what it states and then for its points. A
    // chart in the XML form, which is read whole, is refused when it takes more than mostWhole bytes.
    using Source = std::function<qint64(char* into, qint64 most)>;
    bool loadFrom(const std::function<Source()>& open, qint64 size, QString* error = nullptr,
        qint64 mostWhole = std::numeric_limits<qint64>::max(), UnpackAllowance* allowance = nullptr,
        const std::function<bool()>& keepGoing = {});
    // Charges allowance what loading the chart in bytes, of either form, would, from its statements alone
    // (the XML looked over, the packed records walked; only a packed part's head is made): false, error
    // set, for a part that is damaged or refused, one that comes to more than the allowance's most
    // (exceeded set), or when keepGoing says no. drawn, when given, gets what a window showing the chart
    // takes to draw it (see ChartDrawnWeight.h): its plot, and its series, in the packed form from each
    // series' type, points and own x as its records state them; in the XML form every number of a point list
    // as a point in order, and the points of a series whose x may go back (its own x read for their order,
    // series 1's where it has none) as going back.
    // painting, when given, gets what painting the symbols of its largest series takes on its way (see
    // ChartDrawnWeight.h), in the packed form; 0 in the XML form, whose reading gave back more.
    // symbols, when given, gets what of drawn its symbols' pictures take, which a project's charts share.
    static bool weigh(const QByteArray& bytes, UnpackAllowance& allowance, QString* error = nullptr,
        const std::function<bool()>& keepGoing = {}, qint64* drawn = nullptr, qint64* painting = nullptr,
        SymbolPictures* symbols = nullptr);
    // As weigh, for the packed form only: false, error set, for a part in the XML form.
    static bool weighPacked(const QByteArray& bytes, UnpackAllowance& allowance, QString* error = nullptr,
        qint64* drawn = nullptr, qint64* painting = nullptr, SymbolPictures* symbols = nullptr);
    // As weighPacked, from an input of size bytes handed out piece by piece, from its start; keepGoing is
    // asked as in loadFrom (false stops the walk, a failure).
    static bool weighPackedFrom(const Source& source, qint64 size, UnpackAllowance& allowance,
        QString* error = nullptr, qint64* drawn = nullptr, const std::function<bool()>& keepGoing = {},
        qint64* painting = nullptr, SymbolPictures* symbols = nullptr);
    // The packed form project files keep a chart in: the XML of all but the long lists, then the series'
    // points as runs of numbers (short decimals as scaled integers), and the value and point labels. It
    // keeps every point bit for bit and reads back in a fraction of the XML's time.
    static bool isPacked(const char* head, qint64 size);
    // The packed form handed out piece by piece while a file is written, so that no whole copy of a long
    // chart is made; read is -1 when the chart cannot be written.
    class PackedWriter : public basic::ChunkWriter {
    public:
        explicit PackedWriter(const ChartModel& chart);
        ~PackedWriter() override;
        qint64 read(char* into, qint64 most) override;

    private:
        struct State;
        std::unique_ptr<State> s_;
    };
    // The packed form whole, and its size (-1 when the chart cannot be written), written to count it.
    // keepGoing, when set, is asked between megabytes of the form, and empty is returned once it says no.
    QByteArray savePacked(const std::function<bool()>& keepGoing = {}) const;
    qint64 packedSize() const;
    // What reading the packed form charges to an UnpackAllowance, from the model (only its head is
    // written).
    qint64 packedWeight() const;
    // What a window showing the chart takes to draw it, and what painting its largest series' symbols
    // takes on its way, as weigh finds them in the packed form.
    qint64 drawnWeight() const;
    qint64 paintingWeight() const;
    // Both, and what of the first its symbols' pictures take, in one pass over the series.
    DrawnWeight drawnWeights() const;
    // Takes the whole of another model (one loaded before), as load would from its file.
    void adopt(ChartModel&& other);

    bool operator==(const ChartModel& other) const;

private:
    struct Extent {
        double lo = 0;
        double hi = 0;
        bool any = false;
        void add(double v);
    };
    struct AxisExtents {
        Extent data; // the plotted values
        Extent drawn; // what the automatic Min/Max cover (bars reach 0 and half a slot sideways)
    };
    template <typename T> T& touch(T& part)
    {
        ++m_revision;
        return part;
    }
    AxisBound& rawBound(int axis, Bound which);
    const AxisExtents& extents(int axis) const;
    std::optional<AxisExtents> makeExtents(int axis, BatchQuestions& questions) const;
    void dropStaleCaches() const; // those taken before the last change

    // Group 2's first series starts half way along the default cycle: two groups of one series each
    // (a bar and a line, say) differ in colour and symbol.
    static constexpr int SecondGroupStyleStart = 6;
    std::array<ChartGroup, GroupCount> m_groups { ChartGroup(0), ChartGroup(SecondGroupStyleStart) };
    std::array<Axis, AxisCount> m_axes;
    TextBlock m_header;
    TextBlock m_footer;
    Legend m_legend;
    Frame m_frame;
    ChartArea m_chartArea;
    TextLabels m_labels;
    std::vector<Marker> m_markers;
    quint64 m_revision = 0;

    mutable std::array<std::optional<AxisExtents>, AxisCount> m_extentCache;
    mutable std::array<std::optional<double>, GroupCount> m_slotCache;
    mutable quint64 m_extentRevision = ~quint64(0);

    friend class ChartModelIo;
};

// The x spacing of a bar group's bars: the smallest gap between neighbouring x values drawn, 1 when
// there are fewer than two; asking as the x values are gathered and sorted, nothing once a question says no.
std::optional<double> barSlotWidth(const ChartGroup& group, BatchQuestions& questions);

} // namespace chart
