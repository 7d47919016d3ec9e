// The fuzz targets' lists of defects of the libraries already known: each input kept for one under
// fuzz/regressions is recognised, so that fuzzing goes on past it, and the sound test files are not.
#include "FreexlKnownDefects.h"
#include "MdbKnownDefects.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool hitsFreexlDefect(const QString& path)
{
    const QByteArray bytes = fileBytes(path);
    return fuzzsupport::hitsKnownFreexlDefect(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

bool hitsMdbDefect(const QString& path)
{
    return fuzzsupport::hitsKnownMdbDefect(QFile::encodeName(path).constData());
}

} // namespace

TEST(FuzzKnownDefects, TheKeptInputsAreRecognisedAndSoundFilesAreNot)
{
    const QString regressions = QStringLiteral(ORVEX_SOURCE_DIR "/fuzz/regressions/");
    const QString fixtures = QString::fromLocal8Bit(qgetenv("ORVEX_FIXTURES")) + QLatin1Char('/');
    for (const char* name : { "freexl-second-dimension.xls", "freexl-second-dimension-untyped-entry.xls",
             "freexl-second-dimension-short-record.xls" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(hitsFreexlDefect(regressions + QStringLiteral("xls/") + QString::fromLatin1(name)));
    }
    EXPECT_FALSE(hitsFreexlDefect(fixtures + QStringLiteral("xls/measurements.xls")));
    for (const char* name : { "libmdb-empty-usage-map-catalog.mdb", "libmdb-empty-usage-map-table.mdb" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(hitsMdbDefect(regressions + QStringLiteral("mdb/") + QString::fromLatin1(name)));
    }
    for (const char* name : { "mdb/nwind.mdb", "mdb/DateTestDatabase.mdb" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFile::exists(fixtures + QString::fromLatin1(name)));
        EXPECT_FALSE(hitsMdbDefect(fixtures + QString::fromLatin1(name)));
    }
}
