// Conversion of the program's file-dialog filters to Qt's name filters.
#include "platform/ui/FileFilter.h"

#include <QRegularExpression>

namespace ui {

namespace {

// The patterns of one entry as Qt lists them: separated by blanks. "*.*" means every file there, while to
// Qt it would mean only names with a dot.
QString qtPatterns(const QString& patterns)
{
    QStringList out;
    for (QString p : patterns.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        out << (p == u"*.*" ? QStringLiteral("*") : p);
    }
    return out.isEmpty() ? QStringLiteral("*") : out.join(u' ');
}

// The description without a pattern list it already ends with, so the entry does not show it twice.
QString descriptionWithout(QString description, const QString& patterns)
{
    description = description.trimmed();
    const qsizetype open = description.lastIndexOf(u'(');
    if (description.endsWith(u')') && open >= 0
        && qtPatterns(description.mid(open + 1, description.size() - open - 2)) == patterns)
        description.truncate(open);
    return description.trimmed();
}

} // namespace

QStringList qtNameFilters(const QString& filter)
{
    if (!filter.contains(u'|'))
        return filter.trimmed().isEmpty() ? QStringList() : QStringList { filter };
    const QStringList fields = filter.split(u'|');
    QStringList out;
    // The fields come in pairs; a description left without its pattern is no entry.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const QString patterns = qtPatterns(fields[i + 1]);
        const QString description = descriptionWithout(fields[i], patterns);
        out << (description.isEmpty() ? patterns : description + QStringLiteral(" (") + patterns + u')');
    }
    return out;
}

QString qtFileFilter(const QString& filter)
{
    return qtNameFilters(filter).join(QStringLiteral(";;"));
}

} // namespace ui
