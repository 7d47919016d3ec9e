// The comma-delimited files the import, Save As and Open benchmarks read, the same bytes every time:
// - measurementCsv: `rows` rows in all, a title row and then rows of five 4-decimal measurements around 74
//   (about 40 bytes a row, 40 MB for a million rows, the most a worksheet holds);
// - instrumentCsv: a file as instruments and their exports write it: a title row, a part number and a
//   date, then five measurements with a fixed 4 decimals (trailing zeros kept, "74.0100"), about one
//   field in 200 of them empty (about 60 bytes a row).
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>

namespace importbench {

// Writes the titles' line and then rows - 1 lines, each of the fields row(out, r) appends for r = 1, 2, ...;
// the path, or empty when the file cannot be written.
template <class Row> std::string writeCsv(const std::string& path, const char* titles, int rows, Row&& row)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    std::string out = titles;
    out += '\n';
    for (int r = 1; r < rows; ++r) {
        row(out, r);
        out += '\n';
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
    return path;
}

inline std::string measurementCsv(const std::string& path, int rows)
{
    std::mt19937 gen(29);
    std::normal_distribution<double> normal(74.0, 10.0);
    char number[32];
    return writeCsv(path, "X1,X2,X3,X4,X5", rows, [&](std::string& out, int) {
        for (int c = 0; c < 5; ++c) {
            if (c > 0)
                out += ',';
            const auto end = std::to_chars(number, number + sizeof number, normal(gen), std::chars_format::fixed, 4);
            out.append(number, end.ptr);
        }
    });
}

inline std::string instrumentCsv(const std::string& path, int rows)
{
    std::mt19937 gen(31);
    std::normal_distribution<double> normal(74.0, 0.01);
    std::uniform_int_distribution<int> field(0, 199);
    char text[32];
    return writeCsv(path, "Part,Date,X1,X2,X3,X4,X5", rows, [&](std::string& out, int r) {
        auto put = [&](int n, int digits) {
            char* end = std::to_chars(text, text + sizeof text, n).ptr;
            out.append(std::size_t(std::max<std::ptrdiff_t>(0, digits - (end - text))), '0');
            out.append(text, end);
        };
        // A part number and the day it was measured (500 parts a day, 28 days a month).
        const int day = r / 500;
        out += "P-";
        put(100000 + r % 997, 6);
        out += ',';
        put(2024 + day / 336, 4);
        out += '-';
        put(1 + day / 28 % 12, 2);
        out += '-';
        put(1 + day % 28, 2);
        for (int c = 0; c < 5; ++c) {
            out += ',';
            const double v = normal(gen);
            if (field(gen) == 0)
                continue;
            out.append(text, std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 4).ptr);
        }
    });
}

// The file of that kind: 0 measurementCsv, 1 instrumentCsv.
inline std::string benchCsv(const std::string& path, int rows, int kind)
{
    return kind == 0 ? measurementCsv(path, rows) : instrumentCsv(path, rows);
}

} // namespace importbench
