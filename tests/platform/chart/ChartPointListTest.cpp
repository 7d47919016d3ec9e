// A chart's point lists in the XML form: every blank XML knows parts two numbers, however the file was
// laid out, and a list that holds another count than its series states is refused with both counts,
// never cut or read shifted.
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
    ChartModel m;
    QString error;
    ASSERT_TRUE(m.load(withLists(4, "<X>\n\t0.5\n\t-\n\t2.5\n\t-\n</X>", "<Y>\n1\n2\n3\n4\n</Y>"), &error))
        << error.toStdString();
    EXPECT_EQ(ys(m), oneToFour);
    EXPECT_EQ(m.group(1).x(1, 1), 0.5);
    EXPECT_FALSE(m.group(1).hasOwnX(1, 2));
    EXPECT_EQ(m.group(1).x(1, 3), 2.5);
    EXPECT_FALSE(m.group(1).hasOwnX(1, 4));
}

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChartModel m;
        QString error;
        EXPECT_FALSE(m.load(withLists(4, c.x, c.y), &error));
        EXPECT_EQ(error, QStringLiteral("chart file damaged: %1").arg(QString::fromLatin1(c.refusal)));
    }
}
