// The archive container: entries round-trip in memory, names stay names, hostile bytes are refused.
#include "platform/archive/Archive.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using archive::Archive;
using archive::ArchiveEntry;

TEST(ArchiveContainer, EntriesRoundTripInOrderWithTheirNamesAsGiven)
{
    Archive a;
    const QByteArray big(300000, 'x');
    // Names that would be paths elsewhere are only keys here.
    ASSERT_TRUE(a.add(QStringLiteral("4WorkSheet 1W0000000.tmp"), QByteArray("<sheet/>")));
    ASSERT_TRUE(a.add(QStringLiteral("../../escape.tmp"), QByteArray("a")));
    ASSERT_TRUE(a.add(QStringLiteral("/etc/absolute"), big));
    ASSERT_TRUE(a.add(QStringLiteral("1Gr\u00e4fik \uCC28\uD2B8 a/bW0000003.oc2"), QByteArray()));
    EXPECT_FALSE(a.add(QStringLiteral("../../escape.tmp"), QByteArray("again"))); // names are unique
    EXPECT_FALSE(a.add(QString(), QByteArray("no name")));

    Archive outer;
    ASSERT_TRUE(outer.add(QStringLiteral("inner"), a.toBytes()));
    const std::optional<Archive> readOuter = Archive::fromBytes(outer.toBytes());
    ASSERT_TRUE(readOuter);
    const std::optional<Archive> b = Archive::fromBytes(*readOuter->extract(QStringLiteral("inner")));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->entries(), a.entries());
    // Position 0 is the entry added last.
    EXPECT_EQ(b->entryName(0), QStringLiteral("1Gr\u00e4fik \uCC28\uD2B8 a/bW0000003.oc2"));
    EXPECT_EQ(b->entryName(3), QStringLiteral("4WorkSheet 1W0000000.tmp"));
    EXPECT_EQ(b->entryName(4), QString());
    EXPECT_EQ(*b->extract(QStringLiteral("/etc/absolute")), big);
    EXPECT_FALSE(b->extract(QStringLiteral("missing")));
}

TEST(ArchiveContainer, AnEmptyArchiveIsAValidFile)
{
    const QByteArray bytes = Archive().toBytes();
    ASSERT_FALSE(bytes.isEmpty());
    const std::optional<Archive> back = Archive::fromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->count(), 0);
}

TEST(ArchiveContainer, BytesThatAreNoSoundArchiveAreRefused)
{
    Archive a;
    a.add(QStringLiteral("one"), QByteArray(5000, 'a'));
    a.add(QStringLiteral("two"), QByteArray("second entry"));
    const QByteArray good = a.toBytes();
    QByteArray flipped = good;
    flipped[40] = char(flipped[40] ^ 0x55); // inside the first entry's compressed bytes

    Archive many;
    for (int i = 0; i < 1002; ++i)
        many.add(QStringLiteral("e%1").arg(i), QByteArray("x"));

    const std::pair<const char*, QByteArray> cases[] = {
        { "empty", QByteArray() },
        { "not a zip", QByteArray("this is plain text, not an archive") },
        { "truncated", good.left(good.size() - 30) },
        { "cut in half", good.left(good.size() / 2) },
        { "damaged entry", flipped },
        { "more entries than a project holds", many.toBytes() },
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        QString error;
        EXPECT_FALSE(Archive::fromBytes(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // An entry larger than the limit is refused before it is unpacked.
    QString error;
    archive::ArchiveLimits small;
    small.maxEntryBytes = 1000;
    EXPECT_FALSE(Archive::fromBytes(good, &error, small));
}

TEST(ArchiveContainer, NamesTheZipFormatCannotKeepAreRefusedNotCut)
{
    // A zip entry's name length is a 16-bit field: at most 65,535 bytes of UTF-8 ("é" takes two).
    const QString eAcute(QChar(0x00E9));
    struct Case {
        const char* what;
        QString name;
        bool kept;
    };
    const Case cases[] = {
        { "65,535 ASCII bytes", QString(65535, u'n'), true },
        { "32,767 e-acute and an n: 65,535 bytes", eAcute.repeated(32767) + u'n', true },
        { "65,536 ASCII bytes", QString(65536, u'n'), false },
        { "32,768 e-acute: 65,536 bytes", eAcute.repeated(32768), false },
        { "40,000 e-acute: 80,000 bytes", eAcute.repeated(40000), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Archive a;
        QString error;
        EXPECT_EQ(a.add(c.name, QByteArray("x"), &error), c.kept);
        if (!c.kept) {
            EXPECT_TRUE(error.contains(QStringLiteral("65535"))) << error.toStdString();
            EXPECT_EQ(a.count(), 0);
            continue;
        }
        const std::optional<Archive> back = Archive::fromBytes(a.toBytes(&error));
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(back->entryName(0), c.name);
    }
}

TEST(ArchiveContainer, NestedArchivesDrawOnOneUnpackBudget)
{
    // An archive of one 40,000-byte entry. Read three times against one budget of 100,000 bytes, it
    // passes twice (60,000 and then 20,000 bytes left) and is refused the third time, taking nothing.
    Archive inner;
    ASSERT_TRUE(inner.add(QStringLiteral("part"), QByteArray(40000, 'z')));
    const QByteArray bytes = inner.toBytes();
    EXPECT_EQ(Archive::unpackedSize(bytes), std::optional<qint64>(40000));
    archive::UnpackBudget budget(100000);
    const archive::ArchiveLimits limits;
    QString error;
    EXPECT_TRUE(Archive::fromBytes(bytes, &error, limits, &budget));
    EXPECT_TRUE(Archive::fromBytes(bytes, &error, limits, &budget));
    EXPECT_EQ(budget.left(), 20000);
    EXPECT_FALSE(Archive::fromBytes(bytes, &error, limits, &budget));
    EXPECT_TRUE(error.contains(QStringLiteral("40000 bytes"))) << error.toStdString();
    EXPECT_EQ(budget.left(), 20000);

    // Without a shared budget each read has the whole of limits.maxTotalBytes to itself.
    archive::ArchiveLimits own;
    own.maxTotalBytes = 40000;
    EXPECT_TRUE(Archive::fromBytes(bytes, &error, own));
    EXPECT_TRUE(Archive::fromBytes(bytes, &error, own));
    own.maxTotalBytes = 39999;
    EXPECT_FALSE(Archive::fromBytes(bytes, &error, own));

    // The directory alone tells an entry too large, before anything is unpacked.
    archive::ArchiveLimits small;
    small.maxEntryBytes = 39999;
    EXPECT_FALSE(Archive::unpackedSize(bytes, &error, small));
    EXPECT_TRUE(error.contains(QStringLiteral("39999 bytes"))) << error.toStdString();
}

// An archive written straight to a file: entries made piece by piece come back whole beside entries
// given as bytes, and a source that hands out more or fewer bytes than it said, or fails, fails the file.
TEST(ArchiveContainer, EntriesWrittenToAFileComeBackWholeAndASourceOfAnotherSizeFailsIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("streamed.zip"));
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += QByteArray::number(i * 7919 % 100003) + ',';
    // A source handing out `bytes` in pieces of at most 7 bytes, then `extra` more.
    auto sourceOf = [](const QByteArray& bytes, qint64 extra, bool fails) {
        auto at = std::make_shared<qint64>(0);
        return archive::ByteSource([bytes, extra, fails, at](char* into, qint64 most) -> qint64 {
            if (fails && *at > 1000)
                return -1;
            const qint64 n = std::min<qint64>({ most, 7, bytes.size() + extra - *at });
            for (qint64 i = 0; i < n; ++i)
                into[i] = *at + i < bytes.size() ? bytes[qsizetype(*at + i)] : 'x';
            *at += n;
            return n;
        });
    };
    archive::Archive nested;
    ASSERT_TRUE(nested.add(QStringLiteral("inner"), QByteArray("nested bytes")));
    // Made once: an archive made again a second later holds another time.
    const QByteArray nestedBytes = nested.toBytes();
    const std::vector<archive::FileEntry> good = {
        { QStringLiteral("given"), QByteArray("plain bytes"), {}, 0 },
        { QStringLiteral("made"), {}, sourceOf(big, 0, false), big.size() },
        { QStringLiteral("nested"), nestedBytes, {}, 0 },
    };
    QString error;
    ASSERT_TRUE(archive::writeArchiveFile(path, good, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::optional<archive::Archive> back = archive::Archive::fromBytes(f.readAll());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count(), 3);
    EXPECT_EQ(*back->extract(QStringLiteral("given")), QByteArray("plain bytes"));
    EXPECT_EQ(*back->extract(QStringLiteral("made")), big);
    EXPECT_EQ(*back->extract(QStringLiteral("nested")), nestedBytes);

    const std::pair<const char*, archive::ByteSource> bad[] = {
        { "fewer bytes than said", sourceOf(big.left(5000), 0, false) },
        { "more bytes than said", sourceOf(big, 3, false) },
        { "a failure half way", sourceOf(big, 0, true) },
    };
    for (const auto& [what, source] : bad) {
        SCOPED_TRACE(what);
        error.clear();
        EXPECT_FALSE(archive::writeArchiveFile(
            folder.filePath(QStringLiteral("bad.zip")), { { QStringLiteral("made"), {}, source, big.size() } }, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}
