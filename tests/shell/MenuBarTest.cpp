// The menu bar built from the stored layout: names, captions, identifiers, shared states, colours.
#include "ShellFixture.h"
#include "TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using MenuBarLayout = ShellFixture;

TEST_F(MenuBarLayout, UnknownNamesGiveNullNeverACrash)
{
    EXPECT_EQ(main->OrvexMDI()->band(QStringLiteral("noSuchBand")), nullptr);
    EXPECT_EQ(main->OrvexMDI()->tool(QStringLiteral("noSuchTool")), nullptr);
    EXPECT_EQ(band("mnuFile")->tool(QStringLiteral("mnuBarX-R")), nullptr);
}

TEST_F(MenuBarLayout, CaptionsAreExactData)
{
    struct Case { const char* band; const char* tool; const char* caption; int id; };
    const Case cases[] = {
        {"mnuControl", "mnuBarX-R", "xbar-R control chart", 1027},
        {"barFormat", "mnuBarX-R", "xbar-R Control Chart", 1111},
        {"mnuControl", "mnuCV", "CV control  chart", 1166},
        {"mnuControl", "mnuMA", "Moving Average control chart", 1141},
        {"mnuAnalysisMenu", "mnuGageRR", "Gage R&&R", 1196},
        {"mnuEdit", "mnuSheetHeaderName", "Replace Column Tilte", 1136},
        {"mnuFile", "mnuDB", "MS Access DataBase(MDB File)", 1189},
        {"mnuEdit", "mnuCut", "Cut(&T)", 202},
        {"mnuWorkSheetMenu", "mnuCut", "Cut(&T)", 1091},
        {"mnuBasicTool", "mnuCal", "Microsoft calculator", 1163},
        {"mnuProperty", "mnuChartPrint", "Print Chart(&P)", 1088},
        {"mnuDOEAnalysis", "mnuFactorialAnalysis", "Factorial ANOVA", 1156},
        {"sb", "mnuStatus", "Ready", 1001},
        // The single control charts have tools of their own in the Graph menu.
        {"mnuControl", "mnuBarX", "xbar control chart", 1200},
        {"mnuControl", "mnuR", "R control chart", 1201},
        {"mnuControl", "mnuMR", "MR control chart", 1202},
        {"mnuControl", "mnuS", "s control chart", 1203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        menubar::Tool* t = band(c.band)->tool(QString::fromLatin1(c.tool));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(t->id(), c.id);
    }
    EXPECT_EQ(band("mnuWindow")->tool(QStringLiteral("mnuWindowList"))->tooltip(),
              QStringLiteral("현재 활성화 된 창을 표시합니다."));
}

TEST_F(MenuBarLayout, EveryBandIsThere)
{
    for (const char* b : {"mnuChildDoc", "mnuFile", "mnuEdit", "mnuView", "mnuInsert", "mnuFormat", "mnuHelp",
                          "barStandard", "barFormat", "sb", "mnuContext", "barColor", "mnuWindow", "barTaskbar",
                          "mnuMain", "mnuPreview", "mnuBasicTool", "mnuControl", "mnuAnalysisMenu", "mnuAutoReg",
                          "mnuDOEAnalysis", "mnuProperty", "mnuWorkSheetMenu", "mnuDiffMeanSub", "mnuHypotheses",
                          "mnuFactorialDesigns", "mnuChartDataMenu", "DockToBand_SessionDoc"})
        EXPECT_NE(band(b), nullptr) << b;
    EXPECT_EQ(band("mnuFile")->tools().size(), 15u);
    EXPECT_EQ(band("mnuAnalysisMenu")->tools().size(), 26u);
    EXPECT_EQ(band("barColor")->tools().size(), 16u);
}

TEST_F(MenuBarLayout, MainMenuOpensItsBandsInOrder)
{
    QStringList titles;
    for (QAction* a : main->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"File(&F)", "Edit(&E)", "Tools(&T)", "Graph(&G)", "Analysis(&A)", "View(&V)",
                                   "Windows(&W)", "Help(&H)"}));
    QAction* graph = main->menuBar()->actions().at(3);
    ASSERT_NE(graph->menu(), nullptr);
    EXPECT_EQ(graph->menu()->objectName(), QStringLiteral("mnuControl"));
}

TEST_F(MenuBarLayout, SharedIdentifiersShareEnabledAndChecked)
{
    // mnuCut 202 sits in the Edit menu and the standard toolbar; 1091 in the worksheet popup.
    menubar::Tool* editCut = band("mnuEdit")->tool(QStringLiteral("mnuCut"));
    menubar::Tool* barCut = band("barStandard")->tool(QStringLiteral("mnuCut"));
    menubar::Tool* popupCut = band("mnuWorkSheetMenu")->tool(QStringLiteral("mnuCut"));
    editCut->setEnabled(false);
    EXPECT_FALSE(barCut->enabled());
    EXPECT_FALSE(barCut->action()->isEnabled());
    EXPECT_TRUE(popupCut->enabled());

    tool("miVStatusBar")->setChecked(false);
    EXPECT_FALSE(band("mnuView")->tool(QStringLiteral("mnuStatusBar"))->checked());
    tool("miVStatusBar")->setChecked(true);
    EXPECT_TRUE(band("mnuView")->tool(QStringLiteral("mnuStatusBar"))->action()->isChecked());
}

TEST_F(MenuBarLayout, ColourToolsCarryTheirValues)
{
    struct Case { const char* tool; int value; };
    // Red in the lowest byte, green next, blue in the third.
    const Case cases[] = {{"mnuDarkRed", 128},         {"mnuDarkYellow", 128 | 128 << 8},
                          {"mnuBlue", 255 << 16},      {"mnuGray25", 224 | 224 << 8 | 224 << 16},
                          {"mnuYellow", 255 | 255 << 8 | 128 << 16},
                          {"mnuGray50", 128 | 128 << 8 | 128 << 16}};
    for (const Case& c : cases) {
        menubar::Tool* t = band("barColor")->tool(QString::fromLatin1(c.tool));
        ASSERT_NE(t, nullptr) << c.tool;
        EXPECT_EQ(t->category(), QStringLiteral("Color"));
        EXPECT_EQ(t->tagVariant().toInt(), c.value) << c.tool;
    }
    EXPECT_FALSE(band("barColor")->tool(QStringLiteral("mnuBlack"))->tagVariant().isValid());
    EXPECT_FALSE(band("barColor")->tool(QStringLiteral("mnuAutomatic"))->tagVariant().isValid());
}

TEST_F(MenuBarLayout, DisabledToolCannotBeClicked)
{
    int clicks = 0;
    QObject::connect(main->OrvexMDI(), &menubar::MenuBar::toolClick, [&](menubar::Tool*) { ++clicks; });
    menubar::Tool* t = band("mnuHelp")->tool(QStringLiteral("mnuContents"));
    t->setEnabled(false);
    t->click();
    EXPECT_EQ(clicks, 0);
    t->setEnabled(true);
    t->click();
    EXPECT_EQ(clicks, 1);
}
