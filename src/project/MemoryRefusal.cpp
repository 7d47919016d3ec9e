// The words of a reading refused for memory.
#include "project/MemoryRefusal.h"

#include <algorithm>

namespace project {

QString megabytesText(qint64 bytes, bool roundUp)
{
    constexpr qint64 kb = 1024;
    constexpr qint64 mb = kb * kb;
    bytes = std::max<qint64>(bytes, 0);
    if (bytes >= 10 * mb)
        return QStringLiteral("%1 MB").arg((roundUp ? bytes + mb - 1 : bytes) / mb);
    if (bytes >= basic::LeastNamedBytes) {
        const qint64 tenths = (bytes * 10 + (roundUp ? mb - 1 : 0)) / mb;
        return QStringLiteral("%1.%2 MB").arg(tenths / 10).arg(tenths % 10);
    }
    return QStringLiteral("%1 KB").arg((roundUp ? bytes + kb - 1 : bytes) / kb);
}

QString needsMoreThanBudget(qint64 needBytes, qint64 budgetBytes, bool atLeast)
{
    return QStringLiteral("needs %1%2 of memory, more than the %3 this process can get now")
        .arg(atLeast ? QStringLiteral("at least ") : QString(), megabytesText(needBytes, true),
            megabytesText(budgetBytes, false));
}

QString ownRoomText(const basic::OwnRoom& room)
{
    const QString limit = megabytesText(room.limit, false);
    if (room.threads <= 0) {
        // What the process takes lies within a fraction of a megabyte of the limit: to the nearest, never
        // past it.
        const QString held
            = megabytesText(std::min<qint64>(room.held + qint64(512) * 1024, room.limit), false);
        return room.addressSpace
            ? QStringLiteral("it maps %1 of the %2 it may map").arg(held, limit)
            : QStringLiteral("it holds %1 of data, of the %2 of data it may hold").arg(held, limit);
    }
    // What the process takes is rounded up and the limit down: together they never read as less than it.
    const QString held = megabytesText(room.held, true);
    const QString threads = megabytesText(room.threads, true);
    return room.addressSpace
        ? QStringLiteral("it maps %1 and keeps %2 for its threads, of the %3 it may map")
              .arg(held, threads, limit)
        : QStringLiteral(
            "it holds %1 of data and keeps %2 for its threads' stacks, of the %3 of data it may hold")
              .arg(held, threads, limit);
}

} // namespace project
