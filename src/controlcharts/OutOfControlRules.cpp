// The rule engine of the Shewhart charts.
#include "controlcharts/OutOfControlRules.h"

#include "platform/basic/WorkQuestions.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace controlcharts {

void RuleMarks::add(char letter)
{
    if (has(letter))
        return;
    mask_ = static_cast<std::uint16_t>(mask_ | (1u << bit(letter)));
    letters_[count_++] = letter;
}

QString RuleMarks::text() const
{
    if (count_ == 0)
        return QString(); // most points: no text made at all
    QString s;
    s.reserve(2 * count_);
    for (int i = 0; i < count_; ++i) {
        s += QLatin1Char(letters_[static_cast<std::size_t>(i)]);
        s += QLatin1Char(' ');
    }
    return s;
}

QString OutOfControlCode(bool outsideLimits, const RuleMarks& marks)
{
    if (marks.empty())
        return outsideLimits ? QStringLiteral("* ") : QString();
    return outsideLimits ? QStringLiteral("* ") + marks.text() : marks.text();
}

namespace {

// The stretches of one rule: every stretch a rule marks ends at the point being tested and starts no
// earlier than the one it marked before, so only the new tail is kept; a long run of flagged points
// (each test adding one point) stays one stretch.
class RuleStretches {
public:
    explicit RuleStretches(std::vector<RuleFlags::Stretch>& stretches)
        : stretches_(stretches)
    {
    }
    // Marks points first..tested (0-based, inclusive), found when point `tested` was tested.
    void mark(long first, long tested)
    {
        const long from = std::max(first, markedEnd_ + 1);
        if (from > tested)
            return;
        if (from == tested && !stretches_.empty() && stretches_.back().last + 1 == from)
            stretches_.back().last = tested;
        else
            stretches_.push_back({ from, tested, tested });
        markedEnd_ = tested;
    }

private:
    std::vector<RuleFlags::Stretch>& stretches_;
    long markedEnd_ = -1;
};

constexpr int RuleCount = RuleFlags::RuleCount;
constexpr struct {
    int length;
    int needed;
} SideRules[] = { { 11, 10 }, { 14, 12 }, { 17, 14 }, { 20, 16 } }, BandRules[] = { { 3, 2 }, { 7, 3 }, { 10, 4 } };

// One walk over the points for all rules: each point is classified against its own limits once; the
// last 32 points of each kind (above the centre line, below it, in a band) are kept as bits, newest in
// bit 0, so the point leaving a window of m is bit m. The rules that fire at a point mark their
// stretches in the order A to I.
template <class LimitsAt>
void walkRules(std::span<const double> x, LimitsAt limitsAt, bool zoneRules, std::array<RuleStretches, RuleCount>& rules)
{
    // Written without branches on the values: random data would mispredict nearly every one.
    const long n = static_cast<long>(x.size());
    const unsigned ruleMask = zoneRules ? 0x1FFu : 0x3Fu;
    std::uint32_t above = 0, below = 0, band = 0;
    std::array<int, 4> sideAbove {}, sideBelow {}; // points above / below in the windows of C to F
    std::array<int, 3> inBands {}; // points in a band in the windows of G to I
    long rise = 1, fall = 1; // B: moves of the rising and of the falling trend ending here
    for (long i = 0; i < n; ++i) {
        if ((i & 0xFFF) == 0)
            basic::workDone(0x1000);
        const double v = x[static_cast<std::size_t>(i)];
        const ControlLimitSet& lim = limitsAt(i);
        // A point counts in at most one band; both ends of both bands are in.
        const unsigned inBand = (static_cast<unsigned>(lim.UpperZone <= v) & static_cast<unsigned>(v <= lim.UCL))
            | (static_cast<unsigned>(lim.LCL <= v) & static_cast<unsigned>(v <= lim.LowerZone));
        above = (above << 1) | static_cast<unsigned>(v > lim.CL);
        below = (below << 1) | static_cast<unsigned>(v < lim.CL);
        band = (band << 1) | inBand;
        for (std::size_t r = 0; r < 4; ++r) {
            const int m = SideRules[r].length;
            sideAbove[r] += static_cast<int>(above & 1u) - static_cast<int>((above >> m) & 1u);
            sideBelow[r] += static_cast<int>(below & 1u) - static_cast<int>((below >> m) & 1u);
        }
        for (std::size_t r = 0; r < 3; ++r)
            inBands[r] += static_cast<int>(band & 1u) - static_cast<int>((band >> BandRules[r].length) & 1u);

        // B: equal neighbours (and pairs that do not compare) neither end nor extend a trend.
        const double prev = i > 0 ? x[static_cast<std::size_t>(i - 1)] : v;
        const long up = prev < v ? 1 : 0;
        const long down = prev > v ? 1 : 0;
        const long still = 1 - up - down;
        rise = up * (rise + 1) + down + still * rise;
        fall = down * (fall + 1) + up + still * fall;
        const long trend = up * rise + down * fall;

        // Which rules fire here (bit r: rule 'A' + r).
        unsigned fired = static_cast<unsigned>((above & 0x7Fu) == 0x7Fu) | static_cast<unsigned>((below & 0x7Fu) == 0x7Fu);
        fired |= static_cast<unsigned>(trend >= 7) << 1;
        for (std::size_t r = 0; r < 4; ++r) {
            const int k = SideRules[r].needed;
            fired |= (static_cast<unsigned>(sideAbove[r] >= k) | static_cast<unsigned>(sideBelow[r] >= k)) << (2 + r);
        }
        for (std::size_t r = 0; r < 3; ++r)
            fired |= static_cast<unsigned>(inBands[r] >= BandRules[r].needed) << (6 + r);
        fired &= ruleMask;
        if (fired == 0)
            continue;
        // A window counts only once it is full.
        if (i + 1 < SideRules[3].length)
            for (std::size_t r = 0; r < 4; ++r)
                if (i + 1 < SideRules[r].length)
                    fired &= ~(4u << r);
        if (i + 1 < BandRules[2].length)
            for (std::size_t r = 0; r < 3; ++r)
                if (i + 1 < BandRules[r].length)
                    fired &= ~(64u << r);
        if (fired & 1u)
            rules[0].mark(i - 6, i); // a longer run was marked up to the point before
        if (fired & 2u)
            rules[1].mark(i - trend + 1, i);
        for (std::size_t r = 0; r < 4; ++r)
            if (fired & (4u << r))
                rules[2 + r].mark(i - SideRules[r].length + 1, i);
        for (std::size_t r = 0; r < 3; ++r)
            if (fired & (64u << r))
                rules[6 + r].mark(i - BandRules[r].length + 1, i);
    }
}

} // namespace

RuleFlags::RuleFlags(std::span<const double> values, const PointLimits& limits, bool zoneRules, std::size_t firstPoint)
    : firstPoint_(firstPoint)
{
    if (firstPoint >= values.size())
        return;
    const std::span<const double> x = values.subspan(firstPoint);
    std::array<RuleStretches, RuleCount> rules { RuleStretches(stretches_[0]), RuleStretches(stretches_[1]),
        RuleStretches(stretches_[2]), RuleStretches(stretches_[3]), RuleStretches(stretches_[4]),
        RuleStretches(stretches_[5]), RuleStretches(stretches_[6]), RuleStretches(stretches_[7]),
        RuleStretches(stretches_[8]) };
    if (!limits.varies()) {
        const ControlLimitSet lim = limits.front();
        walkRules(x, [&lim](long) -> const ControlLimitSet& { return lim; }, zoneRules, rules);
    } else {
        walkRules(
            x, [&](long j) -> const ControlLimitSet& { return limits.at(static_cast<std::size_t>(j) + firstPoint); },
            zoneRules, rules);
    }
}

bool RuleFlags::empty() const
{
    return std::all_of(stretches_.begin(), stretches_.end(), [](const auto& s) { return s.empty(); });
}

std::size_t RuleFlags::flaggedBound() const
{
    std::size_t bound = 0;
    for (const auto& rule : stretches_)
        for (const Stretch& s : rule)
            bound += static_cast<std::size_t>(s.last - s.first + 1);
    return bound;
}

FlaggedPoints OutOfControlRulePoints(
    std::span<const double> values, const PointLimits& limits, bool zoneRules, std::size_t firstPoint)
{
    const RuleFlags flags(values, limits, zoneRules, firstPoint);
    FlaggedPoints flagged;
    flagged.reserve(std::min(flags.flaggedBound(), values.size()));
    flags.forEach([&flagged](std::size_t point, const RuleMarks& m) { flagged.push_back({ point, m }); });
    return flagged;
}

std::vector<RuleMarks> OutOfControlRules(std::span<const double> x, const PointLimits& limits, bool zoneRules)
{
    std::vector<RuleMarks> marks(x.size());
    RuleFlags(x, limits, zoneRules).forEach([&marks](std::size_t point, const RuleMarks& m) { marks[point] = m; });
    return marks;
}

} // namespace controlcharts
