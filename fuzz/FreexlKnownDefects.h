// For fuzz_xls: recognises workbooks that hit a freexl 1.0.6 defect already known (and contained by the
// program's child process), so that fuzzing goes on past it instead of stopping there every run.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace fuzzsupport {

namespace freexldefects {

inline uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The "Workbook" (or "Book") stream of a compound file, as far as its sector chain can be followed in the
// main FAT; empty for anything else (a stream in the mini stream is not followed). It is found by its name
// alone, as freexl finds it, whatever kind of entry the directory says it is.
inline std::vector<uint8_t> workbookStream(const uint8_t* data, size_t size)
{
    static const uint8_t magic[8] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
    if (size < 512 || std::memcmp(data, magic, 8) != 0)
        return {};
    const unsigned shift = le16(data + 30);
    if (shift != 9 && shift != 12)
        return {};
    const size_t sector = size_t(1) << shift;
    const auto sectorAt = [&](uint32_t s) -> const uint8_t* {
        const size_t at = (size_t(s) + 1) * sector;
        return at + sector <= size ? data + at : nullptr;
    };
    std::vector<uint32_t> fat;
    const uint32_t fatSectors = le32(data + 44);
    for (uint32_t i = 0; i < fatSectors && i < 109; ++i)
        if (const uint8_t* p = sectorAt(le32(data + 76 + 4 * i)))
            for (size_t k = 0; k < sector / 4; ++k)
                fat.push_back(le32(p + 4 * k));
    const auto chain = [&](uint32_t start, size_t limit) {
        std::vector<uint8_t> out;
        std::set<uint32_t> seen;
        for (uint32_t s = start; s < fat.size() && out.size() < limit && seen.insert(s).second; s = fat[s]) {
            const uint8_t* p = sectorAt(s);
            if (!p)
                break;
            out.insert(out.end(), p, p + sector);
        }
        if (out.size() > limit)
            out.resize(limit);
        return out;
    };
    const std::vector<uint8_t> dir = chain(le32(data + 48), size);
    for (size_t e = 0; e + 128 <= dir.size(); e += 128) {
        const uint8_t* entry = dir.data() + e;
        const uint16_t nameBytes = le16(entry + 64);
        const bool workbook = (nameBytes == 18 && std::memcmp(entry, "W\0o\0r\0k\0b\0o\0o\0k\0", 16) == 0)
            || (nameBytes == 10 && std::memcmp(entry, "B\0o\0o\0k\0", 8) == 0);
        if (workbook && le32(entry + 120) >= le32(data + 56))
            return chain(le32(entry + 116), le32(entry + 120));
    }
    return {};
}

// freexl keeps a sheet's size from a DIMENSION record even when it refuses to allocate the cells for it
// (more than 256 MB), over the cell array of an earlier DIMENSION record of the same sheet; freeing the
// workbook then reads past that array (a SEGV inside freexl). True for a sheet with such a second record.
inline bool refusedSecondDimension(const std::vector<uint8_t>& stream)
{
    int biff = 0, dimensions = 0;
    std::array<uint8_t, 8224> record {};
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t type = le16(stream.data() + at);
        const uint16_t length = le16(stream.data() + at + 2);
        const uint8_t* body = stream.data() + at + 4;
        if (at + 4 + length > stream.size())
            break;
        // freexl reads each record into one buffer and takes a record's fields from there whatever its
        // length: a short record's missing bytes are those an earlier, longer one left.
        std::copy(body, body + std::min<size_t>(length, record.size()), record.begin());
        if (type == 0x0809 && length >= 2) { // BOF: a substream starts
            biff = le16(body) == 0x0600 ? 8 : 5;
            dimensions = 0;
        } else if (type == 0x0200 && ++dimensions > 1) {
            const double rows = biff == 8 ? le32(record.data() + 4) : le16(record.data() + 2);
            const double cols = biff == 8 ? le16(record.data() + 10) : le16(record.data() + 6);
            if (16.0 * rows * cols > 256.0 * 1024 * 1024)
                return true;
        }
        at += 4 + size_t(length);
    }
    return false;
}

} // namespace freexldefects

// True for a workbook that hits a known freexl defect that no suppression can cover (a SEGV inside the
// library): the fuzz target passes it over.
inline bool hitsKnownFreexlDefect(const uint8_t* data, size_t size)
{
    return freexldefects::refusedSecondDimension(freexldefects::workbookStream(data, size));
}

} // namespace fuzzsupport
