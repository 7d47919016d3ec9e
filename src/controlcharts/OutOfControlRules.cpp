// The rule engine of the Shewhart charts.
#include "controlcharts/OutOfControlRules.h"

#include <algorithm>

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

// Every stretch a rule marks ends at the point being tested and starts no earlier than the stretch it
// marked before, so the points up to the last marked end already carry the letter; marking only the
// new tail keeps long runs linear instead of quadratic.
class RuleMarker {
public:
    RuleMarker(std::vector<RuleMarks>& marks, char letter)
        : marks_(marks)
        , letter_(letter)
    {
    }
    // Marks points first..last (0-based, inclusive).
    void mark(long first, long last)
    {
        for (long j = std::max(first, markedEnd_ + 1); j <= last; ++j)
            marks_[static_cast<std::size_t>(j)].add(letter_);
        markedEnd_ = std::max(markedEnd_, last);
    }

private:
    std::vector<RuleMarks>& marks_;
    char letter_;
    long markedEnd_ = -1;
};

// A k-of-m window rule: counts of the last m points, kept up to date as the window slides.
struct WindowRule {
    long length;
    int needed;
    char letter;
    int countA = 0; // above the centre line, or in a band
    int countB = 0; // below the centre line (side rules only)
};

} // namespace

std::vector<RuleMarks> OutOfControlRules(std::span<const double> x, const PointLimits& limits, bool zoneRules)
{
    const long n = static_cast<long>(x.size());
    std::vector<RuleMarks> marks(static_cast<std::size_t>(std::max(n, 0L)));
    if (n <= 0)
        return marks;

    // Each point classified once: above or below the centre line, and in a band of rules G to I (a point
    // counts in at most one band; both ends of both bands are included).
    constexpr unsigned char Above = 1, Below = 2, InBand = 4;
    std::vector<unsigned char> cls(static_cast<std::size_t>(n));
    for (long j = 0; j < n; ++j) {
        const double v = x[static_cast<std::size_t>(j)];
        const ControlLimitSet& lim = limits.at(static_cast<std::size_t>(j));
        unsigned char c = v > lim.CL ? Above : (v < lim.CL ? Below : 0);
        if ((lim.UpperZone <= v && v <= lim.UCL) || (lim.LCL <= v && v <= lim.LowerZone))
            c |= InBand;
        cls[static_cast<std::size_t>(j)] = c;
    }
    const auto above = [&](long j) { return (cls[static_cast<std::size_t>(j)] & Above) != 0; };
    const auto below = [&](long j) { return (cls[static_cast<std::size_t>(j)] & Below) != 0; };
    const auto inBand = [&](long j) { return (cls[static_cast<std::size_t>(j)] & InBand) != 0; };

    RuleMarker markA(marks, 'A'), markB(marks, 'B');
    std::array<WindowRule, 4> sideRules { { { 11, 10, 'C' }, { 14, 12, 'D' }, { 17, 14, 'E' },
        { 20, 16, 'F' } } };
    std::array<WindowRule, 3> bandRules { { { 3, 2, 'G' }, { 7, 3, 'H' }, { 10, 4, 'I' } } };
    std::array<RuleMarker, 4> sideMarkers { RuleMarker(marks, 'C'), RuleMarker(marks, 'D'),
        RuleMarker(marks, 'E'), RuleMarker(marks, 'F') };
    std::array<RuleMarker, 3> bandMarkers { RuleMarker(marks, 'G'), RuleMarker(marks, 'H'),
        RuleMarker(marks, 'I') };

    long up = 0, down = 0; // run counters of rule A
    long rise = 1, fall = 1; // trend counters of rule B

    for (long i = 0; i < n; ++i) {
        const bool isAbove = above(i);
        const bool isBelow = below(i);
        const bool isInBand = zoneRules && inBand(i);
        // The window counts take the new point in before any test at this point.
        for (auto& r : sideRules) {
            r.countA += isAbove;
            r.countB += isBelow;
            if (i >= r.length) {
                r.countA -= above(i - r.length);
                r.countB -= below(i - r.length);
            }
        }
        if (zoneRules)
            for (auto& r : bandRules) {
                r.countA += isInBand;
                if (i >= r.length)
                    r.countA -= inBand(i - r.length);
            }

        if (i == 0) {
            if (isAbove)
                up = 1;
            else if (isBelow)
                down = 1;
            continue;
        }

        // A: 7 or more in a row on one side; a point on the centre line leaves both counters alone.
        if (isAbove) {
            if (up == 0)
                up = 1;
            if (above(i - 1)) {
                ++up;
                if (up >= 7)
                    markA.mark(i - up + 1, i);
            } else {
                up = 0;
            }
        } else if (isBelow) {
            if (down == 0)
                down = 1;
            if (below(i - 1)) {
                ++down;
                if (down >= 7)
                    markA.mark(i - down + 1, i);
            } else {
                down = 0;
            }
        }

        // B: a trend; equal neighbours neither end nor extend it.
        const double prev = x[static_cast<std::size_t>(i - 1)];
        const double cur = x[static_cast<std::size_t>(i)];
        if (prev < cur) {
            ++rise;
            fall = 1;
            if (rise >= 7)
                markB.mark(i - rise + 1, i);
        } else if (prev > cur) {
            ++fall;
            rise = 1;
            if (fall >= 7)
                markB.mark(i - fall + 1, i);
        }

        // C to F: k of the last m points on one side.
        for (std::size_t r = 0; r < sideRules.size(); ++r) {
            const WindowRule& w = sideRules[r];
            if (i + 1 >= w.length && (w.countA >= w.needed || w.countB >= w.needed))
                sideMarkers[r].mark(i - w.length + 1, i);
        }

        // G to I: k of the last m points in the two bands together.
        if (zoneRules)
            for (std::size_t r = 0; r < bandRules.size(); ++r) {
                const WindowRule& w = bandRules[r];
                if (i + 1 >= w.length && w.countA >= w.needed)
                    bandMarkers[r].mark(i - w.length + 1, i);
            }
    }
    return marks;
}

} // namespace controlcharts
