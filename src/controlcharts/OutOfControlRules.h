// Rules A to I on the points of one control chart, as a pure function of the values and the limits.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace controlcharts {

// The limit set of one chart, as handed to the loading and to the rule tests.
struct ControlLimitSet {
    double UCL = 0;
    double CL = 0;
    double LCL = 0;
    double UpperZone = 0; // inner end of the upper band of rules G to I
    double LowerZone = 0; // inner end of the lower band
};

// The limits of every point of a chart: one set for all points (the Shewhart charts with equal
// subgroups), or one set per point where the limits follow each sample's size.
class PointLimits {
public:
    PointLimits() = default;
    PointLimits(const ControlLimitSet& all) // NOLINT: one set for all points reads as that set
        : sets_ { all }
    {
    }
    static PointLimits perPoint(std::vector<ControlLimitSet> sets)
    {
        PointLimits l;
        l.sets_ = std::move(sets);
        l.perPoint_ = true;
        return l;
    }
    bool varies() const { return perPoint_; }
    // The set of point i (0-based); a single set answers for every point.
    const ControlLimitSet& at(std::size_t i) const
    {
        static const ControlLimitSet none {};
        if (!perPoint_)
            return sets_.empty() ? none : sets_.front();
        return i < sets_.size() ? sets_[i] : none;
    }
    // The one set of constant limits, or the first point's.
    const ControlLimitSet& front() const { return at(0); }

private:
    std::vector<ControlLimitSet> sets_;
    bool perPoint_ = false;
};

// The rule letters of one point, each at most once, in the order the rules first flagged it.
class RuleMarks {
public:
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    char at(int i) const { return letters_[static_cast<std::size_t>(i)]; }
    bool has(char letter) const { return (mask_ >> bit(letter)) & 1u; }
    // Adds the letter at the end unless the point already carries it.
    void add(char letter);
    // "A G H ": each letter followed by one blank.
    QString text() const;

private:
    static int bit(char letter) { return letter - 'A'; }
    std::uint16_t mask_ = 0;
    std::uint8_t count_ = 0;
    std::array<char, 9> letters_ {};
};

// The points some rule flagged, rising, each with its letters.
using FlaggedPoints = std::vector<std::pair<std::size_t, RuleMarks>>;

// Rules A to F, and G to I when zoneRules is true, applied to values[firstPoint ..] (0-based points),
// each point against its own centre line, limits and zone lines (limits.at(point)); points before
// firstPoint take no part. Values are compared exactly. What each rule flagged is kept as a few
// stretches of points; a flagged point's letters are made only when it is visited.
class RuleFlags {
public:
    RuleFlags(std::span<const double> values, const PointLimits& limits, bool zoneRules, std::size_t firstPoint = 0);
    bool empty() const;
    // At least as many as the flagged points.
    std::size_t flaggedBound() const;
    // Calls visit(point, marks) for every flagged point, rising; the letters in the order the rules
    // first flagged the point.
    template <class Visit>
    void forEach(Visit&& visit) const;

    // Points first..last were first flagged by the rule when point max(firstTest, point) was tested.
    struct Stretch {
        long first;
        long last;
        long firstTest;
    };
    static constexpr int RuleCount = 9; // A to I

private:
    std::size_t firstPoint_ = 0;
    std::array<std::vector<Stretch>, RuleCount> stretches_;
};

template <class Visit>
void RuleFlags::forEach(Visit&& visit) const
{
    // The rules' stretches merged point by point; rules that flagged a point at the same test give
    // their letters in the order A to I.
    std::array<std::size_t, RuleCount> at {};
    long j = 0;
    while (true) {
        long next = -1;
        for (std::size_t r = 0; r < RuleCount; ++r) {
            const std::vector<Stretch>& s = stretches_[r];
            std::size_t& c = at[r];
            while (c < s.size() && s[c].last < j)
                ++c;
            if (c < s.size()) {
                const long start = s[c].first > j ? s[c].first : j;
                if (next < 0 || start < next)
                    next = start;
            }
        }
        if (next < 0)
            return;
        j = next;
        std::array<std::pair<long, int>, RuleCount> found;
        int count = 0;
        for (std::size_t r = 0; r < RuleCount; ++r) {
            const std::vector<Stretch>& s = stretches_[r];
            const std::size_t c = at[r];
            if (c < s.size() && s[c].first <= j)
                found[static_cast<std::size_t>(count++)] = { s[c].firstTest > j ? s[c].firstTest : j, static_cast<int>(r) };
        }
        // Insertion sort: a point carries few letters.
        for (int a = 1; a < count; ++a)
            for (int b = a; b > 0 && found[static_cast<std::size_t>(b)] < found[static_cast<std::size_t>(b - 1)]; --b)
                std::swap(found[static_cast<std::size_t>(b)], found[static_cast<std::size_t>(b - 1)]);
        RuleMarks m;
        for (int f = 0; f < count; ++f)
            m.add(static_cast<char>('A' + found[static_cast<std::size_t>(f)].second));
        visit(static_cast<std::size_t>(j) + firstPoint_, m);
        ++j;
    }
}

// Applies rules A to F, and G to I when zoneRules is true, to values[firstPoint ..] (0-based points),
// each point against its own centre line, limits and zone lines (limits.at(point)); points before
// firstPoint take no part. Returns only the flagged points. Values are compared exactly.
FlaggedPoints OutOfControlRulePoints(
    std::span<const double> values, const PointLimits& limits, bool zoneRules, std::size_t firstPoint = 0);

// The same rules with the marks of every point (point i of the chart is values[i - 1]).
std::vector<RuleMarks> OutOfControlRules(
    std::span<const double> values, const PointLimits& limits, bool zoneRules);

// The code cell text of one point (0-based), kept only for the points that have one.
struct PointCode {
    std::size_t point = 0;
    QString text;
};

// The text of a code cell: "* " for a point outside the control limits, then the rule letters.
QString OutOfControlCode(bool outsideLimits, const RuleMarks& marks);

} // namespace controlcharts
