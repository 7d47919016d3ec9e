// What Open charges a project against what opening it really takes: for honest projects of every kind,
// made by the program's own models and writer, the heap File > Open adds at its peak (every allocation
// counted, HeapPeak.h) is covered by the charge, and the charge is no more than twice that peak.
#include "HeapPeak.h"
#include "project/ProjectSafetyFixture.h"

#include "analysis/ControlForm.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "project/PartWeights.h"
#include "project/ProjectFile.h"

#include <QFile>
#include <QWidget>

#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using chart::ChartModel;

constexpr qint64 MB = qint64(1) << 20;

// A chart of one group of `series` series of `points` points each, of the chart type given, y only or
// with its own x (ascending, or running back and forth).
enum class OwnX { None, Ascending, BackAndForth };
ChartModel seriesChart(int type, int series, int points, OwnX ownX)
{
    ChartModel m;
    chart::ChartGroup& g = m.group(1);
    g.setChartType(type);
    g.setNumSeries(series);
    for (int s = 1; s <= series; ++s) {
        std::vector<double> y(static_cast<size_t>(points)), x(static_cast<size_t>(points));
        for (int i = 0; i < points; ++i) {
            y[size_t(i)] = double((qint64(i) * 7919 + s) % 100003) / 7.0;
            x[size_t(i)]
                = ownX == OwnX::BackAndForth ? double(qint64(i) * 104729 % points) / 3.0 : double(i) / 3.0;
        }
        g.assignY(s, std::move(y));
        if (ownX != OwnX::None)
            g.assignX(s, std::move(x));
    }
    return m;
}

// Honest projects of every kind, of about N points or cells each, made by the program's own models: the
// windows a case makes refer to the charts and sheets it keeps in the containers it is given.
struct Case {
    std::string kind;
    std::function<std::vector<project::SavedWindow>(std::vector<ChartModel>&, std::deque<grid::SheetModel>&)>
        make;
};
std::vector<Case> honestCases(const int N)
{
    // A window of kind "1" of the chart, in the packed form or the XML form.
    auto chartWindow = [](const ChartModel& m, bool xml, const QString& caption = QStringLiteral("Chart")) {
        project::SavedWindow w { "1", caption, {}, {}, {}, nullptr };
        if (xml)
            w.chartOne = m.save();
        else
            w.chartOneModel = &m;
        return w;
    };
    std::vector<Case> cases;
    for (const bool xml : { false, true }) {
        const char* form = xml ? " (XML)" : " (packed)";
        auto one = [&](std::string kind, std::function<ChartModel()> make) {
            cases.push_back(
                { kind + form, [=](std::vector<ChartModel>& charts, std::deque<grid::SheetModel>&) {
                     charts.push_back(make());
                     return std::vector<project::SavedWindow> { chartWindow(charts.back(), xml) };
                 } });
        };
        const int n = xml ? N / 4 : N;
        one("line, y only", [=] { return seriesChart(chart::ChartType::Plot, 1, n, OwnX::None); });
        one("line, own x", [=] { return seriesChart(chart::ChartType::Plot, 1, n, OwnX::Ascending); });
        one("line, x back and forth",
            [=] { return seriesChart(chart::ChartType::Plot, 1, n, OwnX::BackAndForth); });
        one("many series of repeated values", [=] {
            ChartModel m;
            m.group(1).setNumSeries(n / 2000);
            for (int s = 1; s <= n / 2000; ++s)
                m.group(1).fillY(s, 1000, 70.0 + s % 10);
            return m;
        });
        one("one repeated value", [=] {
            ChartModel m;
            m.group(1).setNumSeries(1);
            m.group(1).fillY(1, n, 74.5);
            return m;
        });
        one("many series", [=] { return seriesChart(chart::ChartType::Plot, 1000, n / 1000, OwnX::None); });
        one("bars in order", [=] { return seriesChart(chart::ChartType::Bar, 1, n, OwnX::None); });
        one("bars out of order",
            [=] { return seriesChart(chart::ChartType::Bar, 1, n, OwnX::BackAndForth); });
        one("point and value labels", [=] {
            ChartModel m = seriesChart(chart::ChartType::Plot, 1, n / 10, OwnX::None);
            QStringList labels;
            for (int i = 0; i < n / 10; ++i)
                labels << QStringLiteral("S%1").arg(i);
            m.group(1).pointLabels() = labels;
            for (int i = 0; i < n / 10; ++i)
                m.axis(1).addValueLabel(i * 0.5, QStringLiteral("L%1").arg(i));
            return m;
        });
        one("pie", [=] { return seriesChart(chart::ChartType::Pie, 1, n / 1000, OwnX::None); });
        one("radar", [=] { return seriesChart(chart::ChartType::Radar, 10, n / 40, OwnX::None); });
        one("high-low", [=] { return seriesChart(chart::ChartType::HiLo, 2, n / 8, OwnX::None); });
        one("candle", [=] { return seriesChart(chart::ChartType::Candle, 4, n / 16, OwnX::None); });
        one("text labels and markers", [=] {
            ChartModel m = seriesChart(chart::ChartType::Plot, 1, 1000, OwnX::None);
            for (int i = 0; i < n / 100; ++i) {
                chart::ChartLabel& l = m.addLabel();
                l.text = QStringLiteral("label %1").arg(i);
                l.point = i % 1000 + 1;
                m.marker(QStringLiteral("m%1").arg(i)).isShowing = true;
            }
            return m;
        });
    }
    cases.push_back({ "control window (packed)",
        [=](std::vector<ChartModel>& charts, std::deque<grid::SheetModel>& sheets) {
            charts.push_back(seriesChart(chart::ChartType::Plot, 1, N / 2, OwnX::None));
            charts.push_back(seriesChart(chart::ChartType::Plot, 1, N / 2, OwnX::None));
            sheets.emplace_back();
            sheets.back().setText(1, 1, QStringLiteral("UCL"));
            project::SavedWindow w { "5", "Control", sheets.back().save(), {}, {}, nullptr };
            w.chartOneModel = &charts[charts.size() - 2];
            w.chartTwoModel = &charts.back();
            return std::vector<project::SavedWindow> { w };
        } });
    cases.push_back(
        { "control window (XML)", [=](std::vector<ChartModel>& charts, std::deque<grid::SheetModel>& sheets) {
             charts.push_back(seriesChart(chart::ChartType::Plot, 1, N / 8, OwnX::None));
             sheets.emplace_back();
             sheets.back().setText(1, 1, QStringLiteral("UCL"));
             const QByteArray xml = charts.back().save();
             return std::vector<project::SavedWindow> { { "5", "Control", sheets.back().save(), xml, xml,
                 nullptr } };
         } });
    // Sheets of every kind, of about N cells (a small one of a few hundred), packed or in the XML form.
    for (const bool xml : { false, true }) {
        const char* form = xml ? " (XML)" : " (packed)";
        auto sheet = [&](std::string kind, std::function<void(grid::SheetModel&)> fill) {
            cases.push_back(
                { kind + form, [=](std::vector<ChartModel>&, std::deque<grid::SheetModel>& sheets) {
                     sheets.emplace_back();
                     fill(sheets.back());
                     project::SavedWindow w { "0", "Sheet", {}, {}, {}, nullptr };
                     if (xml)
                         w.grid = sheets.back().save();
                     else
                         w.gridSheet = &sheets.back();
                     return std::vector<project::SavedWindow> { w };
                 } });
        };
        const int n = xml ? N / 4 : N;
        // cols columns of rows numbers each.
        auto numbers = [](grid::SheetModel& s, int cols, int rows) {
            s.setMaxRows(std::max(rows, s.maxRows()));
            s.setMaxCols(std::max(cols, s.maxCols()));
            std::vector<double> v(static_cast<size_t>(rows));
            for (int i = 0; i < rows; ++i)
                v[size_t(i)] = double(i % 9973) / 8.0;
            for (int c = 1; c <= cols; ++c)
                s.setNumbers(c, 1, v);
        };
        sheet("sheet of numbers", [=](grid::SheetModel& s) { numbers(s, 8, n / 8); });
        sheet("small sheet", [=](grid::SheetModel& s) { numbers(s, 4, 100); });
        sheet("sheet of many columns", [=](grid::SheetModel& s) { numbers(s, 2000, n / 2000); });
        sheet("sheet of texts", [=](grid::SheetModel& s) {
            s.setMaxRows(n / 4);
            for (int r = 1; r <= n / 4; ++r) {
                s.setText(1, r, QStringLiteral("Lot %1").arg(r));
                s.setText(2, r, QStringLiteral("Operator %1").arg(r % 7));
            }
        });
        sheet("sheet of Base64 texts", [=](grid::SheetModel& s) {
            s.setMaxRows(n / 8);
            for (int r = 1; r <= n / 8; ++r)
                s.setText(1, r, QStringLiteral("Lot\x01%1").arg(r));
        });
        sheet("sheet of titles and formats", [=](grid::SheetModel& s) {
            numbers(s, 4, n / 4);
            s.setColHeaderRows(2);
            for (int c = 1; c <= 4; ++c) {
                s.setText(c, grid::HeaderRow1, QStringLiteral("Title %1").arg(c));
                s.setText(c, grid::HeaderRow2, QStringLiteral("Unit %1").arg(c));
            }
            for (int r = 1; r <= 1000; ++r) {
                s.setFontBold(grid::Block { 1, r * 7, 2, r * 7 + 1 }, true);
                s.setBackColor(grid::Block { 3, r * 5, 4, r * 5 }, 0xffee00u + quint32(r));
            }
        });
    }
    cases.push_back(
        { "20 chart windows", [=](std::vector<ChartModel>& charts, std::deque<grid::SheetModel>&) {
             charts.reserve(20);
             std::vector<project::SavedWindow> out;
             for (int i = 0; i < 20; ++i) {
                 charts.push_back(seriesChart(chart::ChartType::Plot, 100, N / 2000, OwnX::None));
                 out.push_back(chartWindow(charts.back(), false, QStringLiteral("Chart %1").arg(i)));
             }
             return out;
         } });
    cases.push_back(
        { "20 small chart windows", [=](std::vector<ChartModel>& charts, std::deque<grid::SheetModel>&) {
             charts.reserve(20);
             std::vector<project::SavedWindow> out;
             for (int i = 0; i < 20; ++i) {
                 charts.push_back(seriesChart(chart::ChartType::Plot, 1, 10, OwnX::None));
                 out.push_back(chartWindow(charts.back(), false, QStringLiteral("Chart %1").arg(i)));
             }
             return out;
         } });
    cases.push_back(
        { "20 small sheet windows", [=](std::vector<ChartModel>&, std::deque<grid::SheetModel>& sheets) {
             std::vector<project::SavedWindow> out;
             for (int i = 0; i < 20; ++i) {
                 sheets.emplace_back();
                 sheets.back().setText(1, 1, QStringLiteral("Lot"));
                 project::SavedWindow w { "0", QStringLiteral("Sheet %1").arg(i), {}, {}, {}, nullptr };
                 w.gridSheet = &sheets.back();
                 out.push_back(w);
             }
             return out;
         } });
    return cases;
}

} // namespace

class PartWeights : public ProjectSafetyFixture {
protected:
    // The project of the windows written where it fits, at p.
    void write(const QString& p, const std::vector<project::SavedWindow>& windows)
    {
        const project::ScopedProjectLimits vast(project::ProjectLimits::forBudget(qint64(64) << 30));
        QString error;
        const QByteArray bytes = project::writeProject(windows, &error);
        ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
        QFile::remove(p);
        writeFile(p, bytes);
    }
    // Limits where one project may take total bytes, the limits of a part and of the file no bound.
    static project::ProjectLimits within(qint64 total)
    {
        project::ProjectLimits limits = project::ProjectLimits::forBudget(qint64(64) << 30);
        limits.archive.maxTotalBytes = total;
        return limits;
    }
    // Whether Open reads p where one project may take total bytes.
    static bool opensWithin(const QString& p, qint64 total)
    {
        const project::ScopedProjectLimits limits(within(total));
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        std::vector<project::LoadedParts> loaded;
        QString error;
        return project::readProjectFile(f.handle(), &error, &loaded, {}).has_value();
    }
    // Whether Save writes the windows where one project may take total bytes.
    static bool savesWithin(const std::vector<project::SavedWindow>& windows, qint64 total)
    {
        const project::ScopedProjectLimits limits(within(total));
        project::ProjectWriter writer;
        for (const project::SavedWindow& w : windows)
            if (!writer.add(w))
                return false;
        return true;
    }
    // The least budget, to a 64th of a megabyte, at which accepts says yes.
    static qint64 leastBudget(const std::function<bool(qint64)>& accepts)
    {
        qint64 lo = 0, hi = qint64(64) << 30;
        while (hi - lo > MB / 64) {
            const qint64 mid = lo + (hi - lo) / 2;
            (accepts(mid) ? hi : lo) = mid;
        }
        return hi;
    }
    // The heap File > Open of p adds at its peak, from before the reading to the windows drawn. The windows
    // open before are those of a project of one small sheet, so that closing them frees next to nothing.
    qint64 openPeak(const QString& p)
    {
        const QString small = path("small.orx");
        if (!QFileInfo::exists(small)) {
            grid::SheetModel s;
            s.setText(1, 1, QStringLiteral("small"));
            write(small, { { "0", "Small", s.save(), {}, {}, nullptr } });
        }
        if (!reopen(small))
            return -1;
        QApplication::processEvents();
        const qint64 peak = heappeak::peakWhile([&] {
            if (!reopen(p))
                return;
            for (shell::DocumentWindow* w : main->documentWindows())
                if (!w->isUnloaded())
                    (void)w->grab();
        });
        EXPECT_EQ(ordered.calls.size(), 1u) << messages();
        return peak;
    }
};

// The weights table: every honest kind with its bytes, the least budget Open and Save take it within (to a
// 64th of a megabyte), the peak File > Open adds and their ratio. Printed when ORVEX_WEIGHTS_TABLE is set
// (WEIGHTS_ONLY picks kinds by a part of their name): a measurement, not a check.
TEST_F(PartWeights, Table)
{
    if (!std::getenv("ORVEX_WEIGHTS_TABLE") || heappeak::inUse() == 0)
        GTEST_SKIP() << "a measurement, printed when ORVEX_WEIGHTS_TABLE is set";
    const char* only = std::getenv("WEIGHTS_ONLY");
    std::printf(
        "%-36s %12s %12s %12s %12s %7s\n", "kind", "bytes", "Open charge", "Save charge", "peak", "ratio");
    const char* size = std::getenv("WEIGHTS_N");
    for (const Case& c : honestCases(size ? std::atoi(size) : 2000000)) {
        if (only && !QString::fromStdString(c.kind).contains(QString::fromLatin1(only)))
            continue;
        std::vector<ChartModel> charts;
        charts.reserve(40);
        std::deque<grid::SheetModel> sheets;
        const std::vector<project::SavedWindow> windows = c.make(charts, sheets);
        const QString p = path("measured.orx");
        write(p, windows);
        const qint64 bytes = QFileInfo(p).size();
        const qint64 openCharge = leastBudget([&](qint64 b) { return opensWithin(p, b); });
        const qint64 saveCharge = leastBudget([&](qint64 b) { return savesWithin(windows, b); });
        const qint64 peak = openPeak(p);
        std::printf("%-36s %12lld %12lld %12lld %12lld %7.2f\n", c.kind.c_str(), (long long)bytes,
            (long long)openCharge, (long long)saveCharge, (long long)peak, double(openCharge) / double(peak));
        std::fflush(stdout);
    }
}

// Every honest kind is charged at least the peak File > Open adds for it, from before the reading to its
// windows drawn, and no more than twice that: refused where one project may take a byte less than the
// peak, opened where it may take twice the peak; Save agrees at both.
TEST_F(PartWeights, EveryHonestKindIsChargedBetweenThePeakItAddsAndTwiceThat)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    // The packed sheets again at three quarters of a million cells, where their memory is first taken ahead
    // of their cells as they are read, and a quarter of a million cells with formats, where their head
    // weighs most beside the cells.
    std::vector<Case> cases = honestCases(2000000);
    for (Case& c : honestCases(750000))
        if (c.kind.find("sheet") != std::string::npos && c.kind.find("(packed)") != std::string::npos) {
            c.kind += ", 750,000 cells";
            cases.push_back(std::move(c));
        }
    for (Case& c : honestCases(250000))
        if (c.kind == "sheet of titles and formats (packed)") {
            c.kind += ", 250,000 cells";
            cases.push_back(std::move(c));
        }
    // And 2,500 series of one repeated value in the XML form, where what reading takes on its way is
    // given back before they are drawn.
    for (Case& c : honestCases(20000000))
        if (c.kind == "many series of repeated values (XML)") {
            c.kind += ", 2,500 series";
            cases.push_back(std::move(c));
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<ChartModel> charts;
        charts.reserve(40);
        std::deque<grid::SheetModel> sheets;
        const std::vector<project::SavedWindow> windows = c.make(charts, sheets);
        const QString p = path("measured.orx");
        write(p, windows);
        const qint64 peak = openPeak(p);
        ASSERT_GT(peak, 0);
        EXPECT_FALSE(opensWithin(p, peak - 1)) << "charged less than the peak of " << peak << " bytes";
        EXPECT_FALSE(savesWithin(windows, peak - 1)) << "charged less than the peak of " << peak << " bytes";
        EXPECT_TRUE(opensWithin(p, 2 * peak)) << "charged more than twice the peak of " << peak << " bytes";
        EXPECT_TRUE(savesWithin(windows, 2 * peak))
            << "charged more than twice the peak of " << peak << " bytes";
    }
}
