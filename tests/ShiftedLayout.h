// The responses of the shifted-data tables of the analyses of variance and of the design sheets: a
// layout of 3 levels of A, 2 of B and 3 replicates spread over about 0.6, typed on a large offset.
// tests/anova/anova_shifted_reference.py writes the same texts.
#pragma once

#include <QString>

namespace shifted {

// The offset's whole part, a decimal point and three digits (the offset's own thousandths plus the
// spread's).
inline QString response(const char* whole, int thousandths)
{
    return QStringLiteral("%1.%2").arg(QLatin1String(whole)).arg(thousandths, 3, 10, QLatin1Char('0'));
}

// Level i of A (1 to 3), level j of B (1 to 2), replicate m (1 to 3).
inline QString layoutResponse(const char* whole, int base, int i, int j, int m)
{
    const int noise[5] = { 0, 41, -29, 67, -53 };
    return response(whole, base + 200 + 113 * i + 61 * j + 37 * ((i * j) % 3) + noise[(i + 2 * j + m) % 5]);
}

} // namespace shifted
