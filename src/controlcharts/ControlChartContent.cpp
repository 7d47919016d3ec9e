// Loading one control chart from its statistic and limits.
#include "controlcharts/ControlChartContent.h"

#include "controlcharts/FifteenDigits.h"

#include "platform/basic/NumberRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace controlcharts {

// Takes the cheapest route that still gives the exact result: zero, infinities and NaN come back
// untouched, then a single exact division, then number text. For example 0.1 + 0.2, held as
// 0.30000000000000004, comes back as 0.3.
double shownValue(double value)
{
    // The plain number text is the shortest form of the value at 15 significant digits, so reading it
    // back gives the 15-digit value itself.
    if (!std::isfinite(value) || value == 0)
        return value;
    // digits / 10^power with both exact is the one division that reads the 15-digit decimal back: the
    // quotient is rounded once, to the double nearest that decimal, as reading its text would.
    double digits = 0;
    int power = 0;
    // When this succeeds, power must be a valid index into exactPowersOfTen. When it fails, the
    // slower text route below handles the value.
    if (fifteenDigits(value, digits, power)) {
        const double shown = digits / exactPowersOfTen[power];
        // The digits are used as a magnitude, so the sign has to be put back here.
        return value < 0 ? -shown : shown;
    }
    // 40 characters are ample: the longest scientific text of a double has a sign, 17 digits, a
    // point and a four-character exponent part such as e-308.
    char buf[40];
    // A value whose shortest form has at most 15 digits is its own 15-digit value.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    int shortestDigits = 0;
    // Counts digits up to the exponent only, skipping sign and point: 1.25e+02 counts as 3.
    for (const char* p = buf; p < res.ptr && *p != 'e'; ++p)
        shortestDigits += *p >= '0' && *p <= '9';
    if (shortestDigits <= 15)
        return value;
    // Precision 14 counts the digits after the point; with the one before it that makes 15
    // significant digits.
    res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    double shown = value;
    // Next to the largest double the rounding overflows: the value stays.
    if (std::from_chars(buf, res.ptr, shown).ec != std::errc {} || !std::isfinite(shown))
        return value;
    return shown;
}

// The default form is already Holes, so only the count is stored and nothing is allocated per
// point.
SeriesValues SeriesValues::holes(std::size_t count)
{
    SeriesValues s;
    s.size_ = count;
    return s;
}

SeriesValues SeriesValues::constant(std::size_t count, std::size_t from, double value)
{
    SeriesValues s;
    s.size_ = count;
    // Turning these cases into holes keeps two rules for the Constant form: its value is never a
    // hole, and from_ is below size_. valueRange() relies on the first and toVector() on the
    // second.
    if (value == NoPointValue || from >= count)
        return s;
    s.form_ = Form::Constant;
    s.from_ = from;
    s.value_ = value;
    return s;
}

// The size comes from the vector itself. Entries equal to NoPointValue stay in it as holes, and
// the form stays Whole even if every entry is one.
SeriesValues SeriesValues::whole(std::vector<double> values)
{
    SeriesValues s;
    s.size_ = values.size();
    s.form_ = Form::Whole;
    s.whole_ = std::move(values);
    return s;
}

// The list must rise and stay below count: lookups search it by halving, and toVector() uses its
// indices to write into a vector of count elements.
SeriesValues SeriesValues::ownPoints(std::size_t count, std::vector<std::pair<std::size_t, double>> rising)
{
    SeriesValues s;
    s.size_ = count;
    // An empty list stays in the Holes form, because set() reads points_.back() and so needs at
    // least one entry in OwnPoints.
    if (rising.empty())
        return s;
    s.form_ = Form::OwnPoints;
    s.points_ = std::move(rising);
    // More points than holes: one value per point is smaller.
    if (s.points_.size() > count / 2)
        s.wholeValues();
    return s;
}

// An index past the end reads as a hole. Own points cost a binary search per call, so a walk over
// all points is cheaper through const_iterator.
double SeriesValues::operator[](std::size_t i) const
{
    if (i >= size_)
        return NoPointValue;
    switch (form_) {
    case Form::Holes:
        return NoPointValue;
    case Form::Constant:
        return i >= from_ ? value_ : NoPointValue;
    case Form::OwnPoints: {
        // Finds the first entry at or after i, which need not be i itself: with points 3 and 8,
        // asking for 5 lands on 8 and yields a hole.
        const auto it = std::lower_bound(points_.begin(), points_.end(), i,
            [](const std::pair<std::size_t, double>& p, std::size_t at) { return p.first < at; });
        return it != points_.end() && it->first == i ? it->second : NoPointValue;
    }
    case Form::Whole:
        return whole_[i];
    }
    return NoPointValue;
}

// Keeps the present form as long as it can express the new value and changes it only when it
// cannot. Indices past the end are ignored, so a series must have its size before points are set.
void SeriesValues::set(std::size_t i, double value)
{
    if (i >= size_)
        return;
    switch (form_) {
    case Form::Holes:
        if (value == NoPointValue)
            return;
        form_ = Form::OwnPoints;
        points_.push_back({ i, value });
        return;
    case Form::Constant:
        // Writing what the point already reads as changes nothing, so the line stays a single
        // value. Anything else breaks the pattern and expands the series.
        if (value == (i >= from_ ? value_ : NoPointValue))
            return;
        wholeValues()[i] = value;
        return;
    case Form::OwnPoints: {
        // The marks are written in rising point order: each one appends.
        if (value != NoPointValue && points_.back().first < i) {
            points_.push_back({ i, value });
            // Appending applies the same limit as ownPoints(): in a series of 10, the sixth point
            // makes it whole.
            if (points_.size() > size_ / 2)
                wholeValues();
            return;
        }
        // Reached for a point at or before the last entry, or for clearing one. Clearing a point
        // that has no entry falls through both branches and does nothing.
        const auto it = std::lower_bound(points_.begin(), points_.end(), i,
            [](const std::pair<std::size_t, double>& p, std::size_t at) { return p.first < at; });
        if (it != points_.end() && it->first == i) {
            if (value == NoPointValue)
                points_.erase(it);
            else
                it->second = value;
        } else if (value != NoPointValue) {
            // A point put between others: a long list is not shifted again and again.
            if (points_.size() > 64)
                wholeValues()[i] = value;
            else
                points_.insert(it, { i, value });
        }
        // The form is checked first because wholeValues() above also empties points_; without that
        // check a series just made whole would be turned into holes. The change to Holes keeps
        // OwnPoints from ever being empty.
        if (form_ == Form::OwnPoints && points_.empty())
            form_ = Form::Holes;
        return;
    }
    case Form::Whole:
        whole_[i] = value;
        return;
    }
}

void SeriesValues::fill(double value)
{
    *this = constant(size_, 0, value);
}

std::vector<double> SeriesValues::toVector() const&
{
    switch (form_) {
    case Form::Holes:
        return std::vector<double>(size_, NoPointValue);
    case Form::Constant: {
        // Each element written once: holes up to the first point, then the value.
        std::vector<double> v;
        v.reserve(size_);
        v.insert(v.end(), from_, NoPointValue);
        // The subtraction cannot wrap, since constant() only uses this form when from is below
        // count.
        v.insert(v.end(), size_ - from_, value_);
        return v;
    }
    case Form::OwnPoints: {
        std::vector<double> v(size_, NoPointValue);
        for (const auto& [i, value] : points_)
            v[i] = value;
        return v;
    }
    case Form::Whole:
        return whole_;
    }
    return {};
}

// Hands over the stored vector without copying when there is one. The other forms have to build it
// and leave the series as it was.
std::vector<double> SeriesValues::toVector() &&
{
    if (form_ != Form::Whole)
        return static_cast<const SeriesValues&>(*this).toVector();
    // The vector must be taken before the series is reset. Resetting to holes of the same size
    // keeps form and contents in agreement for anyone who still reads the series.
    std::vector<double> v = std::move(whole_);
    *this = holes(size_);
    return v;
}

// Expands the series in place and returns its storage. The non-const begin() and end() come
// through here, so even a loop that only reads expands a series that is not const.
std::vector<double>& SeriesValues::wholeValues()
{
    if (form_ != Form::Whole) {
        // toVector() reads the old form, so it must run before points_ is cleared and form_
        // changes.
        std::vector<double> v = toVector();
        points_.clear();
        points_.shrink_to_fit();
        form_ = Form::Whole;
        whole_ = std::move(v);
    }
    return whole_;
}

// When no point has a value, min and max are left as the caller passed them, so they may only be
// used after a true result.
bool SeriesValues::valueRange(double& min, double& max) const
{
    bool any = false;
    const auto widen = [&](double v) {
        if (v == NoPointValue)
            return;
        // The first value sets both ends, so whatever the caller had in min and max does not enter
        // the range.
        if (!any) {
            min = max = v;
            any = true;
        } else {
            min = std::min(min, v);
            max = std::max(max, v);
        }
    };
    switch (form_) {
    case Form::Holes:
        break;
    case Form::Constant:
        widen(value_); // the same value on every point: once is enough
        break;
    case Form::OwnPoints:
        for (const auto& p : points_)
            widen(p.second);
        break;
    case Form::Whole:
        for (double v : whole_)
            widen(v);
        break;
    }
    return any;
}

SeriesValues::const_iterator::const_iterator(const SeriesValues* s, std::size_t i)
    : s_(s)
    , i_(i)
{
    // One binary search places next_, and operator++ then moves it along without searching. For
    // end() it lands behind the last own point.
    if (s_->form_ == Form::OwnPoints)
        next_ = static_cast<std::size_t>(std::lower_bound(s_->points_.begin(), s_->points_.end(), i,
                                             [](const std::pair<std::size_t, double>& p, std::size_t at) {
                                                 return p.first < at;
                                             })
            - s_->points_.begin());
}

// Whole values are read without a bounds check, so an iterator equal to end() must not be
// dereferenced.
double SeriesValues::const_iterator::operator*() const
{
    switch (s_->form_) {
    case Form::OwnPoints:
        return next_ < s_->points_.size() && s_->points_[next_].first == i_ ? s_->points_[next_].second
                                                                             : NoPointValue;
    case Form::Whole:
        return s_->whole_[i_];
    default:
        return (*s_)[i_];
    }
}

SeriesValues::const_iterator& SeriesValues::const_iterator::operator++()
{
    ++i_;
    // One step is enough because the points rise strictly and i_ grows by one. With points 3 and
    // 7, going from 3 to 4 moves next_ to the entry for 7, where it waits until i_ reaches 8.
    if (s_->form_ == Form::OwnPoints && next_ < s_->points_.size() && s_->points_[next_].first < i_)
        ++next_;
    return *this;
}

// Points without a text share one static empty string, so a reference can be returned for any
// index. A reference to a stored text may dangle after a later set().
const QString& PointCodes::operator[](std::size_t i) const
{
    static const QString none;
    const auto it = std::lower_bound(
        entries_.begin(), entries_.end(), i, [](const Entry& e, std::size_t at) { return e.point < at; });
    return it != entries_.end() && it->point == i ? it->text : none;
}

void PointCodes::set(std::size_t i, QString text)
{
    if (i >= size_)
        return;
    // Codes written in rising order take this short path. With codes at 2 and 5, setting 9
    // appends, while setting 4 or clearing 5 goes through the merge.
    if (!text.isEmpty() && (entries_.empty() || entries_.back().point < i)) {
        entries_.push_back({ i, std::move(text) });
        return;
    }
    set(std::vector<Entry> { Entry { i, std::move(text) } });
}

// The given list must rise, as entries_ does. Merging 5 with an empty text and 7 with a text into
// codes at 2, 5 and 9 leaves 2, 7 and 9.
void PointCodes::set(std::vector<Entry> rising)
{
    if (entries_.empty()) {
        // Nothing to merge with: the list is kept as it came, less what it cannot hold.
        std::erase_if(rising, [this](const Entry& e) { return e.point >= size_ || e.text.isEmpty(); });
        entries_ = std::move(rising);
        return;
    }
    // One merge of the two rising lists, so that many codes cost one pass.
    std::vector<Entry> merged;
    merged.reserve(entries_.size() + rising.size());
    auto old = entries_.begin();
    for (Entry& e : rising) {
        if (e.point >= size_)
            continue;
        while (old != entries_.end() && old->point < e.point)
            merged.push_back(std::move(*old++));
        // The old text is dropped even if the new one is empty; that is how an empty text clears a
        // point.
        if (old != entries_.end() && old->point == e.point)
            ++old;
        if (!e.text.isEmpty())
            merged.push_back(std::move(e));
    }
    while (old != entries_.end())
        merged.push_back(std::move(*old++));
    entries_ = std::move(merged);
}

// Each entry can index the vector directly because both set() functions refuse points at or past
// size_.
std::vector<QString> PointCodes::all() const
{
    std::vector<QString> texts(size_);
    for (const Entry& e : entries_)
        texts[e.point] = e.text;
    return texts;
}

namespace {
constexpr int LimitLabelDecimals = 8;

// Rounds the text only; LimitValueLabels() pairs it with the unrounded limit.
QString roundedLabel(const QString& name, double value)
{
    return name + basic::numberText(basic::roundHalfEven(value, LimitLabelDecimals));
}

// The two conditional rules differ at exactly 0: WhenNotNegative draws that line, WhenPositive
// does not. This decides the drawn line only; points are still tested against the limit.
bool lclLineGiven(LclSeriesRule rule, double lcl)
{
    switch (rule) {
    case LclSeriesRule::EveryPoint:
        return true;
    case LclSeriesRule::WhenNotNegative:
        return lcl >= 0;
    case LclSeriesRule::WhenPositive:
        return lcl > 0;
    }
    return true;
}
} // namespace

std::vector<AxisValueLabel> LimitValueLabels(const ControlLimitSet& l, LimitLabelStyle style)
{
    switch (style) {
    case LimitLabelStyle::None:
        return {};
    case LimitLabelStyle::RoundedAll:
        return { { l.UCL, roundedLabel(QStringLiteral("UCL= "), l.UCL) },
            { l.LCL, roundedLabel(QStringLiteral("LCL= "), l.LCL) },
            { l.CL, roundedLabel(QStringLiteral("CL= "), l.CL) } };
    case LimitLabelStyle::RoundedUpperAndCentreWithPlainLower: {
        std::vector<AxisValueLabel> labels { { l.UCL, roundedLabel(QStringLiteral("UCL= "), l.UCL) },
            { l.CL, roundedLabel(QStringLiteral("CL= "), l.CL) } };
        if (l.LCL >= 0)
            labels.push_back({ l.LCL, QStringLiteral("LCL= ") + basic::numberText(l.LCL) });
        return labels;
    }
    case LimitLabelStyle::RoundedWithLowerWhenNotNegative: {
        std::vector<AxisValueLabel> labels { { l.UCL, roundedLabel(QStringLiteral("UCL= "), l.UCL) } };
        // The test uses the unrounded limit, so -0.000000001 gets no label although it would round
        // to zero.
        if (l.LCL >= 0)
            labels.push_back({ l.LCL, roundedLabel(QStringLiteral("LCL= "), l.LCL) });
        labels.push_back({ l.CL, roundedLabel(QStringLiteral("CL= "), l.CL) });
        return labels;
    }
    }
    return {};
}

LimitStepSeries limitStepsOf(const PointLimits& limits, std::size_t k, bool zoneSteps)
{
    LimitStepSeries steps;
    steps.seriesCount = zoneSteps ? LimitStepCount : 2;
    steps.x.resize(2 * k);
    // All four series get their 2k holes even without zone steps; seriesCount alone says how many
    // exist.
    for (auto& s : steps.y)
        s.assign(2 * k, NoPointValue);
    for (std::size_t i = 0; i < k; ++i) {
        const ControlLimitSet& l = limits.at(i);
        // Sample index 1 fills slots 2 and 3 at X 1.5 and 2.5. The next sample starts at the same
        // 2.5, so a change of limits falls exactly between two samples.
        const std::size_t left = 2 * i, right = left + 1;
        steps.x[left] = static_cast<double>(i) + 0.5;
        steps.x[right] = static_cast<double>(i) + 1.5;
        steps.at(LimitStep::UclStep)[left] = steps.at(LimitStep::UclStep)[right] = l.UCL;
        steps.at(LimitStep::LclStep)[left] = steps.at(LimitStep::LclStep)[right] = l.LCL;
        if (zoneSteps) {
            steps.at(LimitStep::UpperZoneStep)[left] = steps.at(LimitStep::UpperZoneStep)[right] = l.UpperZone;
            steps.at(LimitStep::LowerZoneStep)[left] = steps.at(LimitStep::LowerZoneStep)[right] = l.LowerZone;
        }
    }
    return steps;
}

ControlChartOutcome FillControlSeries(const ControlChartSpec& spec)
{
    // The copy lets the other overload move the labels out while the caller's spec stays whole.
    // The statistic is a span, so its values are not copied here and must outlive the call.
    ControlChartSpec copy = spec;
    return FillControlSeries(std::move(copy));
}

ControlChartOutcome FillControlSeries(ControlChartSpec&& spec)
{
    const auto k = spec.shown.size();
    ControlChartOutcome out;
    out.shown.assign(spec.shown.begin(), spec.shown.end());
    // Clamped so that a first point past the end gives a chart of holes instead of an iterator
    // beyond the statistic.
    const std::size_t first = std::min(spec.firstPoint, k);
    out.firstPoint = first;
    // Copied, not moved: spec.limits is still read for the lines, the marks and the labels below.
    out.limits = spec.limits;
    ControlChartContent& c = out.chart;
    c.pointCount = static_cast<int>(k);
    // Every series needs its size now, even those filled later, because SeriesValues::set()
    // ignores points past the end and marks on an unsized series would be lost.
    for (auto& s : c.series)
        s = SeriesValues::holes(k);
    out.outside.assign(k, false);
    out.codes = PointCodes(k);

    // Points before the first statistic are holes.
    std::vector<double> stat;
    stat.reserve(k);
    stat.insert(stat.end(), first, NoPointValue);
    stat.insert(stat.end(), spec.shown.begin() + static_cast<std::ptrdiff_t>(first), spec.shown.end());
    c.y(ControlSeries::StatPoints) = SeriesValues::whole(std::move(stat));

    if (!spec.limits.varies()) {
        // One set of limits: each line is one value from the first point on.
        const ControlLimitSet& lim = spec.limits.front();
        c.y(ControlSeries::UclLine) = SeriesValues::constant(k, first, lim.UCL);
        if (lclLineGiven(spec.lclSeries, lim.LCL))
            c.y(ControlSeries::LclLine) = SeriesValues::constant(k, first, lim.LCL);
        c.y(ControlSeries::CenterLine) = SeriesValues::constant(k, first, lim.CL);
        if (spec.zoneSeries) {
            c.y(ControlSeries::UpperZoneLine) = SeriesValues::constant(k, first, lim.UpperZone);
            c.y(ControlSeries::LowerZoneLine) = SeriesValues::constant(k, first, lim.LowerZone);
        }
    } else {
        std::vector<double> ucl(k, NoPointValue), lcl(k, NoPointValue), cl(k, NoPointValue);
        std::vector<double> upper, lower;
        if (spec.zoneSeries) {
            upper.assign(k, NoPointValue);
            lower.assign(k, NoPointValue);
        }
        for (std::size_t i = first; i < k; ++i) {
            const ControlLimitSet& lim = spec.limits.at(i);
            ucl[i] = lim.UCL;
            // With varying limits the rule is applied point by point, so the line can have gaps:
            // under WhenPositive, lower limits of 0 and 0.2 give a hole and then a value.
            if (lclLineGiven(spec.lclSeries, lim.LCL))
                lcl[i] = lim.LCL;
            cl[i] = lim.CL;
            if (spec.zoneSeries) {
                upper[i] = lim.UpperZone;
                lower[i] = lim.LowerZone;
            }
        }
        c.y(ControlSeries::UclLine) = SeriesValues::whole(std::move(ucl));
        c.y(ControlSeries::LclLine) = SeriesValues::whole(std::move(lcl));
        c.y(ControlSeries::CenterLine) = SeriesValues::whole(std::move(cl));
        if (spec.zoneSeries) {
            c.y(ControlSeries::UpperZoneLine) = SeriesValues::whole(std::move(upper));
            c.y(ControlSeries::LowerZoneLine) = SeriesValues::whole(std::move(lower));
        }
    }

    // Built once, since every point outside its limits starts with the same text before any rule
    // letters are added.
    const QString outsideCode = OutOfControlCode(true, RuleMarks {});
    for (std::size_t i = first; i < k; ++i) {
        const ControlLimitSet& lim = spec.limits.at(i);
        const double v = spec.shown[i];
        // Both comparisons are strict, so a value equal to a limit is inside. The lower limit
        // counts even where its line is not drawn.
        if (v > lim.UCL || v < lim.LCL) {
            out.outside[i] = true;
            // The loop runs in rising order, so these marks and the code are appended rather than
            // inserted.
            c.y(ControlSeries::OutPoint).set(i, v);
            c.y(ControlSeries::OutRingOuter).set(i, v);
            c.y(ControlSeries::OutRingInner).set(i, v);
            out.codes.set(i, outsideCode);
        }
    }

    if (spec.sampleLabels) {
        c.sampleLabels = true;
        c.labelAngle = spec.labelAngle;
        // Leaves the labels in spec moved from, so nothing after this may read them there.
        c.xLabels = std::move(*spec.sampleLabels);
    }
    c.limitLabels = spec.limitLabels != LimitLabelStyle::None;
    c.y2Labels
        = LimitValueLabels(spec.labelLimits ? *spec.labelLimits : spec.limits.front(), spec.limitLabels);
    c.yTitle = spec.yTitle;

    // The rescaling sees every value drawn against the y axis; the rule rings repeat statistic values.
    RescaleInput range;
    bool any = false;
    for (const auto& s : c.series) {
        double low = 0, high = 0;
        if (!s.valueRange(low, high))
            continue;
        // The first series with values replaces the default range instead of widening it, so the
        // defaults cannot stretch the axis.
        if (!any) {
            range.yData = { low, high };
            any = true;
        } else {
            range.yData.min = std::min(range.yData.min, low);
            range.yData.max = std::max(range.yData.max, high);
        }
    }
    range.xDataMax = static_cast<double>(k);
    c.bounds = RescaleChartAxes(range, spec.rescale);
    return out;
}

namespace {
// Equal codes share one text: the flagged points of a long chart carry a few letter sequences only,
// and neighbours mostly the same one.
class RuleCodeTexts {
public:
    const QString& text(bool outside, const RuleMarks& marks)
    {
        // Packs the mark and the letters into one number, 4 bits per letter with A as 1. Outside
        // with A and G gives 0x117 before the count is added.
        std::uint64_t key = outside ? 1 : 0;
        for (int i = 0; i < marks.size(); ++i)
            key = (key << 4) | static_cast<std::uint64_t>(marks.at(i) - 'A' + 1);
        // The count in the top byte keeps keys apart that would otherwise match: outside without
        // letters and inside with A both pack to 1.
        key |= static_cast<std::uint64_t>(marks.size()) << 56;
        // last_ must be tested too, because an inside point without letters has key 0, the
        // starting value of lastKey_.
        if (last_ && lastKey_ == key)
            return *last_;
        auto [it, added] = texts_.try_emplace(key);
        if (added)
            it->second = OutOfControlCode(outside, marks);
        lastKey_ = key;
        last_ = &it->second;
        return *last_;
    }

private:
    std::unordered_map<std::uint64_t, QString> texts_; // a text stays where it is while others are added
    std::uint64_t lastKey_ = 0;
    const QString* last_ = nullptr;
};

// The rule letters a code text carries after its out-of-limit mark ("* A G " carries A and G).
RuleMarks codeLetters(const QString& code)
{
    RuleMarks m;
    // Steps by two because each letter is followed by a blank: "* A G " is read at positions 2 and
    // 4. This depends on the text layout of OutOfControlCode(), so the two must change together.
    for (qsizetype c = code.startsWith(QLatin1String("* ")) ? 2 : 0; c < code.size(); c += 2)
        m.add(static_cast<char>(code.at(c).unicode()));
    return m;
}

// Needs an outcome already loaded by FillControlSeries(), whose statistic, limits and outside
// marks it reads. The axis bounds are not computed again.
void applyRuleTests(ControlChartOutcome& out, bool zoneRules)
{
    // Only the points that have a statistic take part: a missing first moving range is no point on the
    // centre line's low side.
    const RuleFlags flags(out.shown, out.limits, zoneRules, out.firstPoint);
    // Leaving here, before the codes are taken out, keeps the existing ones in place.
    if (flags.empty())
        return;
    ControlChartContent& c = out.chart;
    const std::size_t k = out.shown.size();
    const std::size_t room = std::min(flags.flaggedBound(), k);

    // Each flagged point: the two rule rings on it, and its code, the out-of-limit mark then its
    // letters (one text per letter sequence). A point flagged before keeps its letters first and gets
    // only new ones: rules only add, a letter is never repeated.
    std::vector<PointCodes::Entry> before = std::move(out.codes).takeEntries();
    std::vector<PointCodes::Entry> codes;
    codes.reserve(before.size() + room);
    std::vector<std::pair<std::size_t, double>> rings;
    rings.reserve(room);
    RuleCodeTexts codeTexts;
    auto old = before.begin();
    // The merge with the earlier codes relies on points being visited in rising order: codes of
    // points passed over are moved across unchanged first.
    flags.forEach([&](std::size_t i, const RuleMarks& letters) {
        while (old != before.end() && old->point < i)
            codes.push_back(std::move(*old++));
        RuleMarks m;
        if (old != before.end() && old->point == i)
            m = codeLetters((old++)->text);
        for (int n = 0; n < letters.size(); ++n)
            m.add(letters.at(n));
        codes.push_back({ i, codeTexts.text(out.outside[i], m) });
        // Holes get no ring, because ownPoints() takes only points that have a value.
        if (out.shown[i] != NoPointValue)
            rings.push_back({ i, out.shown[i] });
    });
    codes.insert(codes.end(), std::make_move_iterator(old), std::make_move_iterator(before.end()));
    out.codes.set(std::move(codes)); // the emptied list takes them as they are

    // The outer ring must come first: it copies the list, and the inner one then moves it away. In
    // the other order the outer ring would be left empty.
    for (ControlSeries s : { ControlSeries::RuleMarkOuter, ControlSeries::RuleMarkInner }) {
        SeriesValues& series = c.y(s);
        double low = 0, high = 0;
        // Only the result matters here. Rings from an earlier run are kept and the new ones added
        // to them.
        if (!series.valueRange(low, high)) {
            series = SeriesValues::ownPoints(k, s == ControlSeries::RuleMarkInner ? std::move(rings) : rings);
        } else {
            for (const auto& [i, v] : rings)
                series.set(i, v);
        }
    }
}
} // namespace

void TestRulesChartOne(ControlChartOutcome& chart)
{
    applyRuleTests(chart, true);
}

// With zoneRules true this runs the same tests as TestRulesChartOne().
void TestRulesChartTwo(ControlChartOutcome& chart, bool zoneRules)
{
    applyRuleTests(chart, zoneRules);
}

} // namespace controlcharts
