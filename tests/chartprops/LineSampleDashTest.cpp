// The property dialog's line samples: a dashed pattern shows its gaps in the small sample at any width.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "analysis/DataChart.h"
#include "chartprops/ChartPropertyForm.h"
#include "platform/chart/ChartView.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTabWidget>

using namespace chartprops;

namespace {

class LineSampleDash : public ShellFixture {
protected:
    // A line graph whose one series has the given line; the dialog edits it.
    void lineGraph(const chart::LineStyle& line)
    {
        window = analysis::DataChart::create(
            *main, QStringLiteral("mnuControl"), QStringLiteral("mnuDotGraphPlot"), QStringLiteral("1"));
        chart::ChartGroup& g = window->DataChartView()->model().group(1);
        g.setNumSeries(1);
        for (int p = 1; p <= 5; ++p) {
            g.setX(1, p, p);
            g.setY(1, p, 74.0 + 0.002 * (p % 3));
        }
        g.style(1).line = line;
        window->showFilled();
        QApplication::processEvents();
        shell::SharedState& st = main->state();
        st.ActiveChildHwnd = window->handle();
        st.EditChartOne = false;
        st.EditChartTwo = false;
        st.EditDataChart = true;
    }
    // Blue, or a blend of blue into the white ground at a line's edge.
    static bool bluish(QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 60; }
    // The runs of line-coloured and other pixels along the sample's line: on the row with the most blue,
    // from its first blue pixel to its last.
    static QList<int> runsAlongTheLine(const QImage& image)
    {
        int y = 0, most = 0;
        for (int r = 0; r < image.height(); ++r) {
            int count = 0;
            for (int x = 0; x < image.width(); ++x)
                count += bluish(image.pixel(x, r)) ? 1 : 0;
            if (count > most) {
                most = count;
                y = r;
            }
        }
        QList<int> runs;
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (bluish(image.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            return runs;
        bool onLine = true;
        int length = 0;
        for (int x = first; x <= last; ++x) {
            const bool here = bluish(image.pixel(x, y));
            if (here != onLine) {
                runs << length;
                length = 0;
                onLine = here;
            }
            ++length;
        }
        runs << length;
        return runs;
    }

    analysis::DataChart* window = nullptr;
};

} // namespace

TEST_F(LineSampleDash, DashedSamplesShowTheirGaps)
{
    const struct {
        int pattern;
        double width;
    } cases[] = { { chart::LinePattern::LongShortLongDash, 12 }, { chart::LinePattern::LongShortLongDash, 1 },
        { chart::LinePattern::LongDash, 12 }, { chart::LinePattern::ShortDash, 12 },
        { chart::LinePattern::Dot, 12 }, { chart::LinePattern::LongShortLongDash, 20 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pattern " << c.pattern << " width " << c.width);
        lineGraph({ c.pattern, c.width, chart::rgb(0, 0, 255) });
        auto& form = shell::sharedForm<ChartPropertyForm>(*main);
        form.Form_Load();
        QImage sample;
        runner.expect(ChartPropertyForm::FormName, [&](QDialog* d) {
            auto* f = static_cast<ChartPropertyForm*>(d);
            // The "Line" tab of the series page, where the sample is shown.
            for (QTabWidget* tabs : f->findChildren<QTabWidget*>())
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->tabText(i).trimmed() == QStringLiteral("Line"))
                        tabs->setCurrentIndex(i);
            QApplication::processEvents();
            sample = f->SymbolLine[0]->toImage();
            const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
            if (!dir.isEmpty())
                d->grab().save(QDir(QString::fromLocal8Bit(dir))
                                   .filePath(QStringLiteral("line-sample-%1-%2.png").arg(c.pattern).arg(c.width)));
            f->close();
        });
        ui::showModal(&form);
        QApplication::processEvents();
        const QList<int> runs = runsAlongTheLine(sample);
        // Line, gap, line at the least: the sample is not one solid stroke, and its line crosses most of it.
        EXPECT_GE(runs.size(), 3) << sample.width();
        int drawn = 0;
        for (int r : runs)
            drawn += r;
        EXPECT_GT(drawn, sample.width() / 2);
        window->close();
    }
}
