// Every kind of window the tools make, saved with File > Save As and reopened with File > Open: what the
// user sees afterwards (caption, pages, charts as drawn, grid cells, widths, spans) is what was there
// before, and the reopened window still works (a design sheet's button runs its study again).
#include "../graphs/GraphViewFixture.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "analysis/EstimationDialogs.h"
#include "analysis/ControlLimitDialogs.h"
#include "analysis/ControlOptionDialogs.h"
#include "doe/DesignDialogs.h"
#include "gage/GageProcedures.h"
#include "platform/grid/SheetView.h"
#include "shell/DOEDoc.h"
#include "shell/SharedState.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

// What one document window shows, read through its widgets.
struct SeenWindow {
    QString kind;
    QString caption;
    QStringList pages; // visible tab pages, the one in front marked "*"
    QStringList cells; // every grid cell as drawn, with its span, and each column's and row's size in pixels
    QImage chartOne, chartTwo, gridPicture;
    bool operator<(const SeenWindow& o) const
    {
        // Two chart-only windows of one caption (a scatterplot and a regression's) differ in their pictures.
        const auto bits = [](const QImage& i) { return QByteArrayView(i.constBits(), i.sizeInBytes()); };
        return std::tie(caption, kind, cells) < std::tie(o.caption, o.kind, o.cells)
            || (std::tie(caption, kind, cells) == std::tie(o.caption, o.kind, o.cells)
                && bits(chartOne).compare(bits(o.chartOne)) < 0);
    }
};

QStringList rtSeenGrid(grid::SheetView* view)
{
    QStringList out;
    if (!view || !view->sheetModel())
        return out;
    const grid::SheetModel& g = *view->sheetModel();
    // A worksheet is a million cells wide and high; what it shows ends with its data.
    const int cols = std::min(g.maxCols(), g.dataColCnt() + 2);
    const int rows = std::min(g.maxRows(), g.dataRowCnt() + 2);
    QStringList header;
    for (int c = 0; c <= cols; ++c)
        header << g.headerText(c, grid::HeaderRow1) + u'/' + g.headerText(c, grid::HeaderRow2);
    out << header.join(u'|');
    for (int c = 0; c < cols; ++c)
        out << QStringLiteral("col %1 w%2%3").arg(c + 1).arg(view->columnWidth(c)).arg(view->isColumnHidden(c) ? " hidden" : "");
    for (int r = 0; r < rows; ++r) {
        QStringList row { QStringLiteral("h%1%2 %3").arg(view->rowHeight(r)).arg(view->isRowHidden(r) ? " hidden" : "").arg(g.rowHeaderText(r + 1)) };
        for (int c = 0; c < cols; ++c) {
            QString cell = g.displayText(c + 1, r + 1);
            const int rs = view->rowSpan(r, c), cs = view->columnSpan(r, c);
            if (rs > 1 || cs > 1)
                cell += QStringLiteral(" {%1x%2}").arg(cs).arg(rs);
            row << cell;
        }
        out << row.join(u'|');
    }
    return out;
}

// The widget as drawn at a fixed size, so that windows placed differently in the MDI area compare.
QImage rtPicture(QWidget* w)
{
    if (!w || !w->isVisibleTo(w->window()))
        return {};
    const QSize before = w->size();
    w->resize(720, 480);
    QApplication::processEvents();
    QImage image = w->grab().toImage();
    w->resize(before);
    return image;
}

QStringList rtPages(QTabWidget* tab)
{
    QStringList out;
    for (int i = 0; i < tab->count(); ++i)
        if (tab->isTabVisible(i))
            out << (i == tab->currentIndex() ? QStringLiteral("*") : QString()) + tab->tabText(i);
    return out;
}

}  // namespace

class WindowRoundTrip : public graphs::testing::GraphViewFixture {
protected:
    std::vector<SeenWindow> seenWindows()
    {
        QApplication::processEvents();
        std::vector<SeenWindow> out;
        for (shell::DocumentWindow* w : main->documentWindows()) {
            if (w->isUnloaded())
                continue;
            // Brought to the front, as a user looks at it: a window's charts line their plot areas up as
            // they are drawn together, which a window under others has not been yet.
            main->mdiArea()->setActiveSubWindow(w);
            QApplication::processEvents();
            SeenWindow s { w->tag(), w->caption(), {}, {}, {}, {}, {} };
            if (auto* d = qobject_cast<shell::OrvexDoc*>(w)) {
                s.cells = rtSeenGrid(d->findChild<grid::SheetView*>());
            } else if (auto* d = qobject_cast<shell::DOEDoc*>(w)) {
                s.cells = rtSeenGrid(d->sheetView());
                s.gridPicture = rtPicture(d->sheetView());
            } else if (auto* c = qobject_cast<analysis::ControlForm*>(w)) {
                s.pages = rtPages(c->ControlTab());
                s.cells = rtSeenGrid(c->dataViewWidget());
                s.chartOne = rtPicture(c->ChartOne());
                s.chartTwo = rtPicture(c->ChartTwo());
            } else if (auto* r = qobject_cast<analysis::DataChart*>(w)) {
                s.pages = rtPages(r->DataChartTab());
                // A chart-only window keeps its grid on a page the user never sees, and only its chart
                // is saved.
                // A report page takes its grid when first shown: it is read as the user turning to it
                // sees it (the page in front set back, unnoticed, afterwards).
                if (r->DataChartTab()->isTabVisible(1)) {
                    QTabWidget* tab = r->DataChartTab();
                    const QSignalBlocker quiet(tab);
                    const int front = tab->currentIndex();
                    tab->setCurrentIndex(1);
                    QApplication::processEvents();
                    s.cells = rtSeenGrid(r->dataViewWidget());
                    tab->setCurrentIndex(front);
                }
                s.chartOne = rtPicture(r->DataChartView());
            }
            out.push_back(s);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Save As into a fresh file, then Open it; the windows shown before must be shown again.
    // The main window as drawn, for a look by eye (ORVEX_SHOTS names the folder).
    void shoot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
        if (dir.isEmpty())
            return;
        main->resize(1280, 900);
        main->show();
        QApplication::processEvents();
        const QString test = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        main->grab().save(QDir(dir).filePath(test + u'-' + name + QStringLiteral(".png")));
    }

    void saveAndReopen(size_t expectedWindows)
    {
        shoot(QStringLiteral("saved"));
        const std::vector<SeenWindow> before = seenWindows();
        ASSERT_EQ(before.size(), expectedWindows);
        const QString logBeforeSave = main->sessionText();
        const QString path = folder.filePath(QStringLiteral("round trip.orx"));
        ordered.clear();
        ordered.queueFile(path);
        click("mnuSaveAs");
        ASSERT_TRUE(QFile::exists(path));
        ASSERT_TRUE(ordered.calls.empty()) << ordered.calls[0].text.toStdString();

        // The file is opened under another name, so Open does not refuse it as the project open already.
        const QString copy = folder.filePath(QStringLiteral("reopened.orx"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(path, copy));
        ordered.queueFile(copy);
        ordered.queueAnswer(ui::Answer::Ok);
        click("mnuOpen");
        QApplication::processEvents();
        EXPECT_EQ(main->caption(), copy);

        const std::vector<SeenWindow> after = seenWindows();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].caption.toStdString());
            EXPECT_EQ(after[i].caption, before[i].caption);
            EXPECT_EQ(after[i].kind, before[i].kind);
            EXPECT_EQ(after[i].pages, before[i].pages);
            EXPECT_EQ(after[i].cells, before[i].cells);
            EXPECT_FALSE(before[i].chartOne.isNull() && before[i].chartTwo.isNull() && before[i].cells.isEmpty());
            EXPECT_TRUE(after[i].chartOne == before[i].chartOne) << "upper or only chart drawn differently";
            EXPECT_TRUE(after[i].chartTwo == before[i].chartTwo) << "lower chart drawn differently";
            EXPECT_TRUE(after[i].gridPicture == before[i].gridPicture) << "design sheet drawn differently";
        }
        shoot(QStringLiteral("reopened"));
        // The menus are those of an open document again, whichever window was rebuilt last.
        for (const char* name : { "mnuEdit", "mnuView", "mnuWindow", "mnuSave", "mnuPrint" })
            EXPECT_TRUE(tool(name)->enabled()) << name;
        EXPECT_TRUE(band("barStandard")->visible());
        // The session log is no part of the project: it keeps what it showed.
        EXPECT_EQ(main->sessionText(), logBeforeSave);
    }

    // The tool makes one more window, without a message and with every scripted dialog answered.
    void runTool(const char* name, size_t made = 1)
    {
        activateWorksheet();
        const size_t windows = seenCount();
        const size_t messagesBefore = ordered.calls.size();
        click(name);
        EXPECT_EQ(seenCount(), windows + made) << name;
        EXPECT_EQ(ordered.calls.size(), messagesBefore) << name << ": " << ordered.calls.back().text.toStdString();
        EXPECT_TRUE(runner.unexpected.isEmpty()) << name;
    }
    size_t seenCount() const
    {
        size_t n = 0;
        for (shell::DocumentWindow* w : main->documentWindows())
            n += !w->isUnloaded();
        return n;
    }
    template <class Dialog> void answer(const std::function<void(Dialog*)>& script)
    {
        runner.expect(Dialog::FormName, [script](QDialog* d) { script(static_cast<Dialog*>(d)); });
    }

    // Thirty measurements near 74 in columns 1..3 (ten subgroups of three), a negative series in column 4
    // and counts with their sample sizes in columns 5 and 6.
    void fillMeasurements()
    {
        for (int r = 1; r <= 10; ++r) {
            for (int c = 1; c <= 3; ++c)
                sheet().setNumber(c, r, 74.0 + ((r * 7 + c * 3) % 11 - 5) * 0.002);
            sheet().setNumber(4, r, -3.5 + ((r * 5) % 7) * 0.25);
            sheet().setNumber(5, r, 50 + 10 * (r % 3));
            sheet().setNumber(6, r, 2 + (r * 3) % 5);
        }
    }

    QTemporaryDir folder;
};

// Control-chart windows of every kind: both charts (xbar-R), the upper chart (xbar, CUSUM, CV), the lower
// chart (R, p), with marks, typed sample labels and the legend merged across the grid.
TEST_F(WindowRoundTrip, ControlChartWindows)
{
    fillMeasurements();
    select(1, 1, 3, 10);
    estimatedLimits();
    columnLabels(QStringLiteral("4"), "Angle90");
    runTool("mnuBarX-R");
    select(1, 1, 3, 10);
    runTool("mnuBarX");
    select(1, 1, 3, 10);
    runTool("mnuR");
    select(4, 1, 4, 10);
    orderLabels();
    answer<analysis::OptionForm>([](analysis::OptionForm* f) {
        f->Targettxt->setText(QStringLiteral("-3"));
        f->estopt->click();
        f->Ktxt->setText(QStringLiteral("0.5"));
        f->Htxt->setText(QStringLiteral("4"));
        f->OptionOk->click();
    });
    runTool("mnuCUSUM");
    select(5, 1, 6, 10);
    chooseColumns("5", "6");
    orderLabels();
    runTool("mnuP");
    select(1, 1, 3, 10);
    answer<analysis::ControlLimit>([](analysis::ControlLimit* dlg) {
        dlg->ControlOpt->click();
        dlg->UCLtxt->setText(QStringLiteral("0.0003"));
        dlg->CLtxt->setText(QStringLiteral("0.0001"));
        dlg->LCLtxt->setText(QStringLiteral("0"));
        dlg->Okay->click();
    });
    orderLabels();
    runTool("mnuCV");
    saveAndReopen(7);
}

// Result windows: chart and grid (histogram, capability), chart only (scatter plot, run chart), grid only
// (descriptive statistics, an estimation), a regression report, a one-way ANOVA with its merged title rows.
TEST_F(WindowRoundTrip, ResultWindows)
{
    fillMeasurements();
    select(1, 1, 1, 10);
    runTool("mnuHistogram");
    select(1, 1, 1, 10);
    answer<analysis::CpkForm>([](analysis::CpkForm* f) {
        f->Uppertxt->setText(QStringLiteral("74.02"));
        f->Lowertxt->setText(QStringLiteral("73.98"));
        f->CpkOk->click();
    });
    runTool("mnuPCR");
    select(1, 1, 2, 10);
    chooseColumns("1", "2");
    runTool("mnuDotplot");
    select(4, 1, 4, 10);
    orderLabels();
    runChoice("4", "2");
    runTool("mnuRun");
    select(1, 1, 3, 10);
    runTool("mnuBasicStat");
    select(4, 1, 4, 10);
    answer<analysis::Estimation>([](analysis::Estimation* e) { e->SelectOk->click(); });
    runTool("mnuMeanEst");
    select(1, 1, 2, 10);
    chooseColumns("1", "2");
    runTool("mnuSimpleReg", 3); // the report, the residuals' normality test and the scatterplot
    sheet().clearRange(1, 1, 6, 10);
    fill({ { "1", "74.002" }, { "1", "74.004" }, { "1", "73.998" }, { "2", "74.010" }, { "2", "74.008" },
        { "2", "74.012" }, { "3", "73.995" }, { "3", "73.999" }, { "3", "73.997" } });
    select(1, 1, 2, 9);
    runner.expect(analysis::Selection::FormName, [](QDialog* d) {
        auto* s = static_cast<analysis::Selection*>(d);
        s->SelList1->setCurrentRow(0);
        s->SelList2->setCurrentRow(1);
        s->SelOk->click();
    });
    runTool("mnuOneway");
    saveAndReopen(11);
}

// Design sheets and their reports: a one-way design with its ANOVA, a gage study sheet designed with the
// tolerance 0.5 and its report. After the reopen each sheet's button runs its study again and gives the
// same report: the gage sheet still reports with its own tolerance, not with 1.
TEST_F(WindowRoundTrip, DesignSheetsAndTheirStudies)
{
    runner.expect(QStringLiteral("DOEOneFactor"), [](QDialog* d) {
        auto* f = static_cast<doe::DOEOneFactor*>(d);
        f->ALevel->setCurrentRow(2);
        f->TotalRepeat->setText(QStringLiteral("4"));
        f->OneOK->click();
    });
    click("mnuOneDesign");
    auto* design = qobject_cast<shell::DOEDoc*>(main->state().CurrentDesignSheet.data());
    ASSERT_NE(design, nullptr);
    const QStringList designColumns[] = { { "74.002", "74.004", "73.998", "74.001" },
        { "74.010", "74.008", "74.012", "74.009" }, { "73.995", "73.999", "73.997", "74.000" } };
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            design->DOESheet()->setText(c + 1, r + 1, designColumns[c][r]);
    auto press = [this](shell::DOEDoc* doc) {
        main->mdiArea()->setActiveSubWindow(doc);
        QApplication::processEvents();
        doc->DOESheet_ButtonClicked();
        QApplication::processEvents();
    };
    press(design);

    runner.expect(QStringLiteral("GageRRFactor"), [](QDialog* d) {
        auto* f = static_cast<gage::GageRRFactor*>(d);
        f->Parts->setCurrentRow(0); // 2 parts
        f->Operators->setCurrentRow(0); // 2 appraisers
        f->TotalRepeat->setText(QStringLiteral("2"));
        f->Toltxt->setText(QStringLiteral("0.5"));
        f->Ok->click();
    });
    click("mnuGageRR");
    auto* gageSheet = qobject_cast<shell::DOEDoc*>(main->state().CurrentDesignSheet.data());
    ASSERT_NE(gageSheet, nullptr);
    ASSERT_NE(gageSheet, design);
    const QStringList p1 { "10", "12", "11", "11" }, p2 { "20", "20", "21", "23" };
    for (int k = 0; k < 4; ++k) {
        gageSheet->DOESheet()->setText(1, k + 1, p1[k]);
        gageSheet->DOESheet()->setText(2, k + 1, p2[k]);
    }
    press(gageSheet);
    auto* gageReport = qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data());
    ASSERT_NE(gageReport, nullptr);
    ASSERT_EQ(gageReport->DataView()->text(2, 8), QStringLiteral("0.5"));
    const QStringList gageCells = rtSeenGrid(gageReport->dataViewWidget());
    // A later study with another tolerance leaves the first sheet's own.
    runner.expect(QStringLiteral("GageRRFactor"), [](QDialog* d) {
        auto* f = static_cast<gage::GageRRFactor*>(d);
        f->Toltxt->setText(QStringLiteral("4"));
        f->Ok->click();
    });
    click("mnuGageRR");
    saveAndReopen(6); // the start-up worksheet, two design sheets, their reports, the second gage sheet

    // The reopened sheets run their studies again with the same results.
    shell::DOEDoc* reopenedGage = nullptr;
    shell::DOEDoc* reopenedDesign = nullptr;
    for (shell::DocumentWindow* w : main->documentWindows()) {
        auto* d = qobject_cast<shell::DOEDoc*>(w);
        if (!d || w->isUnloaded())
            continue;
        if (d->caption() == QStringLiteral("Gage R&R Design") && d->DOESheet()->text(1, 1) == QStringLiteral("10"))
            reopenedGage = d;
        if (d->caption() == QStringLiteral("One-way Design"))
            reopenedDesign = d;
    }
    ASSERT_NE(reopenedGage, nullptr);
    ASSERT_NE(reopenedDesign, nullptr);
    main->state().CurrentDataChart = nullptr;
    press(reopenedGage);
    auto* again = qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->DataView()->text(2, 8), QStringLiteral("0.5"));
    // The whole report is that of the first run (only the chart's colours are drawn anew).
    EXPECT_EQ(rtSeenGrid(again->dataViewWidget()), gageCells);
    main->state().CurrentDataChart = nullptr;
    press(reopenedDesign);
    auto* designReport = qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data());
    ASSERT_NE(designReport, nullptr);
    EXPECT_EQ(designReport->caption(), QStringLiteral("One-way ANOVA"));
    EXPECT_EQ(designReport->DataView()->text(3, 6), QStringLiteral("Reject H0"));
}

// A worksheet as the user formats it: captions with blanks, "/" and non-ASCII, an empty sheet, widths,
// heights, hidden columns, fonts and colours, and a sheet of 100,000 cells.
TEST_F(WindowRoundTrip, Worksheets)
{
    doc->setCaption(QStringLiteral("Line 7 / \u00e9t\u00e9 \uC2DC\uD2B8 "));
    fillMeasurements();
    sheet().setColWidth(2, 17.5);
    sheet().setRowHeight(3, 30);
    sheet().setColHidden(6, true);
    sheet().setFontBold(grid::Block { 1, 1, 3, 1 }, true);
    sheet().setForeColor(grid::Block::cell(2, 2), chart::rgb(255, 0, 0));
    sheet().setText(1, grid::HeaderRow2, QStringLiteral("Diameter (mm)"));
    sheet().setText(7, 12, QStringLiteral("\u6E2C\u5B9A \"quoted\", text"));
    click("mnuNew");
    auto* empty = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    ASSERT_NE(empty, nullptr);
    click("mnuNew");
    auto* large = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    ASSERT_NE(large, nullptr);
    large->setCaption(QStringLiteral("100,000 cells"));
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 10000; ++r)
            large->OrvexSheet()->setNumber(c, r, c * 1000.0 + r * 0.001);
    saveAndReopen(3);
}
