// The Excel number format codes that make a spreadsheet show a number as the worksheet shows it.
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

namespace xls {

// The most decimals (and digits of any other kind) a code asks for: Excel shows no more.
inline constexpr int MaxFormatDigits = 30;

// The codes that show numbers as the texts they were typed in, for the many numbers of a sheet: texts of one
// shape share one code, made once. formatOf gives an empty code (General) where General shows the text as it
// stands already, and for a text that is no number: "74.0100" gives "0.0000", "12.00" "0.00", ".5" "#.0",
// "007" "000", "+1.5" "\+0.0", "1.0E5" "0.0E-0" (E- writes the exponent's sign only when it is negative) and
// "2.50E+03" "0.00E+00". A whole number of up to 11 digits stays General; a longer one gets "0", which General
// would write in scientific notation. A mantissa that is not one digit before the point ("12.5E3") cannot be
// shown as typed: its significant digits are kept ("0.00E-0", 1.25E4).
class NumberFormatsOfTexts {
public:
    QString formatOf(QStringView text);

private:
    QHash<quint64, QString> codes_;
};

// The code of a fixed count of decimals (0 to MaxFormatDigits), with thousands separators or not, after a
// literal prefix (a currency symbol; empty for none): "0.00", "#,##0", "\"$\"#,##0.00". A prefix that a
// reader telling dates by their letters would take for a date ("MDL": an m with a y, d, h or s) is left
// out, so that the number reads back as a number.
QString fixedNumberFormat(int decimals, bool separator, QStringView prefix = {});

} // namespace xls
