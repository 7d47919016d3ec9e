// Tab-separated clipboard text: reading a spreadsheet's rows and fields, and writing cells as fields.
#include "platform/grid/SheetTabText.h"

namespace grid {

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Length of the line break at i (2 for CR LF), 0 when there is none.
qsizetype lineBreakAt(const QString& s, qsizetype i)
{
    if (i >= s.size() || !isLineBreak(s[i]))
        return 0;
    return (s[i] == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n')) ? 2 : 1;
}

// Reads a quoted field starting at the quote at i; on success sets field and the index after the
// closing quote, which must be followed by TAB, a line break or the end.
bool readQuoted(const QString& s, qsizetype i, QString& field, qsizetype& next)
{
    QString out;
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] != QLatin1Char('"')) {
            out += s[j];
            continue;
        }
        if (j + 1 < s.size() && s[j + 1] == QLatin1Char('"')) {
            out += QLatin1Char('"');
            ++j;
            continue;
        }
        const qsizetype after = j + 1;
        if (after == s.size() || s[after] == QLatin1Char('\t') || isLineBreak(s[after])) {
            field = out;
            next = after;
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

qsizetype scanTabText(const QString& text, const std::function<void(qsizetype, qsizetype, QStringView)>& field)
{
    if (text.isEmpty())
        return 0;
    qsizetype line = 0, index = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const QChar* const s = text.constData();
    QString quoted;
    while (true) {
        qsizetype next = i;
        if (i < n && s[i] == QLatin1Char('"') && readQuoted(text, i, quoted, next)) {
            field(line, index, quoted);
            i = next;
        } else {
            qsizetype j = i;
            while (j < n && s[j] != QLatin1Char('\t') && s[j] != QLatin1Char('\r') && s[j] != QLatin1Char('\n'))
                ++j;
            field(line, index, QStringView(s + i, j - i));
            i = j;
        }
        if (i >= n)
            return line + 1;
        if (s[i] == QLatin1Char('\t')) {
            ++i;
            ++index;
            continue;
        }
        i += lineBreakAt(text, i);
        ++line;
        index = 0;
        if (i >= n)
            return line; // the trailing line break ends the text without another row
    }
}

QList<QStringList> parseTabText(const QString& text)
{
    QList<QStringList> rows;
    scanTabText(text, [&](qsizetype line, qsizetype, QStringView field) {
        if (line == rows.size())
            rows.emplace_back();
        rows.back().append(field.toString());
    });
    return rows;
}

QString tabFieldText(const QString& cellText)
{
    const bool needsQuotes = cellText.contains(QLatin1Char('\t')) || cellText.contains(QLatin1Char('\r'))
        || cellText.contains(QLatin1Char('\n')) || cellText.startsWith(QLatin1Char('"'));
    if (!needsQuotes)
        return cellText;
    QString quoted = cellText;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace grid
