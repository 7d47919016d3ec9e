// Skin loading: a missing or broken file must never stop the start-up.
#include "platform/system/Skin.h"

#include <QApplication>
#include <QFile>

namespace sys {

QString loadSkinScheme(const QString& path, const QString& scheme)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString all = QString::fromUtf8(f.read(4 * 1024 * 1024));
    const QStringList lines = all.split(u'\n');
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String("[OrvexSkin 1]"))
        return {};
    const QString header = QStringLiteral("[scheme %1]").arg(scheme);
    QString out;
    bool inScheme = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith(QLatin1String("[scheme ")) && trimmed.endsWith(u']')) {
            if (inScheme)
                break;
            inScheme = trimmed == header;
            continue;
        }
        if (inScheme)
            out += lines[i] + u'\n';
    }
    // A style sheet with unbalanced braces would be half applied: treat it as broken.
    if (out.count(u'{') != out.count(u'}'))
        return {};
    return out.trimmed();
}

bool applySkin(QApplication& app, const QString& path, const QString& scheme)
{
    const QString sheet = loadSkinScheme(path, scheme);
    if (sheet.isEmpty())
        return false;
    app.setStyleSheet(sheet);
    return true;
}

}  // namespace sys
