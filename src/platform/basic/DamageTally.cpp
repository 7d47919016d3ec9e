// One log line a kind of damage a reader met, with its count.
#include "platform/basic/DamageTally.h"

#include <QtDebug>

namespace basic {

DamageTally::Kind* DamageTally::find(QLatin1StringView kind)
{
    for (Kind& k : kinds_)
        if (k.name == kind)
            return &k;
    return nullptr;
}

qint64 DamageTally::count(QLatin1StringView kind) const
{
    for (const Kind& k : kinds_)
        if (k.name == kind)
            return k.count;
    return 0;
}

void DamageTally::tell()
{
    for (const Kind& k : kinds_)
        qWarning().noquote() << QStringLiteral("%1: %2: %3 (first: %4)")
                                    .arg(reader_, k.name, QString::number(k.count), k.first);
    kinds_.clear();
}

} // namespace basic
