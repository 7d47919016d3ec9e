// The skin file: the named scheme is read; a missing or broken file gives the plain look.
#include "TestSupport.h"

#include "platform/system/Skin.h"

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
