// The packed form of a chart, as project files keep it: every point and label comes back bit for bit,
// in pieces of any size, and a part that states more than it holds, or more than may be unpacked, is
// refused from its statement with the chart unchanged.
#include "ChartHoldingSomething.h"
#include "PackedChartRecords.h"
#include "platform/basic/MemoryBudget.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/PackedNumbers.h"

#include "HeapInUse.h"
#include "LongChartModel.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <vector>

using namespace chart;
using namespace packedchart;

namespace {

// The input handed out from its start `piece` bytes at a time, as a file's entry is read, each time it is
// opened.
std::function<ChartModel::Source()> inPieces(const QByteArray& bytes, qint64 piece)
{
    return [&bytes, piece] {
        return [&bytes, piece, at = qint64(0)](char* into, qint64 most) mutable {
            const qint64 n = std::min({ most, piece, qint64(bytes.size()) - at });
            std::memcpy(into, bytes.constData() + at, size_t(n));
            at += n;
            return n;
        };
    };
}

} // namespace

TEST(ChartPackedForm, EveryPointAndLabelComesBackBitForBit)
{
    const ChartModel original = longchart::longChart(300000);
    // The infinity, the lone surrogate and the label at -0 come back as the XML form keeps them.
    const ChartModel kept = longchart::longChart(300000, true);
    const QByteArray bytes = original.savePacked();
    EXPECT_EQ(kept.savePacked(), bytes);
    ASSERT_TRUE(ChartModel::isPacked(bytes.constData(), bytes.size()));
    EXPECT_EQ(original.packedSize(), bytes.size());
    // The x values, the labels "1", "2", ... and the 4-decimal numbers take far less than their text.
    EXPECT_LT(bytes.size(), original.save().size() / 4);

    ChartModel loaded;
    loaded.header().text = QStringLiteral("replaced");
    ChartModel::UnpackAllowance allowance;
    QString error;
    ASSERT_TRUE(loaded.load(bytes, &error, &allowance)) << error.toStdString();
    EXPECT_TRUE(longchart::sameChart(loaded, kept));
    EXPECT_EQ(loaded.group(1).y(1, 14), HoleValue);
    EXPECT_TRUE(std::signbit(loaded.group(1).y(1, 1001)));
    EXPECT_FALSE(loaded.group(1).hasOwnX(1, 150));
    EXPECT_EQ(loaded.group(1).x(3, 1001), 1001.0); // beyond its own x, a series takes series 1's
    EXPECT_EQ(loaded.group(1).y(1, 5001), HoleValue);
    EXPECT_EQ(loaded.group(1).pointLabels()[2], QStringLiteral("a") + QChar(QChar::ReplacementCharacter));
    // Open charges what Save weighed.
    EXPECT_EQ(allowance.used, original.packedWeight());
    EXPECT_FALSE(allowance.exceeded);
    EXPECT_EQ(loaded.savePacked(), bytes);

    // Handed out in pieces of any size, and read from such pieces, the form is the same.
    ChartModel::PackedWriter writer(original);
    QByteArray pieced;
    char piece[7777];
    for (qint64 got; (got = writer.read(piece, sizeof piece)) > 0;)
        pieced.append(piece, got);
    EXPECT_EQ(pieced, bytes);
    ChartModel fromPieces;
    ASSERT_TRUE(fromPieces.loadFrom(inPieces(bytes, 333), bytes.size(), &error)) << error.toStdString();
    EXPECT_TRUE(longchart::sameChart(fromPieces, kept));
}

// A part made by hand, record by record (fuzz/seeds/chart/packed.bin, written by a script from the form's
// description), reads as its records say.
TEST(ChartPackedForm, AHandMadePartReadsAsItsRecordsSay)
{
    QFile f(QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/seeds/chart/packed.bin"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ChartModel m;
    QString error;
    ASSERT_TRUE(m.load(f.readAll(), &error)) << error.toStdString();
    EXPECT_EQ(m.header().text, QStringLiteral("packed"));
    const ChartGroup& g = m.group(1);
    ASSERT_EQ(g.numPoints(1), 6);
    // A decimal run of scale 2 from 7449: 7450, 7451, 7449 and 7460 hundredths, then two raw doubles.
    const double y[] = { 74.50, 74.51, 74.49, 74.60, HoleValue, 0.1 + 0.2 };
    for (int p = 1; p <= 6; ++p)
        EXPECT_TRUE(longchart::sameBits(g.y(1, p), y[p - 1])) << p;
    EXPECT_EQ(g.x(1, 1), 1.0);
    EXPECT_FALSE(g.hasOwnX(1, 2)); // NaN: none of its own
    EXPECT_EQ(g.x(1, 3), 3.0);
    EXPECT_FALSE(g.hasOwnX(1, 4));
    ASSERT_EQ(g.numPoints(2), 6);
    EXPECT_EQ(g.y(2, 6), 74.5);
    EXPECT_EQ(m.group(2).numPoints(1), 1000);
    EXPECT_EQ(m.group(2).y(1, 1000), HoleValue);
    const ValueLabels& numbered = m.axis(1).valueLabels;
    ASSERT_EQ(numbered.size(), 6u);
    EXPECT_EQ(numbered.value(5), 6.0);
    EXPECT_EQ(numbered.text(5), QStringLiteral("6"));
    const ValueLabels& listed = m.axis(3).valueLabels;
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], (ValueLabel { -1.5, QStringLiteral("low") }));
    EXPECT_EQ(listed[1], (ValueLabel { 2.25, QString(300, QChar(0xE9)) }));
    EXPECT_EQ(g.pointLabels(), (QStringList { QStringLiteral("S1"), QString(), QStringLiteral("S3") }));
}

// The XML form, which earlier versions wrote into project files, still loads, whole or from pieces; read
// whole, it is held to the size given for it.
TEST(ChartPackedForm, TheXmlFormStillLoadsFromPieces)
{
    const ChartModel original = longchart::longChart(20000, true);
    const QByteArray xml = original.save();
    ASSERT_TRUE(xml.startsWith("<?xml"));
    ChartModel loaded;
    QString error;
    ASSERT_TRUE(loaded.loadFrom(inPieces(xml, 1000), xml.size(), &error)) << error.toStdString();
    EXPECT_TRUE(longchart::sameChart(loaded, original));

    ChartModel held;
    held.footer().text = QStringLiteral("kept");
    EXPECT_FALSE(held.loadFrom(inPieces(xml, 1000), xml.size(), &error, xml.size() - 1));
    EXPECT_EQ(held.footer().text, QStringLiteral("kept"));
    EXPECT_FALSE(error.isEmpty());
}

// Each case states something its bytes do not hold or no writer makes: refused with a reason, nothing of
// it taken into the chart.
TEST(ChartPackedForm, StatementsBeyondWhatThePartHoldsAreRefusedAndChangeNothing)
{
    const QByteArray head = packedHead();
    const QByteArray twoPoints = seriesRecord('Y', 1, 1, 2) + rawNumbers(0, { 1.5, 2.5 });
    {
        ChartModel m;
        ASSERT_TRUE(m.load(head + twoPoints + "E"));
        ASSERT_EQ(m.group(1).numPoints(1), 2);
    }
    QByteArray newer = head;
    newer[8] = 2; // the form's version
    QByteArray longHead = head;
    longHead[12] = '\xff';
    longHead[13] = '\xff';
    const std::pair<const char*, QByteArray> cases[] = {
        { "a billion points", head + seriesRecord('Y', 1, 1, 1000000000) + "E" },
        { "a billion points of one value", head + seriesRecord('F', 1, 1, 1000000000) + le(1.0) + "E" },
        { "five points holding two", head + seriesRecord('Y', 1, 1, 5) + rawNumbers(0, { 1, 2 }) + "E" },
        { "raw numbers beyond the bytes",
            head + seriesRecord('Y', 1, 1, 100) + rawNumbers(0, { 1 }).left(5) + le(quint32(100))
                + QByteArray(16, '\0') + "E" },
        { "numbers out of order",
            head + seriesRecord('Y', 1, 1, 2) + rawNumbers(1, { 1 }) + rawNumbers(0, { 2 }) + "E" },
        { "a series the group does not have",
            head + seriesRecord('Y', 1, 3, 2) + rawNumbers(0, { 1, 2 }) + "E" },
        { "a group the chart does not have",
            head + seriesRecord('Y', 3, 1, 2) + rawNumbers(0, { 1, 2 }) + "E" },
        { "x before the series' points", head + seriesRecord('X', 1, 1, 2) + rawNumbers(0, { 1, 2 }) + "E" },
        { "more x than points",
            head + twoPoints + seriesRecord('X', 1, 1, 3) + rawNumbers(0, { 1, 2, 3 }) + "E" },
        { "a decimal run nine bytes wide",
            head + seriesRecord('Y', 1, 1, 4) + decimalRun(0, 4, 1, 9, 0) + "E" },
        { "a decimal run at scale 30", head + seriesRecord('Y', 1, 1, 4) + decimalRun(0, 4, 30, 1, 0) + "E" },
        { "a raw run longer than its series",
            head + seriesRecord('Y', 1, 1, 2) + rawNumbers(0, { 1, 2, 3 }) + "E" },
        { "a decimal run longer than its series",
            head + seriesRecord('Y', 1, 1, 2) + decimalRun(0, 3, 1, 1, 0) + "E" },
        { "a decimal run longer than any",
            head + seriesRecord('Y', 1, 1, 2000000) + decimalRun(0, 2000000, 1, 0, 0) + "E" },
        { "labels beyond the bytes",
            head + "L" + le(quint8(1)) + le(quint32(1000)) + rawNumbers(0, { 1 }) + "E" },
        { "a text of two billion units",
            head + "P" + le(quint8(1)) + le(quint32(1)) + "\xff" + le(quint32(2000000000)) + "abcd" + "E" },
        { "numbered labels past 2^53",
            head + "V" + le(quint8(1)) + le(qint64(1) << 53) + le(quint32(1)) + "E" },
        { "numbered labels of axis 4", head + "V" + le(quint8(4)) + le(qint64(1)) + le(quint32(1)) + "E" },
        { "labels of an axis twice",
            head + "V" + le(quint8(1)) + le(qint64(1)) + le(quint32(1)) + "V" + le(quint8(1)) + le(qint64(1))
                + le(quint32(1)) + "E" },
        { "bytes after the end", head + twoPoints + "EE" },
        { "no end", head + twoPoints },
        { "an unknown record", head + "Z" + twoPoints + "E" },
        { "a later form", newer + "E" },
        { "a head longer than the part", longHead + "E" },
        { "only the mark", head.left(8) },
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        ChartModel m = chartHoldingSomething();
        const ChartModel before = m;
        QString error;
        EXPECT_FALSE(m.load(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(m == before);
        EXPECT_FALSE(m.loadFrom(inPieces(bytes, 3), bytes.size(), &error));
        EXPECT_TRUE(m == before);
    }
}

// A list is charged to the allowance from its record's statement, before any of it is read, and a series
// stated without its numbers is refused as too big rather than as cut short; one value over ten million
// points takes nothing in the file and keeps one number in the chart, so it is charged nothing beyond the
// head (its drawing is charged by the window), but holes throughout, never drawn, are charged as a list.
TEST(ChartPackedForm, ListsAreWeighedFromTheirStatementBeforeTheyAreRead)
{
    const QByteArray head = packedHead();
    const QByteArray limitLines = head + seriesRecord('F', 1, 1, 10000000) + le(74.5)
        + seriesRecord('F', 1, 2, 10000000) + le(74.5) + "E";
    ChartModel::UnpackAllowance headOnly { headCharge(head) };
    ChartModel m;
    QString error;
    ASSERT_TRUE(m.load(limitLines, &error, &headOnly)) << error.toStdString();
    EXPECT_EQ(headOnly.used, headCharge(head));
    EXPECT_EQ(m.packedWeight(), headOnly.used);
    EXPECT_EQ(m.group(1).numPoints(2), 10000000);
    EXPECT_EQ(m.group(1).y(2, 10000000), 74.5);
    ChartModel::UnpackAllowance forHoles { headCharge(head) + 80000000 };
    const QByteArray holes = head + seriesRecord('F', 1, 1, 10000000) + le(1e308) + "E";
    EXPECT_TRUE(ChartModel::weighPacked(holes, forHoles));
    EXPECT_EQ(forHoles.used, headCharge(head) + 80000000);
    ChartModel::UnpackAllowance shortOfHoles { headCharge(head) + 80000000 - 1 };
    EXPECT_FALSE(ChartModel::weighPacked(holes, shortOfHoles));
    EXPECT_TRUE(shortOfHoles.exceeded);

    const qint64 weight = 80000000 + headCharge(head); // 8 bytes a point
    const QByteArray stated = head + seriesRecord('Y', 1, 1, 10000000) + "E";
    ChartModel::UnpackAllowance less { weight - 1 };
    m.footer().text = QStringLiteral("kept");
    EXPECT_FALSE(m.load(stated, &error, &less));
    EXPECT_TRUE(less.exceeded);
    EXPECT_TRUE(error.contains(QStringLiteral("%1 bytes").arg(weight - 1))) << error.toStdString();
    EXPECT_EQ(m.footer().text, QStringLiteral("kept"));
    ChartModel::UnpackAllowance enough { weight };
    EXPECT_FALSE(m.load(stated, &error, &enough));
    EXPECT_FALSE(enough.exceeded) << "refused as cut short once its statement fits";

    ChartModel::UnpackAllowance small { 1000 };
    EXPECT_FALSE(m.load(head + seriesRecord('Y', 1, 1, 200) + "E", &error, &small));
    EXPECT_TRUE(small.exceeded);
    EXPECT_TRUE(error.contains(QStringLiteral("more than the 1000 bytes"))) << error.toStdString();

    // Texts are charged by their stated length before they are read.
    ChartModel::UnpackAllowance texts { 1000 };
    EXPECT_FALSE(m.load(
        head + "P" + le(quint8(1)) + le(quint32(1)) + "\xff" + le(quint32(600)) + QByteArray(1200, 'a') + "E",
        &error, &texts));
    EXPECT_TRUE(texts.exceeded);
}

// A point label that starts with U+FEFF, which a UTF-16 decoder takes for a byte order mark and drops,
// comes back from the packed form as it was, as from the XML form.
TEST(ChartPackedForm, ALabelStartingWithAByteOrderMarkKeepsIt)
{
    ChartModel m;
    m.group(1).setNumSeries(1);
    const QString marked = QChar(0xFEFF) + QStringLiteral("lot 7");
    m.group(1).pointLabels() << marked << QString(QChar(0xFEFF));
    for (const QByteArray& bytes : { m.savePacked(), m.save() }) {
        ChartModel back;
        QString error;
        ASSERT_TRUE(back.load(bytes, &error)) << error.toStdString();
        EXPECT_EQ(back.group(1).pointLabels(), m.group(1).pointLabels());
    }
}

// A part's weight is what its statements come to, as a count independent of the reader gives it
// (packed_chart_weight.py), charged before anything is made: an allowance a byte short refuses it. While it
// is read, the memory taken never comes to more than that weight, and not to much less.
TEST(ChartPackedForm, APartIsChargedWhatItsStatementsTake)
{
    const QByteArray head = packedHead();
    QByteArray pointLabels = "P" + le(quint8(1)) + le(quint32(1000000)) + packedText(QStringLiteral("x"))
        + packedText(QString(255, u'p'));
    pointLabels += QByteArray(1000000 - 2, '\0');
    // The long series near the end, where the bytes left could hold few numbers.
    const QByteArray part = head + pointLabels + "L" + le(quint8(1)) + le(quint32(3))
        + rawNumbers(0, { 1, 2, 3 }) + packedText(QStringLiteral("a")) + packedText(QStringLiteral("bc"))
        + packedText(QString()) + "V" + le(quint8(2)) + le(qint64(1)) + le(quint32(1000))
        + seriesRecord('Y', 1, 1, 3000000) + constantRuns(3000000) + seriesRecord('X', 1, 1, 2)
        + rawNumbers(0, { 0.5, 1.5 }) + seriesRecord('F', 1, 2, 1000) + le(74.5) + "E";
    const qint64 Weight = 48000674 + headCharge(head);

    ChartModel m;
    ChartModel::UnpackAllowance allowance;
    QString error;
    qint64 peak = 0;
    {
        const QuietHeap quiet;
        const qint64 before = qint64(heapInUse());
        ASSERT_TRUE(m.load(part, &error, &allowance, [&] {
            peak = std::max(peak, qint64(heapInUse()) - before);
            return true;
        })) << error.toStdString();
    }
    EXPECT_EQ(allowance.used, Weight);
    // The model weighs the part it would write, where series 1, one value throughout, is a fill record.
    ChartModel::UnpackAllowance written;
    EXPECT_TRUE(ChartModel::weighPacked(m.savePacked(), written));
    EXPECT_EQ(m.packedWeight(), written.used);
    EXPECT_EQ(written.used, Weight - 24000000 - headCharge(head) + headCharge(m.savePacked()));
    ChartModel::UnpackAllowance walked;
    EXPECT_TRUE(ChartModel::weighPacked(part, walked));
    EXPECT_EQ(walked.used, Weight);
    ASSERT_EQ(m.group(1).numPoints(1), 3000000);
    EXPECT_EQ(m.group(1).y(1, 3000000), 74.5);
    EXPECT_EQ(m.group(1).pointLabels().size(), 1000000);
    EXPECT_EQ(m.group(1).pointLabels()[1], QString(255, u'p'));

    // A sanitizer's allocator is not seen by mallinfo2. Beyond the weight: the window the part is read
    // through.
    if (peak > 0) {
        EXPECT_LE(peak, Weight + (qint64(2) << 20))
            << peak << " bytes taken while " << Weight << " were charged";
        EXPECT_GE(peak, Weight * 9 / 10) << peak << " bytes taken while " << Weight << " were charged";
    }

    ChartModel::UnpackAllowance short_ { Weight - 1 };
    ChartModel refused = chartHoldingSomething();
    const ChartModel kept = refused;
    EXPECT_FALSE(refused.load(part, &error, &short_));
    EXPECT_TRUE(short_.exceeded);
    EXPECT_TRUE(refused == kept);
}

// Point labels of one group in many records: each record moves the labels before it to a list long enough
// for them and its own, and is charged that move as well as its labels, before anything is made. A
// thousand records of one empty label come to 24 bytes a label and 24 for each label moved:
// 24 * 1000 + 24 * (0 + 1 + ... + 999) = 12,012,000 bytes. A hundred thousand (some 700 KB of the part)
// would move five billion labels: refused from their statements, the chart unchanged.
TEST(ChartPackedForm, PointLabelsInManyRecordsAreChargedForEveryMoveOfTheirList)
{
    auto oneLabelRecords = [](int records) {
        QByteArray part = packedHead();
        for (int i = 0; i < records; ++i)
            part += "P" + le(quint8(1)) + le(quint32(1)) + packedText(QString());
        return part + "E";
    };
    const QByteArray thousand = oneLabelRecords(1000);
    ChartModel m;
    ChartModel::UnpackAllowance allowance;
    QString error;
    ASSERT_TRUE(m.load(thousand, &error, &allowance)) << error.toStdString();
    EXPECT_EQ(allowance.used, 12012000 + headCharge(thousand));
    EXPECT_EQ(m.group(1).pointLabels().size(), 1000);
    ChartModel::UnpackAllowance walked;
    EXPECT_TRUE(ChartModel::weighPacked(thousand, walked));
    EXPECT_EQ(walked.used, 12012000 + headCharge(thousand));

    const QByteArray many = oneLabelRecords(100000);
    ASSERT_LT(many.size(), 1 << 20);
    ChartModel refused = chartHoldingSomething();
    const ChartModel kept = refused;
    ChartModel::UnpackAllowance gigabyte { qint64(1) << 30 };
    EXPECT_FALSE(refused.load(many, &error, &gigabyte));
    EXPECT_TRUE(gigabyte.exceeded);
    EXPECT_TRUE(error.contains(QStringLiteral("unpack to more than"))) << error.toStdString();
    EXPECT_TRUE(refused == kept);
}

// Ten million points stated and two numbers given: the reading takes memory for the numbers that came,
// not for the count, even with little address space to spare.
TEST(ChartPackedForm, AStatedCountTakesNoMemoryBeforeItsNumbersCome)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const QByteArray part = packedHead() + seriesRecord('Y', 1, 1, 10000000) + rawNumbers(0, { 1, 2 }) + "E";
    auto loadWithLittleMemory = [&] {
        const qint64 inUse = qint64(basic::readMemory().addressSpaceInUse);
        rlimit limit {};
        limit.rlim_cur = limit.rlim_max = rlim_t(inUse + 48 * 1024 * 1024);
        ::setrlimit(RLIMIT_AS, &limit);
        bool refused = false;
        try {
            ChartModel m;
            QString error;
            refused = !m.load(part, &error) && error.contains(u"numbers are cut");
        } catch (const std::bad_alloc&) {
        }
        std::_Exit(refused ? 0 : 1);
    };
    EXPECT_EXIT(loadWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

// Runs of one number each take a few bytes of the part and make little: the reading asks whether to go
// on within a few megabytes of the part's bytes all the same, as it walks the part and as it reads it.
TEST(ChartPackedForm, QuestionsComeWithinAFewMegabytesOfThePartOnBothPasses)
{
    constexpr quint32 Runs = 600000;
    const struct {
        const char* what;
        QByteArray (*run)(quint32 first);
    } cases[] = {
        { "raw numbers", [](quint32 first) { return rawNumbers(first, { 74.5 }); } },
        { "decimals whose offsets take no bytes",
            [](quint32 first) { return decimalRun(first, 1, 1, 0, 745); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray part = packedHead() + seriesRecord('Y', 1, 1, Runs);
        for (quint32 i = 0; i < Runs; ++i)
            part += c.run(i);
        part += "E";
        // The part handed out a megabyte at a time; where it stood at each question, in each pass over it.
        int pass = 0;
        qint64 at = 0;
        std::vector<std::vector<qint64>> asked;
        const auto open = [&] {
            ++pass;
            at = 0;
            asked.push_back({ 0 });
            return ChartModel::Source([&](char* into, qint64 most) {
                const qint64 n = std::min({ most, qint64(1) << 20, qint64(part.size()) - at });
                std::memcpy(into, part.constData() + at, size_t(n));
                at += n;
                return n;
            });
        };
        ChartModel m;
        QString error;
        ASSERT_TRUE(m.loadFrom(open, part.size(), &error, part.size(), nullptr, [&] {
            asked.back().push_back(at);
            return true;
        })) << error.toStdString();
        ASSERT_EQ(m.group(1).numPoints(1), int(Runs));
        EXPECT_EQ(m.group(1).y(1, int(Runs)), 74.5);
        ASSERT_EQ(pass, 2);
        for (std::vector<qint64>& positions : asked) {
            positions.push_back(part.size());
            qint64 widest = 0;
            for (size_t k = 1; k < positions.size(); ++k)
                widest = std::max(widest, positions[k] - positions[k - 1]);
            // 2 MB of work between questions, and the megabyte the window reads ahead.
            EXPECT_LE(widest, qint64(4) << 20) << "bytes of the part read without a question";
        }
    }
}

// Cancel while a long chart is read stops the reading there; the chart stays as it was.
TEST(ChartPackedForm, CancelStopsTheReading)
{
    const ChartModel original = longchart::longChart(30000);
    for (const QByteArray& bytes : { original.savePacked(), original.save() }) {
        int asked = 0;
        ChartModel m;
        m.footer().text = QStringLiteral("kept");
        QString error;
        EXPECT_FALSE(m.load(bytes, &error, nullptr, [&] { return ++asked < 3; }));
        EXPECT_EQ(asked, 3);
        EXPECT_EQ(m.footer().text, QStringLiteral("kept"));
    }
}
