// Number runs of the packed sheet form: short decimals as scaled integers in byte planes.
#include "platform/grid/PackedNumbers.h"

#include "platform/basic/PowersOfTen.h"
#include "platform/grid/SheetXmlNames.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace grid::packed {

namespace {

using basic::exactPowersOfTen;
static_assert(std::size(exactPowersOfTen) == MaxScale + 1);
// Adding and taking away 1.5 * 2^52 rounds a double below 2^51 in size to the nearest integer, in one
// step of the default rounding (a library call for nearbyint costs as much as all the rest).
constexpr double RoundingShift = 6755399441055744.0;
constexpr double RoundsBelow = 2251799813685248.0; // 2^51
// A shorter decimal stretch costs more in its record's head than it saves.
constexpr std::size_t ShortestDecimalRun = 4;
// Offsets of 7 or 8 bytes save nothing over the doubles themselves.
constexpr int WidestDecimal = 6;

// The number as m / 10^scale, computed as the reader computes it: true only when that gives back the very
// same double (so -0, a NaN, infinities and numbers too long for the scale never pass).
inline bool decimalAt(double v, int scale, std::int64_t& m)
{
    const double scaled = v * exactPowersOfTen[scale];
    if (!(std::fabs(scaled) < RoundsBelow))
        return false;
    m = std::int64_t((scaled + RoundingShift) - RoundingShift);
    return std::bit_cast<std::uint64_t>(double(m) / exactPowersOfTen[scale]) == std::bit_cast<std::uint64_t>(v);
}

// The largest scale at which the number's integer may still round exactly: |v| * 10^scale below 2^51.
inline int scaleLimit(double v)
{
    if (v == 0 || !std::isfinite(v))
        return MaxScale;
    const int e = std::ilogb(v); // |v| < 2^(e + 1)
    if (e >= 50)
        return -1;
    // 10^k * 2^(e + 1) <= 2^51 when k <= (50 - e) * log10(2); 78913 / 2^18 is just below log10(2).
    return std::min(MaxScale, int((std::int64_t(50 - e) * 78913) >> 18));
}

// The integers of the numbers at the smallest scale at which every short decimal among them passes;
// decimal[i] tells which passed. Returns the scale.
int scaleRun(const double* v, std::size_t n, std::int64_t* m, unsigned char* decimal)
{
    int scale = 0;
    std::size_t sameScaleFrom = 0; // the numbers before were looked at under a smaller scale
    for (std::size_t i = 0; i < n; ++i) {
        if ((decimal[i] = decimalAt(v[i], scale, m[i])))
            continue;
        const int limit = scaleLimit(v[i]);
        if (limit <= scale || !decimalAt(v[i], limit, m[i]))
            continue; // no short decimal: it stays a double
        while (scale < limit && !decimalAt(v[i], ++scale, m[i])) { }
        decimal[i] = 1;
        sameScaleFrom = i;
    }
    for (std::size_t i = 0; i < sameScaleFrom; ++i)
        decimal[i] = decimalAt(v[i], scale, m[i]);
    return scale;
}

void appendRaw(std::vector<char>& out, quint32 first, const double* v, std::size_t n)
{
    out.push_back(Numbers);
    appendBytes(out, first);
    appendBytes(out, quint32(n));
    const std::size_t at = out.size();
    out.resize(at + n * sizeof(double));
    std::memcpy(out.data() + at, v, n * sizeof(double));
}

// A decimal run, or a raw one when its offsets would be too wide; what it weighs beyond its bytes.
qint64 appendDecimal(std::vector<char>& out, quint32 first, const double* v, const std::int64_t* m, std::size_t n, int scale)
{
    const auto [lo, hi] = std::minmax_element(m, m + n);
    const std::uint64_t range = std::uint64_t(*hi) - std::uint64_t(*lo);
    const int width = (std::bit_width(range) + 7) / 8;
    if (width > WidestDecimal) {
        appendRaw(out, first, v, n);
        return 0;
    }
    out.push_back(Decimals);
    appendBytes(out, first);
    appendBytes(out, quint32(n));
    out.push_back(char(scale));
    out.push_back(char(width));
    appendBytes(out, qint64(*lo));
    std::size_t at = out.size();
    out.resize(at + n * std::size_t(width));
    const std::uint64_t base = std::uint64_t(*lo);
    for (int b = 0; b < width; ++b) {
        char* plane = out.data() + at;
        for (std::size_t i = 0; i < n; ++i)
            plane[i] = char((std::uint64_t(m[i]) - base) >> (8 * b));
        at += n;
    }
    return decimalRunExtraWeight(quint32(n), width);
}

template <int Width>
void decodeWidth(const unsigned char* planes, std::size_t stride, std::size_t n, std::uint64_t base, double divisor, double* out)
{
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t offset = 0;
        for (int b = 0; b < Width; ++b)
            offset |= std::uint64_t(planes[std::size_t(b) * stride + i]) << (8 * b);
        out[i] = double(std::int64_t(base + offset)) / divisor;
    }
}

} // namespace

qint64 appendNumberRecords(std::vector<char>& out, quint32 first, const double* values, std::size_t count, NumberScratch& scratch)
{
    qint64 extra = 0;
    scratch.m.resize(count);
    scratch.decimal.resize(count);
    std::int64_t* m = scratch.m.data();
    const unsigned char* decimal = scratch.decimal.data();
    const int scale = scaleRun(values, count, m, scratch.decimal.data());
    // Stretches of decimals long enough to pay for their head go as decimal runs; the numbers between
    // them go raw, together.
    std::size_t rawFrom = 0;
    std::size_t i = 0;
    while (i < count) {
        std::size_t j = i;
        while (j < count && decimal[j] && j - i < MostDecimals)
            ++j;
        if (j - i < ShortestDecimalRun) {
            i = std::max(j, i + 1);
            continue;
        }
        if (rawFrom < i)
            appendRaw(out, first + quint32(rawFrom), values + rawFrom, i - rawFrom);
        extra += appendDecimal(out, first + quint32(i), values + i, m + i, j - i, scale);
        i = rawFrom = j;
    }
    if (rawFrom < count)
        appendRaw(out, first + quint32(rawFrom), values + rawFrom, count - rawFrom);
    return extra;
}

void appendShownDecimals(std::vector<char>& out, quint32 first, const quint8* decimals, std::size_t count)
{
    // Numbers typed with a fixed count of decimals carry their texts to one count: a bit a row then.
    quint8 only = 0;
    bool one = true;
    for (std::size_t i = 0; i < count && one; ++i) {
        if (decimals[i] != 0 && only == 0)
            only = decimals[i];
        one = decimals[i] == 0 || decimals[i] == only;
    }
    if (only == 0)
        return;
    out.push_back(Padded);
    appendBytes(out, first);
    appendBytes(out, quint32(count));
    if (!one) {
        out.push_back(0);
        out.insert(out.end(), decimals, decimals + count);
        return;
    }
    out.push_back(char(only));
    const std::size_t at = out.size();
    out.resize(at + (count + 7) / 8, 0);
    for (std::size_t i = 0; i < count; ++i)
        out[at + i / 8] = char(out[at + i / 8] | (decimals[i] != 0 ? 1 << (i % 8) : 0));
}

namespace {

// For each byte of bits, the eight rows it stands for: 0xFF where the row's bit is set.
constexpr std::array<std::array<quint8, 8>, 256> RowsOfBits = [] {
    std::array<std::array<quint8, 8>, 256> rows {};
    for (std::size_t byte = 0; byte < 256; ++byte)
        for (std::size_t bit = 0; bit < 8; ++bit)
            rows[byte][bit] = (byte >> bit) & 1 ? 0xFF : 0;
    return rows;
}();

} // namespace

void expandShownDecimals(const unsigned char* bits, quint8 k, std::size_t from, std::size_t n, quint8* out)
{
    auto one = [&](std::size_t i) {
        const std::size_t b = from + i;
        out[i] = (bits[b / 8] >> (b % 8)) & 1 ? k : 0;
    };
    std::size_t i = 0;
    for (; i < n && (from + i) % 8 != 0; ++i)
        one(i);
    // Eight rows a byte of bits: a million rows take a few hundred microseconds, not milliseconds.
    const std::uint64_t each = 0x0101010101010101ull * k;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t rows = 0;
        std::memcpy(&rows, RowsOfBits[bits[(from + i) / 8]].data(), 8);
        rows &= each;
        std::memcpy(out + i, &rows, 8);
    }
    for (; i < n; ++i)
        one(i);
}

void decodeDecimals(const unsigned char* planes, std::size_t count, int width, qint64 base, int scale, double* out)
{
    decodeDecimalsPart(planes, count, 0, count, width, base, scale, out);
}

void decodeDecimalsPart(const unsigned char* planes, std::size_t count, std::size_t from, std::size_t n, int width,
    qint64 base, int scale, double* out)
{
    const std::uint64_t b = std::uint64_t(base);
    const double divisor = exactPowersOfTen[scale];
    planes += from;
    switch (width) {
    case 0: decodeWidth<0>(planes, count, n, b, divisor, out); break;
    case 1: decodeWidth<1>(planes, count, n, b, divisor, out); break;
    case 2: decodeWidth<2>(planes, count, n, b, divisor, out); break;
    case 3: decodeWidth<3>(planes, count, n, b, divisor, out); break;
    case 4: decodeWidth<4>(planes, count, n, b, divisor, out); break;
    case 5: decodeWidth<5>(planes, count, n, b, divisor, out); break;
    case 6: decodeWidth<6>(planes, count, n, b, divisor, out); break;
    case 7: decodeWidth<7>(planes, count, n, b, divisor, out); break;
    default: decodeWidth<8>(planes, count, n, b, divisor, out); break;
    }
}

} // namespace grid::packed
