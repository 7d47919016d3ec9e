// Lone surrogates found wherever they stand in a long text, paired ones left alone; a long text read a piece
// at a time at the pace.
#include "platform/basic/XmlText.h"

#include <QXmlStreamAttributes>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

constexpr char16_t High = 0xD83D, Low = 0xDE00, Replacement = 0xFFFD;

// The units as they are: no decoder that could mend or drop a lone half on the way.
QString unitsOf(const std::u16string& units)
{
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

} // namespace

// Each kind of surrogate put at places around the stretches the look-up takes at once (the first few
// units, then blocks of a few hundred), in a text of plain letters: a pair stays, a lone half becomes
// U+FFFD, and the text is said to hold surrogates exactly when it holds one.
TEST(XmlText, LoneSurrogatesAreReplacedWhereverTheyStand)
{
    const int places[] = { 0, 1, 15, 16, 17, 255, 256, 257, 270, 271, 272, 273, 511, 512, 1024, 1198 };
    struct Kind {
        const char* what;
        std::u16string put;
        std::u16string expected;
    };
    const Kind kinds[] = {
        { "a pair", { High, Low }, { High, Low } },
        { "a lone high half", { High }, { Replacement } },
        { "a lone low half", { Low }, { Replacement } },
        { "a pair the wrong way round", { Low, High }, { Replacement, Replacement } },
        { "a lone high half before a pair", { High, High, Low }, { Replacement, High, Low } },
    };
    const std::u16string plain(1200, u'a');
    EXPECT_FALSE(basic::holdsSurrogates(QStringView(plain.data(), qsizetype(plain.size()))));
    for (const Kind& k : kinds) {
        for (const int at : places) {
            SCOPED_TRACE(std::string(k.what) + " at " + std::to_string(at));
            std::u16string text = plain;
            text.replace(size_t(at), k.put.size(), k.put);
            std::u16string expected = plain;
            expected.replace(size_t(at), k.put.size(), k.expected);
            const QString in = unitsOf(text);
            EXPECT_TRUE(basic::holdsSurrogates(in));
            EXPECT_EQ(basic::withoutLoneSurrogates(in), unitsOf(expected));
        }
    }
    // Surrogates all the way: pairs stay, lone halves go, however many in a row.
    std::u16string pairs, lows, replaced;
    for (int i = 0; i < 700; ++i) {
        pairs += { High, Low };
        lows += Low;
        replaced += Replacement;
    }
    const QString allPairs = unitsOf(pairs);
    EXPECT_EQ(basic::withoutLoneSurrogates(allPairs), allPairs);
    EXPECT_EQ(basic::withoutLoneSurrogates(unitsOf(lows)), unitsOf(replaced));
}

// A long text is read a piece at a time, asking at the pace, and comes out as read at once: as it stands,
// with pairs of surrogates at the pieces' edges and lone halves there made U+FFFD, and from Base64 of UTF-8
// whose characters of two to four bytes and starting byte order mark fall across the pieces. Told no, the
// reading stops there.
TEST(XmlText, ALongTextIsReadAPieceAtATimeAsItIsReadWhole)
{
    const qsizetype question = qsizetype(basic::xmlpace::QuestionWork);
    std::u16string plain(3 * question + 7, u'a');
    for (const qsizetype edge : { question / 2, question, 3 * question / 2 }) {
        plain[size_t(edge - 1)] = High; // a pair across the edge
        plain[size_t(edge)] = Low;
        plain[size_t(edge + 9)] = High; // a lone half
        plain[size_t(edge - 5)] = Low;
    }
    QString wide = QString(QChar(0xFEFF));
    while (wide.size() < 2 * question)
        wide += QString::fromUtf8("\xC3\xA9\xE3\x80\xA2\xF0\x9F\x98\x80 74.25;");
    QXmlStreamAttributes a;
    a.append(QStringLiteral("t"), unitsOf(plain));
    a.append(QStringLiteral("wB64"), QString::fromLatin1(wide.toUtf8().toBase64()));
    for (const char* name : { "t", "w" }) {
        SCOPED_TRACE(name);
        const QString n = QString::fromLatin1(name);
        const QString whole = basic::readXmlText(a, n, n + QStringLiteral("B64"));
        int asked = 0;
        const std::function<bool()> yes = [&] { return ++asked > 0; };
        basic::XmlPace pace(&yes);
        const QString paced = basic::readXmlText(a, n, n + QStringLiteral("B64"), pace);
        EXPECT_TRUE(paced == whole)
            << "the texts differ from unit "
            << std::mismatch(paced.begin(), paced.end(), whole.begin(), whole.end()).first - paced.begin()
            << " (sizes " << paced.size() << ", " << whole.size() << ")";
        EXPECT_GE(asked, 4);
        const std::function<bool()> no = [] { return false; };
        basic::XmlPace stopping(&no);
        EXPECT_LT(basic::readXmlText(a, n, n + QStringLiteral("B64"), stopping).size(), whole.size());
        EXPECT_TRUE(stopping.stopped());
    }
    EXPECT_TRUE(basic::readXmlText(a, QStringLiteral("w"), QStringLiteral("wB64")) == wide);
}
