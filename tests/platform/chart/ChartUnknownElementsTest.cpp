// Elements a chart's reader does not know: skipped in one pass that asks whether to go on, wherever
// they stand, and told once a kind with their count.
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartXml.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <functional>

using namespace chart;

namespace {

QStringList* chartDamageWarnings = nullptr;

void collectChartDamageWarning(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (chartDamageWarnings)
        chartDamageWarnings->append(message);
}

// A saved empty chart with extra put inside its frame (an element read from its attributes alone), or at
// its root.
QByteArray chartWith(const QByteArray& extra, bool inFrame)
{
    QByteArray xml = ChartModel().save();
    if (!inFrame) {
        xml.insert(xml.lastIndexOf("</"), extra);
        return xml;
    }
    const qsizetype frame = xml.indexOf("<Frame ");
    const qsizetype close = xml.indexOf("/>", frame);
    EXPECT_GE(frame, 0);
    xml.replace(close, 2, ">" + extra + "</Frame>");
    return xml;
}

} // namespace

TEST(ChartUnknownElements, CancelIsHeardWhileTheyAreSkipped)
{
    const QByteArray many = QByteArray("<u/>").repeated(200000);
    struct Case {
        const char* where;
        QByteArray xml;
    };
    const Case cases[] = {
        { "at the root", chartWith(many, false) },
        { "in an element read from its attributes", chartWith(many, true) },
        { "in an unknown element", chartWith("<Unknown>" + many + "</Unknown>", false) },
        { "in an unknown element inside the header",
            [&] {
                QByteArray xml = ChartModel().save();
                xml.insert(xml.indexOf("</Header>"), "<Unknown>" + many + "</Unknown>");
                return xml;
            }() },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.xml.contains("<u/><u/>")) << c.where;
        int asked = 0;
        const std::function<bool()> keepGoing = [&] { return ++asked < 3; };
        ChartModel m;
        QString error;
        EXPECT_FALSE(chartxml::readChart(m, c.xml, &error, keepGoing)) << c.where;
        EXPECT_TRUE(error.contains(QStringLiteral("stopped"))) << c.where << ": " << error.toStdString();
        EXPECT_EQ(asked, 3) << c.where; // not asked again once told no
    }
}

TEST(ChartUnknownElements, EachKindIsToldOnceWithItsCount)
{
    QByteArray xml = chartWith("<Zed/><Zed><Inner/></Zed>", true);
    xml.insert(xml.lastIndexOf("</"), "<Yon/><Yon/><Axis number=\"9\"/><Axis number=\"12\"/>");
    const qsizetype axis = xml.indexOf("<Axis ");
    xml.insert(xml.indexOf(">", axis) + 1, "<Bound name=\"Far\"/><Bound name=\"Near\"/>");
    QStringList warnings;
    chartDamageWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(collectChartDamageWarning);
    ChartModel m;
    QString error;
    const bool read = chartxml::readChart(m, xml, &error, {});
    qInstallMessageHandler(previous);
    chartDamageWarnings = nullptr;
    ASSERT_TRUE(read) << error.toStdString();
    // In the frame: Zed, Zed and its Inner; at the root: Yon twice.
    EXPECT_EQ(warnings,
        (QStringList { QStringLiteral("chart file: unknown elements skipped: 5 (first: Zed)"),
            QStringLiteral("chart file: unknown axis bounds skipped: 2 (first: Far)"),
            QStringLiteral("chart file: axes beyond the chart's skipped: 2 (first: 9)") }));
}
