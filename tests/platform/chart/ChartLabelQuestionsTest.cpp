// Long label lists on a chart's axes as the chart is built ahead of its first paint: a text ticker asks
// whether to go on within a batch of work, whether its labels come in order, out of order or through the
// library's map, and gives what the library gives; an x axis annotated by more point labels than it can
// show takes only those it can, and draws what the whole list draws.
#include "platform/chart/ChartLabelTickers.h"
#include "platform/chart/ChartScene.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

using namespace chart;

namespace {

constexpr size_t LongList = 3 * BuildBatch + 7;

// A ticker's labels as they are handed to it, and the reads of them since the last question.
struct CountedLabels {
    std::vector<double> values;
    std::vector<QString> texts;
    size_t reads = 0;
};

// Ticks and texts a ticker gives for a range.
std::pair<QVector<double>, QVector<QString>> ticksOf(QCPAxisTicker& ticker, const QCPRange& range)
{
    QVector<double> ticks;
    QVector<QString> texts;
    ticker.generate(range, QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &texts);
    return { ticks, texts };
}

// A chart of five points over x 1..5 and `labels` point labels annotating its x axis, all empty but a
// wide one far beyond the points.
void fiveOfManyLabels(ChartModel& m, qsizetype labels)
{
    ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    g.assignX(1, { 1, 2, 3, 4, 5 });
    g.assignY(1, { 3, 1, 4, 1, 5 });
    QStringList texts(labels, QString());
    for (qsizetype i = 0; i < std::min<qsizetype>(labels, 5); ++i)
        texts[i] = QStringLiteral("S%1").arg(i + 1);
    if (labels > 1000)
        texts[labels / 2] = QString(300, QLatin1Char('w'));
    g.pointLabels() = texts;
    m.axis(1).annotationMethod = Annotation::PointLabels;
}

} // namespace

// Each read of a label is one step of work: between two questions no more than two batches of reads
// (a batch of labels, each read for its value and its text), labels in order, out of order (sorted in
// batches and merged) or with an infinite value (the library's map). The ticks and texts are the library's,
// and told no at a question, the ticker stops there.
TEST(ChartLabelQuestions, ATextTickerAsksWithinABatchOfLabels)
{
    const struct {
        const char* what;
        double (*value)(size_t i);
    } cases[] = {
        { "rising", [](size_t i) { return double(i + 1); } },
        { "back and forth, values repeated", [](size_t i) { return double((i * 7919) % 100003); } },
        { "an infinite value among them",
            [](size_t i) {
                return i == 12345 ? std::numeric_limits<double>::infinity() : double(i % 5000);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountedLabels labels;
        QCPAxisTickerText library;
        for (size_t i = 0; i < LongList; ++i) {
            labels.values.push_back(c.value(i));
            labels.texts.push_back(QString::number(qulonglong(i)));
            library.addTick(labels.values.back(), labels.texts.back());
        }
        const auto valueAt = [&labels](size_t i) {
            ++labels.reads;
            return labels.values[i];
        };
        const auto textAt = [&labels](size_t i) -> const QString& {
            ++labels.reads;
            return labels.texts[i];
        };
        size_t most = 0;
        int asked = 0;
        const std::function<bool()> keepGoing = [&] {
            most = std::max(most, labels.reads);
            labels.reads = 0;
            ++asked;
            return true;
        };
        LabelTicker ticker;
        BatchQuestions questions(keepGoing);
        ASSERT_TRUE(ticker.setLabels(LongList, valueAt, textAt, questions));
        most = std::max(most, labels.reads);
        EXPECT_LE(most, 2 * BuildBatch) << "label reads without a question";
        EXPECT_GE(asked, int(LongList / BuildBatch));
        for (const QCPRange& r : { QCPRange(0.5, 9.5), QCPRange(4990, 5010), QCPRange(99990, 100010),
                 QCPRange(786000, 786500), QCPRange(-1, 0.5) }) {
            EXPECT_EQ(ticksOf(ticker, r), ticksOf(library, r)) << r.lower << ".." << r.upper;
        }

        for (int no : { 1, asked / 2, asked }) {
            int stoppedAt = 0;
            const std::function<bool()> untilNo = [&] { return ++stoppedAt != no; };
            LabelTicker stopped;
            BatchQuestions told(untilNo);
            EXPECT_FALSE(stopped.setLabels(LongList, valueAt, textAt, told)) << "no at " << no;
            EXPECT_EQ(stoppedAt, no);
        }
    }
}

// Five points and millions of point labels annotating the x axis: the axis can show the labels of the
// points and the one after, so the build takes those only, asking no more than for a handful of labels,
// and the axis shows what a ticker of every label shows (the wide label far off still keeps them apart).
TEST(ChartLabelQuestions, PointLabelsBeyondTheAxisAreNotTaken)
{
    const auto questions = [](qsizetype labels) {
        ChartView view;
        fiveOfManyLabels(view.model(), labels);
        int asked = 0;
        EXPECT_TRUE(view.buildNow([&] { return ++asked > 0; }));
        return asked;
    };
    constexpr qsizetype Many = 2000000;
    EXPECT_EQ(questions(Many), questions(6));

    ChartView view;
    fiveOfManyLabels(view.model(), Many);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    plot->replot();
    const QVector<double> ticks = plot->xAxis->tickVector();
    const QVector<QString> texts = plot->xAxis->tickVectorLabels();
    ASSERT_FALSE(ticks.isEmpty());

    // The same axis given every label (read through the view's model as drawn: a change would build it
    // again at the next paint).
    const ChartModel& drawn = std::as_const(view).model();
    auto whole = QSharedPointer<ThinnedTextTicker>::create(
        plot->xAxis, plot->xAxis->tickLabelFont(), drawn.axis(1).annotationRotation);
    const QStringList& all = drawn.group(1).pointLabels();
    const ChartGroup& g = drawn.group(1);
    whole->setLabels(
        size_t(all.size()),
        [&](size_t i) {
            const double x = g.x(1, int(i) + 1);
            return isHole(x) ? double(i + 1) : x;
        },
        [&](size_t i) -> const QString& { return all[qsizetype(i)]; });
    whole->setSubTickCount(0);
    plot->xAxis->setTicker(whole);
    plot->replot();
    ASSERT_EQ(plot->xAxis->ticker(), whole);
    EXPECT_EQ(ticks, plot->xAxis->tickVector());
    EXPECT_EQ(texts, plot->xAxis->tickVectorLabels());
    // The wide label leaves room for one of the five only.
    EXPECT_LT(ticks.size(), 5);
}

// Point labels that all stand within the axis (its end set to the last of them) are all taken, asking
// as they go, and told no at any question the build stops there.
TEST(ChartLabelQuestions, PointLabelsWithinTheAxisAreTakenAsking)
{
    const auto questions = [](qsizetype labels, int noAt) {
        ChartView view;
        fiveOfManyLabels(view.model(), labels);
        view.model().axis(1).max = AxisBound { double(labels), false };
        int asked = 0;
        EXPECT_EQ(view.buildNow([&] { return ++asked != noAt; }), noAt == 0);
        return asked;
    };
    const int few = questions(6, 0);
    const int many = questions(qsizetype(LongList), 0);
    EXPECT_GE(many - few, int(LongList / BuildBatch));
    for (int no : { few, (few + many) / 2, many - 1 })
        EXPECT_EQ(questions(qsizetype(LongList), no), no);
}

// 300,000 names on the x axis given in falling order, more than a batch (sorted in batches and merged):
// thinned, the names shown start at the first of them along the axis and step evenly up it.
TEST(ChartLabelQuestions, ManyNamesInFallingOrderThinFromTheFirstAlongTheAxis)
{
    constexpr int Names = 300000;
    static_assert(size_t(Names) > BuildBatch);
    ChartView view;
    view.resize(600, 400);
    ChartModel& m = view.model();
    ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    g.assignX(1, { 0, double(Names) });
    g.assignY(1, { 1, 2 });
    Axis& x = m.axis(1);
    x.annotationMethod = Annotation::ValueLabels;
    for (int k = Names; k >= 1; --k)
        x.addValueLabel(k - 0.5, QStringLiteral("N%1").arg(k));
    m.setBound(1, ChartModel::Bound::Min, 0);
    m.setBound(1, ChartModel::Bound::Max, Names);
    view.show();
    QApplication::processEvents();
    auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    plot->replot();
    const QVector<double> ticks = plot->xAxis->tickVector();
    const QVector<QString> texts = plot->xAxis->tickVectorLabels();
    ASSERT_GE(ticks.size(), 2);
    EXPECT_EQ(ticks.front(), 0.5);
    EXPECT_EQ(texts.front(), QStringLiteral("N1"));
    const double step = ticks[1] - ticks[0];
    EXPECT_GT(step, 1); // thinned
    for (qsizetype i = 1; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i] - ticks[i - 1], step) << i;
        EXPECT_EQ(texts[i], QStringLiteral("N%1").arg(ticks[i] + 0.5)) << i;
    }
}
