// Rules A to I on the points of one control chart, as a pure function of the values and the limits.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>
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
// values[i - 1]); returns the marks of every point. Values are compared exactly.
std::vector<RuleMarks> OutOfControlRules(
    std::span<const double> values, const ControlLimitSet& limits, bool zoneRules);

// The rule test of the upper chart: every rule, zone rules included.
inline std::vector<RuleMarks> TestRulesChartOne(std::span<const double> values, const ControlLimitSet& limits)
{
    return OutOfControlRules(values, limits, true);
}

// The rule test of the lower chart: zone rules only when the builder asks for them.
inline std::vector<RuleMarks> TestRulesChartTwo(
    std::span<const double> values, const ControlLimitSet& limits, bool zoneRules)
{
    return OutOfControlRules(values, limits, zoneRules);
}

// The text of a code cell: "* " for a point outside the control limits, then the rule letters.
QString OutOfControlCode(bool outsideLimits, const RuleMarks& marks);

} // namespace controlcharts
