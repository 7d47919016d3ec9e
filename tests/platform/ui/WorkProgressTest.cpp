// The progress with Cancel of long work: after its last question it asks nothing and shows nothing again,
// and every later question gives the last one's answer.
#include "platform/ui/WorkProgress.h"
#include "platform/ui/DialogRunner.h"

#include <QApplication>
#include <QMetaObject>
#include <QProgressDialog>
#include <QWidget>
#include <gtest/gtest.h>

// The last question asked with the progress up or before it ever showed, answered yes or with a Cancel
// still on its way: later questions show no dialog, reach no script and repeat that answer.
TEST(WorkProgress, NothingIsAskedAfterTheLastQuestion)
{
    const struct {
        const char* what;
        int questionsBefore; // before the last
        bool cancelOnTheWay; // a Cancel pressed at the question before the last, heard at the last
    } cases[] = {
        { "with the progress up", 2, false },
        { "with a Cancel on its way", 2, true },
        { "before the progress showed", 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ScriptedDialogRunner runner;
        ui::setDialogRunner(&runner);
        QWidget parent;
        int scriptQuestions = 0;
        runner.atQuestion = [&](QDialog* d, int question) {
            ++scriptQuestions;
            if (c.cancelOnTheWay && question == c.questionsBefore)
                QMetaObject::invokeMethod(
                    static_cast<QProgressDialog*>(d), &QProgressDialog::cancel, Qt::QueuedConnection);
        };
        {
            ui::WorkProgress progress(&parent, QStringLiteral("Work"), QStringLiteral("Working ..."),
                QStringLiteral("TestProgress"));
            for (int i = 0; i < c.questionsBefore; ++i)
                EXPECT_TRUE(progress.keepGoing());
            const bool go = progress.finishAsking();
            EXPECT_EQ(go, !c.cancelOnTheWay);
            const int asked = runner.questions;
            const QStringList shown = runner.working;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(progress.keepGoing(), go);
            EXPECT_EQ(progress.finishAsking(), go);
            EXPECT_EQ(progress.cancelled(), c.cancelOnTheWay);
            EXPECT_EQ(runner.questions, asked);
            EXPECT_EQ(runner.working, shown);
            EXPECT_EQ(runner.working.size(), c.questionsBefore > 0 ? 1 : 0);
            EXPECT_EQ(parent.findChild<QProgressDialog*>(), nullptr);
        }
        EXPECT_EQ(scriptQuestions, runner.questions);
        ui::setDialogRunner(nullptr);
    }
}
