// The CV chart's option dialog from the menu tool: a typed CV the chart cannot take is refused while the
// dialog is still open, with the typed text kept, and an estimated one by the chart afterwards.
#include "ControlChartViewFixture.h"

#include "analysis/ControlOptionDialogs.h"
#include "platform/basic/NumberRules.h"

using namespace controlcharts::testing;

class CvEntry : public ControlChartViewFixture {
protected:
    void estimatedCvLimits()
    {
        runner.expect(analysis::ControlLimit::FormName,
            [](QDialog* d) { static_cast<analysis::ControlLimit*>(d)->Okay->click(); });
    }
};

namespace {

const QString CvStarting = QStringLiteral("CV control chart generation is starting");
const QString CvCompleted = QStringLiteral("CV control chart generation is completed");
const QString CvImproper = QStringLiteral("Improper CV for CV control chart");

} // namespace

// Four subgroups of three; the typed CV first, then, where it was refused, 0.1 typed over it. The chart's
// tables start at a CV of 1 %, and a CV is a fraction: 0 and anything above 1 are no CV.
TEST_F(CvEntry, TypedCvOutsideTheChartsRangeIsRefusedInTheDialog)
{
    struct Case {
        const char* typed;
        bool refused;
    };
    const Case cases[] = { { "0", true }, { "1.5", true }, { "5", true }, { "0.005", true }, { "0.0099", true },
        { "0.01", false }, { "1", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sheet().clearRange(1, 1, 5, 10);
        fill({ { "10", "12", "14" }, { "10", "10.5", "11" }, { "20", "21", "22" }, { "5", "9", "13" } });
        select(1, 1, 3, 4);
        activateWorksheet();
        restartTranscript();
        estimatedCvLimits();
        orderLabels();
        QString keptText;
        bool keptFocus = false, stillOpen = false;
        runner.expect(analysis::CVEstimation::FormName, [&](QDialog* d) {
            auto* f = static_cast<analysis::CVEstimation*>(d);
            f->InputCV->click();
            f->CVtxt->setText(QString::fromLatin1(c.typed));
            f->SelectOk->click();
            if (!c.refused)
                return;
            keptText = f->CVtxt->text();
            keptFocus = f->focusWidget() == f->CVtxt;
            stillOpen = f->isVisible();
            f->CVtxt->setText(QStringLiteral("0.1"));
            f->SelectOk->click();
        });
        click("mnuCV");
        EXPECT_TRUE(runner.unexpected.isEmpty());
        if (c.refused) {
            EXPECT_EQ(transcript(), (QStringList { "! " + CvImproper, CvStarting, CvCompleted }));
            EXPECT_EQ(keptText, QString::fromLatin1(c.typed));
            EXPECT_TRUE(keptFocus);
            EXPECT_TRUE(stillOpen);
        } else {
            EXPECT_EQ(transcript(), (QStringList { CvStarting, CvCompleted }));
        }
        analysis::ControlForm* form = current();
        ASSERT_NE(form, nullptr);
        // The centre line is the CV that passed: the typed one, or 0.1 typed after the refusal.
        EXPECT_EQ(basic::leadingNumber(form->DataView()->text(3, 1)),
            c.refused ? 0.1 : basic::leadingNumber(QString::fromLatin1(c.typed)));
        form->close();
    }
}

// An estimated CV has nothing typed to keep: the chart refuses it after the dialog. Subgroups 74.000,
// 74.001, 74.002 (and 74.010 .. 74.012) have s = 0.001 and CV about 1.35e-5, far below 1 %.
TEST_F(CvEntry, EstimatedCvBelowTheTablesIsRefusedByTheChart)
{
    fill({ { "74.000", "74.001", "74.002" }, { "74.010", "74.011", "74.012" }, { "74.000", "74.001", "74.002" },
        { "74.010", "74.011", "74.012" } });
    select(1, 1, 3, 4);
    estimatedCvLimits();
    orderLabels();
    runner.expect(analysis::CVEstimation::FormName,
        [](QDialog* d) { static_cast<analysis::CVEstimation*>(d)->SelectOk->click(); });
    click("mnuCV");
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(runner.shown, (QStringList { "ControlLimit", "ControlData", "CVEstimation" }));
    EXPECT_EQ(transcript(), QStringList { "! " + CvImproper });
    EXPECT_EQ(openControlWindows(), 0);
}
