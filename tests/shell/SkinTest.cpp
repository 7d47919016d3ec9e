// The skin file: the named scheme is read; a missing or broken file gives the plain look. The main window
// wears it.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "platform/system/Skin.h"
#include "shell/DocumentWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
}  // namespace

TEST(Skin, ReadsTheNamedSchemeOnly)
{
    QTemporaryDir dir;
    const QString path = write(dir, QStringLiteral("OrvexGUI.cjstyles"),
                               "[OrvexSkin 1]\n[scheme Other.ini]\nQMenu { color: red; }\n"
                               "[scheme NormalBlue.ini]\nQMenuBar { color: blue; }\n");
    EXPECT_EQ(sys::loadSkinScheme(path, QStringLiteral("NormalBlue.ini")), QStringLiteral("QMenuBar { color: blue; }"));
}

TEST(Skin, MissingOrBrokenFilesGiveNothing)
{
    QTemporaryDir dir;
    struct Case { const char* what; QByteArray bytes; };
    const Case cases[] = {
        {"not a skin file", "QMenuBar { color: blue; }"},
        {"scheme absent", "[OrvexSkin 1]\n[scheme Other.ini]\nQMenu { color: red; }\n"},
        {"unbalanced braces", "[OrvexSkin 1]\n[scheme NormalBlue.ini]\nQMenuBar { color: blue;\n"},
        {"binary junk", QByteArray("\x00\x01\x02\xff", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(dir, QString::fromLatin1(c.what), c.bytes);
        EXPECT_TRUE(sys::loadSkinScheme(path, QStringLiteral("NormalBlue.ini")).isEmpty());
    }
    EXPECT_TRUE(sys::loadSkinScheme(dir.filePath(QStringLiteral("absent")), QStringLiteral("NormalBlue.ini")).isEmpty());
}

TEST(Skin, TheShippedSkinHasTheNormalBlueScheme)
{
    const QString path = QStringLiteral(ORVEX_SOURCE_DIR "/resources/OrvexGUI.cjstyles");
    EXPECT_FALSE(sys::loadSkinScheme(path, QStringLiteral("NormalBlue.ini")).isEmpty());
}

// The shipped skin on a started main window: its bars, its menus (made later, as they first open) and its
// backdrop take the skin's colours; a document window keeps the plain style, so that joining the MDI
// area costs it no second styling.
class SkinnedShell : public ShellFixture {
protected:
    QString skinPath() const override { return QStringLiteral(ORVEX_SOURCE_DIR "/resources/OrvexGUI.cjstyles"); }
};

TEST_F(SkinnedShell, DressesTheMainWindowsFrameAndLeavesTheDocumentWindowsPlain)
{
    shell::DocumentWindow* sheet = main->activeChild();
    ASSERT_NE(sheet, nullptr);
    sheet->showNormal();
    sheet->setGeometry(0, 0, 160, 120);
    QApplication::processEvents();

    const QImage shown = main->grab().toImage();
    QMdiArea* area = main->mdiArea();
    const QPoint backdrop = area->mapTo(main.get(), QPoint(area->width() - 8, area->height() - 8));
    EXPECT_EQ(shown.pixelColor(backdrop), QColor(0xae, 0xbf, 0xd9));
    // The menu bar's gradient runs from #f3f7fd to #d5e2f4: blue over red all the way down.
    QMenuBar* bar = main->menuBar();
    for (int y = 2; y < bar->height() - 2; y += 4) {
        const QColor c = shown.pixelColor(bar->mapTo(main.get(), QPoint(bar->width() - 4, y)));
        EXPECT_GE(c.blue() - c.red(), 8) << "row " << y;
    }

    // Its first popup already wears the skin, at the size the skin's padding gives it.
    QMenu* popup = band("mnuChartDataMenu")->menu();
    popup->popup(QPoint(10, 10));
    QApplication::processEvents();
    const QImage menu = popup->grab().toImage();
    EXPECT_EQ(popup->size(), popup->sizeHint());
    EXPECT_EQ(menu.pixelColor(menu.width() - 4, menu.height() / 2), QColor(0xfb, 0xfc, 0xfe));
    popup->hide();

    EXPECT_EQ(sheet->style(), QApplication::style());
    for (QWidget* w : sheet->findChildren<QWidget*>())
        EXPECT_EQ(w->style(), QApplication::style()) << w->metaObject()->className();
}
