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

// Applies rules A to F, and G to I when zoneRules is true, to the values (point i of the chart is
// values[i - 1]), each point against its own centre line, limits and zone lines; returns the marks of
// every point. Values are compared exactly.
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
