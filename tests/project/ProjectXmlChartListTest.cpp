// A chart window's part in the XML form, laid out by an XML tool (its point lists on lines of their own,
// or its blanks written as references with leading zeros), opens through File > Open with its points where
// they were; a list of another count than its series
// states is refused with both counts, one holding what is no number with where it is, and the open
// windows stay.
#include "ProjectSafetyFixture.h"

#include "analysis/DataChart.h"
#include "platform/chart/ChartModel.h"
#include "project/ProjectFile.h"
#include "shell/DocumentWindow.h"

namespace {

QByteArray chartPart(const QByteArray& y)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvexChart version=\"1\">\n"
           "  <Group number=\"1\" numSeries=\"1\">\n    <Series number=\"1\" points=\"4\">\n      <Y>"
        + y + "</Y>\n    </Series>\n  </Group>\n</OrvexChart>\n";
}

} // namespace

class ProjectXmlChartList : public ProjectSafetyFixture {
protected:
    const chart::ChartModel* chartOf(const QString& caption) const
    {
        for (shell::DocumentWindow* w : main->documentWindows())
            if (auto* r = qobject_cast<analysis::DataChart*>(w); r && !w->isUnloaded() && w->caption() == caption)
                return &r->DataChartView()->model();
        return nullptr;
    }
};

TEST_F(ProjectXmlChartList, APointListOnLinesOfItsOwnOpensWithItsPoints)
{
    const QString p = path("laid-out.orx");
    writeFile(p, project::writeProject({ { "1", "Individuals", {}, chartPart("\n        74.01\t74.02\r\n        73.99 74.00\n      "), {}, nullptr } }));
    ASSERT_TRUE(reopen(p));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    const chart::ChartModel* m = chartOf(QStringLiteral("Individuals"));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->group(1).numPoints(1), 4);
    EXPECT_EQ(m->group(1).y(1, 1), 74.01);
    EXPECT_EQ(m->group(1).y(1, 2), 74.02);
    EXPECT_EQ(m->group(1).y(1, 3), 73.99);
    EXPECT_EQ(m->group(1).y(1, 4), 74.00);

    // XML allows a reference any number of leading zeros: each blank written as one still parts two numbers.
    const QString zeros = path("zeros.orx");
    writeFile(zeros,
        project::writeProject({ { "1", "Individuals", {},
            chartPart(
                "74.01&#000000000032;74.02&#x00000000000000A;73.99&#" + QByteArray(100000, '0') + "9;74.00"),
            {}, nullptr } }));
    ASSERT_TRUE(reopen(zeros));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    m = chartOf(QStringLiteral("Individuals"));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->group(1).numPoints(1), 4);
    EXPECT_EQ(m->group(1).y(1, 1), 74.01);
    EXPECT_EQ(m->group(1).y(1, 2), 74.02);
    EXPECT_EQ(m->group(1).y(1, 3), 73.99);
    EXPECT_EQ(m->group(1).y(1, 4), 74.00);

    const auto before = shownWindows();
    const QString longer = path("longer.orx");
    writeFile(longer, project::writeProject({ { "1", "Individuals", {}, chartPart("1 2 3 4 5"), {}, nullptr } }));
    expectOpenRefused(longer);
    EXPECT_TRUE(openRefusal().contains(QStringLiteral("series 1 states 4 points and holds 5"))) << openRefusal().toStdString();
    EXPECT_EQ(shownWindows(), before);

    // A token no writer writes is refused where it once became a hole, its window and point named.
    const QString word = path("word.orx");
    writeFile(word,
        project::writeProject(
            { { "1", "Individuals", {}, chartPart("74.01 abc 73.99 74.00"), {}, nullptr } }));
    expectOpenRefused(word);
    EXPECT_TRUE(
        openRefusal().contains(QStringLiteral("window \"Individuals\": chart file damaged: series 1 of group "
                                              "1, the value of point 2: \"abc\" is no number")))
        << openRefusal().toStdString();
    EXPECT_EQ(shownWindows(), before);
}
