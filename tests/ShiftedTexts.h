// Worksheet texts of samples that share a large common part: an offset plus thousandths drawn from a
// 64-bit linear congruential generator, so that the reference scripts beside the tests (python3) make
// exactly the same texts. Each text is read as the worksheet reads a cell.
#pragma once

#include "TestSupport.h"
#include "platform/basic/NumberRules.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// count thousandths base - spread .. base + spread from the generator started at seed.
inline std::vector<std::int64_t> shiftedSteps(std::uint64_t seed, int count, int base = 200, int spread = 100)
{
    std::vector<std::int64_t> out;
    std::uint64_t s = seed;
    for (int i = 0; i < count; ++i) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        out.push_back(base + static_cast<std::int64_t>((s >> 33) % std::uint64_t(2 * spread + 1)) - spread);
    }
    return out;
}

// The text of (offset + step) thousandths, both non-negative: "10000000.237".
inline QString thousandthsText(std::int64_t offset, std::int64_t step)
{
    const std::int64_t t = offset + step;
    return QStringLiteral("%1.%2").arg(t / 1000).arg(t % 1000, 3, 10, QLatin1Char('0'));
}

inline std::vector<QString> shiftedTexts(std::int64_t offset, const std::vector<std::int64_t>& steps)
{
    std::vector<QString> out;
    out.reserve(steps.size());
    for (std::int64_t k : steps)
        out.push_back(thousandthsText(offset, k));
    return out;
}

// The values the worksheet holds for those texts.
inline std::vector<double> shiftedValues(std::int64_t offset, const std::vector<std::int64_t>& steps)
{
    std::vector<double> out;
    out.reserve(steps.size());
    for (const QString& t : shiftedTexts(offset, steps))
        out.push_back(basic::numericValue(t));
    return out;
}

// One data set of a table: its offset in thousandths and the texts the reference script expects, by label.
struct ShiftedCase {
    const char* name;
    std::int64_t offset;
    std::vector<std::pair<const char*, const char*>> shown;
};

// The texts a window shows, by the same labels, against the case's.
inline void expectShown(const std::map<std::string, QString>& shown, const ShiftedCase& c)
{
    EXPECT_EQ(shown.size(), c.shown.size());
    for (const auto& [label, text] : c.shown) {
        const auto it = shown.find(label);
        ASSERT_NE(it, shown.end()) << label;
        EXPECT_EQ(it->second, QString::fromLatin1(text)) << label;
    }
}

} // namespace testing_support
