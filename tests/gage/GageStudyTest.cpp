// The gage study end to end: the dialog's checks, the sheet it lays out, and the average-and-range
// report and chart of the sheet's button.
#include "GageDialog.h"
#include "NormalRangeMoments.h"
#include "PixelCount.h"
#include "ShellFixture.h"
#include "TestSupport.h"

#include "analysis/DataChart.h"
#include "gage/GageProcedures.h"
#include "gage/GageStudy.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/SpinButton.h"
#include "shell/DOEDoc.h"

#include <QDir>
#include <QFontMetrics>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QMenu>
#include <QTabWidget>

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>

#include <array>
#include <functional>

class GageFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        logStart = main->sessionText().split(u'\n').size();
    }

    // The study dialog through mnuGageRR; the script sets the controls and presses a button.
    void dialog(const std::function<void(gage::GageRRFactor*)>& script)
    {
        runner.expect(QStringLiteral("GageRRFactor"), [=](QDialog* d) { script(static_cast<gage::GageRRFactor*>(d)); });
        click("mnuGageRR");
    }
    shell::DOEDoc* study(int parts, int appraisers, int replicates, const QString& tolerance = QStringLiteral("1"))
    {
        gage::testing::answerGageStudy(runner, parts, appraisers, replicates, tolerance);
        click("mnuGageRR");
        return sheet();
    }
    shell::DOEDoc* sheet() { return qobject_cast<shell::DOEDoc*>(main->state().CurrentDesignSheet.data()); }
    analysis::DataChart* result() { return qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data()); }
    void press(shell::DOEDoc* doc)
    {
        main->mdiArea()->setActiveSubWindow(doc);
        QApplication::processEvents();
        doc->DOESheet_ButtonClicked();
        QApplication::processEvents();
    }
    // The result's rows of variances and of the tolerance study, and the assessment: cells joined by '|'.
    QStringList reportRows()
    {
        const grid::SheetModel& g = *result()->DataView();
        QStringList report;
        for (int row : { 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 19 }) {
            QStringList cells;
            for (int col = 1; col <= (row >= 11 && row <= 15 ? 5 : 3); ++col)
                cells << g.text(col, row);
            report << cells.join(u'|');
        }
        return report;
    }
    QStringList newLog() const
    {
        QStringList lines = main->sessionText().split(u'\n');
        for (QString& l : lines)
            l.remove(u'\r');
        return lines.mid(logStart);
    }
    // The worked example: part 1 reads 10, 12 / 11, 11 and part 2 reads 20, 20 / 21, 23.
    shell::DOEDoc* workedExample(const QString& tolerance = QStringLiteral("1"))
    {
        shell::DOEDoc* doc = study(2, 2, 2, tolerance);
        const QStringList p1 { "10", "12", "11", "11" }, p2 { "20", "20", "21", "23" };
        for (int k = 0; k < 4; ++k) {
            doc->DOESheet()->setText(1, k + 1, p1[k]);
            doc->DOESheet()->setText(2, k + 1, p2[k]);
        }
        return doc;
    }
    static double num(const grid::SheetModel& g, int col, int row) { return g.text(col, row).toDouble(); }
    // The report's figures: GRR, EV, AV, PV and TV on the study-variation scale and as standard deviations,
    // the %SV and %Contribution of the first four, the number of categories, and the grade, in red.
    static void expectFigures(const grid::SheetModel& g, const std::array<double, 5>& sv, const std::array<double, 4>& pct,
        const std::array<double, 4>& contrib, const char* categories, const char* grade)
    {
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(num(g, 3, 11 + i), sv[std::size_t(i)], 1e-8) << i;
            EXPECT_NEAR(num(g, 2, 11 + i), sv[std::size_t(i)] / 6, 1e-8) << i;
            if (i < 4) {
                EXPECT_NEAR(num(g, 4, 11 + i), pct[std::size_t(i)], 1e-6) << i;
                EXPECT_NEAR(num(g, 3, 3 + i), contrib[std::size_t(i)], 1e-6) << i;
            }
        }
        EXPECT_EQ(g.text(2, 17), QString::fromLatin1(categories));
        EXPECT_EQ(g.text(2, 19), QString::fromLatin1(grade));
        EXPECT_EQ(g.foreColor(2, 19), chart::rgb(255, 0, 0));
    }
    // Every report text reads in full: its width at its font is within its column, or within the block
    // of columns it is merged across.
    static void expectTextsFit(analysis::DataChart* w)
    {
        const grid::SheetModel& g = *w->DataView();
        const grid::SheetView& view = *w->dataViewWidget();
        const QList<grid::Block> merged = g.mergedBlocks();
        for (int c = 1; c <= g.maxCols(); ++c)
            for (int r = 1; r <= g.maxRows(); ++r) {
                const QString text = g.text(c, r);
                if (text.isEmpty())
                    continue;
                int lastCol = c;
                for (const grid::Block& b : merged)
                    if (b.col == c && b.row == r)
                        lastCol = b.col2;
                int pixels = 0;
                for (int k = c; k <= lastCol; ++k)
                    pixels += view.widthToPixels(g.colWidth(k));
                const grid::CellStyle st = g.style(c, r);
                QFont font(st.fontName);
                font.setPointSizeF(st.fontSize);
                EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), pixels) << c << "," << r << " " << text.toStdString();
            }
        EXPECT_GE(g.colWidth(1), 30);
        for (int c = 2; c <= 5; ++c)
            EXPECT_GE(g.colWidth(c), 23) << c;
    }
    // Saves the result window's chart page and report page as PNGs for a look, when ORVEX_SHOTS names
    // a folder.
    static void shot(analysis::DataChart* w, const QString& name)
    {
        const QByteArray dir = qgetenv("ORVEX_SHOTS");
        if (dir.isEmpty() || !w)
            return;
        w->resize(1000, 700);
        for (int page = 0; page < w->DataChartTab()->count(); ++page) {
            w->DataChartTab()->setCurrentIndex(page);
            QApplication::processEvents();
            w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("%1-%2.png").arg(name).arg(page)));
        }
        w->DataChartTab()->setCurrentIndex(0);
    }

    qsizetype logStart = 0;
};

namespace {

TEST_F(GageFixture, DefaultStudyLaysOutTheSheet)
{
    dialog([](gage::GageRRFactor* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Gage R&R "));
        EXPECT_EQ(f->Parts->currentItem()->text(), QStringLiteral("10"));
        EXPECT_EQ(f->Operators->currentItem()->text(), QStringLiteral("3"));
        EXPECT_EQ(f->TotalRepeat->text(), QStringLiteral("3"));
        EXPECT_EQ(f->Toltxt->text(), QStringLiteral("1"));
        f->Ok->click();
    });
    shell::DOEDoc* doc = sheet();
    ASSERT_NE(doc, nullptr);
    const grid::SheetModel& s = *doc->DOESheet();
    EXPECT_EQ(doc->caption(), QStringLiteral("Gage R&R Design"));
    EXPECT_EQ(s.tag(), QStringLiteral(" 3; 10; 3"));
    EXPECT_EQ(s.maxCols(), 10);
    EXPECT_EQ(s.maxRows(), 10);
    EXPECT_EQ(s.text(grid::rowHeaderColumn(0), grid::HeaderRow1), QStringLiteral("Gage R&R"));
    EXPECT_EQ(s.text(1, grid::HeaderRow1), QStringLiteral("Part  1"));
    EXPECT_EQ(s.text(10, grid::HeaderRow1), QStringLiteral("Part  10"));
    const QString labels[] = { "Appraiser A", "Appraiser B", "Appraiser C" };
    for (int row = 1; row <= 9; ++row) {
        EXPECT_EQ(s.text(grid::rowHeaderColumn(0), row), labels[(row - 1) / 3]) << row;
        EXPECT_EQ(s.text(grid::rowHeaderColumn(1), row), QStringLiteral("Replicate  %1").arg((row - 1) % 3 + 1));
    }
    EXPECT_EQ(s.cellType(10, 10).buttonText, QStringLiteral("Start analysis"));
    EXPECT_EQ(s.cellType(10, 10).kind, grid::CellKind::Button);
    EXPECT_EQ(s.cellType(10, 10).buttonShadow, 5);
    EXPECT_NE(s.cellType(9, 10).kind, grid::CellKind::Button);
    EXPECT_TRUE(newLog().join("").isEmpty());
    // The labels and the button's caption read in full, beside the button's shadow.
    const grid::SheetView& view = *doc->sheetView();
    const auto fits = [&](int col, int row, int extra) {
        QFont font(s.style(col, row).fontName);
        font.setPointSizeF(s.style(col, row).fontSize);
        font.setBold(s.style(col, row).bold);
        const QString text = s.cellType(col, row).kind == grid::CellKind::Button ? s.cellType(col, row).buttonText
                                                                                 : s.text(col, row);
        return QFontMetrics(font).horizontalAdvance(text) + extra <= view.widthToPixels(s.colWidth(col));
    };
    EXPECT_TRUE(fits(grid::rowHeaderColumn(0), 1, 0));
    EXPECT_TRUE(fits(grid::rowHeaderColumn(1), 9, 0));
    EXPECT_TRUE(fits(10, 10, 5 + 8)); // the shadow and the button's frame
    if (const QByteArray dir = qgetenv("ORVEX_SHOTS"); !dir.isEmpty()) {
        doc->resize(1100, 450);
        doc->show();
        QApplication::processEvents();
        doc->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("gage-sheet.png")));
    }
}

TEST_F(GageFixture, TenAppraisersFifteenReplicates)
{
    const grid::SheetModel& s = *study(3, 10, 15)->DOESheet();
    EXPECT_EQ(s.maxRows(), 151);
    EXPECT_EQ(s.text(grid::rowHeaderColumn(0), 150), QStringLiteral("Appraiser J"));
    EXPECT_EQ(s.text(grid::rowHeaderColumn(1), 150), QStringLiteral("Replicate  15"));
    EXPECT_EQ(s.tag(), QStringLiteral(" 15; 3; 10"));
}

// Entries are checked on OK: a refused one brings the message and its start text back, no sheet opens.
TEST_F(GageFixture, DialogRefusesOnOk)
{
    struct Case {
        const char* replicates;
        const char* tolerance;
        const char* replicatesAfter;
        const char* toleranceAfter;
    };
    const Case cases[] = { { "3.5", "1", "3", "1" }, { "1", "1", "3", "1" }, { "16", "1", "3", "1" },
        { "", "1", "3", "1" }, { "3", "0", "3", "1" }, { "3", "-2", "3", "1" }, { "3", "-", "3", "1" },
        { "3", "", "3", "1" } };
    for (const Case& c : cases) {
        prompter.clear();
        dialog([&](gage::GageRRFactor* f) {
            f->TotalRepeat->setText(c.replicates);
            f->Toltxt->setText(c.tolerance);
            f->Ok->click();
            EXPECT_EQ(f->TotalRepeat->text(), QString(c.replicatesAfter)) << c.replicates;
            EXPECT_EQ(f->Toltxt->text(), QString(c.toleranceAfter)) << c.tolerance;
            f->Cancel->click();
        });
        EXPECT_EQ(prompter.texts(), QStringList { QStringLiteral("Please, input valid data") }) << c.replicates
                                                                                               << c.tolerance;
        EXPECT_EQ(sheet(), nullptr);
    }
    // Typing "0.5" and "12" digit by digit is not interrupted.
    prompter.clear();
    dialog([](gage::GageRRFactor* f) {
        for (const char* t : { "0", "0.", "0.5" })
            f->Toltxt->setText(t);
        for (const char* t : { "1", "12" })
            f->TotalRepeat->setText(t);
        EXPECT_EQ(f->UpDown->value(), 12);
        f->Ok->click();
    });
    EXPECT_TRUE(prompter.texts().isEmpty());
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->DOESheet()->tag(), QStringLiteral(" 12; 10; 3"));
}

TEST_F(GageFixture, WorkedExampleReport)
{
    press(workedExample());
    analysis::DataChart* w = result();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), QStringLiteral("Gage R&R"));
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(g.maxCols(), 5);
    EXPECT_EQ(g.maxRows(), 24);
    // Study variations to 8 decimals: EV 4.9751243781, AV 3.4376550144, GRR 6.0472584347,
    // PV 42.43281471, TV 42.8615573538 (the worked example's printed values).
    EXPECT_EQ(g.text(3, 11), QStringLiteral("6.04725843"));
    EXPECT_EQ(g.text(3, 12), QStringLiteral("4.97512438"));
    EXPECT_EQ(g.text(3, 13), QStringLiteral("3.43765501"));
    EXPECT_EQ(g.text(3, 14), QStringLiteral("42.43281471"));
    EXPECT_EQ(g.text(3, 15), QStringLiteral("42.86155735"));
    EXPECT_EQ(g.text(2, 17), QStringLiteral("9"));
    EXPECT_EQ(g.text(1, 1), QStringLiteral("1. Gage R&R"));
    EXPECT_EQ(g.text(3, 2), QStringLiteral(" %Contribution"));
    EXPECT_EQ(g.text(1, 4), QStringLiteral("  Repeatability"));
    EXPECT_EQ(g.text(3, 7), QStringLiteral("100.00"));
    EXPECT_EQ(g.text(4, 15), QStringLiteral("100.00"));
    EXPECT_EQ(g.text(5, 10), QStringLiteral(" %Tolerance(SV/Tolerance)"));
    EXPECT_EQ(g.text(2, 24), QStringLiteral("  \u043e Over 30% : Unacceptable"));
    // %SV of GRR = 100 * round(6.0472584347 / 42.8615573538, 10) = 14.10882...: " Good", blue.
    EXPECT_NEAR(num(g, 4, 11), 100 * 6.0472584347 / 42.8615573538, 1e-8);
    EXPECT_EQ(g.text(2, 19), QStringLiteral(" Good"));
    EXPECT_EQ(g.foreColor(2, 19), chart::rgb(0, 0, 255));
    EXPECT_EQ(g.foreColor(4, 11), chart::rgb(255, 0, 0));
    EXPECT_EQ(g.text(2, 8), QStringLiteral("1"));
    // Tolerance percent of GRR with tolerance 1: 100 * 6.0472584347.
    EXPECT_NEAR(num(g, 5, 11), 604.72584347, 1e-7);
    EXPECT_EQ(newLog(), (QStringList { "Gage R&R Analysis is starting", "Gage R&R Analysis is completed" }));

    const chart::ChartModel& m = w->DataChartView()->model();
    const chart::ChartGroup& bars = m.group(1);
    EXPECT_EQ(bars.chartType(), chart::ChartType::Bar);
    EXPECT_EQ(bars.seriesLabels(), (QStringList { "%Contribution", "%Study Variation", "%Tolerance" }));
    EXPECT_EQ(bars.pointLabels(), (QStringList { "Gage R&R", "Repeatability", "Reproducibility", "Part-To-Part" }));
    EXPECT_NEAR(bars.y(2, 4), num(g, 4, 14), 1e-12);
    EXPECT_NEAR(bars.y(1, 1), num(g, 3, 3), 1e-12);
    EXPECT_EQ(m.axis(2).title, QStringLiteral("Percent(%)"));
    EXPECT_EQ(m.header().text, QStringLiteral("Gage R&R"));
    EXPECT_EQ(w->DataChartTab()->currentIndex(), 0);
}

// The percent scale runs to 100 while every percent is within it, and covers a %Tolerance above 100
// (the worked example with tolerance 1: 100 * PV 42.43281471 = 4243.281471 % for Part-To-Part) with the
// tallest bar clear of the frame.
TEST_F(GageFixture, PercentScaleCoversEveryBar)
{
    struct Case {
        const char* what;
        int kind; // 0 the worked example, 1 twenty parts, 2 every reading repeated
        double largest;
    };
    const Case cases[] = {
        {"worked example, tolerance 1", 0, 4243.281471},
        {"20 x 3 x 3 around 74, tolerance 1", 1, 97.474391003431},
        // No gage variation: Part-To-Part is 100 % of the contribution and of the study variation.
        {"every reading repeated, tolerance 1000", 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell::DOEDoc* doc = nullptr;
        if (c.kind == 0) {
            doc = workedExample();
        } else if (c.kind == 2) {
            doc = study(2, 2, 2, QStringLiteral("1000"));
            for (int k = 1; k <= 4; ++k) {
                doc->DOESheet()->setText(1, k, QStringLiteral("74.01"));
                doc->DOESheet()->setText(2, k, QStringLiteral("73.99"));
            }
        } else {
            doc = study(20, 3, 3);
            for (int j = 1; j <= 20; ++j)
                for (int a = 1; a <= 3; ++a)
                    for (int t = 1; t <= 3; ++t) {
                        const double part = ((j * 7) % 11) * 0.004 - 0.02;
                        const double noise = (((j * 5 + a * 3 + t * 2) % 7) - 3) * 0.0007;
                        const double v = std::round((74.0 + part + (a - 1) * 0.0015 + noise) * 1e4) / 1e4;
                        doc->DOESheet()->setText(j, (a - 1) * 3 + t, QString::number(v, 'f', 4));
                    }
        }
        press(doc);
        analysis::DataChart* w = result();
        ASSERT_NE(w, nullptr);
        const chart::ChartModel& m = w->DataChartView()->model();
        const chart::ChartGroup& bars = m.group(1);
        double largest = 0;
        int tallestSeries = 1, tallestPoint = 1;
        for (int s = 1; s <= 3; ++s)
            for (int p = 1; p <= 4; ++p)
                if (bars.y(s, p) > largest) {
                    largest = bars.y(s, p);
                    tallestSeries = s;
                    tallestPoint = p;
                }
        EXPECT_NEAR(largest, c.largest, 1e-6);
        EXPECT_EQ(m.bound(2, chart::ChartModel::Bound::Min), 0);
        if (c.largest < 100)
            EXPECT_EQ(m.bound(2, chart::ChartModel::Bound::Max), 100);
        else
            EXPECT_GT(m.bound(2, chart::ChartModel::Bound::Max), largest);

        w->resize(1000, 700);
        w->DataChartTab()->setCurrentIndex(0);
        QApplication::processEvents();
        chart::ChartView* view = w->DataChartView();
        const QRectF plot = view->plotAreaRect();
        const QPointF top = *view->pixelOf(1, tallestSeries, tallestPoint);
        EXPECT_TRUE(plot.contains(top));
        if (c.largest >= 100) {
            EXPECT_GE(top.y() - plot.top(), 8);
        }
        shot(w, QStringLiteral("gage-scale-%1").arg(c.kind));
        w->close();
    }
}

// Each sheet reports with its own tolerance, also after a later study with another one.
TEST_F(GageFixture, ToleranceStaysWithItsSheet)
{
    shell::DOEDoc* first = workedExample(QStringLiteral("0.5"));
    study(5, 2, 2, QStringLiteral("4"));
    press(first);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->DataView()->text(2, 8), QStringLiteral("0.5"));
    EXPECT_NEAR(num(*result()->DataView(), 5, 11), 1209.45168694, 1e-7);
}

// 20 parts x 3 appraisers x 3 replicates; expected values from tests/gage/gage_expected.py, an
// independent computation with the textbook constants (d2*(20, 1) from d2 = 3.735, d3 = 0.729).
TEST_F(GageFixture, TwentyPartsAgainstIndependentComputation)
{
    shell::DOEDoc* doc = study(20, 3, 3);
    for (int j = 1; j <= 20; ++j)
        for (int a = 1; a <= 3; ++a)
            for (int t = 1; t <= 3; ++t) {
                const double part = ((j * 7) % 11) * 0.004 - 0.02;
                const double bias = (a - 1) * 0.0015;
                const double noise = (((j * 5 + a * 3 + t * 2) % 7) - 3) * 0.0007;
                const double v = std::round((74.0 + part + bias + noise) * 1e4) / 1e4;
                doc->DOESheet()->setText(j, (a - 1) * 3 + t, QString::number(v, 'f', 4));
            }
    press(doc);
    ASSERT_NE(result(), nullptr);
    expectFigures(*result()->DataView(),
        { 0.014563617942422039, 0.011329001771999882, 0.009151649382644674, 0.06356548401223842,
            0.06521249669567157 },
        { 22.332556918325576, 17.372439863588042, 14.033582283090395, 97.474391003431 },
        { 4.987430985102515, 3.018016668139829, 1.9694143169626857, 95.01256901489748 }, "6", " Marginal");
    expectTextsFit(result());
    shot(result(), QStringLiteral("gage-20x3x3"));
}

// 5 parts x 3 appraisers x 2 replicates read on a large offset (1,000,000, 10,000,000.1,
// 1,000,000,000,000): every figure of the report is that of exact arithmetic on the doubles the sheet
// holds, with the method's roundings where they stand (tests/gage/gage_shifted_expected.py).
TEST_F(GageFixture, ShiftedReadingsKeepEveryShownDigit)
{
    struct Case {
        const char* whole;
        int base;
        QStringList report;
    };
    const Case cases[] = {
        { "0", 0,
            {
                "Total Gage R&R|0.00034963|1.60700307",
                "  Repeatability|0.00021341|0.98090591",
                "  Reproducibility|0.00013622|0.62609716",
                "Part-To-Part|0.02140719|98.39299693",
                "Total Variation|0.02175683|100.00",
                "Process Tolerance|1|",
                "Total Gage R&R|0.01869847|0.11219083|12.67676247|11.21908322",
                "  Repeatability|0.0146087|0.08765217|9.9040694|8.76521739",
                "  Reproducibility|0.01167128|0.0700277|7.91263016|7.00277034",
                "Part-To-Part|0.14631197|0.87787183|99.19324419|87.78718259",
                "Total Variation|0.14750195|0.88501171|100.00|88.50117093",
                "Number of Distinct Categories :|11|",
                "2. Measurement System Assessment :| Good|",
            } },
        { "1000000", 0,
            {
                "Total Gage R&R|0.00034963|1.60700307",
                "  Repeatability|0.00021341|0.98090591",
                "  Reproducibility|0.00013622|0.62609716",
                "Part-To-Part|0.02140719|98.39299693",
                "Total Variation|0.02175683|100.00",
                "Process Tolerance|1|",
                "Total Gage R&R|0.01869847|0.11219083|12.67676247|11.21908322",
                "  Repeatability|0.0146087|0.08765217|9.9040694|8.76521739",
                "  Reproducibility|0.01167128|0.0700277|7.91263016|7.00277034",
                "Part-To-Part|0.14631197|0.87787183|99.19324419|87.78718259",
                "Total Variation|0.14750195|0.88501171|100.00|88.50117093",
                "Number of Distinct Categories :|11|",
                "2. Measurement System Assessment :| Good|",
            } },
        { "10000000", 100,
            {
                "Total Gage R&R|0.00034963|1.60700307",
                "  Repeatability|0.00021341|0.9809059",
                "  Reproducibility|0.00013622|0.62609717",
                "Part-To-Part|0.02140719|98.39299693",
                "Total Variation|0.02175683|100.00",
                "Process Tolerance|1|",
                "Total Gage R&R|0.01869847|0.11219083|12.67676248|11.21908323",
                "  Repeatability|0.0146087|0.08765217|9.90406935|8.76521734",
                "  Reproducibility|0.01167128|0.0700277|7.91263025|7.00277042",
                "Part-To-Part|0.14631197|0.87787183|99.19324419|87.78718256",
                "Total Variation|0.14750195|0.88501171|100.00|88.5011709",
                "Number of Distinct Categories :|11|",
                "2. Measurement System Assessment :| Good|",
            } },
        { "1000000000000", 37,
            {
                "Total Gage R&R|0.00034952|1.60653697",
                "  Repeatability|0.00021313|0.97961508",
                "  Reproducibility|0.00013639|0.62692188",
                "Part-To-Part|0.02140677|98.39346302",
                "Total Variation|0.02175629|100.00",
                "Process Tolerance|1|",
                "Total Gage R&R|0.01869553|0.11217319|12.67492393|11.21731887",
                "  Repeatability|0.0145989|0.08759341|9.89755061|8.75934103",
                "  Reproducibility|0.01167883|0.07007295|7.91783988|7.00729529",
                "Part-To-Part|0.14631053|0.87786317|99.19347913|87.78631663",
                "Total Variation|0.14750015|0.88500088|100.00|88.50008831",
                "Number of Distinct Categories :|11|",
                "2. Measurement System Assessment :| Good|",
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole);
        shell::DOEDoc* doc = study(5, 3, 2);
        // Part j, appraiser a, replicate t: the part's own size, the appraiser's bias, the repeat scatter.
        for (int j = 1; j <= 5; ++j)
            for (int a = 1; a <= 3; ++a)
                for (int t = 1; t <= 2; ++t) {
                    const int thousandths = c.base + 200 + ((j * 7) % 11) * 45 + (a - 1) * 15
                        + (((j * 5 + a * 3 + t * 2) % 7) - 3) * 6;
                    doc->DOESheet()->setText(j, (a - 1) * 2 + t,
                        QStringLiteral("%1.%2").arg(QLatin1String(c.whole)).arg(thousandths, 3, 10, QLatin1Char('0')));
                }
        press(doc);
        ASSERT_NE(result(), nullptr);
        EXPECT_EQ(reportRows(), c.report);
    }
}

// 5 parts x 2 appraisers x 2 replicates near 10,000,000 (first reading 10000000.386): the readings less a
// whole number are exact, so each is its held value rounded to 12 decimals. Less the first reading itself
// they are rounded afresh, and EV, GRR and TV move in their 10th decimal (EV 1.4725862065, shown in the
// tolerance column as 147.25862065). Expected rows from tests/gage/gage_shifted_expected.py.
TEST_F(GageFixture, ReadingsLessAWholeShiftKeepTheTenthDecimal)
{
    const int thousandths[5][4] = { { 386, 665, 97, 192 }, { 543, 686, 257, 726 }, { 501, 232, 567, 469 },
        { 231, 554, 586, 713 }, { 115, 753, 525, 931 } };
    shell::DOEDoc* doc = study(5, 2, 2);
    for (int j = 1; j <= 5; ++j)
        for (int row = 1; row <= 4; ++row)
            doc->DOESheet()->setText(j, row,
                QStringLiteral("10000000.%1").arg(thousandths[j - 1][row - 1], 3, 10, QLatin1Char('0')));
    press(doc);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(reportRows(),
        (QStringList {
            "Total Gage R&R|0.06023639|85.96869494",
            "  Repeatability|0.06023639|85.96869494",
            "  Reproducibility|0|0",
            "Part-To-Part|0.00983143|14.03130506",
            "Total Variation|0.07006782|100.00",
            "Process Tolerance|1|",
            "Total Gage R&R|0.24543103|1.47258621|92.71930486|147.25862064",
            "  Repeatability|0.24543103|1.47258621|92.71930486|147.25862064",
            "  Reproducibility|0|0|0|0",
            "Part-To-Part|0.09915357|0.5949214|37.45838365|59.49214045",
            "Total Variation|0.26470327|1.58821964|100.00|158.82196362",
            "Number of Distinct Categories :|1|",
            "2. Measurement System Assessment :| Unacceptable|",
        }));
}

// Negative deviations count like any reading: a study of deviations equals the study of the readings.
TEST_F(GageFixture, NegativeReadingsCount)
{
    shell::DOEDoc* doc = study(2, 2, 2);
    const QStringList p1 { "-5", "-3", "-4", "-4" }, p2 { "5", "5", "6", "8" };
    for (int k = 0; k < 4; ++k) {
        doc->DOESheet()->setText(1, k + 1, p1[k]);
        doc->DOESheet()->setText(2, k + 1, p2[k]);
    }
    press(doc);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->DataView()->text(3, 11), QStringLiteral("6.04725843"));
    EXPECT_EQ(result()->DataView()->text(3, 14), QStringLiteral("42.43281471"));
}

TEST_F(GageFixture, RefusedStudies)
{
    struct Case {
        const char* name;
        QStringList part2;
        const char* message;
    };
    const Case cases[] = {
        { "empty last cell", { "20", "20", "21", "" }, "Include improper data or null cells" },
        { "text cell", { "20", "x", "21", "23" }, "Include improper data or null cells" },
        { "all equal", { "10", "10", "10", "10" }, "Improper data for Gage R&R study" },
        // The squares of the study overflow: a report would show NaN and infinite percentages.
        { "readings near 1E300", { "1E300", "3E300", "2E300", "5E300" }, "Improper data for Gage R&R study" },
        { "readings near 1E160", { "1E160", "3E160", "2E160", "5E160" }, "Improper data for Gage R&R study" },
    };
    for (const Case& c : cases) {
        prompter.clear();
        shell::DOEDoc* doc = study(2, 2, 2);
        for (int k = 0; k < 4; ++k) {
            doc->DOESheet()->setText(1, k + 1, QStringLiteral("10"));
            doc->DOESheet()->setText(2, k + 1, c.part2[k]);
        }
        const qsizetype before = newLog().size();
        press(doc);
        EXPECT_EQ(prompter.texts(), QStringList { c.message }) << c.name;
        EXPECT_EQ(newLog().mid(before), QStringList { "Cancel Gagre R&R study" }) << c.name;
        EXPECT_EQ(result(), nullptr) << c.name;
    }
}

// A sheet without its Tag is read from its size and last replicate label; the tolerance it was designed
// with still holds, the first time and after its Tag was rebuilt. Tolerance 50: %Tolerance of GRR is
// 100 * round(6.0472584347 / 50, 10) = 12.09451687 (exact fraction 60472584347 / 5e11 = 0.120945168694),
// not the 604.72584347 a tolerance of 1 gives.
TEST_F(GageFixture, SheetWithoutTagIsRebuilt)
{
    shell::DOEDoc* doc = workedExample(QStringLiteral("50"));
    doc->DOESheet()->setTag(QString());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        press(doc);
        EXPECT_EQ(doc->DOESheet()->tag(), QStringLiteral(" 2; 2; 2"));
        ASSERT_NE(result(), nullptr);
        const grid::SheetModel& g = *result()->DataView();
        EXPECT_EQ(g.text(3, 11), QStringLiteral("6.04725843"));
        EXPECT_EQ(g.text(2, 8), QStringLiteral("50"));
        EXPECT_NEAR(num(g, 5, 11), 12.09451687, 1e-9);
        EXPECT_NEAR(result()->DataChartView()->model().group(1).y(3, 1), 12.09451687, 1e-9);
    }
}

TEST(GageStudy, GradeBoundariesAndConstants)
{
    const std::pair<double, const char*> grades[] = { { 9.9999, " Excellent" }, { 10, " Good" },
        { 19.99, " Good" }, { 20, " Marginal" }, { 29.9, " Marginal" }, { 30, " Unacceptable" } };
    for (const auto& [s, text] : grades) {
        bool red = false;
        EXPECT_EQ(gage::gageGrade(s, &red), QString(text)) << s;
        EXPECT_EQ(red, s >= 20) << s;
    }
    EXPECT_EQ(gage::gageD2Star(9, 2), 3.025);
    EXPECT_EQ(gage::gageD2Star(12, 16), 3.259);
    EXPECT_EQ(gage::gageD2Star(3, 15), 1.708);
    EXPECT_EQ(gage::gageD2Star(3, 16), 1.693);
    // Beyond the table: sqrt(d2^2 + d3^2) with d2(20) = 3.735, d3(20) = 0.729 -> 3.805.
    EXPECT_NEAR(gage::gageD2Star(20, 1), 3.805, 1e-12);
}

// 10 parts x 3 appraisers x 2 replicates: appraisers and replicates differ in number, so a formula that
// takes one for the other gives another report (d2*(A, g) for EV gives GRR 0.01738319, EV^2/(P A) in AV
// 0.02199824, d2*(r, 1) for AV 0.02474215). Expected values from tests/gage/gage_10x3x2_expected.py
// (exact fractions, the printed d2*(2, g > 15) = 1.128, d2*(3, 1) = 1.912, d2*(10, 1) = 3.179).
TEST_F(GageFixture, TenPartsThreeAppraisersTwoReplicates)
{
    shell::DOEDoc* doc = study(10, 3, 2);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->DOESheet()->tag(), QStringLiteral(" 2; 10; 3"));
    for (int j = 1; j <= 10; ++j)
        for (int a = 1; a <= 3; ++a)
            for (int t = 1; t <= 2; ++t) {
                const int thousandths = 74000 + ((j * 7) % 11) * 4 - 20 + (a - 1) * 2 + (j * 5 + a * 3 + t * 4) % 7 - 3;
                doc->DOESheet()->setText(j, (a - 1) * 2 + t, QString::number(thousandths / 1000.0, 'f', 3));
            }
    press(doc);
    ASSERT_NE(result(), nullptr);
    expectFigures(*result()->DataView(), { 0.0218715289, 0.0182624113, 0.012035286, 0.067002202, 0.0704816206 },
        { 31.03153519, 25.91088449, 17.07577933, 95.06336748 }, { 9.62956176, 6.71373935, 2.9158224, 90.37043837 },
        "4", " Unacceptable");
    EXPECT_EQ(newLog(), (QStringList { "Gage R&R Analysis is starting", "Gage R&R Analysis is completed" }));
}

// Every entry of the d2* table against its definition: d2*(m, g) is the root mean square of the average
// of g ranges of m normal values, in units of sigma, sqrt(d2(m)^2 + d3(m)^2 / g); the last column is
// d2(m). Within the printed rounding, but for two printed figures that stand as printed.
TEST(GageStudy, D2StarTableAgainstTheRangeMoments)
{
    const std::vector<testing_support::NormalRange> range = testing_support::normalRangeMoments(15);
    for (int m = 2; m <= 15; ++m) {
        const double d2 = range[std::size_t(m)].d2, d3 = range[std::size_t(m)].d3;
        for (int g = 1; g <= 16; ++g) {
            const double exact = g == 16 ? d2 : std::sqrt(d2 * d2 + d3 * d3 / g);
            const double printed = gage::gageD2Star(m, g);
            if ((m == 9 && g == 2) || (m == 12 && g == 16)) {
                // 3.02446 and 3.25846, printed 3.025 and 3.259.
                EXPECT_EQ(printed, m == 9 ? 3.025 : 3.259);
                EXPECT_NEAR(printed, exact, 0.0006) << m << ", " << g;
                continue;
            }
            EXPECT_NEAR(printed, exact, 0.0005 + 1e-9) << m << ", " << g;
        }
        // Any number of ranges above 15 takes the last column.
        EXPECT_EQ(gage::gageD2Star(m, 40), gage::gageD2Star(m, 16)) << m;
    }
}

} // namespace

// The legend's frame shows on all four sides of its box against the white chart: a 10 x 3 x 3 study near
// 74.000 with tolerance 0.02. Each side of the box has a grey line within its outer three pixels, along
// the middle half of the side; the box lies wholly inside the chart.
TEST_F(GageFixture, LegendFrameIsWholeOnEverySide)
{
    shell::DOEDoc* doc = study(10, 3, 3, QStringLiteral("0.02"));
    ASSERT_NE(doc, nullptr);
    for (int j = 1; j <= 10; ++j)
        for (int a = 1; a <= 3; ++a)
            for (int t = 1; t <= 3; ++t) {
                const int thousandths = 74000 + ((j * 7) % 11) - 5 + (a - 1) + (j + a * 2 + t) % 3 - 1;
                doc->DOESheet()->setText(j, (a - 1) * 3 + t, QString::number(thousandths / 1000.0, 'f', 3));
            }
    press(doc);
    analysis::DataChart* w = result();
    ASSERT_NE(w, nullptr);
    shot(w, QStringLiteral("gage-10x3x3"));
    w->resize(1000, 700);
    QApplication::processEvents();
    chart::ChartView* view = w->DataChartView();
    const QImage image = view->toImage();
    // The legend stands right of the plot area: walk out from the plot's middle to its box, then along
    // the box's row and column to its four edges.
    const QRectF plot = view->plotAreaRect();
    auto inLegend = [&](int x, int y) { return view->pointAt(QPoint(x, y)).region == chart::Region::Legend; };
    int x0 = int(plot.right()) + 1;
    const int ym = int(plot.center().y());
    while (x0 < image.width() && !inLegend(x0, ym))
        ++x0;
    ASSERT_LT(x0, image.width());
    int x1 = x0;
    while (x1 + 1 < image.width() && inLegend(x1 + 1, ym))
        ++x1;
    const int xm = (x0 + x1) / 2;
    int y0 = ym, y1 = ym;
    while (y0 > 0 && inLegend(xm, y0 - 1))
        --y0;
    while (y1 + 1 < image.height() && inLegend(xm, y1 + 1))
        ++y1;
    EXPECT_GT(x0, 0);
    EXPECT_GT(y0, 0);
    EXPECT_LT(x1, image.width() - 1);
    EXPECT_LT(y1, image.height() - 1);
    auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)) <= 160; };
    // Every sampled point along the side's middle half has a grey pixel within three pixels of the edge.
    auto sideShows = [&](bool vertical, int edge, int inward) {
        const int from = vertical ? y0 + (y1 - y0) / 4 : x0 + (x1 - x0) / 4;
        const int to = vertical ? y1 - (y1 - y0) / 4 : x1 - (x1 - x0) / 4;
        for (int s = from; s <= to; ++s) {
            bool found = false;
            for (int d = 0; d < 3 && !found; ++d)
                found = vertical ? grey(edge + inward * d, s) : grey(s, edge + inward * d);
            if (!found)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(sideShows(false, y0, +1)) << "top";
    EXPECT_TRUE(sideShows(false, y1, -1)) << "bottom";
    EXPECT_TRUE(sideShows(true, x0, +1)) << "left";
    EXPECT_TRUE(sideShows(true, x1, -1)) << "right";
}

// In a window tiled small the four bar groups stand closer than their names are wide: the names are
// thinned out, yet some still show under the plot, not none.
TEST_F(GageFixture, GroupNamesShowUnderTheBarsOfASmallWindow)
{
    shell::DOEDoc* doc = study(10, 3, 3, QStringLiteral("0.060"));
    ASSERT_NE(doc, nullptr);
    for (int j = 1; j <= 10; ++j)
        for (int r = 1; r <= 9; ++r)
            doc->DOESheet()->setText(j, r, QString::number(9.985 + 0.003 * j + 0.001 * (r % 3), 'f', 3));
    press(doc);
    analysis::DataChart* w = result();
    ASSERT_NE(w, nullptr);
    for (const QSize size : {QSize(1000, 700), QSize(480, 360)}) {
        SCOPED_TRACE(size.width());
        w->resize(size);
        QApplication::processEvents();
        chart::ChartView* view = w->DataChartView();
        const QImage image = view->toImage();
        const QRect plot = view->plotAreaRect().toRect();
        // Below the axis line and its ticks, across the plot's width: the names' ink.
        const QRect names(plot.left(), plot.bottom() + 8, plot.width(), 20);
        EXPECT_GT(testing_support::countPixels(image, [](QColor c) { return qGray(c.rgb()) < 110; }, names), 40);
    }
}

// "&" in a caption is a letter, not a shortcut mark: the study dialog's frame and the Windows menu's entries
// for the study's windows show "Gage R&R" whole, with no underlined letter.
TEST_F(GageFixture, CaptionsShowTheirAmpersand)
{
    QString frameTitle;
    dialog([&](gage::GageRRFactor* f) {
        frameTitle = f->Frame1->title();
        f->Cancel->click();
    });
    press(workedExample());
    ASSERT_NE(result(), nullptr);
    main->mdiArea()->setActiveSubWindow(sheet());

    QMenu* windows = band("mnuWindow")->menu();
    emit windows->aboutToShow();
    QStringList entries;
    bool after = false;
    for (QAction* a : windows->actions()) {
        if (after)
            entries << a->text();
        after = after || a->objectName() == QLatin1String("windowListMarker");
    }

    struct Place { const char* where; QString raw; const char* shown; };
    const Place places[] = {
        {"study dialog frame", frameTitle, "Gage R&R"},
        {"Windows menu, design sheet", entries.value(entries.size() - 2), "Gage R&R Design"},
        {"Windows menu, report window", entries.value(entries.size() - 1), "Gage R&R"},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.where);
        // A doubled "&" draws one "&" and marks no shortcut.
        EXPECT_EQ(p.raw, QString::fromUtf8(p.shown).replace(u'&', QStringLiteral("&&")));
        EXPECT_TRUE(QKeySequence::mnemonic(p.raw).isEmpty());
        QAction shown(p.raw);
        EXPECT_EQ(shown.iconText(), QString::fromUtf8(p.shown));
    }
    windows->hide();
}
