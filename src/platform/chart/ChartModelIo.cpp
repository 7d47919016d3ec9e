// Saving and loading a chart model in our own versioned XML format.
#include "platform/basic/DamageTally.h"
#include "platform/basic/QuotedText.h"
#include "platform/basic/XmlText.h"
#include "platform/chart/ChartFileValues.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartXml.h"
#include "platform/chart/ChartXmlReader.h"
#include "platform/chart/ChartXmlScan.h"

#include <QDebug>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace chart {

using namespace chartxml;

namespace {

// Seventeen significant digits are enough for a finite double to read back as the same value. The
// text can be longer than needed: 0.1 comes out as 0.10000000000000001. That does not matter for
// single attributes; the point lists use appendPointToken instead.
QString numberToken(double v)
{
    return QString::number(v, 'g', 17);
}

// A series' points as one space-separated list: the shortest text that reads back as the same double
// (std::to_chars), without a string per point; a chart of thousands of points is mostly this list.
void appendPointToken(QString& out, double v)
{
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so the buffer cannot run out and the error code of to_chars need not be looked at. 0.1 is
    // written as 0.1 here.
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(QLatin1StringView(buf, end - buf));
}

// The kinds of damage the reader skips, each told once with its count.
constexpr QLatin1StringView UnknownBounds("unknown axis bounds skipped");
constexpr QLatin1StringView AxesBeyond("axes beyond the chart's skipped");
constexpr QLatin1StringView GroupsBeyond("chart groups beyond the chart's skipped");
constexpr QLatin1StringView StylesWithoutNumber("styles without a number skipped");
constexpr QLatin1StringView SeriesBeyond("series beyond the series count skipped");

// The most labels of one list, as the packed form holds them: what a project can save.
constexpr qsizetype MostListed = ChartGroup::MaxPoints;

// --- writing --------------------------------------------------------------------------------------

// Fills a string that is encoded once at the end: writing to a byte array, QXmlStreamWriter encodes and
// copies every piece of every attribute through a buffer device on its own.
class Writer {
public:
    Writer()
        : x(&document)
    {
        x.setAutoFormatting(true);
    }
    // Must stay declared before x: members are made in this order and destroyed in reverse, so the
    // string x writes into exists for as long as x does.
    QString document;
    QXmlStreamWriter x;

    void num(const QString& name, double v) { x.writeAttribute(name, numberToken(v)); }
    void integer(const QString& name, qint64 v) { x.writeAttribute(name, QString::number(v)); }
    // A flag is written as 1 or 0. The bounds in readAxis compare with exactly "1", so another
    // spelling of true would read back as false there.
    void flag(const QString& name, bool v)
    {
        x.writeAttribute(name, v ? QStringLiteral("1") : QStringLiteral("0"));
    }
    void colour(const QString& name, quint32 v) { x.writeAttribute(name, QString::number(v)); }
    // Passes two attribute names, the plain one and the one ending in Base64Suffix. Code that
    // looks for a text must expect either, as readLabel does with its spells test.
    void text(const QString& name, const QString& v)
    {
        basic::writeXmlText(x, name, name + at::Base64Suffix, v);
    }

    void font(const QString& element, const FontSpec& f)
    {
        x.writeStartElement(element);
        text(at::Name, f.name);
        num(at::Size, f.size);
        flag(at::Bold, f.bold);
        flag(at::Italic, f.italic);
        flag(at::Underline, f.underline);
        flag(at::Strikethrough, f.strikethrough);
        x.writeEndElement();
    }
    void line(const QString& element, const LineStyle& l)
    {
        x.writeStartElement(element);
        integer(at::Pattern, l.pattern);
        num(at::Width, l.width);
        colour(at::Color, l.color);
        x.writeEndElement();
    }
    // Writes the stored value even while isDefault is true, so value and flag come back as they
    // were. The seven bounds of an axis share one element name and are told apart by their name
    // attribute.
    void axisBound(const QString& name, const AxisBound& b)
    {
        x.writeStartElement(el::Bound);
        x.writeAttribute(at::Name, name);
        num(at::Value, b.value);
        flag(at::IsDefault, b.isDefault);
        x.writeEndElement();
    }
    void textBlock(const QString& element, const TextBlock& t)
    {
        x.writeStartElement(element);
        text(at::Text, t.text);
        flag(at::IsShowing, t.isShowing);
        font(el::Font, t.font);
        x.writeEndElement();
    }
};

} // namespace

// Friend of ChartModel: the file format sees the whole model.
class ChartModelIo {
public:
    // With withLists false, the value labels, the series with their points, and the point labels
    // are left out. The series count, styles, series labels, text labels and markers are still
    // written. Returns an empty array when the writer failed.
    static QByteArray save(const ChartModel& m, bool withLists);
    // Expects a newly made model: attributes that are absent leave a field as it is, and labels,
    // markers and list entries are appended to what is there. On failure m stays partly filled, so
    // the caller must drop it. scanned must come from a scan of the same bytes.
    static bool load(ChartModel& m, const QByteArray& bytes, const ScannedChart& scanned, QString* error,
        basic::XmlPace& pace);

private:
    static void writeAxis(Writer& w, int number, const Axis& a, bool withLists);
    static void writeGroup(Writer& w, int number, const ChartGroup& g, bool withLists);
    static void readAxis(Reader& r, Axis& a);
    static void readGroup(Reader& r, ChartGroup& g, int group);
    static void readSeries(Reader& r, ChartGroup& g, int group, int series);
    static void readStyle(Reader& r, SeriesStyle& s);
    static ChartLabel readLabel(Reader& r);
};

// Writes the axis number from 1, which load uses to find the axis again; the order of the axis
// elements in the file does not matter for that. The names given to axisBound must match those
// compared in readAxis, or a bound is counted as unknown and lost.
void ChartModelIo::writeAxis(Writer& w, int number, const Axis& a, bool withLists)
{
    w.x.writeStartElement(el::Axis);
    w.integer(at::Number, number);
    w.flag(at::IsShowing, a.isShowing);
    w.integer(at::AnnotationMethod, a.annotationMethod);
    w.num(at::AnnotationRotation, a.annotationRotation);
    w.text(at::Title, a.title);
    w.integer(at::TitleRotation, a.titleRotation);
    w.font(el::Font, a.font);
    w.font(el::TitleFont, a.titleFont);
    w.line(el::AxisLine, a.line);
    w.line(el::GridLine, a.gridStyle);
    w.axisBound(bound::Max, a.max);
    w.axisBound(bound::Min, a.min);
    w.axisBound(bound::DataMax, a.dataMax);
    w.axisBound(bound::DataMin, a.dataMin);
    w.axisBound(bound::GridSpacing, a.gridSpacing);
    w.axisBound(bound::NumSpacing, a.numSpacing);
    w.axisBound(bound::TickSpacing, a.tickSpacing);
    // One side of the conditional is a temporary, so the loop runs over a temporary list that
    // lives until the loop ends. Without lists it is empty and nothing is written.
    for (const ValueLabel& v : withLists ? a.valueLabels : ValueLabels()) {
        w.x.writeStartElement(el::ValueLabel);
        // The value goes through filevalue::labelValue here and again in readAxis, so both
        // directions apply the same rule to it.
        w.num(at::Value, filevalue::labelValue(v.value));
        w.text(at::Text, v.text);
        w.x.writeEndElement();
    }
    w.x.writeEndElement();
}

// The number of series goes out as an attribute, ahead of the children, because readGroup must
// know it before it can decide which series to keep.
void ChartModelIo::writeGroup(Writer& w, int number, const ChartGroup& g, bool withLists)
{
    w.x.writeStartElement(el::Group);
    w.integer(at::Number, number);
    w.integer(at::ChartType, g.chartType());
    w.integer(at::DrawingOrder, g.drawingOrder());
    w.integer(at::NumSeries, g.numSeries());
    // Runs to styleCount, not numSeries, so a style is written even where no series uses it. Each
    // style carries its number, since the reader finds its place by number and not by position.
    for (int s = 1; s <= g.styleCount(); ++s) {
        const SeriesStyle st = g.style(s);
        w.x.writeStartElement(el::Style);
        w.integer(at::Number, s);
        w.num(at::SliceOffset, st.sliceOffset);
        w.line(el::Line, st.line);
        w.x.writeStartElement(el::Symbol);
        w.integer(at::Shape, st.symbol.shape);
        w.integer(at::Size, st.symbol.size);
        w.colour(at::Color, st.symbol.color);
        w.x.writeEndElement();
        w.x.writeStartElement(el::Fill);
        w.integer(at::Pattern, st.fill.pattern);
        w.colour(at::Color, st.fill.color);
        w.x.writeEndElement();
        w.x.writeEndElement();
    }
    // withLists stands in the loop condition: without lists not even the first series element is
    // written, though the series count above still states how many there are.
    for (int s = 1; withLists && s <= g.numSeries(); ++s) {
        const int n = g.numPoints(s);
        w.x.writeStartElement(el::Series);
        w.integer(at::Number, s);
        w.integer(at::Points, n);
        QString xs, ys;
        // The room is an estimate that saves most regrowing; longer numbers still fit, as the
        // strings grow. The count is widened before multiplying: in int, n * 20 would overflow
        // from 107374183 points on.
        xs.reserve(qsizetype(n) * 8);
        ys.reserve(qsizetype(n) * 20);
        for (int p = 1; p <= n; ++p) {
            // Separators go between points and not after the last one, and both lists advance
            // together, so the k-th token of X and the k-th token of Y belong to the same point.
            if (p > 1) {
                xs.append(QLatin1Char(' '));
                ys.append(QLatin1Char(' '));
            }
            // A point without its own x still gets a token, or later x values would move to the
            // wrong points. Own x of 1.5 and 3 at points 1 and 3 gives three tokens with
            // NoOwnXToken in the middle, matching the stated count that readSeries checks.
            if (g.hasOwnX(s, p))
                appendPointToken(xs, filevalue::ownX(g.x(s, p)));
            else
                xs.append(NoOwnXToken);
            appendPointToken(ys, filevalue::pointY(g.y(s, p)));
        }
        w.x.writeTextElement(el::X, xs);
        w.x.writeTextElement(el::Y, ys);
        w.x.writeEndElement();
    }
    // Series labels are written whatever withLists says; they are not among the long lists. They
    // carry no number, so their order in the file is their order in the group.
    for (const QString& t : g.seriesLabels()) {
        w.x.writeStartElement(el::SeriesLabel);
        w.text(at::Text, t);
        w.x.writeEndElement();
    }
    for (const QString& t : withLists ? g.pointLabels() : QStringList()) {
        w.x.writeStartElement(el::PointLabel);
        w.text(at::Text, t);
        w.x.writeEndElement();
    }
    w.x.writeEndElement();
}

// Builds the document as one UTF-16 string and encodes it at the end. The elements may be read in
// another order, as load picks them by name, but axes and groups depend on their number attribute
// and labels and markers on their sequence.
QByteArray ChartModelIo::save(const ChartModel& m, bool withLists)
{
    Writer w;
    w.x.writeStartDocument();
    w.x.writeStartElement(el::Root);
    w.integer(at::Version, FormatVersion);

    w.x.writeStartElement(el::Frame);
    w.colour(at::Background, m.m_frame.background);
    w.integer(at::BorderType, m.m_frame.borderType);
    w.num(at::BorderWidth, m.m_frame.borderWidth);
    w.x.writeEndElement();

    w.x.writeStartElement(el::ChartArea);
    w.colour(at::Background, m.m_chartArea.background);
    w.integer(at::BorderType, m.m_chartArea.borderType);
    w.num(at::BorderWidth, m.m_chartArea.borderWidth);
    w.integer(at::BarClusterWidth, m.m_chartArea.barClusterWidth);
    w.colour(at::PlotBackground, m.m_chartArea.plotBackground);
    w.flag(at::PlotAreaBoxed, m.m_chartArea.plotAreaBoxed);
    w.x.writeEndElement();

    w.textBlock(el::Header, m.m_header);
    w.textBlock(el::Footer, m.m_footer);

    const Legend& lg = m.m_legend;
    w.x.writeStartElement(el::Legend);
    w.flag(at::IsShowing, lg.isShowing);
    w.integer(at::Anchor, lg.anchor);
    w.integer(at::Orientation, lg.orientation);
    w.text(at::Text, lg.text);
    w.integer(at::BorderType, lg.borderType);
    w.num(at::BorderWidth, lg.borderWidth);
    w.font(el::Font, lg.font);
    w.x.writeEndElement();

    for (int n = 1; n <= ChartModel::AxisCount; ++n)
        writeAxis(w, n, m.m_axes[size_t(n - 1)], withLists);
    for (int g = 1; g <= ChartModel::GroupCount; ++g)
        writeGroup(w, g, m.m_groups[size_t(g - 1)], withLists);

    // Labels and markers are written without asking withLists, so the form without lists carries
    // them too. A label is made from the compact store for each turn of the loop.
    for (const ChartLabel& l : m.m_labels) {
        w.x.writeStartElement(el::Label);
        w.text(at::Name, l.name);
        w.text(at::Text, l.text);
        w.integer(at::GroupNumber, l.group);
        w.integer(at::SeriesNumber, l.series);
        w.integer(at::PointNumber, l.point);
        w.integer(at::Anchor, l.anchor);
        w.num(at::Offset, l.offset);
        w.integer(at::Rotation, l.rotation);
        w.flag(at::IsShowing, l.isShowing);
        w.flag(at::HasBackground, l.hasBackground);
        w.colour(at::BackgroundColor, l.backgroundColor);
        w.integer(at::BorderType, l.borderType);
        w.num(at::BorderWidth, l.borderWidth);
        w.font(el::Font, l.font);
        w.x.writeEndElement();
    }
    for (const Marker& mk : m.m_markers) {
        w.x.writeStartElement(el::Marker);
        w.text(at::Key, mk.key);
        w.flag(at::IsShowing, mk.isShowing);
        w.integer(at::GroupNumber, mk.group);
        w.integer(at::SeriesNumber, mk.series);
        w.integer(at::PointNumber, mk.point);
        w.x.writeEndElement();
    }

    w.x.writeEndElement();
    w.x.writeEndDocument();
    if (w.x.hasError()) // a text the writer could not encode: a file that would not read back
        return {};
    return w.document.toUtf8();
}

// Fills the axis in place: the current value of a field is handed in as the fallback, so an
// attribute that is absent changes nothing.
void ChartModelIo::readAxis(Reader& r, Axis& a)
{
    // The variable has the same name as the scope holding the attribute names. In front of :: C++
    // looks up only namespaces and types, so at::Title still means the attribute name and not this
    // list.
    const QXmlStreamAttributes at = r.attrs();
    a.isShowing = Reader::flag(at, at::IsShowing, a.isShowing);
    a.annotationMethod = Reader::integer(at, at::AnnotationMethod, a.annotationMethod);
    a.annotationRotation = Reader::num(at, at::AnnotationRotation, a.annotationRotation);
    a.title = r.text(at, at::Title, a.title);
    a.titleRotation = Reader::integer(at, at::TitleRotation, a.titleRotation);
    // The callback answers whether it knows the element. A branch that answers true must have read
    // the element to its end through leaf, font or line, or have raised an error; false leaves the
    // element to children as an unknown one.
    r.children([&](QStringView name) {
        if (name == el::Font) {
            a.font = r.font(a.font);
        } else if (name == el::TitleFont) {
            a.titleFont = r.font(a.titleFont);
        } else if (name == el::AxisLine) {
            a.line = r.line(a.line);
        } else if (name == el::GridLine) {
            a.gridStyle = r.line(a.gridStyle);
        } else if (name == el::ValueLabel) {
            // Tested before adding, so a list of exactly MostListed labels is accepted and the
            // next one is refused. It answers true after raising the error because the element is
            // known; load reports the error once the reading ends.
            if (a.valueLabels.size() >= size_t(MostListed)) {
                r.x.raiseError(QStringLiteral("more value labels than an axis holds"));
                return true;
            }
            {
                const QXmlStreamAttributes v = r.attrs();
                a.addValueLabel(filevalue::labelValue(Reader::num(v, at::Value, 0)), r.text(v, at::Text));
            }
            r.leaf();
        } else if (name == el::Bound) {
            // Its attributes in one pass, nothing copied: an axis may hold millions of these.
            {
                const QXmlStreamAttributes b = r.attrs();
                // This view and the two pointers below look into b, so they must not be used after
                // b goes out of scope at the end of the block.
                QStringView which;
                const QXmlStreamAttribute* value = nullptr;
                const QXmlStreamAttribute* isDefault = nullptr;
                for (const QXmlStreamAttribute& attribute : b) {
                    const QStringView n = attribute.qualifiedName();
                    if (n == at::Name)
                        which = attribute.value();
                    else if (n == at::Value)
                        value = &attribute;
                    else if (n == at::IsDefault)
                        isDefault = &attribute;
                }
                AxisBound* target = which == bound::Max ? &a.max
                    : which == bound::Min               ? &a.min
                    : which == bound::DataMax           ? &a.dataMax
                    : which == bound::DataMin           ? &a.dataMin
                    : which == bound::GridSpacing       ? &a.gridSpacing
                    : which == bound::NumSpacing        ? &a.numSpacing
                    : which == bound::TickSpacing       ? &a.tickSpacing
                                                        : nullptr;
                // Writes the fields directly instead of going through setBound, which would set
                // isDefault false with a value. Value and flag are read independently: a bound
                // with a value of 10 and isDefault of 1 stays automatic, and one lacking either
                // attribute keeps that half as it was.
                if (target) {
                    if (value)
                        target->value = Reader::num(value->value(), target->value);
                    if (isDefault)
                        target->isDefault = isDefault->value() == QLatin1StringView("1");
                } else {
                    r.damage.note(UnknownBounds, which);
                }
            }
            // The attributes are let go first: the reader then reuses its own list for the next element
            // rather than copying it away from a copy still held.
            r.leaf();
        } else {
            return false;
        }
        return true;
    });
}

void ChartModelIo::readStyle(Reader& r, SeriesStyle& st)
{
    st.sliceOffset = Reader::num(r.attrs(), at::SliceOffset, st.sliceOffset);
    r.children([&](QStringView name) {
        if (name == el::Line) {
            st.line = r.line(st.line);
        } else if (name == el::Symbol) {
            const QXmlStreamAttributes a = r.attrs();
            st.symbol.shape = Reader::integer(a, at::Shape, st.symbol.shape);
            // The size is kept between 0 and MaxSymbolSize: a stated -3 becomes 0 and one above
            // the limit becomes the limit. The file is still accepted.
            st.symbol.size = std::clamp(Reader::integer(a, at::Size, st.symbol.size), 0, MaxSymbolSize);
            st.symbol.color = Reader::colour(a, at::Color, st.symbol.color);
            r.leaf();
        } else if (name == el::Fill) {
            const QXmlStreamAttributes a = r.attrs();
            st.fill.pattern = Reader::integer(a, at::Pattern, st.fill.pattern);
            st.fill.color = Reader::colour(a, at::Color, st.fill.color);
            r.leaf();
        } else {
            return false;
        }
        return true;
    });
}

// Checks the stated count, collects both lists into local vectors, and hands them to the group
// only when nothing was wrong. A series that fails therefore leaves its points in g untouched, and
// load fails as a whole.
void ChartModelIo::readSeries(Reader& r, ChartGroup& g, int group, int series)
{
    // A series without the attribute holds no points; one that states anything but a whole number says so
    // as it stands, never as a count it does not state.
    const QXmlStreamAttributes a = r.attrs();
    const QStringView stated = a.value(at::Points);
    // An empty attribute counts as an absent one, 0 points. For other text toInt decides and sets
    // whole: 12 is taken, while 1e3 and a number too large for int are both refused by the test
    // below.
    bool whole = stated.isEmpty();
    const int points = whole ? 0 : stated.toInt(&whole);
    if (!whole) {
        // The quoted text is filled in last: it comes from the file, and a percent marker inside
        // it would otherwise be replaced by a later arg call.
        r.x.raiseError(QStringLiteral("series %1 states %2 points, which is no whole number")
                           .arg(series)
                           .arg(basic::quotedText(stated)));
        return;
    }
    // Comes before the test for whether the series is kept, so an impossible count fails the load
    // even for a series that would be skipped.
    if (points < 0 || points > ChartGroup::MaxPoints) {
        r.x.raiseError(QStringLiteral("series %1 states %2 points").arg(series).arg(points));
        return;
    }
    // Relies on readGroup having set the number of series already. A series element without a
    // number arrives here as 0 and is skipped with a note, like one beyond the count.
    const bool keep = series >= 1 && series <= g.numSeries();
    if (!keep)
        r.damage.noteWith(SeriesBeyond, [series] { return QString::number(series); });
    std::vector<double> xs, ys;
    bool hasX = false;
    bool hasY = false;
    auto refuseCount = [&](qsizetype held) {
        r.x.raiseError(QStringLiteral("series %1 states %2 points and holds %3")
                           .arg(series)
                           .arg(points)
                           .arg(qlonglong(held)));
    };
    r.children([&](QStringView name) {
        if (name != el::X && name != el::Y)
            return false;
        // A list written twice: the last one stands, as for every element written once.
        const bool isY = name == el::Y;
        (isY ? hasY : hasX) = true;
        // A series skipped keeps nothing of its lists.
        qsizetype held = 0;
        // held receives the number of values found, which is then compared with the stated count.
        // For a skipped series the expected count is 0 and that comparison is left out. The lambda
        // names the place of a bad number, with the series, the group and the point.
        const bool read = r.numbers(isY ? ys : xs, keep ? points : 0, !isY, held, [&](qsizetype point) {
            return QStringLiteral("series %1 of group %2, %3 of point %4")
                .arg(series)
                .arg(group)
                .arg(isY ? QStringLiteral("the value") : QStringLiteral("the x"))
                .arg(point);
        });
        // The writer writes both lists of every series with one token a point: a list that holds another
        // count is damaged, and is neither cut nor read shifted. Refused at once, so that no more than one
        // list is ever read into room for a count it does not hold.
        if (read && keep && held != points)
            refuseCount(held);
        return true;
    });
    // A raised error only marks the reader, so it has to be asked for here before anything is
    // stored in the group.
    if (!keep || r.x.hasError())
        return;
    // Points without their values are no points.
    if (!hasY && points > 0) {
        r.x.raiseError(
            QStringLiteral("series %1 states %2 points and holds no values").arg(series).arg(points));
        return;
    }
    // Whole lists at once: millions of points set one by one take a second without a question.
    if (hasY)
        g.assignY(series, std::move(ys)); // NaN: a hole
    else
        g.setNumPoints(series, points);
    // Own x up to the last point that has one, as points set one by one would leave them.
    const auto lastOwn = std::find_if(xs.rbegin(), xs.rend(), [](double v) { return !std::isnan(v); });
    // With no own x at all, because the list is absent or holds nothing but NaN, assignX is not
    // called. The x values go in after the y values or setNumPoints have fixed the number of
    // points.
    if (lastOwn != xs.rend()) {
        // The distance from the reverse end is the number of entries up to and including the last
        // real one. For 1.5, NaN, 3, NaN the search stops at 3, the distance is 3, and 1.5, NaN, 3
        // remain.
        xs.resize(size_t(xs.rend() - lastOwn));
        g.assignX(series, std::move(xs));
    }
}

// Reads the group's attributes first and then its children in file order. The chart type and
// drawing order keep their current values when absent, whereas an absent series count means 0.
void ChartModelIo::readGroup(Reader& r, ChartGroup& g, int group)
{
    const QXmlStreamAttributes a = r.attrs();
    g.setChartType(Reader::integer(a, at::ChartType, g.chartType()));
    g.setDrawingOrder(Reader::integer(a, at::DrawingOrder, g.drawingOrder()));
    const int numSeries = Reader::integer(a, at::NumSeries, 0);
    // Checked before setNumSeries, so a count from the file cannot make the group take on more
    // series than it may hold.
    if (numSeries < 0 || numSeries > ChartGroup::MaxSeries) {
        r.x.raiseError(QStringLiteral("chart group states %1 series").arg(numSeries));
        return;
    }
    // Must come before the children: readSeries compares a series' number with this count and
    // would skip them all if it were still 0.
    g.setNumSeries(numSeries);
    r.children([&](QStringView name) {
        if (name == el::Style) {
            // Three cases: above MaxSeries fails the load, below 1 or absent is noted and skipped,
            // and the rest are read. The limit is not numSeries: in a group of 2 series, style 5
            // is kept while series 5 is skipped, matching writeGroup, which writes up to
            // styleCount.
            const int s = Reader::integer(r.attrs(), at::Number, 0);
            if (s > ChartGroup::MaxSeries) {
                r.x.raiseError(QStringLiteral("style %1 beyond the series a group holds").arg(s));
            } else if (s >= 1) {
                readStyle(r, g.style(s));
            } else {
                r.damage.noteWith(StylesWithoutNumber, [s] { return QString::number(s); });
                r.leaf();
            }
        } else if (name == el::Series) {
            readSeries(r, g, group, Reader::integer(r.attrs(), at::Number, 0));
        } else if (name == el::SeriesLabel) {
            g.seriesLabels() << r.text(r.attrs(), at::Text);
            r.leaf();
        } else if (name == el::PointLabel) {
            // The same rule as for value labels: the count is tested before adding, so a list of
            // MostListed labels passes and one more raises an error.
            if (g.pointLabels().size() >= MostListed) {
                r.x.raiseError(QStringLiteral("more point labels than a chart holds"));
                return true;
            }
            g.pointLabels() << r.text(r.attrs(), at::Text);
            r.leaf();
        } else {
            return false;
        }
        return true;
    });
}

ChartLabel ChartModelIo::readLabel(Reader& r)
{
    ChartLabel l;
    {
        // Let go before the reader reads on (see the bounds in readAxis), and read in one pass: a chart may
        // hold millions of labels. A text is read where it or its Base64 twin stands.
        const QXmlStreamAttributes a = r.attrs();
        // These two only record that the attribute is there in one of its two spellings. The text
        // is fetched after the loop by r.text, which is given the plain name, so a label without a
        // name or text costs no lookup.
        bool named = false;
        bool texted = false;
        for (const QXmlStreamAttribute& attribute : a) {
            const QStringView n = attribute.name();
            const QStringView v = attribute.value();
            // Accepts the name itself or the name followed by exactly Base64Suffix; a longer
            // attribute that merely begins with the name does not match. startsWith comes first,
            // so sliced is not asked to cut beyond the end.
            auto spells = [n](const QString& name) {
                return n.startsWith(name)
                    && (n.size() == name.size() || n.sliced(name.size()) == at::Base64Suffix);
            };
            if (spells(at::Name)) {
                named = true;
            } else if (spells(at::Text)) {
                texted = true;
            } else if (n == at::GroupNumber) {
                l.group = Reader::integer(v, l.group);
            } else if (n == at::SeriesNumber) {
                l.series = Reader::integer(v, l.series);
            } else if (n == at::PointNumber) {
                l.point = Reader::integer(v, l.point);
            } else if (n == at::Anchor) {
                l.anchor = Reader::integer(v, l.anchor);
            } else if (n == at::Offset) {
                l.offset = Reader::num(v, l.offset);
            } else if (n == at::Rotation) {
                l.rotation = Reader::integer(v, l.rotation);
            } else if (n == at::IsShowing) {
                l.isShowing = Reader::flag(v);
            } else if (n == at::HasBackground) {
                l.hasBackground = Reader::flag(v);
            } else if (n == at::BackgroundColor) {
                l.backgroundColor = Reader::colour(v, l.backgroundColor);
            } else if (n == at::BorderType) {
                l.borderType = Reader::integer(v, l.borderType);
            } else if (n == at::BorderWidth) {
                l.borderWidth = Reader::size(v, l.borderWidth, MaxLineWidth);
            }
        }
        if (named)
            l.name = r.text(a, at::Name);
        if (texted)
            l.text = r.text(a, at::Text);
    }
    // Reads on to the end of the label element even when it has no font. This must follow the
    // block above, where the attributes have been let go.
    r.children([&](QStringView name) {
        if (name != el::Font)
            return false;
        l.font = r.font(l.font);
        return true;
    });
    return l;
}

// Reads the root and its version, then hands each child to its reader by name. It fills m directly
// and does not undo anything on failure.
bool ChartModelIo::load(
    ChartModel& m, const QByteArray& bytes, const ScannedChart& scanned, QString* error, basic::XmlPace& pace)
{
    // Reads from the text the scan decoded, when it had to decode, and otherwise from the bytes.
    // Both belong to the caller and must outlive r.
    Reader r(bytes, scanned.decoded ? &scanned.text : nullptr, scanned.end, pace, scanned.mostTokens);
    // Room for the long lists at once, as the scan counted them: grown as they came, millions of labels
    // would be moved at each doubling, each move a step without a question.
    m.m_labels.reserve(size_t(scanned.labels), size_t(scanned.labelUnits));
    m.m_markers.reserve(size_t(scanned.markers));
    for (int g = 1; g <= ChartModel::GroupCount; ++g)
        m.m_groups[size_t(g - 1)].pointLabels().reserve(scanned.pointLabels[size_t(g - 1)]);
    // The error pointer may be null; the answer is false either way, so callers can return the
    // result directly.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!r.in.nextStartElement() || r.x.name() != el::Root)
        return fail(r.in.stopped() ? QStringLiteral("stopped") : QStringLiteral("not a chart file"));
    // An absent version reads as 0 and is refused just below. A newer version only gives a
    // warning, and elements this code does not know are then passed over.
    const int version = Reader::integer(r.attrs(), at::Version, 0);
    if (version < 1)
        return fail(QStringLiteral("chart file without a format version"));
    if (version > FormatVersion)
        qWarning() << "chart file: format version" << version << "is newer than" << FormatVersion
                   << "; reading what this version knows";

    r.children([&](QStringView name) {
        // Labels and markers, of which a chart may hold many, hold no copy of the attributes while the
        // reader reads on (see the bounds in readAxis).
        if (name == el::Label) {
            // The label is complete when readLabel returns, its element read to the end, so no
            // leaf call follows as it does for a marker.
            m.m_labels.append(readLabel(r));
            return true;
        }
        if (name == el::Marker) {
            Marker mk;
            {
                const QXmlStreamAttributes a = r.attrs();
                mk.key = r.text(a, at::Key);
                mk.isShowing = Reader::flag(a, at::IsShowing, mk.isShowing);
                mk.group = Reader::integer(a, at::GroupNumber, mk.group);
                mk.series = Reader::integer(a, at::SeriesNumber, mk.series);
                mk.point = Reader::integer(a, at::PointNumber, mk.point);
            }
            m.m_markers.push_back(mk);
            r.leaf();
            return true;
        }
        const QXmlStreamAttributes a = r.attrs();
        if (name == el::Frame) {
            m.m_frame.background = Reader::colour(a, at::Background, m.m_frame.background);
            m.m_frame.borderType = Reader::integer(a, at::BorderType, m.m_frame.borderType);
            // The width is read with MaxLineWidth as its limit, as are the other border widths;
            // the integers beside it are taken without a limit here.
            m.m_frame.borderWidth = Reader::size(a, at::BorderWidth, m.m_frame.borderWidth, MaxLineWidth);
            r.leaf();
        } else if (name == el::ChartArea) {
            ChartArea& c = m.m_chartArea;
            c.background = Reader::colour(a, at::Background, c.background);
            c.borderType = Reader::integer(a, at::BorderType, c.borderType);
            c.borderWidth = Reader::size(a, at::BorderWidth, c.borderWidth, MaxLineWidth);
            c.barClusterWidth = Reader::integer(a, at::BarClusterWidth, c.barClusterWidth);
            c.plotBackground = Reader::colour(a, at::PlotBackground, c.plotBackground);
            c.plotAreaBoxed = Reader::flag(a, at::PlotAreaBoxed, c.plotAreaBoxed);
            r.leaf();
        } else if (name == el::Header) {
            m.m_header = r.textBlock(m.m_header);
        } else if (name == el::Footer) {
            m.m_footer = r.textBlock(m.m_footer);
        } else if (name == el::Legend) {
            Legend& lg = m.m_legend;
            lg.isShowing = Reader::flag(a, at::IsShowing, lg.isShowing);
            lg.anchor = Reader::integer(a, at::Anchor, lg.anchor);
            lg.orientation = Reader::integer(a, at::Orientation, lg.orientation);
            lg.text = r.text(a, at::Text, lg.text);
            lg.borderType = Reader::integer(a, at::BorderType, lg.borderType);
            lg.borderWidth = Reader::size(a, at::BorderWidth, lg.borderWidth, MaxLineWidth);
            r.children([&](QStringView child) {
                if (child != el::Font)
                    return false;
                lg.font = r.font(lg.font);
                return true;
            });
        } else if (name == el::Axis) {
            // Numbers run from 1 in the file and from 0 in the array. An axis without a number
            // gets 0 and is counted with those beyond the chart's, so the index below stays within
            // the array.
            const int n = Reader::integer(a, at::Number, 0);
            if (n < 1 || n > ChartModel::AxisCount) {
                r.damage.noteWith(AxesBeyond, [n] { return QString::number(n); });
                r.leaf();
            } else {
                readAxis(r, m.m_axes[size_t(n - 1)]);
            }
        } else if (name == el::Group) {
            const int g = Reader::integer(a, at::Number, 0);
            if (g < 1 || g > ChartModel::GroupCount) {
                r.damage.noteWith(GroupsBeyond, [g] { return QString::number(g); });
                r.leaf();
            } else {
                readGroup(r, m.m_groups[size_t(g - 1)], g);
            }
        } else {
            return false;
        }
        return true;
    });
    // The one place where errors raised in the nested readers turn into a failure. They return
    // normally after raiseError, so without this test a damaged chart would be taken as loaded.
    if (r.x.hasError())
        return fail(QStringLiteral("chart file damaged: %1").arg(r.x.errorString()));
    return true;
}

QByteArray chartxml::saveChart(const ChartModel& m, bool withLists)
{
    return ChartModelIo::save(m, withLists);
}

// The scan must come first, since load sizes its lists from the scan's counts. When the scan
// fails, its error is passed on and fresh is still untouched; when the reading fails, fresh is
// partly filled and must be dropped. A null allowance means one made here without a set bound.
bool chartxml::readChart(ChartModel& fresh, const QByteArray& bytes, QString* error,
    const std::function<bool()>& keepGoing, basic::UnpackAllowance* allowance)
{
    // Looked over and weighed before Qt's reader sees any of it: the reader's own costs grow faster than
    // the text in places, and what it makes is charged before it is made.
    // One pace of questions from the look's first byte to the reading's last.
    basic::UnpackAllowance unbounded;
    // Holds the address of keepGoing, so the function must live as long as the pace does; both
    // uses end within this call.
    basic::XmlPace pace(&keepGoing);
    ScannedChart scanned;
    if (!scanChart(bytes, allowance ? *allowance : unbounded, pace, scanned, error))
        return false;
    return ChartModelIo::load(fresh, bytes, scanned, error, pace);
}

// Runs the scan alone, with an allowance of its own, and returns what was charged to it. No model
// is made and the decoded text is dropped. A chart the scan refuses gives -1, which cannot be
// confused with a weight of 0.
qint64 chartxml::chartWeight(const QByteArray& bytes)
{
    basic::UnpackAllowance weighed;
    QString decoded;
    bool isDecoded = false;
    return scanChart(bytes, weighed, &decoded, &isDecoded, nullptr, {}) ? weighed.used : -1;
}

QByteArray ChartModel::save() const
{
    return ChartModelIo::save(*this, true);
}

void ChartModel::adopt(ChartModel&& other)
{
    // The whole revision, the groups' included: the new groups may have counted fewer changes than the
    // old ones, and views must still see a change.
    const quint64 before = revision();
    *this = std::move(other);
    // Set after the move, which has overwritten the model's own count. If the whole revision was
    // 10 before, the own count becomes 11, so the new one is above 10 whatever the adopted groups
    // have counted.
    m_revision = before + 1;
    // The move also brought over the other model's cached extents and the revision they were taken
    // at, which has no meaning in this model's counting. The largest value, the one a new model
    // starts with, marks them as out of date.
    m_extentRevision = ~quint64(0);
}

} // namespace chart
