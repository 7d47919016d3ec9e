// The number runs of the packed sheet form. A run of short decimals (as measurements are typed or
// imported) is kept as integers m with value = m / 10^scale, their offsets from the smallest split into
// byte planes; every other number keeps its 8 bytes. Integers in planes take a quarter of the bytes of
// doubles and deflate far better, so a big sheet unpacks several times faster.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace grid::packed {

// The largest scale: 10^22 is the largest power of ten a double holds exactly.
constexpr int MaxScale = 22;
// The most numbers of one decimal run: a reader holds all its planes at once.
constexpr quint32 MostDecimals = 1u << 20;

// Appends v's bytes as the memory holds them (the form is little-endian).
template <class T> void appendBytes(std::vector<char>& out, T v)
{
    const std::size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

// What a decimal run weighs beyond its bytes: a raw run of the same numbers takes 9 + 8 * count bytes.
inline qint64 decimalRunExtraWeight(quint32 count, int width)
{
    const qint64 raw = 9 + 8 * qint64(count);
    const qint64 own = 19 + qint64(width) * count;
    return raw > own ? raw - own : 0;
}

// Appends the records of count numbers of rows first, first + 1, ...: decimal runs ('D') where the numbers
// are short decimals whose doubles come back bit for bit, raw runs ('N') elsewhere.
// scratch: room reused from run to run.
struct NumberScratch {
    std::vector<std::int64_t> m;
    std::vector<unsigned char> decimal;
};
// Returns what the decimal runs written weigh beyond their bytes.
qint64 appendNumberRecords(std::vector<char>& out, quint32 first, const double* values, std::size_t count, NumberScratch& scratch);

// Appends the 'P' record of the decimals the texts of count numbers of rows first, first + 1, ... show,
// when any shows more than numberText's own form; nothing otherwise. Where every such number shows the
// same count k, the record holds k and a bit a row; else 0 and a byte a row.
void appendShownDecimals(std::vector<char>& out, quint32 first, const quint8* decimals, std::size_t count);

// The decimals of rows from .. from + n - 1 of a 'P' record of a bit a row: k where the row's bit is set.
void expandShownDecimals(const unsigned char* bits, quint8 k, std::size_t from, std::size_t n, quint8* out);

// The numbers of a decimal run from its planes (width planes of count bytes each, lowest byte first).
void decodeDecimals(const unsigned char* planes, std::size_t count, int width, qint64 base, int scale, double* out);
// The numbers from .. from + n - 1 of such a run.
void decodeDecimalsPart(const unsigned char* planes, std::size_t count, std::size_t from, std::size_t n, int width,
    qint64 base, int scale, double* out);

} // namespace grid::packed
