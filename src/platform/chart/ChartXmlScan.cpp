// The chart's weighing, told by the one look over XML what it meets: labels, markers and points charged
// before the reader makes them.
#include "platform/chart/ChartXmlScan.h"

#include "platform/basic/XmlLook.h"
#include "platform/chart/ChartXml.h"

#include <algorithm>
#include <array>

namespace chart::chartxml {

namespace {

// What an element makes, as far as its weight goes.
enum class Made : quint8 { Nothing, Group, Label, LabelFont, Marker, ListedText, ValueLabel, Points, OwnX };

class ChartWeigher final : public basic::XmlWatcher {
public:
    explicit ChartWeigher(basic::UnpackAllowance& allowance)
        : allowance_(allowance)
    {
    }
    QString why;
    qint64 drawn = 0; // what drawing the point lists so far takes
    qint64 passing = 0; // what of the charges so far reading takes on its way and gives back
    qint64 mostTokens = 0; // the numbers and "no own x" tokens of the longest point list so far

    bool element(basic::XmlUnits name, int depth) override
    {
        listTokens_ = 0;
        elementUnits_ = 0;
        made_[size_t(depth)] = madeBy(name, made_[size_t(depth - 1)]);
        current_ = made_[size_t(depth)];
        if (current_ == Made::Group)
            groupType_ = ChartType::Plot;
        return charge(elementWeight(current_));
    }
    bool attribute(basic::XmlUnits name, basic::XmlUnits value) override
    {
        if (current_ == Made::Group && name.is(at::ChartType))
            groupType_ = chartTypeOf(value);
        const qint64 kept = keptValueWeight(current_, name, value.size());
        if (kept > 0)
            return charge(kept);
        // The other values of an element are read on their way and given back with it: the element whose
        // values take most is charged, once, as it grows.
        elementUnits_ += value.size();
        if (elementUnits_ <= mostElementUnits_)
            return true;
        const qint64 growth = elementUnits_ - mostElementUnits_;
        mostElementUnits_ = elementUnits_;
        return pass(ValueUnitWeight * growth);
    }
    // In a point list its numbers are counted, each a run between blanks, and each reference as one more
    // (it may stand for a blank). In a list of own x the token of a point without one is no number. A list
    // the look meets in several runs (comments inside it) is read as one: its tokens are summed.
    bool text(basic::XmlUnits run, int depth) override
    {
        const Made made = made_[size_t(depth)];
        if (made != Made::Points && made != Made::OwnX)
            return true;
        qint64 numbers = 0;
        qint64 none = 0;
        run.visit([&, n = run.size()](const auto* p) {
            qsizetype from = -1; // where the token read ends began
            auto tokenEnds
                = [&](qsizetype end) { none += made == Made::OwnX && end - from == 1 && p[from] == '-'; };
            for (qsizetype k = 0; k < n; ++k) {
                const char16_t c = p[k];
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                    if (from >= 0)
                        tokenEnds(k);
                    from = -1;
                } else {
                    numbers += from < 0 || c == '&';
                    if (from < 0)
                        from = k;
                }
            }
            if (from >= 0)
                tokenEnds(n);
            return 0;
        });
        listTokens_ += numbers;
        numbers -= none;
        drawn += drawnWeight(made, numbers);
        // The longest list is charged once, as it grows: its numbers are given back once its series is made.
        if (listTokens_ > mostTokens) {
            if (!pass(ListedTokenWeight * (listTokens_ - mostTokens)))
                return false;
            mostTokens = listTokens_;
        }
        return charge(numbers * KeptPointWeight);
    }

    // A decoded text of that many units, held while it is read.
    bool passText(qint64 units) { return pass(2 * units); }

private:
    basic::UnpackAllowance& allowance_;
    // What the element open at each depth makes (the root's at 1).
    std::array<Made, basic::xmllimits::MostDepth + 1> made_ {};
    Made current_ = Made::Nothing;
    qint64 listTokens_ = 0; // the tokens of the point list being met
    qint64 elementUnits_ = 0; // the units of the values read on their way of the element being met
    qint64 mostElementUnits_ = 0; // the most of any element so far
    int groupType_ = ChartType::Plot; // of the group being read

    bool pass(qint64 weight)
    {
        passing += weight;
        return charge(weight);
    }
    bool charge(qint64 weight)
    {
        if (allowance_.take(weight))
            return true;
        why = QStringLiteral(
            "the chart's labels and points unpack to more than the %1 bytes left of what one "
            "project may unpack in all")
                  .arg(allowance_.most);
        return false;
    }

    // A type the reader would keep: a number as written, an unknown one drawn as a plot is.
    static int chartTypeOf(basic::XmlUnits value)
    {
        int type = 0;
        for (qsizetype k = 0; k < value.size(); ++k) {
            const char16_t c = value[k];
            if (c < '0' || c > '9' || type > 1000)
                return ChartType::Plot;
            type = 10 * type + (c - '0');
        }
        return type;
    }
    // What drawing a list of that many numbers takes in the group's type: a pie is painted into a
    // picture of its own whatever its points; any other type is charged every y as a point in order and
    // each own x as one that may go back (the scan does not read the numbers), which for a radar or
    // high-low chart, painted straight from the model, stands for the lists' reading.
    qint64 drawnWeight(Made list, qint64 numbers) const
    {
        if (groupType_ == ChartType::Pie)
            return list == Made::Points && numbers > 0 ? PieWeight : 0;
        return numbers * (list == Made::OwnX ? OwnXDrawnWeight : PointDrawnWeight);
    }

    static Made madeBy(basic::XmlUnits name, Made parent)
    {
        if (name.is(el::Group))
            return Made::Group;
        if (name.is(el::Label))
            return Made::Label;
        if (name.is(el::Font))
            return parent == Made::Label ? Made::LabelFont : Made::Nothing;
        if (name.is(el::Marker))
            return Made::Marker;
        if (name.is(el::SeriesLabel) || name.is(el::PointLabel))
            return Made::ListedText;
        if (name.is(el::ValueLabel))
            return Made::ValueLabel;
        if (name.is(el::X))
            return Made::OwnX;
        if (name.is(el::Y))
            return Made::Points;
        return Made::Nothing;
    }

    static qint64 elementWeight(Made m)
    {
        switch (m) {
        case Made::Label:
            return LabelWeight;
        case Made::Marker:
            return MarkerWeight;
        case Made::ListedText:
            return ListedTextWeight;
        case Made::ValueLabel:
            return ValueLabelWeight;
        default:
            return 0;
        }
    }
    // What an attribute's value of `units` keeps on an element that makes m: a text of a label or marker; any
    // other is read on its way (ValueUnitWeight).
    static qint64 keptValueWeight(Made m, basic::XmlUnits name, qsizetype units)
    {
        auto either = [&](const QString& attribute) {
            return name.is(attribute) || name.is(attribute + at::Base64Suffix);
        };
        switch (m) {
        case Made::Label:
            return either(at::Name) || either(at::Text) ? listedTextWeight(units) : 0;
        case Made::LabelFont:
            return either(at::Name) ? listedTextWeight(units) : 0;
        case Made::Marker:
            return either(at::Key) ? listedTextWeight(units) : 0;
        case Made::ListedText:
            return either(at::Text) ? listedTextWeight(units) : 0;
        case Made::ValueLabel:
            return either(at::Text) ? ValueLabelUnitWeight * units : 0;
        default:
            return 0;
        }
    }
};

} // namespace

QString lookRefusal(const basic::XmlLook& look)
{
    switch (look.fault) {
    case basic::XmlFault::DocumentType:
    case basic::XmlFault::CdataSection:
    case basic::XmlFault::OtherDeclaration:
    case basic::XmlFault::ProcessingInstruction:
    case basic::XmlFault::Namespace:
        return QStringLiteral("chart file damaged: %1, which a chart file never holds").arg(look.what());
    default:
        return QStringLiteral("chart file damaged: %1").arg(look.what());
    }
}

bool scanChart(const QByteArray& bytes, basic::UnpackAllowance& allowance, basic::XmlPace& pace,
    ScannedChart& scanned, QString* error)
{
    ChartWeigher weigher(allowance);
    const basic::XmlLook look
        = basic::lookAtXml(bytes, basic::xmllimits::MostChartAttributes, &weigher, pace, &scanned.text);
    scanned.decoded = look.decoded;
    scanned.end = look.end;
    QString why;
    // The decoded text is held while the reader is handed it, and given back with the rest.
    if (look.ok() && look.decoded && !weigher.passText(scanned.text.size())) {
        if (error)
            *error = weigher.why;
        return false;
    }
    switch (look.fault) {
    case basic::XmlFault::None:
        // Drawing comes once the reading gave back what it took on its way: only what it takes beyond that.
        scanned.drawn = std::max<qint64>(0, weigher.drawn - weigher.passing - xmlBytesWeight(bytes.size()));
        return true;
    case basic::XmlFault::Stopped:
        why = QStringLiteral("stopped");
        break;
    case basic::XmlFault::Watcher:
        why = weigher.why;
        break;
    default:
        why = lookRefusal(look);
        break;
    }
    if (error)
        *error = why;
    return false;
}

bool scanChart(const QByteArray& bytes, basic::UnpackAllowance& allowance, QString* decoded, bool* isDecoded,
    QString* error, const std::function<bool()>& keepGoing, qint64* drawn)
{
    basic::XmlPace pace(&keepGoing);
    ScannedChart scanned;
    const bool ok = scanChart(bytes, allowance, pace, scanned, error);
    *isDecoded = scanned.decoded;
    *decoded = std::move(scanned.text);
    if (ok && drawn)
        *drawn = scanned.drawn;
    return ok;
}

} // namespace chart::chartxml
