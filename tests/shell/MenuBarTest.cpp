// The menu bar built from the stored layout: names, captions, identifiers, shared states, colours.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "platform/menubar/MenuBar.h"
#include "shell/MenuLayout.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QComboBox>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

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

TEST_F(MenuBarLayout, ToolbarButtonsShowPicturesAndTheFontBoxWholeNames)
{
    // The common commands take the desktop's icon theme (our scripts install one).
    const std::pair<const char*, const char*> themed[] = {
        {"mnuNew", "document-new"}, {"mnuOpen", "document-open"}, {"mnuSave", "document-save"},
        {"mnuPrint", "document-print"}, {"mnuCut", "edit-cut"}, {"mnuCopy", "edit-copy"},
        {"mnuPaste", "edit-paste"}, {"mnuFind", "edit-find"}};
    for (const auto& [toolName, iconName] : themed) {
        SCOPED_TRACE(toolName);
        QAction* action = band("barStandard")->tool(QString::fromLatin1(toolName))->action();
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_EQ(action->icon().name(), QString::fromLatin1(iconName));
    }
    // The chart tools carry drawn pictures, one per kind of chart: no two graph tools look alike.
    QList<QImage> pictures;
    for (const char* toolName : {"mnuDotplot", "mnuHistogram", "mnuPareto", "mnuBoxPlot", "mnuPCR"}) {
        const QImage img = band("barStandard")->tool(QString::fromLatin1(toolName))->action()->icon().pixmap(32, 32).toImage();
        EXPECT_FALSE(pictures.contains(img)) << toolName;
        pictures << img;
    }
    // The worksheet tools carry drawn pictures too: each differs from the generated letter tile the tool
    // has without pictures (a bare menu bar made from the same layout) and from every other.
    QMainWindow host;
    menubar::MenuBar bare(&host);
    bare.load(shell::menuLayout(), shell::controlWideTools());
    QList<QImage> sheetPictures;
    const std::pair<const char*, const char*> sheetTools[] = { { "barStandard", "mnuInsertRow" },
        { "barStandard", "mnuDelRow" }, { "barStandard", "mnuInsertCol" }, { "barStandard", "mnuDelCol" },
        { "barFormat", "mnuColor" }, { "barFormat", "mnuSort" }, { "barFormat", "mnuCellType" } };
    for (const auto& [bandName, toolName] : sheetTools) {
        SCOPED_TRACE(toolName);
        const QString name = QString::fromLatin1(toolName);
        const QImage img = band(bandName)->tool(name)->action()->icon().pixmap(32, 32).toImage();
        const QImage tile = bare.band(QString::fromLatin1(bandName))->tool(name)->action()->icon().pixmap(32, 32).toImage();
        EXPECT_FALSE(img.isNull());
        EXPECT_NE(img, tile);
        EXPECT_FALSE(sheetPictures.contains(img));
        sheetPictures << img;
    }
    // For a look: the pictures side by side, four times their size, when ORVEX_SHOTS names a folder.
    if (const QByteArray dir = qgetenv("ORVEX_SHOTS"); !dir.isEmpty()) {
        QImage strip(32 * 4 * int(sheetPictures.size()), 32 * 4, QImage::Format_ARGB32);
        strip.fill(Qt::white);
        QPainter p(&strip);
        for (int i = 0; i < sheetPictures.size(); ++i)
            p.drawImage(QRect(i * 128, 0, 128, 128), sheetPictures[i]);
        p.end();
        strip.save(QString::fromLocal8Bit(dir) + QStringLiteral("/sheet-tools.png"));
    }
    // Names such as "MS Sans Serif" fit in the font box.
    QComboBox* box = band("barFormat")->tool(QStringLiteral("mnuFontName"))->comboBox();
    ASSERT_NE(box, nullptr);
    const int needed = box->fontMetrics().horizontalAdvance(QStringLiteral("DejaVu Sans Condensed"));
    EXPECT_GT(box->minimumWidth(), needed);
    EXPECT_GT(box->width(), needed);
}

TEST(MenuBarNames, EveryBandAndToolNameInTheCodeExistsInTheLayout)
{
    // A misspelt band or tool name gives a null tool at run time; here it fails the suite instead. Every
    // string literal of the menu-bar naming pattern in the sources must name a band or tool of the layout.
    QSet<QString> known;
    for (const menubar::BandSpec& b : shell::menuLayout()) {
        known << QString::fromLatin1(b.name);
        for (const menubar::ToolSpec& t : b.tools)
            known << QString::fromLatin1(t.name);
    }
    for (const menubar::ToolSpec& t : shell::controlWideTools())
        known << QString::fromLatin1(t.name);
    // Made at run time, or not menu-bar names at all.
    known << QStringLiteral("DockToBand_") << QStringLiteral("DockToBand_SessionDoc")
          << QStringLiteral("barClusterWidth");

    const QRegularExpression literal(QStringLiteral("\"((?:mnu|miV|bar|sb)[A-Za-z0-9_&-]*)\""));
    QStringList unknown;
    int seen = 0;
    for (const char* root : {"/src", "/app"}) {
        QDirIterator it(QStringLiteral(ORVEX_SOURCE_DIR) + QString::fromLatin1(root), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("shell/MenuLayout.cpp")))
                continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = literal.globalMatch(text); m.hasNext();) {
                const QString name = m.next().captured(1);
                ++seen;
                if (!known.contains(name))
                    unknown << QFileInfo(path).fileName() + QStringLiteral(": ") + name;
            }
        }
    }
    EXPECT_GT(seen, 100);
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QStringLiteral(", ")).toStdString();
}

TEST(Layering, ShellAndPlatformIncludeNoDialogWindowOrFamilyHeader)
{
    // Dependencies point downwards: families -> analysis -> shell -> platform.
    const QRegularExpression upward(QStringLiteral("#include \"(?!shell/|platform/)[a-z]+/"));
    QStringList found;
    for (const char* root : {"/src/shell", "/src/platform"}) {
        QDirIterator it(QStringLiteral(ORVEX_SOURCE_DIR) + QString::fromLatin1(root), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            const bool inPlatform = path.contains(QLatin1String("/src/platform/"));
            for (auto m = upward.globalMatch(text); m.hasNext();)
                found << QFileInfo(path).fileName() + QStringLiteral(": ") + m.next().captured(0);
            if (inPlatform && text.contains(QLatin1String("#include \"shell/")))
                found << QFileInfo(path).fileName() + QStringLiteral(": shell");
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(", ")).toStdString();
}

// While the bar holds its updates, states and visibility read as set but the screen keeps what it showed;
// the end of the last hold shows the last of each (a tool turned off and on again, a bar hidden and
// shown, a bar hidden for good).
TEST_F(MenuBarLayout, AHoldShowsOnlyTheLastStateWhenItEnds)
{
    menubar::Tool* cut = band("mnuEdit")->tool(QStringLiteral("mnuCut"));
    menubar::Tool* save = band("mnuFile")->tool(QStringLiteral("mnuSave"));
    menubar::Band* format = band("barFormat");
    menubar::Band* standard = band("barStandard");
    ASSERT_TRUE(cut && save && format->toolBar() && standard->toolBar());
    cut->setEnabled(true);
    save->setEnabled(true);
    format->setVisible(true);
    standard->setVisible(true);
    QApplication::processEvents();
    {
        const menubar::MenuBar::Hold outer(*main->OrvexMDI());
        {
            const menubar::MenuBar::Hold inner(*main->OrvexMDI());
            cut->setEnabled(false);
            save->setEnabled(false);
            format->setVisible(false);
            standard->setVisible(false);
        }
        save->setEnabled(true);
        standard->setVisible(true);
        EXPECT_FALSE(cut->enabled());
        EXPECT_FALSE(format->visible());
        // The inner hold's end shows nothing: the outer one still holds.
        EXPECT_TRUE(cut->action()->isEnabled());
        EXPECT_TRUE(format->toolBar()->isVisible());
    }
    EXPECT_FALSE(cut->action()->isEnabled());
    EXPECT_TRUE(save->action()->isEnabled());
    EXPECT_FALSE(format->toolBar()->isVisible());
    EXPECT_TRUE(standard->toolBar()->isVisible());
    EXPECT_FALSE(format->visible());
}
