// A chart's picture drawn for Copy, Save Picture, Print and Print Preview asks the command's questions: the
// progress names the command in words, and a Cancel while the chart is drawn gives nothing out.
#include "../controlcharts/ControlChartViewFixture.h"
#include "PdfPrinter.h"

#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "project/Printing.h"
#include "shell/CommandWork.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <utility>

using namespace controlcharts::testing;

class ChartOutputCancel : public ControlChartViewFixture {
protected:
    void TearDown() override
    {
        project::setChartPrinterHook({});
        QGuiApplication::clipboard()->clear();
        ControlChartViewFixture::TearDown();
    }
    // An X-R chart of three subgroups of three, in front, with thousands of text labels on the upper chart's
    // points: some thousand questions' worth of drawing at the pace the test sets.
    analysis::ControlForm* labelledChart()
    {
        fill({ { "74.002", "74.011", "73.995" }, { "73.998", "74.004", "74.010" },
            { "74.001", "73.990", "74.003" } });
        select(1, 1, 3, 3);
        estimatedLimits();
        orderLabels();
        click("mnuBarX-R");
        analysis::ControlForm* xr = current();
        if (!xr)
            return nullptr;
        chart::ChartModel& model = xr->ChartOne()->model();
        for (int k = 1; k <= 3000; ++k) {
            chart::ChartLabel label;
            label.point = k % 3 + 1;
            label.text = QStringLiteral("Label %1").arg(k);
            label.offset = double(k % 50);
            model.addLabel(label);
        }
        xr->ChartOne()->refresh();
        // The window draws the chart again from the event loop, as a long drawing of its own.
        for (int i = 0; i < 500 && (i == 0 || xr->ChartOne()->drawingWaits()); ++i) {
            QApplication::processEvents();
            QThread::msleep(2);
        }
        return xr->ChartOne()->drawingWaits() ? nullptr : xr;
    }
    QTemporaryDir folder;
};

// Each command on the upper chart of an X-R window, cancelled at its first question and then let run. The
// progress is titled by the command's caption as words ("Print(&P)..." reads "Print"). Cancelled: no image
// on the clipboard, no file, no page, the preview taken down by the program itself, not a word said, and
// the drawing stops at the question the Cancel was heard at. Let run: the picture, the file, the page,
// the preview's pages. Either way the charts are read, not changed.
TEST_F(ChartOutputCancel, ACancelWhileTheChartIsDrawnGivesNothingOut)
{
    analysis::ControlForm* xr = labelledChart();
    ASSERT_NE(xr, nullptr);
    const chart::ScopedDrawingQuestionWork often(1000);
    const QString pdf = folder.filePath(QStringLiteral("chart.pdf"));
    project::setChartPrinterHook([pdf] { return pdfPrinter(pdf); });
    const QString jpeg = folder.filePath(QStringLiteral("chart.jpeg"));

    bool previewTakenDown = false;
    int previewPages = -1;
    struct Case {
        const char* what;
        QString progress; // the caption the progress names
        std::function<void()> start;
        std::function<bool()> givenOut; // what the command gave out
    };
    const Case cases[] = {
        { "Copy", QStringLiteral("Copy"), [this] { click("mnuCopy"); },
            [] { return !QGuiApplication::clipboard()->image().isNull(); } },
        { "Save Picture", QStringLiteral("Save Picture"),
            [this, &jpeg] {
                ordered.queueFile(jpeg);
                click("mnuGraphSave");
            },
            [&jpeg] { return QFile::exists(jpeg); } },
        { "File > Print", QStringLiteral("Print"),
            [this] {
                ordered.queueAnswer(ui::Answer::Yes); // the upper chart
                ordered.queueAnswer(ui::Answer::No);
                click("mnuPrint");
            },
            [&pdf] { return pdfPages(pdf) == 1; } },
        { "Print Chart", QStringLiteral("Print Chart"), [this] { click("mnuChartPrint"); },
            [&pdf] { return pdfPages(pdf) == 1; } },
        { "Print Preview", QStringLiteral("Print Preview"),
            [this, &previewTakenDown, &previewPages] {
                // The preview draws its pages as it shows. A Cancel then takes it down once it is up, before
                // the script (which the runner runs in the dialog's loop) could look at it; a preview left up
                // would be seen there, and closed by the runner.
                bool scripted = false;
                bool downBeforeRunner = false;
                runner.expect(QStringLiteral("PrintPreview"), [&](QDialog* d) {
                    scripted = true;
                    for (int i = 0; i < 20 && d->isVisible(); ++i)
                        QApplication::processEvents();
                    downBeforeRunner = !d->isVisible();
                    if (auto* preview = d->findChild<QPrintPreviewWidget*>())
                        previewPages = preview->pageCount();
                });
                ASSERT_TRUE(main->callProcedure(QStringLiteral("PrintPreview")));
                previewTakenDown = !scripted || downBeforeRunner;
            },
            [&previewTakenDown, &previewPages] { return !previewTakenDown && previewPages == 2; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool cancel : { true, false }) {
            SCOPED_TRACE(cancel ? "cancelled" : "let run");
            main->state().ActiveChildHwnd = xr->handle();
            main->state().EditChartOne = true;
            main->state().EditChartTwo = false;
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            QFile::remove(pdf);
            QFile::remove(jpeg);
            previewTakenDown = false;
            previewPages = -1;
            ordered.clear();
            ordered.answers.clear();
            runner.questions = 0;
            int cancelledAt = -1;
            QString title, label;
            runner.atQuestion = [&](QDialog* d, int question) {
                if (d->objectName() != shell::CommandProgressForm || !title.isEmpty())
                    return;
                title = d->windowTitle();
                label = static_cast<QProgressDialog*>(d)->labelText();
                if (!cancel || cancelledAt >= 0)
                    return;
                cancelledAt = question;
                static_cast<QProgressDialog*>(d)->cancel();
            };
            const quint64 revisions[] = { std::as_const(*xr->ChartOne()).model().revision(),
                std::as_const(*xr->ChartTwo()).model().revision() };
            c.start();
            runner.atQuestion = {};
            // Read, not changed: a chart changed would be built and drawn again in its window.
            EXPECT_EQ(std::as_const(*xr->ChartOne()).model().revision(), revisions[0]);
            EXPECT_EQ(std::as_const(*xr->ChartTwo()).model().revision(), revisions[1]);
            EXPECT_EQ(title, c.progress);
            EXPECT_EQ(label, QStringLiteral("Drawing %1 ...").arg(c.progress));
            // Nothing said but File > Print's question which chart to print.
            for (const ui::MessageCall& m : ordered.calls) {
                EXPECT_EQ(m.title, QStringLiteral("Confirmation")) << m.text.toStdString();
            }
            if (cancel) {
                EXPECT_GE(cancelledAt, 1) << "the drawing asked no questions";
                EXPECT_LE(runner.questions, cancelledAt + 1) << "the Cancel was not heard at once";
                EXPECT_FALSE(c.givenOut());
                EXPECT_EQ(QGuiApplication::clipboard()->text(), c.progress == QLatin1String("Copy")
                        ? QString()
                        : QStringLiteral("before"));
                EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty())
                    << QDir(folder.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
                if (c.progress == QLatin1String("Print Preview")) {
                    EXPECT_TRUE(previewTakenDown) << "the preview stayed up with a part of the chart";
                }
            } else {
                EXPECT_GT(runner.questions, 20);
                EXPECT_TRUE(c.givenOut());
            }
        }
    }
}
