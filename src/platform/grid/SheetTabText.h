// Tab-separated clipboard text as spreadsheets exchange it: TAB between cells, line breaks between rows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace grid {

// Rows split at CR LF, CR or LF; one trailing line break is ignored. A field that starts with a quote
// and is closed by one before the next TAB or line break is a quoted field ("" stands for ", and it
// may hold TABs and line breaks), as spreadsheets write cells holding those characters.
QList<QStringList> parseTabText(const QString& text);

// The same reading without building lists: field(line, index, text) for every field in reading order
// (a quoted field's text unquoted). The number of lines.
qsizetype scanTabText(const QString& text, const std::function<void(qsizetype line, qsizetype index, QStringView field)>& field);

// A cell's text as one field: quoted when it holds a TAB, a line break or starts with a quote.
QString tabFieldText(const QString& cellText);

} // namespace grid
