// Chart windows of long series through File > Save As and File > Open: every point, hole and label comes
// back bit for bit, a chart part in the XML form earlier versions wrote still opens, a chart part that
// states more than it holds, more than one project may take or more than a chart saves, is refused with the
// windows unchanged; the points and labels a few bytes make are read asking whether to go on, and Cancel is
// heard while the windows are built as while the file is read.
#include "ProjectSafetyFixture.h"

#include "LongChartModel.h"
#include "PackedChartRecords.h"
#include "analysis/ControlForm.h"
#include "platform/chart/ChartScene.h"
#include "platform/chart/ChartView.h"
#include "platform/chart/ChartXmlScan.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/FormRegistry.h"
#include "project/ImportSteps.h"
#include "project/ProjectFile.h"
#include "project/ProjectWindows.h"
#include "shell/DocumentWindow.h"
#include "shell/SharedState.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <qcustomplot.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

class ProjectLongChart : public ProjectSafetyFixture {
protected:
    // The project at p read as File > Open reads it before its windows replace the open ones; nothing, the
    // reason in error, when it is refused.
    static std::optional<project::ReadProject> readFile(const QString& p, QString* error)
    {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = f.errorString();
            return std::nullopt;
        }
        project::ReadProject read;
        auto windows = project::readProjectFile(f.handle(), error, &read.parts, {});
        if (!windows)
            return std::nullopt;
        read.windows = std::move(*windows);
        return read;
    }
    // Opens a project of the windows where one project may take 64 MB: refused, the refusal saying said,
    // the windows as they were.
    void expectRefusedWithin64Mb(const std::vector<project::SavedWindow>& windows, const char* said)
    {
        const auto before = shownWindows();
        const QString p = path("refused.orx");
        QFile::remove(p);
        writeFile(p, project::writeProject(windows));
        ASSERT_TRUE(QFileInfo(p).size() > 0) << "the project was not written";
        project::ProjectLimits limits;
        limits.archive.maxTotalBytes = qint64(64) << 20;
        const project::ScopedProjectLimits small(limits);
        expectOpenRefused(p);
        EXPECT_TRUE(openRefusal().contains(QString::fromLatin1(said))) << openRefusal().toStdString();
        EXPECT_EQ(shownWindows(), before);
    }
    // A result window of that kind ("1" a chart only, "2" a chart and its grid) holding the chart, shown.
    analysis::DataChart* chartWindow(const QString& caption, const QString& kind, const chart::ChartModel& m)
    {
        analysis::DataChart* w = analysis::DataChart::createWithCaption(*main, caption, kind);
        chart::ChartModel copy = m;
        w->DataChartView()->model().adopt(std::move(copy));
        if (kind != shell::WindowKind::KindChartOnly)
            w->DataView()->setText(1, 1, QStringLiteral("N"));
        w->showFilled();
        QApplication::processEvents();
        return w;
    }
    // A control window of two charts and its grid, shown.
    analysis::ControlForm* controlWindow(
        const QString& caption, const chart::ChartModel& one, const chart::ChartModel& two)
    {
        analysis::ControlForm* w = analysis::ControlForm::create(*main, QString(), QStringLiteral("5"));
        w->setCaption(caption);
        w->DataView()->setText(1, 1, QStringLiteral("UCL"));
        chart::ChartModel a = one, b = two;
        w->ChartOne()->model().adopt(std::move(a));
        w->ChartTwo()->model().adopt(std::move(b));
        w->showFilled();
        QApplication::processEvents();
        return w;
    }
    // The charts of the open window of that caption (the lower one of a control window second), or none.
    std::vector<const chart::ChartModel*> chartsOf(const QString& caption) const
    {
        for (shell::DocumentWindow* w : main->documentWindows()) {
            if (w->isUnloaded() || w->caption() != caption)
                continue;
            if (auto* r = qobject_cast<analysis::DataChart*>(w))
                return { &r->DataChartView()->model() };
            if (auto* c = qobject_cast<analysis::ControlForm*>(w))
                return { &c->ChartOne()->model(), &c->ChartTwo()->model() };
        }
        return {};
    }
};

// The chart of a chart window (a part of its own), of a chart-and-grid window and both charts of a control
// window (parts of a part archive) come back from Save As and Open bit for bit, each part in the packed form.
TEST_F(ProjectLongChart, LongSeriesOfEveryKindSaveAndReopenBitForBit)
{
    chart::ChartModel small = longchart::longChart(4000);
    small.header().text = QStringLiteral("Moving range");
    chartWindow(
        QStringLiteral("Individuals"), shell::WindowKind::KindChartOnly, longchart::longChart(300000));
    chartWindow(QStringLiteral("Histogram"), shell::WindowKind::KindChartAndGrid, small);
    controlWindow(QStringLiteral("X-Rs"), small, longchart::longChart(300000));
    // What comes back: the charts as a chart file keeps them.
    const chart::ChartModel chart = longchart::longChart(300000, true);
    small = longchart::longChart(4000, true);
    small.header().text = QStringLiteral("Moving range");

    const QString p = path("long charts.orx");
    ordered.clear();
    ordered.queueFile(p);
    click("mnuSaveAs");
    ASSERT_TRUE(ordered.calls.empty()) << messages();
    ASSERT_EQ(main->caption(), p);

    QString error;
    const auto saved = project::readProject(bytesOf(p), &error);
    ASSERT_TRUE(saved.has_value()) << error.toStdString();
    int charts = 0;
    for (const project::SavedWindow& w : *saved) {
        for (const QByteArray* part : { &w.chartOne, &w.chartTwo }) {
            if (part->isEmpty())
                continue;
            EXPECT_TRUE(chart::ChartModel::isPacked(part->constData(), part->size()))
                << w.caption.toStdString();
            ++charts;
        }
    }
    EXPECT_EQ(charts, 4);

    ASSERT_TRUE(reopen(p));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    const auto individuals = chartsOf(QStringLiteral("Individuals"));
    const auto histogram = chartsOf(QStringLiteral("Histogram"));
    const auto control = chartsOf(QStringLiteral("X-Rs"));
    ASSERT_EQ(individuals.size(), 1u);
    ASSERT_EQ(histogram.size(), 1u);
    ASSERT_EQ(control.size(), 2u);
    EXPECT_TRUE(longchart::sameChart(*individuals[0], chart));
    EXPECT_TRUE(longchart::sameChart(*histogram[0], small));
    EXPECT_TRUE(longchart::sameChart(*control[0], small));
    EXPECT_TRUE(longchart::sameChart(*control[1], chart));
    EXPECT_EQ(individuals[0]->group(1).numPoints(1), 300000);
    EXPECT_EQ(individuals[0]->group(1).y(1, 14), chart::HoleValue);
}

// Parts in the XML form, as every earlier version wrote them (ChartModel::save still writes that form), in
// a chart window's own part and in a control window's part archive, open as they were.
TEST_F(ProjectLongChart, ChartPartsOfTheXmlFormStillOpen)
{
    const chart::ChartModel one = longchart::longChart(20000, true);
    chart::ChartModel two = longchart::longChart(3000, true);
    two.footer().text = QStringLiteral("range");
    grid::SheetModel grid;
    grid.setText(1, 1, QStringLiteral("UCL"));
    const QByteArray xml = one.save();
    ASSERT_TRUE(xml.startsWith("<?xml"));
    const QString p = path("earlier.orx");
    writeFile(p,
        project::writeProject({ { "1", "Individuals", {}, xml, {}, nullptr },
            { "5", "X-Rs", grid.save(), xml, two.save(), nullptr } }));

    ASSERT_TRUE(reopen(p));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    const auto individuals = chartsOf(QStringLiteral("Individuals"));
    const auto control = chartsOf(QStringLiteral("X-Rs"));
    ASSERT_EQ(individuals.size(), 1u);
    ASSERT_EQ(control.size(), 2u);
    EXPECT_TRUE(longchart::sameChart(*individuals[0], one));
    EXPECT_TRUE(longchart::sameChart(*control[0], one));
    EXPECT_TRUE(longchart::sameChart(*control[1], two));
}

// A chart part stating a billion points, or points of more memory than the project may take, is refused
// from that statement: File > Open says why and the windows stay as they were.
TEST_F(ProjectLongChart, AChartPartThatStatesMoreThanItHoldsIsRefused)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    using namespace packedchart;
    const QByteArray head = packedHead();
    const QByteArray billion = head + seriesRecord('Y', 1, 1, 1000000000) + "E";
    // Two limit lines of ten million points each, from 40 bytes: each point drawn at 24 bytes, the plot 96
    // KB, the window 224 KB and Open itself 256 KB, 459 MB (458.3 and the head's few bytes, rounded up).
    const QByteArray limitLines = head + seriesRecord('F', 1, 1, 10000000) + le(74.5)
        + seriesRecord('F', 1, 2, 10000000) + le(74.5) + "E";
    grid::SheetModel grid;
    grid.setText(1, 1, QStringLiteral("UCL"));
    const chart::ChartModel fine = longchart::longChart(100);

    const struct {
        const char* what;
        std::vector<project::SavedWindow> windows;
        const char* said;
    } cases[] = {
        { "a chart window's part", { { "1", "Individuals", {}, billion, {}, nullptr } },
            "more points than the series holds" },
        { "a control window's lower chart",
            { { "5", "X-Rs", grid.save(), fine.savePacked(), billion, nullptr } },
            "more points than the series holds" },
        { "a chart beyond what the project may take", { { "1", "Individuals", {}, limitLines, {}, nullptr } },
            "window \"Individuals\": opening the project needs 459 MB of memory, more than the 64 MB this "
            "process can get now" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedWithin64Mb(c.windows, c.said);
    }
}

// A chart part in the XML form, or a packed part's head, of an element of 100,000 attributes (a few hundred
// kilobytes of project) kept Open busy for most of a minute, Cancel unheard; one of empty labels read to
// many times what it was weighed at (half a million of them, 4 MB, then; three million, 24 MB, take more than
// 64 MB now). Each is refused at once, the windows unchanged.
TEST_F(ProjectLongChart, AChartPartWhoseXmlTheWriterNeverWritesIsRefused)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    QByteArray attributes = "<Header";
    for (int i = 0; i < 100000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    attributes += "/>";
    QByteArray labels;
    for (int i = 0; i < 3000000; ++i)
        labels += "<Label/>";
    auto xml = [](const QByteArray& body) { return "<OrvexChart version=\"1\">" + body + "</OrvexChart>"; };
    auto packedAround = [](const QByteArray& head) {
        using namespace packedchart;
        return packedHead().left(12) + le(quint32(head.size())) + head + "E";
    };
    const struct {
        const char* what;
        QByteArray part;
        const char* said;
    } cases[] = {
        { "an XML part of many attributes", xml(attributes), "an element with more than 64 attributes" },
        { "a packed part's head of many attributes", packedAround(xml(attributes)),
            "an element with more than 64 attributes" },
        { "an XML part of many empty labels", xml(labels),
            "window \"Individuals\": opening the project needs " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The labels' bytes fit in 64 MB, the labels do not.
        expectRefusedWithin64Mb({ { "1", "Individuals", {}, c.part, {}, nullptr } }, c.said);
    }
    // What opening needs is said in full: at least the labels, each charged its room.
    const QRegularExpressionMatch need = QRegularExpression(
        QStringLiteral("needs (\\d+) MB of memory, more than the 64 MB this process can get now$"))
                                             .match(openRefusal());
    ASSERT_TRUE(need.hasMatch()) << openRefusal().toStdString();
    EXPECT_GE(need.captured(1).toLongLong() << 20, 3000000 * chart::chartxml::LabelWeight);
}

// Cancel pressed as the reading of a long chart starts stops it there: the damage at the chart's far end
// (bytes after its end) is never reached, so nothing is said, and the windows stay as they were.
TEST_F(ProjectLongChart, CancelWhileALongChartIsReadStopsTheReadingThere)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    const QByteArray part = longchart::longChart(300000).savePacked() + "E";
    ASSERT_GT(part.size(), 1 << 20);
    const QString p = path("long and damaged.orx");
    writeFile(p, project::writeProject({ { "1", "Individuals", {}, part, {}, nullptr } }));
    expectOpenRefused(p);
    EXPECT_TRUE(openRefusal().contains(QStringLiteral("bytes after the end"))) << openRefusal().toStdString();

    openCancelledAtOnce(p);
    EXPECT_EQ(shownWindows(), before);
}

namespace {

// A chart of one series of `points` points over x 1, 2, ..., with symbols and a line, as a chart part.
QByteArray oneSeriesPart(int points)
{
    chart::ChartModel m;
    chart::ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    std::vector<double> xs(static_cast<size_t>(points)), ys(static_cast<size_t>(points));
    for (int p = 1; p <= points; ++p) {
        xs[size_t(p - 1)] = p;
        ys[size_t(p - 1)] = double(p * 7919LL % 20001) / 100.0;
    }
    g.assignX(1, std::move(xs));
    g.assignY(1, std::move(ys));
    return m.savePacked();
}

} // namespace

// Cancel pressed in Open's progress once the first window of the project, read whole, is built: the open
// stops there and says nothing; the open windows and the caption stay as they were. Opened again, the
// project shows its chart.
TEST_F(ProjectLongChart, CancelAsTheWindowsAreBuiltKeepsTheOpenProject)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    main->setProjectModified(false);
    const auto before = shownWindows();
    const QString caption = main->caption();
    constexpr int Points = 300000;
    const QString p = path("individuals.orx");
    writeFile(p, project::writeProject({ { "1", "Individuals", {}, oneSeriesPart(Points), {}, nullptr } }));

    runner.working.clear();
    const int windowsBefore = int(main->documentWindows().size());
    runner.atQuestion = [&](QDialog* d, int) {
        if (int(main->documentWindows().size()) > windowsBefore)
            static_cast<QProgressDialog*>(d)->cancel();
    };
    ordered.clear();
    ordered.queueFile(p);
    ordered.queueAnswer(ui::Answer::Ok);
    click("mnuOpen");
    runner.atQuestion = {};
    QApplication::processEvents();
    EXPECT_EQ(runner.working, QStringList { project::ReadProgress::FormName });
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    EXPECT_EQ(shownWindows(), before);
    EXPECT_EQ(main->caption(), caption);
    EXPECT_TRUE(chartsOf(QStringLiteral("Individuals")).empty());

    ASSERT_TRUE(reopen(p));
    const auto individuals = chartsOf(QStringLiteral("Individuals"));
    ASSERT_EQ(individuals.size(), 1u);
    EXPECT_EQ(individuals[0]->group(1).numPoints(1), Points);
}

// Told no at any question while a project's windows are built, Open gives up the windows made so far: the
// open windows, the caption, the window variables and the loaded forms stay as they were. Built whole, a
// chart window draws the chart built during the open, which its first paint does not build again.
TEST_F(ProjectLongChart, NoAtAnyQuestionWhileTheWindowsAreBuiltKeepsTheOpenProject)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    shell::SharedState& st = main->state();
    st.CloseWithoutPrompt = true;
    const auto before = shownWindows();
    const QString caption = main->caption();
    const int forms = ui::FormRegistry::instance().count();
    const QPointer<QWidget> workSheet = st.CurrentWorkSheet;
    const QPointer<QWidget> dataChart = st.CurrentDataChart;
    grid::SheetModel grid;
    grid.setText(1, 1, QStringLiteral("N"));
    const QString p = path("two charts.orx");
    writeFile(p,
        project::writeProject({ { "1", "Individuals", {},
                                    oneSeriesPart(int(2 * chart::ChartScene::PlotPiecePoints)), {}, nullptr },
            { "2", "Histogram", grid.save(), oneSeriesPart(50), {}, nullptr } }));

    for (int no = 1;; ++no) {
        SCOPED_TRACE(no);
        QString error;
        std::optional<project::ReadProject> read = readFile(p, &error);
        ASSERT_TRUE(read) << error.toStdString();
        int asked = 0;
        const project::WindowsReplaced replaced
            = project::replaceProjectWindows(*main, p, *read, [&] { return ++asked != no; });
        if (replaced == project::WindowsReplaced::Replaced) {
            // A question before each window, and several while the long chart is built.
            EXPECT_GE(no, 6);
            break;
        }
        ASSERT_EQ(replaced, project::WindowsReplaced::Cancelled);
        EXPECT_EQ(asked, no);
        QApplication::processEvents();
        EXPECT_EQ(shownWindows(), before);
        EXPECT_EQ(main->caption(), caption);
        EXPECT_EQ(ui::FormRegistry::instance().count(), forms);
        EXPECT_EQ(st.CurrentWorkSheet, workSheet);
        EXPECT_EQ(st.CurrentDataChart, dataChart);
        EXPECT_TRUE(st.CloseWithoutPrompt);
    }

    chart::ChartView* view = nullptr;
    for (shell::DocumentWindow* w : main->documentWindows())
        if (auto* r = qobject_cast<analysis::DataChart*>(w);
            r && !w->isUnloaded() && w->caption() == u"Individuals")
            view = r->DataChartView();
    ASSERT_NE(view, nullptr);
    auto* plot = static_cast<QCustomPlot*>(view->plotWidget());
    ASSERT_EQ(plot->plottableCount(), 1);
    const QPointer<QCPAbstractPlottable> built = plot->plottable(0);
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
    EXPECT_FALSE(built.isNull());
    EXPECT_EQ(main->caption(), p);
}

// Cancel pressed once the last window of a project is made (worksheets: nothing of them asks) is heard at
// the question after it: the open is Cancelled, the windows made are given up and the open ones stay.
// Once pressed, Cancel answers every later question, as the progress's own does.
TEST_F(ProjectLongChart, CancelOnceTheLastWindowIsMadeIsHeard)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    const QString caption = main->caption();
    const int forms = ui::FormRegistry::instance().count();
    grid::SheetModel data;
    data.setText(1, 1, QStringLiteral("new"));
    const QString p = path("two sheets.orx");
    writeFile(p,
        project::writeProject({ { "4", "Data", data.save(), {}, {}, nullptr },
            { "4", "More data", data.save(), {}, {}, nullptr } }));
    QString error;
    std::optional<project::ReadProject> read = readFile(p, &error);
    ASSERT_TRUE(read) << error.toStdString();
    const QString last = read->windows.back().caption;
    const auto lastIsMade = [&] {
        for (shell::DocumentWindow* w : main->documentWindows())
            if (w->caption() == last)
                return true;
        return false;
    };
    bool cancelled = false;
    int asked = 0, askedOnceMade = 0;
    const project::WindowsReplaced replaced = project::replaceProjectWindows(*main, p, *read, [&] {
        ++asked;
        cancelled = cancelled || lastIsMade();
        askedOnceMade += cancelled ? 1 : 0;
        return !cancelled;
    });
    EXPECT_EQ(replaced, project::WindowsReplaced::Cancelled);
    EXPECT_EQ(asked, 3); // before each window, and after the last
    EXPECT_EQ(askedOnceMade, 1);
    QApplication::processEvents();
    EXPECT_EQ(shownWindows(), before);
    EXPECT_EQ(main->caption(), caption);
    EXPECT_EQ(ui::FormRegistry::instance().count(), forms);
    EXPECT_FALSE(lastIsMade());
}

// A run of one number over ten million points, or ten million empty point labels, make hundreds of
// megabytes from a few bytes of the file: Open asks whether to go on as they are made, at least every
// 2 MB of them, and told no half way, stops at that question, says nothing and keeps nothing.
TEST_F(ProjectLongChart, OpenAsksWhileALongRunOrListIsMadeAndStopsWhereItIsTold)
{
    // Where one project may take 1 GB, whatever this machine has free now.
    const project::ScopedProjectLimits roomy(project::ProjectLimits::forBudget(qint64(1) << 30));
    using namespace packedchart;
    const struct {
        const char* what;
        QByteArray records;
        qint64 weight; // what the reading makes
    } cases[] = {
        { "ten million points of one number", seriesRecord('Y', 1, 1, 10000000) + constantRuns(10000000),
            80000000 },
        { "ten million empty point labels",
            "P" + le(quint8(1)) + le(quint32(10000000)) + QByteArray(10000000, '\0'), 240000000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = path("made from nothing.orx");
        QFile::remove(p);
        writeFile(p,
            project::writeProject(
                { { "1", "Individuals", {}, packedHead() + c.records + "E", {}, nullptr } }));
        ASSERT_LT(QFileInfo(p).size(), 64 * 1024) << "the points take almost no bytes of the file";
        auto readAsking = [&](const std::function<bool()>& keepGoing, QString& error) {
            QFile f(p);
            std::vector<project::LoadedParts> loaded;
            return f.open(QIODevice::ReadOnly)
                && project::readProjectFile(f.handle(), &error, &loaded, keepGoing);
        };
        int asked = 0;
        QString error;
        EXPECT_TRUE(readAsking([&] { return ++asked > 0; }, error)) << error.toStdString();
        EXPECT_GE(asked, c.weight >> 21)
            << "a question at least every 2 MB of the " << c.weight << " bytes made";
        int stoppedAt = 0;
        EXPECT_FALSE(readAsking([&] { return ++stoppedAt < asked / 2; }, error));
        EXPECT_EQ(stoppedAt, asked / 2);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

// A group's point labels are held to what Save writes of one group: two lists of ten million are refused
// on Open with the reason, the windows as they were; a chart of exactly ten million saves and opens.
TEST_F(ProjectLongChart, PointLabelsBeyondWhatAChartSavesAreRefusedOnOpen)
{
    // Where one project may take 1 GB, whatever this machine has free now.
    const project::ScopedProjectLimits roomy(project::ProjectLimits::forBudget(qint64(1) << 30));
    using namespace packedchart;
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    const QByteArray tenMillion = "P" + le(quint8(1)) + le(quint32(10000000)) + QByteArray(10000000, '\0');
    const QString p = path("labels.orx");
    writeFile(p,
        project::writeProject(
            { { "1", "Individuals", {}, packedHead() + tenMillion + tenMillion + "E", {}, nullptr } }));
    expectOpenRefused(p);
    EXPECT_TRUE(openRefusal().contains(QStringLiteral("more point labels than a chart holds"))) << messages();
    EXPECT_EQ(shownWindows(), before);

    QString error;
    QByteArray saved;
    {
        chart::ChartModel most;
        most.group(1).setNumSeries(1);
        most.group(1).pointLabels() = QStringList(10000000, QString());
        most.group(1).pointLabels().back() = QStringLiteral("last");
        project::SavedWindow w { "1", "Individuals", {}, {}, {}, nullptr };
        w.chartOneModel = &most;
        saved = project::writeProject({ w }, &error);
    }
    ASSERT_FALSE(saved.isEmpty()) << error.toStdString();
    std::vector<project::LoadedParts> loaded;
    ASSERT_TRUE(project::readProject(saved, &error, &loaded)) << error.toStdString();
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_NE(loaded[0].chartOne, nullptr);
    EXPECT_EQ(loaded[0].chartOne->group(1).pointLabels().size(), 10000000);
    EXPECT_EQ(loaded[0].chartOne->group(1).pointLabels().back(), QStringLiteral("last"));
}

// Labels of 254, 255 and 256 characters, around the length whose byte marks a long text in the packed
// form, come back from Save As and Open as they were, point labels and value labels alike.
TEST_F(ProjectLongChart, LabelsAroundTheLongTextMarkSaveAndReopen)
{
    chart::ChartModel m;
    chart::ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    g.assignY(1, { 1.5, 2.5, 3.5 });
    chart::ValueLabels values;
    for (int n : { 254, 255, 256 }) {
        g.pointLabels() << QString(n, QLatin1Char('a' + n % 26));
        values.append(n + 0.5, QString(n, QLatin1Char('A' + n % 26)));
    }
    m.axis(1).valueLabels = values;
    chartWindow(QStringLiteral("Individuals"), shell::WindowKind::KindChartOnly, m);

    const QString p = path("long labels.orx");
    ordered.clear();
    ordered.queueFile(p);
    click("mnuSaveAs");
    ASSERT_TRUE(ordered.calls.empty()) << messages();
    ASSERT_TRUE(reopen(p));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    const auto charts = chartsOf(QStringLiteral("Individuals"));
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0]->group(1).pointLabels(), g.pointLabels());
    EXPECT_TRUE(charts[0]->axis(1).valueLabels == values);
    EXPECT_TRUE(longchart::sameChart(*charts[0], m));
}

// Charts of ten million points each, every one within what one project may take, together far beyond it:
// every chart part is walked for what it states, and what drawing its points takes, before any is read,
// so File > Open refuses the project naming the chart where the budget ran out, the windows as they were,
// having taken no more than a few megabytes on the way, whether the charts are windows of their own or
// parts of control windows.
TEST_F(ProjectLongChart, ChartsBeyondTheBudgetTogetherAreRefusedBeforeAnyIsRead)
{
    using namespace packedchart;
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    const QByteArray tenMillion
        = packedHead() + seriesRecord('Y', 1, 1, 10000000) + constantRuns(10000000) + "E";
    grid::SheetModel grid;
    grid.setText(1, 1, QStringLiteral("UCL"));
    // In the XML form: three million points of "1 " (12 MB with their "- " of no own x), each charged as it
    // is read and as it is drawn, about 100 MB a window.
    chart::ChartModel xmlChart;
    xmlChart.group(1).setNumSeries(1);
    xmlChart.group(1).fillY(1, 3000000, 1.0);
    const QByteArray threeMillion = xmlChart.save();
    ASSERT_FALSE(chart::ChartModel::isPacked(threeMillion.constData(), threeMillion.size()));
    std::vector<project::SavedWindow> chartWindows, controlWindows, xmlWindows;
    for (int i = 1; i <= 8; ++i)
        chartWindows.push_back({ "1", QStringLiteral("Chart %1").arg(i), {}, tenMillion, {}, nullptr });
    for (int i = 1; i <= 12; ++i)
        xmlWindows.push_back({ "1", QStringLiteral("Chart %1").arg(i), {}, threeMillion, {}, nullptr });
    for (int i = 1; i <= 4; ++i)
        controlWindows.push_back(
            { "5", QStringLiteral("Chart %1").arg(i), grid.save(), tenMillion, tenMillion, nullptr });
    // What the walk may take: a part in the XML form is looked over whole (6 MB here), not read.
    const struct {
        const char* what;
        const std::vector<project::SavedWindow>& windows;
        qint64 walkBytes;
    } cases[] = { { "chart windows", chartWindows, qint64(16) << 20 },
        { "control windows", controlWindows, qint64(16) << 20 },
        { "chart windows in the XML form", xmlWindows, qint64(32) << 20 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = path("many charts.orx");
        QFile::remove(p);
        QString error;
        {
            // Saved where it fits.
            const project::ScopedProjectLimits vast(project::ProjectLimits::forBudget(qint64(64) << 30));
            writeFile(p, project::writeProject(c.windows, &error));
        }
        ASSERT_GT(QFileInfo(p).size(), 0) << error.toStdString();
        ASSERT_LT(QFileInfo(p).size(), 1024 * 1024); // a few tens of kilobytes a window
        // Opened where one project may take 1 GB: a chart of ten million points takes 80 MB read, and more
        // drawn.
        const project::ScopedProjectLimits roomy(project::ProjectLimits::forBudget(qint64(1) << 30));
        expectOpenRefused(p);
        EXPECT_TRUE(openRefusal().contains(QStringLiteral("window \"Chart "))
            && openRefusal().contains(u"opening the project needs"))
            << openRefusal().toStdString();
        EXPECT_EQ(shownWindows(), before);

        // The memory taken while the project is read, as often as it asks whether to go on.
        EXPECT_LT(heapWhileRefused(p), c.walkBytes) << "bytes taken before the project was refused";
    }
}

// What Save writes, Open reads back, and both weigh a chart's points with what drawing them takes: where
// one project may take 64 MB, a chart of a million points (8 MB read, and its drawing) saves and opens,
// one of three million (24 MB read) is refused by Save as by Open, the windows as they were.
TEST_F(ProjectLongChart, AChartIsWeighedWithWhatDrawingItsPointsTakes)
{
    project::ProjectLimits limits;
    limits.archive.maxTotalBytes = qint64(64) << 20;
    const project::ScopedProjectLimits small(limits);
    using namespace packedchart;
    sheet().setText(1, 1, QStringLiteral("kept"));
    main->setProjectModified(false);
    const auto before = shownWindows();
    for (const int points : { 1000000, 3000000 }) {
        SCOPED_TRACE(points);
        chart::ChartModel line;
        line.group(1).setNumSeries(1);
        line.group(1).fillY(1, points, 74.5);
        project::SavedWindow w { "1", "Limit", {}, {}, {}, nullptr };
        w.chartOneModel = &line;
        QString error;
        const QByteArray saved = project::writeProject({ w }, &error);
        const QString p = path(points == 1000000 ? "million.orx" : "three million.orx");
        QFile::remove(p);
        {
            // Saved where it fits.
            const project::ScopedProjectLimits vast(project::ProjectLimits::forBudget(qint64(64) << 30));
            writeFile(p, project::writeProject({ w }));
        }
        ASSERT_GT(QFileInfo(p).size(), 0);
        if (points == 1000000) {
            ASSERT_FALSE(saved.isEmpty()) << error.toStdString();
            ASSERT_TRUE(reopen(p));
            ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
            const auto charts = chartsOf(QStringLiteral("Limit"));
            ASSERT_EQ(charts.size(), 1u);
            EXPECT_EQ(charts[0]->group(1).numPoints(1), points);
            continue;
        }
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("more than the 64 MB one project may take")))
            << error.toStdString();
        const auto shown = shownWindows();
        ASSERT_TRUE(reopen(p));
        ASSERT_NO_FATAL_FAILURE(expectOpenRefusal());
        EXPECT_TRUE(openRefusal().contains(QStringLiteral("more than the 64 MB this process can get now")))
            << openRefusal().toStdString();
        EXPECT_EQ(shownWindows(), shown);
    }
    EXPECT_NE(shownWindows(), before) << "the chart of a million points opened in place of the windows";
}

// Told no at any question while a project's windows are built, a chart whose x axis is annotated by
// hundreds of thousands of point labels (the axis reaching to the last of them, so each can show) stops
// there, the labels' questions among them: the open windows and the caption stay as they were.
TEST_F(ProjectLongChart, NoWhileAxisLabelsAreTakenKeepsTheOpenProject)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    const QString caption = main->caption();
    const auto labelledProject = [this](const char* name, qsizetype labels) {
        chart::ChartModel m;
        chart::ChartGroup& g = m.group(1);
        g.setNumSeries(1);
        g.assignX(1, { 1, 2, 3, 4, 5 });
        g.assignY(1, { 3, 1, 4, 1, 5 });
        g.pointLabels() = QStringList(labels, QStringLiteral("lot"));
        m.axis(1).annotationMethod = chart::Annotation::PointLabels;
        m.axis(1).max = chart::AxisBound { double(labels), false };
        const QString p = path(name);
        writeFile(p, project::writeProject({ { "1", "Individuals", {}, m.savePacked(), {}, nullptr } }));
        return p;
    };
    // The windows of the project built, told no at question `no` (never at 0): what became of them, and
    // how many questions were asked.
    const auto openAsking = [this](const QString& p, int no) {
        QString error;
        std::optional<project::ReadProject> read = readFile(p, &error);
        EXPECT_TRUE(read) << error.toStdString();
        if (!read)
            read.emplace();
        int asked = 0;
        const project::WindowsReplaced replaced
            = project::replaceProjectWindows(*main, p, *read, [&] { return ++asked != no; });
        return std::pair(replaced, asked);
    };
    constexpr qsizetype Labels = qsizetype(3 * chart::ChartScene::PlotPiecePoints);
    const QString many = labelledProject("labelled.orx", Labels);
    int questions = 0;
    for (int no = 1;; ++no) {
        SCOPED_TRACE(no);
        const auto [replaced, asked] = openAsking(many, no);
        if (replaced == project::WindowsReplaced::Replaced) {
            questions = asked;
            break;
        }
        ASSERT_EQ(replaced, project::WindowsReplaced::Cancelled);
        EXPECT_EQ(asked, no);
        QApplication::processEvents();
        EXPECT_EQ(shownWindows(), before);
        EXPECT_EQ(main->caption(), caption);
    }
    const auto charts = chartsOf(QStringLiteral("Individuals"));
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0]->group(1).pointLabels().size(), Labels);
    // The labels, each read for its place and then for its text, ask once a batch at least.
    const auto [fewReplaced, few] = openAsking(labelledProject("few labels.orx", 6), 0);
    EXPECT_EQ(fewReplaced, project::WindowsReplaced::Replaced);
    EXPECT_GE(questions - few, 2 * 3);
}

// A control window whose upper chart is a part in the XML form inside its part archive: two and a half
// million points of "1" (10 MB of lists) that its window could not read and draw within what one project may
// take. The part is looked over with the others before any part is read: refused, the windows as they were,
// having made nothing of the charts on the way.
TEST_F(ProjectLongChart, AControlWindowsXmlChartBeyondWhatItsDrawingMayTakeIsRefusedBeforeAnyPartIsRead)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    chart::ChartModel many;
    many.group(1).setNumSeries(1);
    many.group(1).fillY(1, 2500000, 1.0);
    const QByteArray xml = many.save();
    ASSERT_FALSE(chart::ChartModel::isPacked(xml.constData(), xml.size()));
    ASSERT_LT(xml.size(), 11 << 20);
    grid::SheetModel grid;
    grid.setText(1, 1, QStringLiteral("UCL"));
    const chart::ChartModel small = longchart::longChart(10);
    expectRefusedWithin64Mb({ { "5", "X-Rs", grid.save(), xml, small.save(), nullptr } },
        "window \"X-Rs\": opening the project needs");
    project::ProjectLimits limits;
    limits.archive.maxTotalBytes = qint64(64) << 20;
    const project::ScopedProjectLimits within(limits);
    EXPECT_LT(heapWhileRefused(path("refused.orx")), qint64(24) << 20)
        << "bytes taken before the project was refused";
}

// A chart entry whose directory states a gigabyte and that holds a few hundred bytes is damaged: its
// stated size is more than its packed bytes can unpack to, and it is refused as such, not for the memory
// it would never take.
TEST_F(ProjectLongChart, AChartEntryStatingMoreThanItCanHoldIsDamaged)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    chart::ChartModel histogram;
    histogram.header().text = QStringLiteral("Weights");
    for (const QByteArray& part : { histogram.save(), histogram.savePacked() }) {
        SCOPED_TRACE(chart::ChartModel::isPacked(part.constData(), part.size()) ? "packed" : "XML");
        QByteArray zip = project::writeProject({ { "1", "Histogram", {}, part, {}, nullptr } });
        ASSERT_LT(zip.size(), 4096);
        const qsizetype local = zip.indexOf(QByteArray("PK\x03\x04", 4));
        const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
        ASSERT_EQ(local, 0);
        ASSERT_GT(central, 0);
        const quint32 gigabyte = quint32(1) << 30;
        std::memcpy(zip.data() + local + 22, &gigabyte, 4);
        std::memcpy(zip.data() + central + 24, &gigabyte, 4);
        const QString p = path("states a gigabyte.orx");
        QFile::remove(p);
        writeFile(p, zip);
        // Where one project may take 2 GB, and a part read whole 512 MB: the stated size, nine times over
        // as a part in the XML form was charged, would be more.
        const project::ScopedProjectLimits roomy(project::ProjectLimits::forBudget(qint64(2) << 30));
        expectOpenRefused(p);
        EXPECT_TRUE(openRefusal().endsWith(
            QStringLiteral("entry 0 is damaged: it states 1073741824 bytes, more than it holds")))
            << openRefusal().toStdString();
        EXPECT_EQ(shownWindows(), before);
    }
}
