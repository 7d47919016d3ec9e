// ChartModel: loading either form, the packed one from its pieces, each list weighed from its statement.
#include "platform/basic/MemoryReuse.h"
#include "platform/basic/ChunkedForms.h"
#include "platform/chart/ChartFileValues.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartPackedForm.h"
#include "platform/chart/ChartXml.h"
#include "platform/grid/PackedNumbers.h"
#include "platform/grid/SheetXmlNames.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace chart {

namespace {

using Source = std::function<qint64(char*, qint64)>;

// The records after the head, read into the model the head made.
class PackedChartReader {
public:
    PackedChartReader(basic::ChunkWindow& in, ChartModel& m, ChartModel::UnpackAllowance* allowance,
        const std::function<bool()>& keepGoing)
        : in_(in)
        , m_(m)
        , allowance_(allowance)
        , keepGoing_(keepGoing)
    {
    }
    QString why;

    bool records()
    {
        for (;;) {
            if (keepGoing_ && !keepGoing_())
                return stopped();
            char tag = 0;
            if (!in_.take(tag))
                return damaged("the end is missing");
            bool ok = false;
            switch (tag) {
            case packed::End:
                return in_.atEnd() || damaged("bytes after the end");
            case packed::Fill:
            case packed::Ys:
            case packed::Xs:
                ok = series(tag);
                break;
            case packed::Numbered:
                ok = numbered();
                break;
            case packed::Labels:
                ok = valueLabels();
                break;
            case packed::PointLabels:
                ok = pointLabels();
                break;
            default:
                return damaged("an unknown record");
            }
            if (!ok)
                return false;
        }
    }

private:
    basic::ChunkWindow& in_;
    ChartModel& m_;
    ChartModel::UnpackAllowance* allowance_;
    const std::function<bool()>& keepGoing_;
    std::u16string text_;
    qint64 prepared_ = 0; // taken ahead and not yet used

    bool damaged(const char* what)
    {
        why = QStringLiteral("the chart's points are damaged (%1)").arg(QLatin1StringView(what));
        return false;
    }
    bool stopped()
    {
        why = QStringLiteral("stopped");
        return false;
    }
    bool charge(qint64 weight)
    {
        if (!allowance_)
            return true;
        allowance_->used += weight;
        if (allowance_->used <= allowance_->most)
            return true;
        allowance_->exceeded = true;
        why = QStringLiteral("the chart's points unpack to more than the %1 bytes left of what one project may unpack "
                             "in all")
                  .arg(allowance_->most);
        return false;
    }
    ChartGroup* group(quint8 g) { return g >= 1 && g <= ChartModel::GroupCount ? &m_.group(g) : nullptr; }
    // A long list's memory taken ahead of it on every core, as a big sheet's is, in steps that the next
    // lists use up: one page fault at a time on one core is what reading it would spend most of its time
    // on, on a virtual machine.
    void prepare(qint64 bytes)
    {
        constexpr qint64 PreparedFrom = qint64(4) << 20;
        constexpr qint64 Step = qint64(16) << 20;
        if (bytes < PreparedFrom)
            return;
        if (bytes > prepared_) {
            const qint64 more = (bytes - prepared_ + Step - 1) / Step * Step;
            basic::prepareFreshMemory(size_t(more));
            prepared_ += more;
        }
        prepared_ -= bytes;
    }

    // count numbers in number records, into out. out grows with the records that came, never to a count
    // the input only states: a run of one number is the only one that holds more numbers than bytes.
    bool numbers(size_t count, std::vector<double>& out)
    {
        out.clear();
        out.reserve(size_t(std::min<qint64>(qint64(count), in_.left())));
        size_t next = 0;
        while (next < count) {
            if (keepGoing_ && !keepGoing_())
                return stopped();
            char tag = 0;
            quint32 first = 0;
            quint32 n = 0;
            if (!in_.take(tag) || !in_.take(first) || !in_.take(n))
                return damaged("numbers are cut");
            if (first != next || n == 0 || n > count - next)
                return damaged("numbers out of order");
            if (tag == grid::packed::Numbers) {
                if (qint64(n) * qint64(sizeof(double)) > in_.left())
                    return damaged("numbers are cut");
                out.resize(next + n);
                if (!in_.read(reinterpret_cast<char*>(out.data() + next), size_t(n) * sizeof(double)))
                    return damaged("numbers are cut");
            } else if (tag == grid::packed::Decimals) {
                quint8 scale = 0;
                quint8 width = 0;
                qint64 base = 0;
                if (!in_.take(scale) || !in_.take(width) || !in_.take(base))
                    return damaged("numbers are cut");
                if (scale > grid::packed::MaxScale || width > 8 || n > grid::packed::MostDecimals)
                    return damaged("a decimal run out of its bounds");
                if (!in_.need(size_t(n) * width))
                    return damaged("numbers are cut");
                out.resize(next + n);
                grid::packed::decodeDecimals(
                    reinterpret_cast<const unsigned char*>(in_.at()), n, width, base, scale, out.data() + next);
                in_.skip(size_t(n) * width);
            } else {
                return damaged("numbers are cut");
            }
            next += n;
        }
        return true;
    }

    bool series(char tag)
    {
        quint8 g = 0;
        quint32 s = 0;
        quint32 count = 0;
        if (!in_.take(g) || !in_.take(s) || !in_.take(count))
            return damaged("a series is cut");
        ChartGroup* target = group(g);
        if (!target || s < 1 || s > quint32(target->numSeries()))
            return damaged("a series the chart does not have");
        if (count > quint32(ChartGroup::MaxPoints) || (tag == packed::Xs && count > quint32(target->numPoints(int(s)))))
            return damaged("more points than the series holds");
        if (!charge(packed::seriesWeight(count)))
            return false;
        if (tag == packed::Fill) {
            double value = 0;
            if (!in_.take(value))
                return damaged("a series is cut");
            target->fillY(int(s), int(count), filevalue::pointY(value));
            return true;
        }
        prepare(std::min<qint64>(packed::seriesWeight(count), 8 * in_.left()));
        std::vector<double> values;
        if (!numbers(count, values))
            return false;
        const auto rule = tag == packed::Ys ? filevalue::pointY : filevalue::ownX;
        for (double& v : values)
            v = rule(v);
        if (tag == packed::Ys)
            target->assignY(int(s), std::move(values));
        else
            target->assignX(int(s), std::move(values));
        return true;
    }

    // A text into text_, charged at perChar a unit before it is read.
    bool text(qint64 perChar)
    {
        quint8 short_ = 0;
        quint32 n = 0;
        if (!in_.take(short_))
            return damaged("a text is cut");
        n = short_;
        if (short_ == packed::LongText && !in_.take(n))
            return damaged("a text is cut");
        if (qint64(n) * 2 > in_.left())
            return damaged("a text is cut");
        if (!charge(perChar * n))
            return false;
        text_.resize(n);
        return in_.read(reinterpret_cast<char*>(text_.data()), size_t(n) * 2) || damaged("a text is cut");
    }

    // A list's head: its owner and count, the count no more than the input can hold at a byte a label.
    bool listHead(quint8& owner, quint32& count)
    {
        if (!in_.take(owner) || !in_.take(count))
            return damaged("labels are cut");
        if (count > packed::MostLabels || qint64(count) > in_.left())
            return damaged("more labels than the chart holds");
        return true;
    }

    bool numbered()
    {
        quint8 a = 0;
        qint64 first = 0;
        quint32 count = 0;
        if (!in_.take(a) || !in_.take(first) || !in_.take(count))
            return damaged("labels are cut");
        if (a < 1 || a > ChartModel::AxisCount || count > packed::MostLabels || first <= -packed::LargestExact
            || first >= packed::LargestExact - qint64(count))
            return damaged("labels out of their bounds");
        Axis& axis = m_.axis(a);
        if (!axis.valueLabels.empty())
            return damaged("an axis's labels twice");
        axis.valueLabels = ValueLabels::numbered(first, count);
        return true;
    }

    bool valueLabels()
    {
        quint8 a = 0;
        quint32 count = 0;
        if (!listHead(a, count))
            return false;
        if (a < 1 || a > ChartModel::AxisCount)
            return damaged("labels of an axis the chart does not have");
        if (!m_.axis(a).valueLabels.empty())
            return damaged("an axis's labels twice");
        if (!charge(packed::valueLabelsWeight(count, 0)))
            return false;
        prepare(packed::valueLabelsWeight(count, 0) + 8 * qint64(count));
        std::vector<double> values;
        if (!numbers(count, values))
            return false;
        ValueLabels labels;
        labels.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            if (i % 4096 == 0 && keepGoing_ && !keepGoing_())
                return stopped();
            if (!text(packed::valueLabelsWeight(0, 1)))
                return false;
            filevalue::withKeptText(QStringView(text_.data(), qsizetype(text_.size())),
                [&](QStringView text) { labels.append(filevalue::labelValue(values[i]), text); });
        }
        m_.axis(a).valueLabels = std::move(labels);
        return true;
    }

    bool pointLabels()
    {
        quint8 g = 0;
        quint32 count = 0;
        if (!listHead(g, count))
            return false;
        ChartGroup* target = group(g);
        if (!target)
            return damaged("labels of a group the chart does not have");
        if (!charge(packed::pointLabelWeight(0) * count))
            return false;
        prepare(packed::pointLabelWeight(0) * count);
        QStringList labels;
        labels.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            if (i % 4096 == 0 && keepGoing_ && !keepGoing_())
                return stopped();
            if (!text(packed::pointLabelWeight(1) - packed::pointLabelWeight(0)))
                return false;
            filevalue::withKeptText(QStringView(text_.data(), qsizetype(text_.size())),
                [&](QStringView text) { labels << text.toString(); });
        }
        target->pointLabels() += labels;
        return true;
    }
};

// The packed form from in, whose mark was seen: the head's XML, then the records.
bool loadPacked(ChartModel& target, basic::ChunkWindow& in, QString* error, ChartModel::UnpackAllowance* allowance,
    const std::function<bool()>& keepGoing)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    in.skip(sizeof packed::Mark);
    quint32 version = 0;
    quint32 length = 0;
    if (!in.take(version) || !in.take(length) || qint64(length) > in.left())
        return fail(QStringLiteral("the chart's head is cut"));
    // Records of a later form could not be told from damage: such a chart is not read in part.
    if (version < 1 || version > packed::Version)
        return fail(QStringLiteral("the chart is in form %1, which this version does not read").arg(version));
    QByteArray xml(qsizetype(length), Qt::Uninitialized);
    if (!in.read(xml.data(), length))
        return fail(QStringLiteral("the chart's head is cut"));
    ChartModel m;
    if (!chartxml::readChart(m, xml, error, keepGoing))
        return false;
    PackedChartReader records(in, m, allowance, keepGoing);
    if (!records.records())
        return fail(records.why);
    target.adopt(std::move(m));
    return true;
}

bool loadXml(ChartModel& target, const QByteArray& bytes, QString* error, const std::function<bool()>& keepGoing)
{
    ChartModel m;
    if (!chartxml::readChart(m, bytes, error, keepGoing))
        return false;
    target.adopt(std::move(m));
    return true;
}

} // namespace

bool ChartModel::isPacked(const char* head, qint64 size)
{
    return size >= qint64(sizeof packed::Mark) && std::memcmp(head, packed::Mark, sizeof packed::Mark) == 0;
}

bool ChartModel::load(
    const QByteArray& bytes, QString* error, UnpackAllowance* allowance, const std::function<bool()>& keepGoing)
{
    if (!isPacked(bytes.constData(), bytes.size()))
        return loadXml(*this, bytes, error, keepGoing);
    qint64 at = 0;
    const Source whole = [&](char* into, qint64 most) {
        const qint64 n = std::min(most, qint64(bytes.size()) - at);
        std::memcpy(into, bytes.constData() + at, size_t(n));
        at += n;
        return n;
    };
    basic::ChunkWindow in(whole, bytes.size());
    in.need(sizeof packed::Mark);
    return loadPacked(*this, in, error, allowance, keepGoing);
}

bool ChartModel::loadFrom(const Source& source, qint64 size, QString* error, qint64 mostWhole,
    UnpackAllowance* allowance, const std::function<bool()>& keepGoing)
{
    basic::ChunkWindow in(source, size);
    if (in.need(sizeof packed::Mark) && isPacked(in.at(), qint64(sizeof packed::Mark)))
        return loadPacked(*this, in, error, allowance, keepGoing);
    // The XML form is read whole.
    if (size > mostWhole) {
        if (error)
            *error = QStringLiteral("the chart takes %1 bytes, more than the %2 a chart in this form may take")
                         .arg(QString::number(size), QString::number(mostWhole));
        return false;
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!in.read(bytes.data(), size_t(size)) || !in.atEnd()) {
        if (error)
            *error = QStringLiteral("the chart's bytes are cut or more than stated");
        return false;
    }
    return loadXml(*this, bytes, error, keepGoing);
}

} // namespace chart
