// The archive container: entries round-trip in memory, names stay names, hostile bytes are refused.
#include "platform/archive/Archive.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <new>
#include <thread>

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
    // Made once: an archive's bytes carry the time they were made, which moves in steps of 2 seconds.
    const QByteArray nestedBytes = nested.toBytes();
    // Made sources are packed a megabyte a piece: one of exactly two pieces, and one of none.
    QByteArray twoPieces(2 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < twoPieces.size(); ++i)
        twoPieces[i] = char((i * 7919) % 251);
    const std::vector<archive::FileEntry> good = {
        { QStringLiteral("given"), QByteArray("plain bytes"), {}, 0 },
        { QStringLiteral("made"), {}, sourceOf(big, 0, false), big.size() },
        { QStringLiteral("nested"), nestedBytes, {}, 0 },
        { QStringLiteral("made, its size unknown"), {}, sourceOf(big, 0, false), -1 },
        { QStringLiteral("two pieces"), {}, sourceOf(twoPieces, 0, false), twoPieces.size() },
        { QStringLiteral("two pieces, their size unknown"), {}, sourceOf(twoPieces, 0, false), -1 },
        { QStringLiteral("made empty"), {}, sourceOf({}, 0, false), 0 },
        { QStringLiteral("made empty, its size unknown"), {}, sourceOf({}, 0, false), -1 },
    };
    QString error;
    ASSERT_TRUE(archive::writeArchiveFile(path, good, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::optional<archive::Archive> back = archive::Archive::fromBytes(f.readAll());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count(), 8);
    EXPECT_EQ(*back->extract(QStringLiteral("given")), QByteArray("plain bytes"));
    EXPECT_EQ(*back->extract(QStringLiteral("made")), big);
    EXPECT_EQ(*back->extract(QStringLiteral("nested")), nestedBytes);
    EXPECT_EQ(*back->extract(QStringLiteral("made, its size unknown")), big);
    EXPECT_EQ(*back->extract(QStringLiteral("two pieces")), twoPieces);
    EXPECT_EQ(*back->extract(QStringLiteral("two pieces, their size unknown")), twoPieces);
    EXPECT_EQ(*back->extract(QStringLiteral("made empty")), QByteArray());
    EXPECT_EQ(*back->extract(QStringLiteral("made empty, its size unknown")), QByteArray());
    // Packed, not stored: the repeating numbers take far fewer bytes than they unpack to.
    EXPECT_LT(f.size(), 2 * big.size() + twoPieces.size());

    // A source that runs out of memory half way: the failure reaches libzip as its error, never as an
    // exception through its C frames, and the file fails saying why.
    auto exhausted = [at = std::make_shared<qint64>(0)](char* into, qint64 most) -> qint64 {
        if (*at > 1000)
            throw std::bad_alloc();
        const qint64 n = std::min<qint64>(most, 7);
        std::fill(into, into + n, 'x');
        *at += n;
        return n;
    };
    struct Bad {
        const char* what;
        archive::ByteSource source;
        QString said; // empty: any reason
    };
    const Bad bad[] = {
        { "fewer bytes than said", sourceOf(big.left(5000), 0, false), {} },
        { "more bytes than said", sourceOf(big, 3, false), {} },
        { "a failure half way", sourceOf(big, 0, true), {} },
        { "no memory half way", exhausted, QStringLiteral("there is not enough memory to write the file") },
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        error.clear();
        bool written = true;
        EXPECT_NO_THROW(written = archive::writeArchiveFile(folder.filePath(QStringLiteral("bad.zip")),
                            { { QStringLiteral("made"), {}, b.source, big.size() } }, &error));
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        if (!b.said.isEmpty()) {
            EXPECT_EQ(error, b.said);
        }
    }
}

// An entry read ahead on a thread of its own hands out the same bytes in the same order, then the
// source's end or failure, every time it is asked again; a source that runs out of memory throws that
// to the reader, after the bytes it gave before; and once the reader lets go part way, the source is
// asked no more.
TEST(ArchiveContainer, AnEntryReadAheadComesInOrderWithItsEndFailureOrExhaustion)
{
    QByteArray bytes(300000, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + (i * 7919) % 26);
    // Hands out bytes in pieces of 1 to 13 bytes, then ends with `last` (0 or -1), or throws once
    // `throwAt` bytes are out.
    struct Made {
        archive::ByteSource source;
        std::shared_ptr<std::atomic<qint64>> out; // the bytes handed out
    };
    auto sourceOf = [&bytes](qint64 last, qint64 throwAt) {
        auto at = std::make_shared<std::atomic<qint64>>(0);
        archive::ByteSource source = [&bytes, at, last, throwAt](char* into, qint64 most) -> qint64 {
            const qint64 from = *at;
            if (from >= throwAt)
                throw std::bad_alloc();
            if (from == bytes.size())
                return last;
            const qint64 n = std::min<qint64>({ most, 1 + from % 13, bytes.size() - from });
            std::copy_n(bytes.constData() + from, n, into);
            *at = from + n;
            return n;
        };
        return Made { source, at };
    };
    // Everything a reader gets in pieces of `step` bytes, then what it gets twice more at the end.
    auto drain = [](archive::ByteSource& source, qint64 step, QByteArray& got) {
        std::vector<char> piece(size_t(step), 0);
        for (;;) {
            const qint64 n = source(piece.data(), step);
            if (n <= 0)
                return std::pair { n, source(piece.data(), step) };
            got.append(piece.data(), qsizetype(n));
        }
    };
    for (const qint64 last : { qint64(0), qint64(-1) }) {
        SCOPED_TRACE(last);
        for (const qint64 step : { qint64(1), qint64(1000), qint64(1) << 20 }) {
            Made made = sourceOf(last, std::numeric_limits<qint64>::max());
            archive::ByteSource ahead = archive::readAhead(made.source, 4096, 3);
            QByteArray got;
            const auto [end, again] = drain(ahead, step, got);
            EXPECT_EQ(got, bytes);
            EXPECT_EQ(end, last);
            EXPECT_EQ(again, last);
        }
    }
    {
        Made made = sourceOf(0, 100000);
        archive::ByteSource ahead = archive::readAhead(made.source, 4096, 3);
        QByteArray got;
        EXPECT_THROW(drain(ahead, 500, got), std::bad_alloc);
        EXPECT_EQ(got, bytes.left(got.size()));
        EXPECT_GE(got.size(), 100000);
    }
    {
        Made made = sourceOf(0, std::numeric_limits<qint64>::max());
        {
            archive::ByteSource ahead = archive::readAhead(made.source, 4096, 3);
            char first[10];
            ASSERT_GT(ahead(first, 10), 0);
        }
        const qint64 out = made.out->load();
        // At most the pieces it may hold waiting, the one taken and the one being filled were read.
        EXPECT_LE(out, 5 * 4096);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(made.out->load(), out);
    }
}
