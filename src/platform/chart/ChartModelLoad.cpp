// ChartModel: loading either form. The packed one is walked first for what its records state, which is
// weighed and checked before anything is made for it, then read from its start again.
#include "platform/basic/ChunkedForms.h"
#include "platform/basic/TouchedMemory.h"
#include "platform/chart/ChartDrawnWeight.h"
#include "platform/chart/ChartFileValues.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartPackedForm.h"
#include "platform/chart/ChartXml.h"
#include "platform/chart/ChartXmlScan.h"
#include "platform/grid/PackedNumbers.h"
#include "platform/grid/SheetXmlNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace chart {

namespace {

using Source = ChartModel::Source;

// Bytes of points made, or of input read past, between two questions whether to go on: a few
// milliseconds of work on a loaded machine, where a run of one number makes megabytes from no bytes.
constexpr qint64 AskEvery = qint64(2) << 20;
// Labels read between two questions.
constexpr quint32 AskEveryLabels = 4096;

// What the walk over a part's records found that the reading of them uses: the characters of each list
// of value labels, in the order of the lists, so that their texts take room for that many at once.
struct WalkFindings {
    std::vector<qint64> valueLabelChars;
    qint64 drawn = 0; // what drawing every series takes (see ChartDrawnWeight.h)
    qint64 painting = 0; // what painting the symbols of the largest series takes on its way
    SymbolPictures symbols; // of drawn, what the symbols' pictures take
};

// The records after the head, into the model the head made: walked (every statement checked and weighed,
// the numbers and texts read past, nothing made), or read. Every step that makes something asks pass_.
class PackedChartReader {
public:
    enum class Pass { Walk, Read };
    PackedChartReader(basic::ChunkWindow& in, ChartModel& m, Pass pass,
        ChartModel::UnpackAllowance& allowance, const std::function<bool()>& keepGoing, WalkFindings& found)
        : in_(in)
        , m_(m)
        , pass_(pass)
        , allowance_(allowance)
        , keepGoing_(keepGoing)
        , found_(found)
    {
        for (int g = 1; g <= ChartModel::GroupCount; ++g) {
            const ChartGroup& group = m.group(g);
            for (int s = 1; s <= group.numSeries(); ++s)
                points_[size_t(g - 1)].push_back(quint32(group.numPoints(s)));
            drawn_[size_t(g - 1)].resize(points_[size_t(g - 1)].size());
            pointLabels_[size_t(g - 1)] = group.pointLabels().size();
        }
        for (int a = 1; a <= ChartModel::AxisCount; ++a)
            labelled_[size_t(a - 1)] = !m.axis(a).valueLabels.empty();
    }
    QString why;

    bool records()
    {
        for (;;) {
            if (!ask())
                return false;
            char tag = 0;
            if (!in_.take(tag))
                return damaged("the end is missing");
            bool ok = false;
            switch (tag) {
            case packed::End:
                if (!in_.atEnd())
                    return damaged("bytes after the end");
                if (pass_ == Pass::Walk) {
                    const DrawnWeight weight = drawn();
                    found_.drawn = weight.total();
                    found_.painting = weight.painting();
                    found_.symbols = weight.symbols();
                }
                return true;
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
    const Pass pass_;
    ChartModel::UnpackAllowance& allowance_;
    const std::function<bool()>& keepGoing_;
    WalkFindings& found_;
    size_t nextValueLabels_ = 0;
    std::u16string text_;
    // Own x looked at by the walk for their order, a step at a time.
    static constexpr size_t OrderStep = 8192;
    std::vector<double> orderRoom_;
    qint64 worked_ = 0;
    qint64 nextAsk_ = AskEvery;
    // What the records stated so far, which the checks of either pass go by: the points of each series,
    // whether an axis has its value labels, the point labels of each group.
    std::array<std::vector<quint32>, ChartModel::GroupCount> points_;
    // How each series is drawn, as far as its weight goes: whether it is all holes and whether its own x
    // goes back, as its records state them; what no record of the series gives is the head's. The writer
    // writes one record of a series' values (Fill or Ys) and after it one of its own x: any other order
    // is damage, so that the x the walk weighs is the x the reading keeps.
    struct Drawn {
        bool values = false; // a Fill or Ys record came
        bool onlyHoles = false;
        bool oneValue = false; // of a Fill record, or of the head's fill value throughout
        bool ownX = false; // an Xs record came
        bool xGoesBack = false;
    };
    std::array<std::vector<Drawn>, ChartModel::GroupCount> drawn_;
    // Series 1's own x of each group as its record gave them, kept by the walk: a series without an x of
    // its own at a point is drawn at series 1's. The writer writes a group's series in order, so series 1's
    // records come before any other's of its group: any other order is damage, so that a series' order is
    // weighed against the x the reading gives series 1.
    std::array<std::vector<double>, ChartModel::GroupCount> firstX_;
    std::array<bool, ChartModel::GroupCount> firstXRecord_ {};
    std::array<bool, ChartModel::GroupCount> othersMet_ {};

    // Series 1's own x in group g as the reading will leave it: its record's, else the head's up to its
    // points.
    std::pair<const double*, size_t> firstX(int g) const
    {
        if (firstXRecord_[size_t(g - 1)])
            return { firstX_[size_t(g - 1)].data(), firstX_[size_t(g - 1)].size() };
        if (points_[size_t(g - 1)].empty())
            return { nullptr, 0 };
        const ChartGroup::SeriesReader r = m_.group(g).reader(1);
        return { r.ownX, std::min(r.ownXCount, size_t(points_[size_t(g - 1)][0])) };
    }

    // What drawing every series takes, once the records are walked.
    DrawnWeight drawn() const
    {
        DrawnWeight weight;
        for (int g = 1; g <= ChartModel::GroupCount; ++g) {
            const ChartGroup& group = m_.group(g);
            for (size_t s = 0; s < points_[size_t(g - 1)].size(); ++s) {
                Drawn d = drawn_[size_t(g - 1)][s];
                const quint32 points = points_[size_t(g - 1)][s];
                // What no record gave is drawn as the head made it (its own x cut to the points).
                const ChartGroup::SeriesReader r = group.reader(int(s + 1));
                if (!d.ownX) {
                    const auto [first, firstCount] = s == 0 ? std::pair<const double*, size_t>() : firstX(g);
                    XOrder order(first, firstCount);
                    order.add(r.ownX, std::min(r.ownXCount, size_t(points)));
                    order.endAt(points);
                    d.xGoesBack = order.goesBack();
                }
                if (!d.values) {
                    d.onlyHoles = r.windowBegin >= r.windowEnd && r.holesOutsideWindow();
                    d.oneValue = r.windowBegin >= r.windowEnd;
                }
                weight.add(group.chartType(), points, d.xGoesBack, d.onlyHoles,
                    group.style(int(s + 1)).symbol, d.oneValue);
            }
        }
        return weight;
    }
    std::array<bool, ChartModel::AxisCount> labelled_ {};
    std::array<qint64, ChartModel::GroupCount> pointLabels_ {};

    bool damaged(const char* what)
    {
        why = QStringLiteral("the chart's points are damaged (%1)").arg(QLatin1StringView(what));
        return false;
    }
    bool ask()
    {
        if (!keepGoing_ || keepGoing_())
            return true;
        why = QStringLiteral("stopped");
        return false;
    }
    // After `bytes` of work: a question once enough was done since the last one.
    bool worked(qint64 bytes)
    {
        worked_ += bytes;
        if (worked_ < nextAsk_)
            return true;
        nextAsk_ = worked_ + AskEvery;
        return ask();
    }
    bool charge(qint64 weight)
    {
        if (allowance_.take(weight))
            return true;
        why = QStringLiteral(
            "the chart's points unpack to more than the %1 bytes left of what one project may unpack in all")
                  .arg(allowance_.most);
        return false;
    }
    ChartGroup* group(quint8 g) { return g >= 1 && g <= ChartModel::GroupCount ? &m_.group(g) : nullptr; }

    // n more values at the end of out, in the room taken for them, their pages made present in one call.
    static double* grow(std::vector<double>& out, size_t n)
    {
        const size_t at = out.size();
        basic::makePagesPresent(out.data() + at, n * sizeof(double));
        out.resize(at + n);
        return out.data() + at;
    }

    // count numbers in number records: read into out, which takes room for exactly count of them first (the
    // walk found them all), or read past while walking (out left as it is). A question between steps of a
    // run.
    // While walking, order (when given) is told the numbers, a step at a time, and kept gets them.
    bool numbers(
        size_t count, std::vector<double>& out, XOrder* order = nullptr, std::vector<double>* kept = nullptr)
    {
        if (pass_ == Pass::Read) {
            out.clear();
            out.reserve(count);
        }
        constexpr size_t Step = size_t(AskEvery) / sizeof(double);
        size_t next = 0;
        while (next < count) {
            char tag = 0;
            quint32 first = 0;
            quint32 n = 0;
            if (!in_.take(tag) || !in_.take(first) || !in_.take(n))
                return damaged("numbers are cut");
            if (first != next || n == 0 || n > count - next)
                return damaged("numbers out of order");
            // A run's head is work too: a part of many short runs is mostly heads.
            if (!worked(qint64(sizeof tag + sizeof first + sizeof n)))
                return false;
            if (tag == grid::packed::Numbers) {
                if (qint64(n) * qint64(sizeof(double)) > in_.left())
                    return damaged("numbers are cut");
                for (size_t done = 0; done < n;) {
                    const size_t k = std::min<size_t>(n - done, order ? OrderStep : Step);
                    const size_t bytes = k * sizeof(double);
                    bool got = false;
                    if (pass_ == Pass::Read) {
                        got = in_.read(reinterpret_cast<char*>(grow(out, k)), bytes);
                    } else if (order) {
                        orderRoom_.resize(k);
                        got = in_.read(reinterpret_cast<char*>(orderRoom_.data()), bytes);
                        order->add(orderRoom_.data(), k);
                        if (kept)
                            kept->insert(kept->end(), orderRoom_.begin(), orderRoom_.end());
                    } else {
                        got = in_.pass(bytes);
                    }
                    if (!got)
                        return damaged("numbers are cut");
                    done += k;
                    if (!worked(qint64(bytes)))
                        return false;
                }
            } else if (tag == grid::packed::Decimals) {
                quint8 scale = 0;
                quint8 width = 0;
                qint64 base = 0;
                if (!in_.take(scale) || !in_.take(width) || !in_.take(base))
                    return damaged("numbers are cut");
                if (scale > grid::packed::MaxScale || width > 8 || n > grid::packed::MostDecimals)
                    return damaged("a decimal run out of its bounds");
                if (!worked(qint64(sizeof scale + sizeof width + sizeof base)))
                    return false;
                if (!in_.need(size_t(n) * width))
                    return damaged("numbers are cut");
                const auto* planes = reinterpret_cast<const unsigned char*>(in_.at());
                if (pass_ == Pass::Read) {
                    for (size_t done = 0; done < n;) {
                        const size_t k = std::min<size_t>(n - done, Step);
                        grid::packed::decodeDecimalsPart(
                            planes, n, done, k, width, base, scale, grow(out, k));
                        done += k;
                        if (!worked(qint64(k * sizeof(double))))
                            return false;
                    }
                } else if (order) {
                    for (size_t done = 0; done < n;) {
                        const size_t k = std::min<size_t>(n - done, OrderStep);
                        orderRoom_.resize(k);
                        grid::packed::decodeDecimalsPart(
                            planes, n, done, k, width, base, scale, orderRoom_.data());
                        order->add(orderRoom_.data(), k);
                        if (kept)
                            kept->insert(kept->end(), orderRoom_.begin(), orderRoom_.end());
                        done += k;
                    }
                }
                in_.skip(size_t(n) * width);
                if (pass_ == Pass::Walk && !worked(qint64(n) * width))
                    return false;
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
        if (s == 1 && othersMet_[size_t(g - 1)])
            return damaged("series 1 after another series of its group");
        othersMet_[size_t(g - 1)] = othersMet_[size_t(g - 1)] || s > 1;
        quint32& points = points_[size_t(g - 1)][size_t(s - 1)];
        if (count > quint32(ChartGroup::MaxPoints) || (tag == packed::Xs && count > points))
            return damaged("more points than the series holds");
        Drawn& drawn = drawn_[size_t(g - 1)][size_t(s - 1)];
        if (tag == packed::Xs && drawn.ownX)
            return damaged("a series' own x twice");
        if (tag != packed::Xs && (drawn.values || drawn.ownX))
            return damaged("a series' values twice or after its own x");
        double fill = 0;
        if (tag == packed::Fill && !in_.take(fill))
            return damaged("a series is cut");
        const bool holes = tag == packed::Fill && isHole(filevalue::pointY(fill));
        if (!charge(packed::seriesWeight(tag, count, holes)))
            return false;
        if (tag == packed::Xs) {
            drawn.ownX = true;
        } else {
            points = count;
            drawn.values = true;
            drawn.onlyHoles = holes;
            drawn.oneValue = tag == packed::Fill;
        }
        if (tag == packed::Fill) {
            if (pass_ == Pass::Read)
                target->fillY(int(s), int(count), filevalue::pointY(fill));
            return true;
        }
        std::vector<double> values;
        const bool weighOrder = tag == packed::Xs && pass_ == Pass::Walk;
        const auto [first, firstCount]
            = s == 1 || !weighOrder ? std::pair<const double*, size_t>() : firstX(g);
        XOrder order(first, firstCount);
        std::vector<double>* kept = nullptr;
        if (weighOrder && s == 1) {
            firstXRecord_[size_t(g - 1)] = true;
            kept = &firstX_[size_t(g - 1)];
            // Room for the count the record states, taken at once: the record was charged for as many x, and
            // the walk makes nothing else of the series. Grown as they came, the x held up to three times
            // their room while it moved.
            kept->clear();
            kept->reserve(count);
        }
        if (!numbers(count, values, weighOrder ? &order : nullptr, kept))
            return false;
        if (tag == packed::Xs) {
            order.endAt(points);
            drawn.xGoesBack = order.goesBack();
        }
        if (pass_ == Pass::Walk)
            return true;
        const auto rule = tag == packed::Ys ? filevalue::pointY : filevalue::ownX;
        for (double& v : values)
            v = rule(v);
        if (tag == packed::Ys)
            target->assignY(int(s), std::move(values));
        else
            target->assignX(int(s), std::move(values));
        return true;
    }

    // The length of a text, its units charged at perUnit and its own block at perText before they are read.
    bool textLength(quint32& n, qint64 perUnit, qint64 (*block)(qint64))
    {
        quint8 short_ = 0;
        if (!in_.take(short_))
            return damaged("a text is cut");
        n = short_;
        if (short_ == packed::LongText && !in_.take(n))
            return damaged("a text is cut");
        if (qint64(n) * 2 > in_.left())
            return damaged("a text is cut");
        return charge(perUnit * n + (block ? block(n) : 0));
    }
    // n units of a text into into, or read past while walking (into unused), a step at a time.
    bool units(char16_t* into, quint32 n)
    {
        constexpr size_t Step = size_t(AskEvery) / 2;
        for (size_t done = 0; done < n;) {
            const size_t k = std::min<size_t>(n - done, Step);
            const bool got = pass_ == Pass::Read ? in_.read(reinterpret_cast<char*>(into + done), k * 2)
                                                 : in_.pass(k * 2);
            if (!got)
                return damaged("a text is cut");
            done += k;
            if (!worked(qint64(k) * 2))
                return false;
        }
        return true;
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
        if (labelled_[size_t(a - 1)])
            return damaged("an axis's labels twice");
        labelled_[size_t(a - 1)] = true;
        if (pass_ == Pass::Read)
            m_.axis(a).valueLabels = ValueLabels::numbered(first, count);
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
        if (labelled_[size_t(a - 1)])
            return damaged("an axis's labels twice");
        labelled_[size_t(a - 1)] = true;
        if (!charge(packed::valueLabelsWeight(count, 0)))
            return false;
        std::vector<double> values;
        if (!numbers(count, values))
            return false;
        ValueLabels labels;
        if (pass_ == Pass::Read) {
            const size_t list = nextValueLabels_++;
            labels.reserve(
                count, list < found_.valueLabelChars.size() ? size_t(found_.valueLabelChars[list]) : 0);
        }
        qint64 chars = 0;
        for (quint32 i = 0; i < count; ++i) {
            if (i % AskEveryLabels == 0 && !ask())
                return false;
            quint32 n = 0;
            if (!textLength(n, packed::valueLabelsWeight(0, 1), nullptr))
                return false;
            // The labels' ends are kept in 32 bits.
            chars += n;
            if (chars > qint64(std::numeric_limits<quint32>::max()))
                return damaged("labels longer than an axis holds");
            if (pass_ == Pass::Walk) {
                if (!units(nullptr, n))
                    return false;
                continue;
            }
            text_.resize(n);
            if (!units(text_.data(), n))
                return false;
            filevalue::withKeptText(QStringView(text_.data(), qsizetype(n)),
                [&](QStringView text) { labels.append(filevalue::labelValue(values[i]), text); });
        }
        if (pass_ == Pass::Walk)
            found_.valueLabelChars.push_back(chars);
        else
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
        // No more than the writer writes of one group.
        qint64& labels = pointLabels_[size_t(g - 1)];
        const qint64 before = labels;
        if (before + count > qint64(packed::MostLabels))
            return damaged("more point labels than a chart holds");
        labels += count;
        if (!charge(packed::pointLabelsWeight(count) + (before > 0 ? packed::pointLabelsWeight(before) : 0)))
            return false;
        // Put straight into the group's list, which takes room for all of them at once.
        QStringList& list = target->pointLabels();
        if (pass_ == Pass::Read)
            list.reserve(qsizetype(before + count));
        for (quint32 i = 0; i < count; ++i) {
            if (i % AskEveryLabels == 0 && !ask())
                return false;
            quint32 n = 0;
            if (!textLength(n, 0, packed::pointLabelTextWeight))
                return false;
            if (pass_ == Pass::Walk) {
                if (!units(nullptr, n))
                    return false;
            } else if (n == 0) {
                list.append(QString());
            } else {
                QString text(qsizetype(n), Qt::Uninitialized);
                if (!units(reinterpret_cast<char16_t*>(text.data()), n))
                    return false;
                // A lone surrogate, which the XML form cannot carry, is kept as U+FFFD by both forms.
                if (basic::holdsSurrogates(text))
                    text = basic::withoutLoneSurrogates(text);
                list.append(std::move(text));
            }
        }
        return true;
    }
};

// The head of the packed form from in, whose mark is next: its XML read into m, charged to allowance as the
// XML form is.
bool readPackedHead(basic::ChunkWindow& in, ChartModel& m, QString* error,
    const std::function<bool()>& keepGoing, ChartModel::UnpackAllowance& allowance)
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
    if (!allowance.take(packed::headWeight(length)))
        return fail(
            QStringLiteral("the chart's head and labels unpack to more than the %1 bytes left of what one "
                           "project may unpack in all")
                .arg(allowance.most));
    QByteArray xml(qsizetype(length), Qt::Uninitialized);
    if (!in.read(xml.data(), length))
        return fail(QStringLiteral("the chart's head is cut"));
    return chartxml::readChart(m, xml, error, keepGoing, &allowance);
}

// The records of the packed form from in, after its head, walked into found and charged to charged.
bool walkPacked(basic::ChunkWindow& in, ChartModel& m, WalkFindings& found,
    ChartModel::UnpackAllowance& charged, QString* error, const std::function<bool()>& keepGoing)
{
    PackedChartReader walk(in, m, PackedChartReader::Pass::Walk, charged, keepGoing, found);
    if (walk.records())
        return true;
    if (error)
        *error = walk.why;
    return false;
}

// The packed form read into m, whose head was read and whose records were walked, from the input open
// gives from its start: held to the weight the walk charged.
bool readPacked(const std::function<Source()>& open, qint64 size, ChartModel& m, WalkFindings& found,
    qint64 weight, QString* error, const std::function<bool()>& keepGoing)
{
    const Source source = open();
    basic::ChunkWindow in(source, size);
    quint32 length = 0;
    if (!in.pass(sizeof packed::Mark + sizeof packed::Version) || !in.take(length) || !in.pass(length)) {
        if (error)
            *error = QStringLiteral("the chart's head is cut");
        return false;
    }
    ChartModel::UnpackAllowance walked { weight };
    PackedChartReader read(in, m, PackedChartReader::Pass::Read, walked, keepGoing, found);
    if (read.records())
        return true;
    if (error)
        *error = read.why;
    return false;
}

bool loadXml(ChartModel& target, const QByteArray& bytes, QString* error,
    const std::function<bool()>& keepGoing, ChartModel::UnpackAllowance* allowance)
{
    ChartModel m;
    if (!chartxml::readChart(m, bytes, error, keepGoing, allowance))
        return false;
    target.adopt(std::move(m));
    return true;
}

// The bytes handed out from their start, each time the function is called.
std::function<Source()> fromStart(const QByteArray& bytes)
{
    return [&bytes] {
        return [&bytes, at = qint64(0)](char* into, qint64 most) mutable {
            const qint64 n = std::min(most, qint64(bytes.size()) - at);
            std::memcpy(into, bytes.constData() + at, size_t(n));
            at += n;
            return n;
        };
    };
}

} // namespace

bool ChartModel::isPacked(const char* head, qint64 size)
{
    return size >= qint64(sizeof packed::Mark) && std::memcmp(head, packed::Mark, sizeof packed::Mark) == 0;
}

bool ChartModel::load(const QByteArray& bytes, QString* error, UnpackAllowance* allowance,
    const std::function<bool()>& keepGoing)
{
    if (!isPacked(bytes.constData(), bytes.size()))
        return loadXml(*this, bytes, error, keepGoing, allowance);
    return loadFrom(fromStart(bytes), bytes.size(), error, bytes.size(), allowance, keepGoing);
}

bool ChartModel::loadFrom(const std::function<Source()>& open, qint64 size, QString* error, qint64 mostWhole,
    UnpackAllowance* allowance, const std::function<bool()>& keepGoing)
{
    ChartModel m;
    WalkFindings found;
    UnpackAllowance unbounded;
    UnpackAllowance& charged = allowance ? *allowance : unbounded;
    const qint64 before = charged.used;
    {
        // The walk's input ends before the reading's starts: one entry of an archive is read at a time.
        const Source source = open();
        basic::ChunkWindow in(source, size);
        if (!in.need(sizeof packed::Mark) || !isPacked(in.at(), qint64(sizeof packed::Mark))) {
            // The XML form is read whole.
            if (size > mostWhole) {
                if (error)
                    *error = QStringLiteral(
                        "the chart takes %1 bytes, more than the %2 a chart in this form may take")
                                 .arg(QString::number(size), QString::number(mostWhole));
                return false;
            }
            QByteArray bytes(qsizetype(size), Qt::Uninitialized);
            if (!in.read(bytes.data(), size_t(size)) || !in.atEnd()) {
                if (error)
                    *error = QStringLiteral("the chart's bytes are cut or more than stated");
                return false;
            }
            return loadXml(*this, bytes, error, keepGoing, &charged);
        }
        if (!readPackedHead(in, m, error, keepGoing, charged)
            || !walkPacked(in, m, found, charged, error, keepGoing))
            return false;
    }
    if (!readPacked(open, size, m, found, charged.used - before, error, keepGoing))
        return false;
    adopt(std::move(m));
    return true;
}

bool ChartModel::weighPacked(const QByteArray& bytes, UnpackAllowance& allowance, QString* error,
    qint64* drawn, qint64* painting, SymbolPictures* symbols)
{
    const Source source = fromStart(bytes)();
    return weighPackedFrom(source, bytes.size(), allowance, error, drawn, {}, painting, symbols);
}

bool ChartModel::weighPackedFrom(const Source& source, qint64 size, UnpackAllowance& allowance,
    QString* error, qint64* drawn, const std::function<bool()>& keepGoing, qint64* painting,
    SymbolPictures* symbols)
{
    basic::ChunkWindow in(source, size);
    if (!in.need(sizeof packed::Mark) || !isPacked(in.at(), qint64(sizeof packed::Mark))) {
        if (error)
            *error = QStringLiteral("the chart is not in the packed form");
        return false;
    }
    ChartModel m;
    if (!readPackedHead(in, m, error, keepGoing, allowance))
        return false;
    WalkFindings found;
    if (!walkPacked(in, m, found, allowance, error, keepGoing))
        return false;
    if (drawn)
        *drawn = found.drawn;
    if (painting)
        *painting = found.painting;
    if (symbols)
        *symbols = found.symbols;
    return true;
}

bool ChartModel::weigh(const QByteArray& bytes, UnpackAllowance& allowance, QString* error,
    const std::function<bool()>& keepGoing, qint64* drawn, qint64* painting, SymbolPictures* symbols)
{
    if (painting)
        *painting = 0;
    if (isPacked(bytes.constData(), bytes.size())) {
        const Source source = fromStart(bytes)();
        return weighPackedFrom(source, bytes.size(), allowance, error, drawn, keepGoing, painting, symbols);
    }
    // Looked over and weighed alone: nothing is made.
    QString decoded;
    bool isDecoded = false;
    if (!chartxml::scanChart(bytes, allowance, &decoded, &isDecoded, error, keepGoing, drawn, symbols))
        return false;
    if (drawn)
        *drawn += PlotWeight;
    return true;
}

} // namespace chart
