// The comma-delimited files the import benchmarks read: `rows` rows in all, a title row and then rows of
// five 4-decimal measurements around 74 (about 40 bytes a row, 40 MB for a million rows, the most a
// worksheet holds), the same bytes every time.
#pragma once

#include <charconv>
#include <cstdio>
#include <random>
#include <string>

namespace importbench {

inline std::string measurementCsv(const std::string& path, int rows)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    std::mt19937 gen(29);
    std::normal_distribution<double> normal(74.0, 10.0);
    std::string out = "X1,X2,X3,X4,X5\n";
    char number[32];
    for (int r = 1; r < rows; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (c > 0)
                out += ',';
            const auto end = std::to_chars(number, number + sizeof number, normal(gen), std::chars_format::fixed, 4);
            out.append(number, end.ptr);
        }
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

} // namespace importbench
