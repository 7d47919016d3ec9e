// ChartModel: the packed form of project files, written piece by piece and read from pieces.
#include "platform/chart/ChartDrawnWeight.h"
#include "platform/chart/ChartFileValues.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartPackedForm.h"
#include "platform/chart/ChartXml.h"
#include "platform/grid/PackedNumbers.h"
#include "platform/grid/SheetXmlNames.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace chart {

namespace {

// What one piece of the form holds at most: about a megabyte of numbers, or of label texts.
constexpr size_t PiecePoints = 128 * 1024;
constexpr size_t PieceTexts = 64 * 1024;

// The first number of value labels that are numbered (label i at first + i, its text that number's
// digits), the form of samples by order; nothing for any others.
std::optional<long long> numberedFrom(const ValueLabels& labels)
{
    const size_t n = labels.size();
    // An empty list has no label 0 to take a first number from. A list past the limit is left to
    // plan, which marks it as failed.
    if (n == 0 || n > packed::MostLabels)
        return std::nullopt;
    char16_t room[24];
    long long first = 0;
    {
        char digits[24];
        const QStringView t = labels.textView(0, room);
        if (t.isEmpty() || t.size() >= qsizetype(sizeof digits))
            return std::nullopt;
        // A unit outside ASCII becomes 'x', which no number contains. Narrowed to a char instead,
        // U+0131 would turn into 0x31, the digit 1, and pass.
        for (qsizetype k = 0; k < t.size(); ++k)
            digits[k] = t[k].unicode() < 0x80 ? char(t[k].unicode()) : 'x';
        // The number has to use up the whole text: "12a" parses as 12 but stops before the a, so
        // it is refused.
        const auto [end, ec] = std::from_chars(digits, digits + t.size(), first);
        if (ec != std::errc() || end != digits + t.size())
            return std::nullopt;
    }
    // With first above -LargestExact and first + n below LargestExact, each number first + i stays
    // inside the limits, and neither the sums below nor their conversion to double can go out of
    // range.
    if (first <= -packed::LargestExact || first >= packed::LargestExact - qint64(n))
        return std::nullopt;
    // Labels that report themselves as numbered skip the walk over each label, but only after the
    // range check above.
    if (labels.isNumbered())
        return first;
    for (size_t i = 0; i < n; ++i) {
        const long long number = first + static_cast<long long>(i);
        const double kept = filevalue::labelValue(labels.value(i));
        // Bits are compared rather than values, so that a kept -0.0 does not pass for the 0 that a
        // reader would count up to.
        if (std::bit_cast<quint64>(kept) != std::bit_cast<quint64>(double(number)))
            return std::nullopt;
        // The text must be exactly what to_chars writes. A first label "007" parses as 7, but its
        // three units differ from the one digit of "7", so the list is not numbered and its texts
        // are written out.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        const QStringView t = labels.textView(i, room);
        if (t.size() != end - digits)
            return std::nullopt;
        for (qsizetype k = 0; k < t.size(); ++k)
            if (t[k].unicode() != char16_t(digits[k]))
                return std::nullopt;
    }
    return first;
}

// Whether every point of the series has one y value as the file keeps it, bit for bit (a limit line, or
// no points drawn).
bool oneValue(const ChartGroup::SeriesReader& r)
{
    if (r.count == 0)
        return true;
    // Points outside the window read as fill. With 5 points and a window from 1 to 4, points 0 and
    // 4 are fill, so the window's values must match fill. Only when the window covers every point
    // does fill stand for no point, and then the first window value is the reference.
    const bool coversAll = r.windowBegin == 0 && r.windowEnd >= r.count;
    const quint64 first = std::bit_cast<quint64>(filevalue::pointY(coversAll ? r.yWindow[0] : r.fill));
    // The window may reach past the last point, and what lies there must not decide the answer.
    for (size_t i = r.windowBegin; i < std::min(r.windowEnd, r.count); ++i)
        if (std::bit_cast<quint64>(filevalue::pointY(r.yWindow[i - r.windowBegin])) != first)
            return false;
    return true;
}

// Writes the length, then the UTF-16 units as they lie in memory, two bytes each. The text must
// already be in its kept form and its length must fit 32 bits.
void appendKeptText(std::vector<char>& out, QStringView text)
{
    const size_t n = size_t(text.size());
    if (n < packed::LongText) {
        out.push_back(char(n));
    } else {
        // LongText itself is the mark for a 32-bit length that follows, so a text of exactly
        // LongText units already takes the long form.
        out.push_back(char(packed::LongText));
        grid::packed::appendBytes(out, quint32(n));
    }
    if (n == 0)
        return; // an empty text may have no units at all to copy from
    const size_t at = out.size();
    out.resize(at + 2 * n);
    std::memcpy(out.data() + at, text.utf16(), 2 * n);
}

// Length and units are both taken from the kept text inside the callback, so they agree even where
// keeping changes the given text.
void appendText(std::vector<char>& out, QStringView given)
{
    filevalue::withKeptText(given, [&out](QStringView text) { appendKeptText(out, text); });
}

} // namespace

// The steps of the form, each making one piece: the head, then each list's record and its pieces.
struct ChartModel::PackedWriter::State {
    enum class Step {
        Head,
        Fill,
        Ys,
        YPoints,
        Xs,
        XPoints,
        Numbered,
        Labels,
        LabelValues,
        LabelTexts,
        Points,
        PointTexts,
        End
    };
    // One piece to write, covering the items from up to but not including to. A list's record
    // spans the whole list, so to - from is its count; the pieces after it split the same range.
    struct Job {
        Step step;
        int owner; // the group or the axis
        int series;
        size_t from;
        size_t to;
    };
    // Not owned. The chart must outlive the writer and stay unchanged until the last piece,
    // because the jobs hold index ranges and the values are read only when a piece is filled.
    const ChartModel* m = nullptr;
    std::vector<Job> jobs;
    size_t next = 0;
    std::vector<char> buf;
    size_t at = 0;
    // Set by plan for a list over its limit, or by fill. It is never cleared, so every later read
    // returns -1.
    bool failed = false;
    // Indexed by axis number less one; set where plan chose a Numbered job for that axis.
    std::array<std::optional<long long>, AxisCount> numbered;
    std::vector<double> values;
    grid::packed::NumberScratch scratch;

    void plan()
    {
        jobs.push_back({ Step::Head, 0, 0, 0, 0 });
        auto pieces = [&](Step step, int owner, int series, size_t count, size_t piece) {
            // 300000 points in pieces of 131072 give 0 to 131072, 131072 to 262144, and 262144 to
            // 300000. A count of 0 gives no piece.
            for (size_t from = 0; from < count; from += piece)
                jobs.push_back({ step, owner, series, from, std::min(count, from + piece) });
        };
        for (int g = 1; g <= GroupCount; ++g) {
            const ChartGroup& group = m->group(g);
            for (int s = 1; s <= group.numSeries(); ++s) {
                const ChartGroup::SeriesReader r = group.reader(s);
                if (r.count == 0)
                    continue;
                // Planning goes on after a failure; the Head step looks at the flag before any
                // byte is handed out.
                if (r.count > size_t(ChartGroup::MaxPoints))
                    failed = true;
                // A series of one value needs a single record with that value and no pieces,
                // however many points it has.
                if (oneValue(r)) {
                    jobs.push_back({ Step::Fill, g, s, 0, r.count });
                } else {
                    jobs.push_back({ Step::Ys, g, s, 0, r.count });
                    pieces(Step::YPoints, g, s, r.count, PiecePoints);
                }
                if (r.ownXCount > 0) {
                    jobs.push_back({ Step::Xs, g, s, 0, r.ownXCount });
                    pieces(Step::XPoints, g, s, r.ownXCount, PiecePoints);
                }
            }
        }
        for (int a = 1; a <= AxisCount; ++a) {
            const ValueLabels& labels = m->axis(a).valueLabels;
            if (labels.empty())
                continue;
            if (labels.size() > packed::MostLabels)
                failed = true;
            numbered[size_t(a - 1)] = numberedFrom(labels);
            if (numbered[size_t(a - 1)]) {
                jobs.push_back({ Step::Numbered, a, 0, 0, labels.size() });
                continue;
            }
            jobs.push_back({ Step::Labels, a, 0, 0, labels.size() });
            pieces(Step::LabelValues, a, 0, labels.size(), PiecePoints);
            pieces(Step::LabelTexts, a, 0, labels.size(), PieceTexts);
        }
        for (int g = 1; g <= GroupCount; ++g) {
            const QStringList& labels = m->group(g).pointLabels();
            if (labels.isEmpty())
                continue;
            if (labels.size() > qsizetype(packed::MostLabels))
                failed = true;
            jobs.push_back({ Step::Points, g, 0, 0, size_t(labels.size()) });
            pieces(Step::PointTexts, g, 0, size_t(labels.size()), PieceTexts);
        }
        jobs.push_back({ Step::End, 0, 0, 0, 0 });
    }

    // Tag and owner take one byte each. The series is written only for lists that belong to one,
    // so label lists go straight from owner to count.
    void listHead(char tag, quint8 owner, std::optional<quint32> series, size_t count)
    {
        buf.push_back(tag);
        buf.push_back(char(owner));
        if (series)
            grid::packed::appendBytes(buf, *series);
        grid::packed::appendBytes(buf, quint32(count));
    }
    void numbers(size_t from, const double* v, size_t n)
    {
        grid::packed::appendNumberRecords(buf, quint32(from), v, n, scratch);
    }

    // The next piece into buf; false once all was handed out.
    bool fill()
    {
        buf.clear();
        at = 0;
        // The end and a failure both return false; read tells them apart by failed.
        if (next == jobs.size())
            return false;
        const Job& job = jobs[next++];
        const size_t n = job.to - job.from;
        switch (job.step) {
        case Step::Head: {
            // The XML is made when the head is asked for, not while planning. An empty result
            // counts as a failure.
            const QByteArray xml = chartxml::saveChart(*m, false);
            if (xml.isEmpty() || failed) {
                failed = true;
                return false;
            }
            buf.assign(std::begin(packed::Mark), std::end(packed::Mark));
            grid::packed::appendBytes(buf, packed::Version);
            grid::packed::appendBytes(buf, quint32(xml.size()));
            buf.insert(buf.end(), xml.begin(), xml.end());
            break;
        }
        case Step::Fill: {
            const ChartGroup::SeriesReader r = m->group(job.owner).reader(job.series);
            listHead(packed::Fill, quint8(job.owner), quint32(job.series), n);
            grid::packed::appendBytes(buf, r.count == 0 ? HoleValue : filevalue::pointY(r.y(0)));
            break;
        }
        case Step::Ys:
        case Step::Xs:
            listHead(
                job.step == Step::Ys ? packed::Ys : packed::Xs, quint8(job.owner), quint32(job.series), n);
            break;
        case Step::YPoints: {
            const ChartGroup::SeriesReader r = m->group(job.owner).reader(job.series);
            // A piece wholly inside the window is contiguous in memory and is converted from
            // there. With a window from 0 to 200000, the piece 0 to 131072 goes this way, while
            // 131072 to 262144 crosses the window's end and is read point by point.
            if (job.from >= r.windowBegin && job.to <= r.windowEnd) {
                const double* y = r.yWindow + (job.from - r.windowBegin);
                numbers(job.from, filevalue::keptValues(y, n, filevalue::pointY, values), n);
            } else {
                values.resize(n);
                for (size_t i = 0; i < n; ++i)
                    values[i] = filevalue::pointY(r.y(job.from + i));
                numbers(job.from, values.data(), n);
            }
            break;
        }
        case Step::XPoints: {
            const double* x = m->group(job.owner).reader(job.series).ownX + job.from;
            numbers(job.from, filevalue::keptValues(x, n, filevalue::ownX, values), n);
            break;
        }
        case Step::Numbered:
            buf.push_back(packed::Numbered);
            buf.push_back(char(job.owner));
            // Only plan makes Numbered jobs, and only for an axis whose first number it has
            // stored, so the optional holds a value here.
            grid::packed::appendBytes(buf, qint64(*numbered[size_t(job.owner - 1)]));
            grid::packed::appendBytes(buf, quint32(n));
            break;
        case Step::Labels:
        case Step::Points:
            listHead(job.step == Step::Labels ? packed::Labels : packed::PointLabels, quint8(job.owner),
                std::nullopt, n);
            break;
        case Step::LabelValues: {
            const ValueLabels& labels = m->axis(job.owner).valueLabels;
            values.resize(n);
            for (size_t i = 0; i < n; ++i)
                values[i] = filevalue::labelValue(labels.value(job.from + i));
            numbers(job.from, values.data(), n);
            break;
        }
        case Step::LabelTexts: {
            const ValueLabels& labels = m->axis(job.owner).valueLabels;
            char16_t room[24];
            for (size_t i = job.from; i < job.to; ++i)
                appendText(buf, labels.textView(i, room));
            break;
        }
        case Step::PointTexts: {
            const QStringList& labels = m->group(job.owner).pointLabels();
            for (size_t i = job.from; i < job.to; ++i) {
                // The length is written in 32 bits, and a longer text would be cut to a wrong
                // count. Earlier pieces may already have been handed out, so a caller can see the
                // failure late in the form.
                if (labels[qsizetype(i)].size() > qsizetype(std::numeric_limits<quint32>::max())) {
                    failed = true;
                    return false;
                }
                appendText(buf, labels[qsizetype(i)]);
            }
            break;
        }
        case Step::End:
            buf.push_back(packed::End);
            break;
        }
        return true;
    }
};

ChartModel::PackedWriter::PackedWriter(const ChartModel& chart)
    : s_(std::make_unique<State>())
{
    s_->m = &chart;
    s_->plan();
}

// Defined here, where State is complete, as the unique_ptr needs that to delete it.
ChartModel::PackedWriter::~PackedWriter() = default;

qint64 ChartModel::PackedWriter::read(char* into, qint64 most)
{
    const qint64 copied = handOut(s_->buf, s_->at, into, most, false, [this] { return s_->fill(); });
    // Checked after the copying, so a call in which a piece fails returns -1 even if it had copied
    // bytes from an earlier piece.
    return s_->failed ? -1 : copied;
}

qint64 ChartModel::packedSize() const
{
    return PackedWriter(*this).size();
}

QByteArray ChartModel::savePacked(const std::function<bool()>& keepGoing) const
{
    return PackedWriter(*this).whole(keepGoing);
}

qint64 ChartModel::packedWeight() const
{
    // The head, and its labels and markers, as its reading weighs them.
    const QByteArray head = chartxml::saveChart(*this, false);
    // A negative chart weight counts as 0, so it cannot lower the sum.
    qint64 weight = packed::headWeight(head.size()) + std::max<qint64>(chartxml::chartWeight(head), 0);
    for (const ChartGroup& g : m_groups) {
        for (int s = 1; s <= g.numSeries(); ++s) {
            const ChartGroup::SeriesReader r = g.reader(s);
            const bool fill = oneValue(r);
            // The choice between Fill and Ys is the same test plan makes, so the weight follows
            // the records that are written.
            weight += packed::seriesWeight(
                          fill ? packed::Fill : packed::Ys, qint64(r.count), fill && isHole(r.y(0)))
                + packed::seriesWeight(packed::Xs, qint64(r.ownXCount));
        }
        weight += packed::pointLabelsWeight(g.pointLabels().size());
        for (const QString& t : g.pointLabels())
            weight += packed::pointLabelTextWeight(t.size());
    }
    for (const Axis& a : m_axes) {
        const ValueLabels& labels = a.valueLabels;
        // Numbered labels add nothing here, as their record holds only a first number and a count.
        if (labels.empty() || numberedFrom(labels))
            continue;
        qint64 chars = 0;
        for (size_t i = 0; i < labels.size(); ++i)
            chars += labels.textLength(i);
        weight += packed::valueLabelsWeight(qint64(labels.size()), chars);
    }
    return weight;
}

qint64 ChartModel::drawnWeight() const
{
    return drawnWeights().total();
}

qint64 ChartModel::paintingWeight() const
{
    return drawnWeights().painting();
}

DrawnWeight ChartModel::drawnWeights() const
{
    DrawnWeight weight;
    for (const ChartGroup& g : m_groups) {
        for (int s = 1; s <= g.numSeries(); ++s) {
            const ChartGroup::SeriesReader r = g.reader(s);
            XOrder order(r.firstX, r.firstXCount);
            // Own x values may outnumber the points; those past the last point are left out of the
            // order. The shared x values go in first, and the end is set before goesBack is asked.
            order.add(r.ownX, std::min(r.ownXCount, r.count));
            order.endAt(r.count);
            const bool one = oneValue(r);
            weight.add(g.chartType(), qint64(r.count), order.goesBack(), one && isHole(r.y(0)),
                g.style(s).symbol, one);
        }
    }
    return weight;
}

} // namespace chart
