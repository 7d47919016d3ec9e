// A chart's point lists in the XML form: every blank XML knows parts two numbers, however the file was
// laid out, and a list that holds another count than its series states is refused with both counts,
// never cut or read shifted, one holding what is no number with where it is.
#include "platform/chart/ChartModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace chart;

namespace {

// A chart of one series of `points` points whose lists are written as given.
QByteArray withLists(int points, const QByteArray& x, const QByteArray& y)
{
    return "<?xml version=\"1.0\"?>\n<OrvexChart version=\"1\">\n  <Group number=\"1\" numSeries=\"1\">\n"
           "    <Series number=\"1\" points=\""
        + QByteArray::number(points) + "\">" + x + y + "</Series>\n  </Group>\n</OrvexChart>\n";
}

std::vector<double> ys(const ChartModel& m)
{
    std::vector<double> out;
    for (int p = 1; p <= m.group(1).numPoints(1); ++p)
        out.push_back(m.group(1).y(1, p));
    return out;
}

} // namespace

TEST(ChartPointLists, EveryXmlBlankPartsNumbers)
{
    const std::vector<double> oneToFour { 1, 2, 3, 4 };
    const struct {
        const char* what;
        QByteArray y;
    } cases[] = {
        { "as the writer writes it", "<Y>1 2 3 4</Y>" },
        { "pretty-printed", "\n      <Y>\n        1 2 3 4\n      </Y>\n    " },
        { "a number a line", "<Y>1\n2\n3\n4\n</Y>" },
        { "lines ending in CR LF", "<Y>\r\n1\r\n2\r\n3\r\n4\r\n</Y>" },
        { "tabs", "<Y>\t1\t\t2\t3 \t4\t</Y>" },
        { "blanks as references", "<Y>1&#9;2&#10;3&#13;4&#32;</Y>" },
        // XML allows any number of leading zeros in a reference.
        { "blanks as references with leading zeros",
            "<Y>1&#000000000032;2&#x0000000000009;3&#0000000000010;4</Y>" },
        { "a blank as a reference of a million zeros", "<Y>1 2&#" + QByteArray(1000000, '0') + "32;3 4</Y>" },
        { "comments between numbers", "<Y><!-- first -->1 <!-- -->2 3<!-- last --> 4</Y>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChartModel m;
        QString error;
        ASSERT_TRUE(m.load(withLists(4, {}, c.y), &error)) << error.toStdString();
        EXPECT_EQ(ys(m), oneToFour);
        EXPECT_FALSE(m.group(1).hasOwnX(1, 1));
    }
    // Own x parted the same way, "-" a point without one.
    for (const QByteArray& x : { QByteArray("<X>\n\t0.5\n\t-\n\t2.5\n\t-\n</X>"),
             QByteArray("<X>0.5&#x00000000020;-&#00000000009;2.5&#000000000000010;-</X>") }) {
        SCOPED_TRACE(x.toStdString());
        ChartModel m;
        QString error;
        ASSERT_TRUE(m.load(withLists(4, x, "<Y>\n1\n2\n3\n4\n</Y>"), &error)) << error.toStdString();
        EXPECT_EQ(ys(m), oneToFour);
        EXPECT_EQ(m.group(1).x(1, 1), 0.5);
        EXPECT_FALSE(m.group(1).hasOwnX(1, 2));
        EXPECT_EQ(m.group(1).x(1, 3), 2.5);
        EXPECT_FALSE(m.group(1).hasOwnX(1, 4));
    }
}

// What no writer of ours writes into a point list is refused with where it is, where a token that is no
// number once became a hole without a word; a series that states points and holds no values is refused
// too, its points no holes.
TEST(ChartPointLists, AListOfAnotherCountThanStatedIsRefused)
{
    const struct {
        const char* what;
        QByteArray x;
        QByteArray y;
        const char* refusal;
    } cases[] = {
        { "a number more", {}, "<Y>1 2 3 4 5</Y>", "series 1 states 4 points and holds 5" },
        { "a number fewer", {}, "<Y>1 2 3</Y>", "series 1 states 4 points and holds 3" },
        { "own x fewer", "<X>1 2 3</X>", "<Y>1 2 3 4</Y>", "series 1 states 4 points and holds 3" },
        // A comment inside a number joins its parts, as XML reads it.
        { "a comment inside a number", {}, "<Y>1 2<!-- -->3 4</Y>", "series 1 states 4 points and holds 3" },
        { "a word", {}, "<Y>1 abc 3 4</Y>",
            "series 1 of group 1, the value of point 2: \"abc\" is no number" },
        { "a hexadecimal number", {}, "<Y>1 2 0x10 4</Y>",
            "series 1 of group 1, the value of point 3: \"0x10\" is no number" },
        { "a decimal comma", "<X>1,5 2 3 4</X>", "<Y>1 2 3 4</Y>",
            "series 1 of group 1, the x of point 1: \"1,5\" is no number" },
        { "a point without its own x among values", {}, "<Y>1 - 3 4</Y>",
            "series 1 of group 1, the value of point 2: \"-\" is no number" },
        // What looks like a blank, or shows as nothing, is named by its code.
        { "numbers joined by a no-break space", {},
            "<Y>1\xC2\xA0"
            "2 3 4</Y>",
            "series 1 of group 1, the value of point 1: \"1<U+00A0>2\" is no number" },
        { "numbers joined by a zero-width space and an ideographic space", {},
            "<Y>1 2\xE2\x80\x8B"
            "3\xE3\x80\x80"
            "4</Y>",
            "series 1 of group 1, the value of point 2: \"2<U+200B>3<U+3000>4\" is no number" },
        { "a control character by a reference", {}, "<Y>1 2&#x85;3 4</Y>",
            "series 1 of group 1, the value of point 2: \"2<U+0085>3\" is no number" },
        { "points stated, no values", "<X>1 2 3 4</X>", {}, "series 1 states 4 points and holds no values" },
        { "points stated, no lists", {}, {}, "series 1 states 4 points and holds no values" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChartModel m;
        QString error;
        EXPECT_FALSE(m.load(withLists(4, c.x, c.y), &error));
        EXPECT_EQ(error, QStringLiteral("chart file damaged: %1").arg(QString::fromUtf8(c.refusal)));
    }
}

// A series that states its points as anything but a whole number is refused saying what it states, where
// such a count once read as 0 points ("series 1 states 0 points and holds 4"); one without the attribute
// holds no points.
TEST(ChartPointLists, APointCountThatIsNoWholeNumberIsRefusedAsItStands)
{
    const struct {
        const char* points;
        const char* refusal;
    } cases[] = {
        { "4.0", "series 1 states \"4.0\" points, which is no whole number" },
        { "0x4", "series 1 states \"0x4\" points, which is no whole number" },
        { "4e0", "series 1 states \"4e0\" points, which is no whole number" },
        { "four", "series 1 states \"four\" points, which is no whole number" },
        { "99999999999", "series 1 states \"99999999999\" points, which is no whole number" },
        { "4\xC2\xA0", "series 1 states \"4<U+00A0>\" points, which is no whole number" },
        { "-4", "series 1 states -4 points" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        QByteArray xml = withLists(4, {}, "<Y>1 2 3 4</Y>");
        xml.replace("points=\"4\"", QByteArray("points=\"") + c.points + "\"");
        ChartModel m;
        QString error;
        EXPECT_FALSE(m.load(xml, &error));
        EXPECT_EQ(error, QStringLiteral("chart file damaged: %1").arg(QString::fromUtf8(c.refusal)));
    }
    QByteArray none = withLists(0, {}, {});
    none.replace(" points=\"0\"", "");
    ChartModel m;
    QString error;
    ASSERT_TRUE(m.load(none, &error)) << error.toStdString();
    EXPECT_EQ(m.group(1).numPoints(1), 0);
}

// A token is one wherever its runs lie: comments inside it join its parts (as XML reads it), the reader hands
// them over apart, and its length is counted over all of them, so a token longer than any number is refused
// in the look's words however many comments part it (one of 200 digits once read as 1.1e199).
TEST(ChartPointLists, ATokenPartedByCommentsIsOneToken)
{
    ChartModel m;
    QString error;
    // Its parts as comments and references part them, in three runs.
    for (const QByteArray& y : { QByteArray("<Y>1<!---->2<!---->3 4</Y>"), QByteArray("<Y>1&#50;3 4</Y>"),
             QByteArray("<Y>1<!---->&#50;<!---->3 4</Y>") }) {
        SCOPED_TRACE(y.toStdString());
        ASSERT_TRUE(m.load(withLists(2, {}, y), &error)) << error.toStdString();
        EXPECT_EQ(ys(m), (std::vector<double> { 123, 4 }));
    }

    QByteArray parted;
    for (int i = 0; i < 128; ++i)
        parted += "9<!---->";
    ASSERT_TRUE(m.load(withLists(1, {}, "<Y>" + parted + "</Y>"), &error)) << error.toStdString();
    EXPECT_EQ(m.group(1).y(1, 1), 1e128 - 1); // the nearest double to 128 nines
    for (const QByteArray& tooLong : { parted + "9", "1" + parted + "<!-- -->" + QByteArray(71, '0') }) {
        ChartModel refused;
        EXPECT_FALSE(refused.load(withLists(1, {}, "<Y>" + tooLong + "</Y>"), &error));
        EXPECT_EQ(
            error, QStringLiteral("chart file damaged: a text of more than 128 characters without a blank"));
    }
}
