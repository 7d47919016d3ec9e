// Lone surrogates found wherever they stand in a long text, paired ones left alone.
#include "platform/basic/XmlText.h"

#include <gtest/gtest.h>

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
