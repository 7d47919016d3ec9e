// Every kind of chart whose drawing takes long asks whether to go on as it draws, at a pace told by the
// work it does: bars in a patterned fill, narrow or wide, a pie of many slices, a radar of many series and
// spokes, a high-low chart of mostly holes, text labels and an axis's value labels. Its window's painting
// leaves it, the chart saying "Drawing ..." in its place; a Cancel at a question stops it at once, and the
// picture drawn whole later is the one a picture drawn without stopping shows.
#include "graphs/GraphViewFixture.h"

#include "analysis/DataChart.h"
#include "analysis/SelectionDialogs.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "shell/CommandWork.h"
#include "shell/LongDrawings.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProgressDialog>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A question every this many units of drawing: a chart of a few thousand elements asks tens of them.
constexpr qint64 QuestionUnits = 2000;

// The axes span the data, whatever the scatterplot set.
void automaticAxes(chart::ChartModel& model)
{
    for (int n = 1; n <= chart::ChartModel::AxisCount; ++n) {
        chart::Axis& axis = model.axis(n);
        axis.max = axis.min = axis.dataMax = axis.dataMin = chart::AxisBound();
    }
}

void makeBars(chart::ChartModel& model, int series, int points, int pattern)
{
    // The bars stand on their point numbers.
    automaticAxes(model);
    chart::ChartGroup& g = model.group(1);
    g.setChartType(chart::ChartType::Bar);
    g.setNumSeries(0);
    g.setNumSeries(series);
    for (int s = 1; s <= series; ++s) {
        std::vector<double> ys(static_cast<size_t>(points));
        for (int i = 0; i < points; ++i)
            ys[size_t(i)] = double((i * 7919 + s * 104729) % 1000 + 1);
        g.assignY(s, std::move(ys));
        g.style(s).fill.pattern = pattern;
    }
}

struct Kind {
    const char* what;
    std::function<void(chart::ChartModel&)> make;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all {
        { "narrow bars in a cross-hatched fill",
            [](chart::ChartModel& m) { makeBars(m, 40, 400, chart::FillPattern::CrossLine); } },
        { "wide bars in a half-tone fill",
            [](chart::ChartModel& m) { makeBars(m, 3, 40, chart::FillPattern::Percent50); } },
        { "a pie of many slices",
            [](chart::ChartModel& m) {
                automaticAxes(m);
                chart::ChartGroup& g = m.group(1);
                g.setChartType(chart::ChartType::Pie);
                g.setNumSeries(3000);
                for (int s = 1; s <= 3000; ++s) {
                    g.assignY(s, { double(s % 17 + 1) });
                    g.style(s).fill.pattern = chart::FillPattern::CrossLine;
                }
            } },
        { "a radar of many series and spokes",
            [](chart::ChartModel& m) {
                automaticAxes(m);
                chart::ChartGroup& g = m.group(1);
                g.setChartType(chart::ChartType::Radar);
                g.setNumSeries(60);
                for (int s = 1; s <= 60; ++s) {
                    std::vector<double> ys(3000);
                    for (size_t i = 0; i < ys.size(); ++i)
                        ys[i] = double((i * 7919 + size_t(s) * 104729) % 1000 + 1);
                    g.assignY(s, std::move(ys));
                    g.style(s).symbol.shape = chart::Shape::None; // lines alone
                }
            } },
        { "text labels",
            [](chart::ChartModel& m) {
                m.group(1).style(1).symbol.size = 2;
                for (int k = 1; k <= 6000; ++k) {
                    chart::ChartLabel label;
                    label.point = k % 200 + 1;
                    label.text = QStringLiteral("Label %1").arg(k);
                    label.offset = double(k % 40);
                    label.anchor = k % 2 ? chart::Anchor::East : chart::Anchor::West;
                    label.hasBackground = k % 3 == 0;
                    m.addLabel(label);
                }
            } },
    };
    return all;
}

} // namespace

class LongDrawingKinds : public graphs::testing::GraphViewFixture {
protected:
    void SetUp() override
    {
        GraphViewFixture::SetUp();
        for (int r = 1; r <= 200; ++r) {
            sheet().setText(1, r, QString::number(r));
            sheet().setText(2, r, QString::number(2 * r + r % 7));
        }
    }
    void scatterplot()
    {
        select(1, 1, 2, 200);
        activateWorksheet();
        runner.expect(analysis::Selection::FormName, [](QDialog* d) {
            auto* s = static_cast<analysis::Selection*>(d);
            s->SelList1->setCurrentRow(0);
            s->SelList2->setCurrentRow(1);
            s->SelOk->click();
        });
        click("mnuDotplot");
    }
    // Lets the events run until the chart's drawing has ended, or 10 seconds have passed.
    void untilDrawn(
        chart::ChartView* view, const std::function<bool()>& also = [] { return true; })
    {
        QElapsedTimer waited;
        waited.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        while ((view->drawingWaits() || !also()) && waited.elapsed() < 10000);
    }
};

TEST_F(LongDrawingKinds, ACancelStopsTheDrawingAtOnceAndTheWholePictureComesLater)
{
    main->show();
    scatterplot();
    ASSERT_NE(chartWindow(), nullptr);
    analysis::DataChart* window = chartWindow();
    chart::ChartView* view = window->DataChartView();
    const chart::ChartModel scatter = view->model();
    const chart::ScopedDrawingQuestionWork often(QuestionUnits);
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.what);
        window->showMaximized();
        QApplication::processEvents();
        auto model = std::make_shared<chart::ChartModel>(scatter);
        kind.make(*model);
        view->setModel(model);
        view->refresh();
        runner.questions = 0;
        int cancelledAt = -1;
        bool waitedAtQuestion = false;
        runner.atQuestion = [&](QDialog* d, int question) {
            if (question != 2 || d->objectName() != shell::CommandProgressForm)
                return;
            cancelledAt = question;
            waitedAtQuestion = view->drawingWaits();
            static_cast<QProgressDialog*>(d)->cancel();
        };
        view->update();
        untilDrawn(view, [&] { return cancelledAt >= 0; });
        runner.atQuestion = {};
        EXPECT_EQ(cancelledAt, 2) << "the drawing asked no questions: it was drawn inside the painting";
        if (cancelledAt != 2)
            continue;
        EXPECT_TRUE(waitedAtQuestion);
        EXPECT_TRUE(view->drawingCancelled());
        EXPECT_EQ(view->pictureBytes(), 0) << "a stopped drawing's picture was kept";
        const int questionsStopped = runner.questions;
        EXPECT_LE(questionsStopped, 3) << "the Cancel was not heard at once";

        // A new size draws it again, whole, asking all the way: far more questions than the stopped one.
        runner.questions = 0;
        window->showNormal();
        window->resize(window->size() - QSize(40, 30));
        QApplication::processEvents();
        untilDrawn(view, [&] { return !view->drawingCancelled(); });
        EXPECT_FALSE(view->drawingCancelled());
        EXPECT_GE(runner.questions, 6 * questionsStopped);
        ASSERT_GT(view->pictureBytes(), 0);
        // What the window shows is the picture its painting draws in one go, without a pace.
        const QImage shown = view->grab().toImage();
        chart::ChartView::setLongDrawingRunner({});
        view->refresh();
        const QImage whole = view->grab().toImage();
        chart::ChartView::setLongDrawingRunner([this](QWidget& w, const chart::ChartView::Drawing& draw) {
            return shell::drawLongChart(*main, w, draw);
        });
        EXPECT_FALSE(view->drawingWaits());
        ASSERT_EQ(shown.size(), whole.size());
        EXPECT_TRUE(shown == whole) << "the window's picture differs from the one drawn in one go";
    }
}
