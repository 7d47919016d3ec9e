// The chart's weighing, told by the one look over XML what it meets: labels, markers and points charged
// before the reader makes them.
#include "platform/chart/ChartXmlScan.h"

#include "platform/basic/XmlLook.h"
#include "platform/chart/ChartFileValues.h"
#include "platform/chart/ChartGroup.h"
#include "platform/chart/ChartXml.h"
#include "platform/chart/ChartXmlOrder.h"
#include "platform/chart/ChartXmlReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace chart::chartxml {

namespace {

// What an element makes, as far as its weight goes.
enum class Made : quint8 {
    Nothing,
    Group,
    Series,
    Label,
    LabelFont,
    Marker,
    ListedText,
    ValueLabel,
    Points,
    OwnX,
    Style,
    Symbol
};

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
    // The text labels and markers the root holds, and the point labels of groups 1 and 2: the reader takes
    // room for each list at once.
    qsizetype labels = 0;
    qint64 labelUnits = 0; // of the names and texts of every text label
    qsizetype markers = 0;
    std::array<qsizetype, 2> pointLabels {};

    bool element(basic::XmlUnits name, int depth) override
    {
        settleLook();
        // A text label of the root ends where the next element of the root begins.
        if (depth <= 2 && !settleLabelLook())
            return false;
        listTokens_ = 0;
        endedInToken_ = false;
        xAt_ = 0;
        elementUnits_ = 0;
        made_[size_t(depth)] = madeBy(name, made_[size_t(depth - 1)]);
        current_ = made_[size_t(depth)];
        if (current_ == Made::Group) {
            settleDefaultLooks();
            groupType_ = ChartType::Plot;
            group_ = OtherGroup;
            groupSeries_ = 0;
            groupStyles_ = 0;
        } else if (current_ == Made::Style) {
            ++groupStyles_;
        } else if (current_ == Made::Symbol) {
            look_ = Look {};
            lookPending_ = true;
        } else if (current_ == Made::Series) {
            series_ = SeriesOrder {};
        } else if (depth == 2) {
            labels += current_ == Made::Label;
            markers += current_ == Made::Marker;
        } else if (depth == 3 && current_ == Made::ListedText && group_ < OtherGroup
            && name.is(el::PointLabel)) {
            ++pointLabels[group_];
        }
        if (current_ == Made::Label) {
            // The looks' room, with the look of the labels that state none, taken with the first label.
            if (!plainLook_) {
                plainLook_ = true;
                if (!charge(LabelLooksWeight))
                    return false;
            }
            labelOpen_ = depth == 2;
            labelLook_.clear();
            labelFontNames_ = 0;
        } else if (current_ == Made::LabelFont && labelOpen_ && depth == 3) {
            tellLabelFont();
        }
        return charge(elementWeight(current_));
    }
    bool attribute(basic::XmlUnits name, basic::XmlUnits value) override
    {
        if (current_ == Made::Group && name.is(at::ChartType))
            groupType_ = chartTypeOf(value);
        if (current_ == Made::Group && name.is(at::Number)) {
            const int g = numberOf(value);
            group_ = g >= 1 && g <= 2 ? size_t(g - 1) : OtherGroup;
        }
        if (current_ == Made::Group && name.is(at::NumSeries))
            groupSeries_ = wholeOf(value).value_or(ChartGroup::MaxSeries);
        if (current_ == Made::Symbol) {
            const std::optional<qint64> v = wholeOf(value);
            if (name.is(at::Shape))
                look_.shape = v;
            else if (name.is(at::Size))
                look_.size = v;
            else if (name.is(at::Color))
                look_.colour = v;
        }
        if (current_ == Made::Series && name.is(at::Number)) {
            // A number spelled with references is taken for either.
            const int s = numberOf(value);
            series_.first = s == 1 || s < 0;
            series_.other = s != 1;
        }
        if (current_ == Made::Label) {
            // Its name and text kept, and read on their way as any value; anything else but its point
            // is of its look.
            if (either(name, at::Name) || either(name, at::Text)) {
                labelUnits += value.size();
                if (!charge(LabelUnitWeight * value.size()))
                    return false;
            } else if (labelOpen_ && !name.is(at::GroupNumber) && !name.is(at::SeriesNumber)
                && !name.is(at::PointNumber)) {
                tellLabelLook(name, value);
            }
        }
        // A text label's font's name is kept with a look of the label's own, which is charged once the label
        // ends (and read on its way as any value).
        const bool labelFont = current_ == Made::LabelFont && labelOpen_;
        if (labelFont) {
            tellLabelLook(name, value);
            if (either(name, at::Name))
                labelFontNames_ += listedTextWeight(value.size());
        }
        const qint64 kept = labelFont ? 0 : keptValueWeight(current_, name, value.size());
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
    // (it may stand for a blank). In a list of own x the token of a point without one is no number, and the
    // numbers are read for their order. A list the look meets in several runs (comments inside it) is read
    // as one: its tokens are summed.
    bool text(basic::XmlUnits run, int depth) override
    {
        const Made made = made_[size_t(depth)];
        if (made != Made::Points && made != Made::OwnX)
            return true;
        qint64 numbers = 0;
        qint64 none = 0;
        run.visit([&, n = run.size()](const auto* p) {
            if (made == Made::Points) {
                numbers = countTokens(p, n);
                return 0;
            }
            // A list of own x: each token read for the order of the x, a plain decimal where it lies.
            qsizetype from = 0;
            for (;;) {
                while (from < n && basic::isXmlBlank(p[from]))
                    ++from;
                if (from == n)
                    break;
                // A plain decimal is read as it is passed; anything else is found whole, then read.
                XTextOrder::Decimal decimal;
                qsizetype end = XTextOrder::plainDecimalAt(p, from, n, decimal);
                const bool plain = end >= 0 && (end == n || basic::isXmlBlank(p[end]));
                if (!plain) {
                    end = from + 1;
                    while (end < n && !basic::isXmlBlank(p[end]))
                        ++end;
                    numbers += std::count(p + from, p + end, '&');
                }
                ++numbers;
                const qint64 number = ++xAt_;
                // A token whose run began inside it is read whole only by the reader.
                if (from == 0 && endedInToken_)
                    series_.ownBack = true;
                else if (plain)
                    series_.order.takeDecimal(decimal);
                else
                    none += takeX(p + from, end - from, number);
                from = end;
            }
            endedInToken_ = n > 0 && !basic::isXmlBlank(p[n - 1]);
            return 0;
        });
        listTokens_ += numbers;
        (made == Made::Points ? series_.yTokens : series_.xTokens) += numbers;
        numbers -= none;
        if (made == Made::Points) {
            drawn += drawnWeight(numbers);
            // The series' own drawing besides its points, once it has one.
            if (numbers > 0 && !series_.drawn) {
                series_.drawn = true;
                drawn += paintedFromModel(groupType_) ? 0 : DrawnSeriesWeight;
            }
        } else
            series_.ownNumbers += numbers;
        weighGoingBack();
        // The longest list is charged once, as it grows: its numbers are given back once its series is made.
        if (listTokens_ > mostTokens) {
            if (!pass(ListedTokenWeight * (listTokens_ - mostTokens)))
                return false;
            mostTokens = listTokens_;
        }
        return charge(numbers * KeptPointWeight);
    }

    // Where the points of a series are drawn (ChartGroup.h's pointX): at their own x, else at series 1's,
    // else at their numbers. Series 1 goes back as its x and numbers do; another series whose own x go back,
    // or mix with points at series 1's x, or that takes series 1's x where those may go back (or runs past
    // them), is charged as one
    // that goes back (what each keeps, and what the largest takes on its way once) as soon as that is known,
    // in whatever order the file gives the series.
    void weighGoingBack()
    {
        GroupOrder& group = groups_[group_];
        SeriesOrder& s = series_;
        s.ownBack = s.ownBack || s.order.goesBack();
        const qint64 points = std::max(s.yTokens, s.xTokens);
        const bool ownAll = s.ownNumbers > 0 && s.ownNumbers == points;
        s.dependent = s.dependent || (s.other && !ownAll && points > 0);
        s.mayGoBack = s.mayGoBack || s.ownBack || (s.other && s.ownNumbers > 0 && !ownAll)
            || (s.dependent && (group.firstMayGoBack || (group.firstHasOwn && points > group.firstPoints)));
        if (s.first) {
            const bool news
                = (s.ownNumbers > 0 && !group.firstHasOwn) || (s.mayGoBack && !group.firstMayGoBack);
            group.firstHasOwn = group.firstHasOwn || s.ownNumbers > 0;
            group.firstMayGoBack = group.firstMayGoBack || s.mayGoBack;
            group.firstPoints = std::max(group.firstPoints, points);
            // Series met before series 1 (no writer of ours writes them so) are taken to go back.
            if (news) {
                goingBack(group.othersUncounted, group.othersMost);
                group.othersUncounted = 0;
            }
        }
        if (s.mayGoBack) {
            if (s.told)
                group.othersUncounted = std::max<qint64>(0, group.othersUncounted - s.counted);
            goingBack(points - (s.told ? 0 : s.counted), points);
            s.told = false;
            s.counted = points;
        } else if (s.dependent) {
            group.othersUncounted += points - s.counted;
            group.othersMost = std::max(group.othersMost, points);
            s.told = true;
            s.counted = points;
        }
    }

    // A decoded text of that many units, held while it is read.
    bool passText(qint64 units) { return pass(2 * units); }

    // The look of the symbol element told last, once its values are all told.
    void settleLook()
    {
        if (lookPending_) {
            lookPending_ = false;
            // The reader keeps a size between 0 and the most; one it cannot be told here (spelled with
            // references) may be any, and is charged as the largest look the cache keeps and the largest
            // picture made for a drawing alone.
            const SymbolStyle defaults;
            const bool exact = look_.shape && look_.size && look_.colour && *look_.colour >= 0
                && *look_.colour <= 0xffffffffLL;
            const int shape = int(look_.shape.value_or(defaults.shape));
            const int size = look_.size ? int(std::clamp<qint64>(*look_.size, 0, MaxSymbolSize)) : -1;
            if (group_ != OtherGroup && exact) {
                symbols.add(groupType_, SymbolStyle { shape, size, quint32(*look_.colour) }, true);
            } else if (group_ != OtherGroup && size >= 0) {
                symbols.addUnmatched(groupType_, shape, size);
            } else if (group_ != OtherGroup) {
                symbols.addUnmatched(groupType_, shape, largestKeptSize());
                symbols.addUnmatched(groupType_, shape, MaxSymbolSize);
            }
        }
    }
    // The looks of the series of the group met last that have no style of their own: the default looks,
    // which repeat. Told once the next group starts, or the chart ends.
    void settleDefaultLooks()
    {
        const SymbolStyle defaults;
        const qint64 looks = std::clamp<qint64>(groupSeries_ - groupStyles_, 0, SeriesStyle::DefaultLooks);
        for (qint64 k = 0; k < looks && group_ != OtherGroup; ++k)
            symbols.addUnmatched(groupType_, defaults.shape, defaults.size);
        groupSeries_ = groupStyles_ = 0;
    }
    void settleLooks()
    {
        settleLook();
        settleDefaultLooks();
    }
    // The text label of the root met last, once it ended: a label that states nothing of its look takes the
    // look of those that state none, and one that states its look as the last label that stated one did
    // takes that look (the reader finds it among the last looks kept); any other is charged a look of its own
    // and its font's name, though it may share one the reader finds.
    bool settleLabelLook()
    {
        if (!labelOpen_)
            return true;
        labelOpen_ = false;
        if (!labelLookTold_)
            return true;
        labelLookTold_ = false;
        const bool same = !labelLookLong_ && !lastLabelLookLong_ && labelLook_ == lastLabelLook_;
        lastLabelLookLong_ = labelLookLong_;
        labelLookLong_ = false;
        std::swap(lastLabelLook_, labelLook_);
        return same || charge(LabelLookWeight + labelFontNames_);
    }
    SymbolLooks symbols; // the symbols' stamps

private:
    basic::UnpackAllowance& allowance_;
    // What the element open at each depth makes (the root's at 1).
    std::array<Made, basic::xmllimits::MostDepth + 1> made_ {};
    Made current_ = Made::Nothing;
    qint64 listTokens_ = 0; // the tokens of the point list being met
    qint64 elementUnits_ = 0; // the units of the values read on their way of the element being met
    qint64 mostElementUnits_ = 0; // the most of any element so far
    int groupType_ = ChartType::Plot; // of the group being read
    // What the point lists met so far tell of where points without an x of their own go.
    struct GroupOrder {
        bool firstHasOwn = false; // series 1's own list holds a number
        bool firstMayGoBack = false;
        qint64 firstPoints = 0;
        qint64 othersUncounted = 0; // points of other series taking series 1's x, not charged as going back
        qint64 othersMost = 0; // the points of the longest of them
    };
    static constexpr size_t OtherGroup = 2; // a group the reader does not keep
    std::array<GroupOrder, 3> groups_ {};
    size_t group_ = OtherGroup;
    struct SeriesOrder {
        bool first = false; // series 1
        bool other = true; // another series than 1
        bool dependent = false; // another series that takes series 1's x somewhere
        bool ownBack = false; // its own x go back, or may (a token the scan cannot read)
        bool mayGoBack = false;
        bool told = false; // its points are told to the group, not charged as going back
        bool drawn = false; // its drawing besides its points is charged
        XTextOrder order; // of its own x, and of its numbers for series 1
        qint64 yTokens = 0;
        qint64 xTokens = 0;
        qint64 ownNumbers = 0;
        qint64 counted = 0; // its points charged as going back, or told to the group
    };
    SeriesOrder series_;
    bool endedInToken_ = false; // the list's last run ended inside a token
    // The look of the symbol element being met, each value as written where it is a whole number.
    struct Look {
        std::optional<qint64> shape;
        std::optional<qint64> size;
        std::optional<qint64> colour;
    };
    Look look_;
    bool lookPending_ = false;
    qint64 groupSeries_ = 0; // the series the group being met states
    qint64 groupStyles_ = 0; // its styles met so far

    qint64 xAt_ = 0; // the tokens of the list of own x being met
    bool plainLook_ = false; // the looks' room was charged
    // The text label of the root being met: what it states of its look, as written (its look attributes and
    // its font's, in their order; no more than MostLookUnits units kept, a longer one not compared), and
    // the blocks of its font's names; and the same of the last label that stated anything of its look.
    static constexpr size_t MostLookUnits = 2048;
    bool labelOpen_ = false;
    bool labelLookTold_ = false;
    bool labelLookLong_ = false;
    std::vector<char16_t> labelLook_;
    qint64 labelFontNames_ = 0;
    bool lastLabelLookLong_ = false;
    std::vector<char16_t> lastLabelLook_;

    // The tokens of a run of a list of values, each a run between blanks, and each reference one more.
    template <class Unit> static qint64 countTokens(const Unit* p, qsizetype n)
    {
        qint64 tokens = 0;
        bool inToken = false;
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t c = p[k];
            if (basic::isXmlBlank(c)) {
                inToken = false;
            } else {
                tokens += !inToken || c == '&';
                inToken = true;
            }
        }
        return tokens;
    }

    // A token of a list of own x that is no plain decimal, the point's number-th: whether it is a point
    // without one. Series 1's points without one stand at their numbers, which are taken into its order;
    // another series' take series 1's x there, which the group tells.
    template <class Unit> bool takeX(const Unit* p, qsizetype n, qint64 number)
    {
        bool none = n == 1 && p[0] == '-';
        if (!none && !series_.order.take(p, n, none)) {
            series_.ownBack = true;
            return false;
        }
        if (none && !series_.other)
            series_.order.takeNumber(number);
        return none;
    }

    qint64 mostGoingBack_ = 0; // what drawing the largest series that may go back takes on its way

    // Points added to series of the group being met that may go back, the longest of those series of that
    // many: what drawing them keeps beyond points in order, and what the longest takes on its way where that
    // is the most of any series so far.
    void goingBack(qint64 added, qint64 longest)
    {
        if (added > 0)
            drawn += drawnSeriesWeight(groupType_, added, true, false)
                - drawnSeriesWeight(groupType_, added, false, false);
        const qint64 weight = drawnPassingWeight(groupType_, longest, true, false);
        if (weight <= mostGoingBack_)
            return;
        drawn += weight - mostGoingBack_;
        mostGoingBack_ = weight;
    }
    // A whole number as the reader reads it; 0 for anything else, -1 for one spelled with a reference.
    static int numberOf(basic::XmlUnits value)
    {
        for (qsizetype k = 0; k < value.size(); ++k)
            if (value[k] == '&')
                return -1;
        if (value.size() > 12)
            return 0;
        QString text(value.size(), Qt::Uninitialized);
        for (qsizetype k = 0; k < value.size(); ++k)
            text[k] = QChar(value[k]);
        return text.toInt();
    }

    // A whole number as written, of at most 12 characters; nothing for anything else.
    static std::optional<qint64> wholeOf(basic::XmlUnits value)
    {
        if (value.size() == 0 || value.size() > 12)
            return std::nullopt;
        qint64 v = 0;
        const bool negative = value[0] == '-';
        for (qsizetype k = negative ? 1 : 0; k < value.size(); ++k) {
            if (value[k] < '0' || value[k] > '9')
                return std::nullopt;
            v = 10 * v + (value[k] - '0');
        }
        return negative ? -v : v;
    }
    // The largest symbol whose look the cache keeps.
    static int largestKeptSize()
    {
        int size = MaxSymbolSize;
        while (size > 0 && chartSymbolLookBytes(size) > SymbolLookMost)
            --size;
        return size;
    }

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
    // What drawing that many points takes in the group's type, as far as the y values go: a pie is painted
    // into a picture of its own whatever its points; any other type is charged every y as a point in order
    // (points that go back are charged the rest apart), which for a radar or high-low chart, painted straight
    // from the model, stands for the lists' reading.
    qint64 drawnWeight(qint64 numbers) const
    {
        if (groupType_ == ChartType::Pie)
            return numbers > 0 ? PieWeight : 0;
        return numbers * PointDrawnWeight;
    }

    static Made madeBy(basic::XmlUnits name, Made parent)
    {
        if (name.is(el::Group))
            return Made::Group;
        if (name.is(el::Series))
            return Made::Series;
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
        if (name.is(el::Style))
            return parent == Made::Group ? Made::Style : Made::Nothing;
        if (name.is(el::Symbol))
            return parent == Made::Style ? Made::Symbol : Made::Nothing;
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
    // What an attribute's value of `units` keeps on an element that makes m in a block of its own, or in a
    // value label's buffer: a text of a marker, a label's font or a listed or value label (a text label's
    // texts are charged apart, as they are met); any other is read on its way (ValueUnitWeight).
    static qint64 keptValueWeight(Made m, basic::XmlUnits name, qsizetype units)
    {
        switch (m) {
        case Made::LabelFont:
            return either(name, at::Name) ? listedTextWeight(units) : 0;
        case Made::Marker:
            return either(name, at::Key) ? listedTextWeight(units) : 0;
        case Made::ListedText:
            return either(name, at::Text) ? listedTextWeight(units) : 0;
        case Made::ValueLabel:
            return either(name, at::Text) ? ValueLabelUnitWeight * units : 0;
        default:
            return 0;
        }
    }
    // The attribute, in its own spelling or in Base64.
    static bool either(basic::XmlUnits name, const QString& attribute)
    {
        return name.is(attribute) || name.is(attribute + at::Base64Suffix);
    }
    // A part of the look of the text label being met: an attribute (its name and value, each ended by a 0),
    // or the start of its font (a 1).
    void tellLabelLook(basic::XmlUnits name, basic::XmlUnits value)
    {
        labelLookTold_ = true;
        if (labelLook_.size() + size_t(name.size() + value.size()) + 2 > MostLookUnits) {
            labelLookLong_ = true;
            return;
        }
        auto put = [this](basic::XmlUnits units) {
            for (qsizetype k = 0; k < units.size(); ++k)
                labelLook_.push_back(units[k]);
            labelLook_.push_back(0);
        };
        put(name);
        put(value);
    }
    void tellLabelFont()
    {
        labelLookTold_ = true;
        if (labelLook_.size() + 1 > MostLookUnits)
            labelLookLong_ = true;
        else
            labelLook_.push_back(1);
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
    scanned.labels = weigher.labels;
    scanned.labelUnits = weigher.labelUnits;
    scanned.markers = weigher.markers;
    scanned.pointLabels = weigher.pointLabels;
    scanned.mostTokens = weigher.mostTokens;
    QString why;
    if (look.ok() && !weigher.settleLabelLook()) {
        if (error)
            *error = weigher.why;
        return false;
    }
    // The decoded text is held while the reader is handed it, and given back with the rest.
    if (look.ok() && look.decoded && !weigher.passText(scanned.text.size())) {
        if (error)
            *error = weigher.why;
        return false;
    }
    switch (look.fault) {
    case basic::XmlFault::None:
        // Drawing comes once the reading gave back what it took on its way: only what it takes beyond that.
        // The symbols' stamps are made as the chart is drawn.
        weigher.settleLooks();
        scanned.symbols = weigher.symbols.pictures();
        scanned.drawn = std::max<qint64>(0, weigher.drawn - weigher.passing - xmlBytesWeight(bytes.size()))
            + scanned.symbols.total();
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
    QString* error, const std::function<bool()>& keepGoing, qint64* drawn, SymbolPictures* symbols)
{
    basic::XmlPace pace(&keepGoing);
    ScannedChart scanned;
    const bool ok = scanChart(bytes, allowance, pace, scanned, error);
    *isDecoded = scanned.decoded;
    *decoded = std::move(scanned.text);
    if (ok && drawn)
        *drawn = scanned.drawn;
    if (ok && symbols)
        *symbols = scanned.symbols;
    return ok;
}

} // namespace chart::chartxml
