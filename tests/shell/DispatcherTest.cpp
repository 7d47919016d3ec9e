// The command table through OrvexMDI_ToolClick: what each clicked tool does.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "platform/grid/SheetModel.h"
#include "shell/CommandDispatcher.h"
#include "shell/OrvexDoc.h"

#include <QTemporaryDir>

using Dispatcher = ShellFixture;

TEST_F(Dispatcher, ToolsWithoutARowDoNothing)
{
    const QString log = main->sessionText();
    for (const char* name : {"mnuFactorialAnalysis", "mnuGraph", "mnuAnalysis", "mnuStatus"}) {
        main->OrvexMDI_ToolClick(tool(name));
        EXPECT_FALSE(main->dispatcher().hasRow(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_TRUE(runner.shown.isEmpty());
    EXPECT_EQ(main->sessionText(), log);
}

TEST_F(Dispatcher, SelectAllTakesTheWholeGrid)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    ASSERT_NE(doc, nullptr);
    doc->OrvexSheet()->setText(2, 3, QStringLiteral("1"));
    click("mnuSelectAll");
    grid::SheetModel* s = doc->OrvexSheet();
    EXPECT_TRUE(s->isBlockSelected());
    EXPECT_EQ(s->selBlockCol(), -1);
    EXPECT_EQ(s->selBlockRow(), -1);
    EXPECT_EQ(s->selBlockCol2(), -1);
    EXPECT_EQ(s->selBlockRow2(), -1);
}

TEST_F(Dispatcher, ToolsProgramsSayWhenNoneIsInstalled)
{
    QTemporaryDir emptyPath;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    click("mnuCal");
    click("mnuMemo");
    qputenv("PATH", oldPath);
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[0].text, QStringLiteral("No calculator program was found on this computer."));
    EXPECT_EQ(prompter.calls[1].text, QStringLiteral("No text editor program was found on this computer."));
    EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Information);
}

TEST_F(Dispatcher, EveryPlacementOfACommandRunsTheSameRow)
{
    // mnuNew sits in the File menu and on the standard toolbar under one identifier.
    band("barStandard")->tool(QStringLiteral("mnuNew"))->click();
    band("mnuFile")->tool(QStringLiteral("mnuNew"))->click();
    EXPECT_EQ(main->documentWindows().size(), 3);
    EXPECT_TRUE(main->sessionText().endsWith(QStringLiteral("WorkSheet 3 generation is completed")));
}

TEST_F(Dispatcher, EveryProcedureARowStartsIsRegistered)
{
    int named = 0;
    for (const shell::CommandRow& row : main->dispatcher().table().rows()) {
        if (row.procedure.isEmpty())
            continue;
        ++named;
        EXPECT_TRUE(main->hasProcedure(row.procedure)) << row.name.toStdString() << " -> " << row.procedure.toStdString();
    }
    EXPECT_GT(named, 0);  // the xbar-R tool at least names its procedure
}

TEST_F(Dispatcher, AnalysesNotBuiltYetHaveNoRow)
{
    // A tool whose analysis does not exist does nothing at all: no dialog, no message, no log line.
    const QString log = main->sessionText();
    for (const char* name : {"mnuX-Rs", "mnuBarXS", "mnuPn", "mnuC", "mnuCV"}) {
        if (main->dispatcher().hasRow(QString::fromLatin1(name)))
            continue;  // built since
        click(name);
    }
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_TRUE(runner.shown.isEmpty());
    EXPECT_EQ(main->sessionText(), log);
}
