// The words of a reading refused for memory.
#include "project/MemoryRefusal.h"

#include <algorithm>

namespace project {

QString megabytesText(qint64 bytes, bool roundUp)
{
    constexpr qint64 mb = qint64(1024) * 1024;
    bytes = std::max<qint64>(bytes, 0);
    if (bytes >= 10 * mb)
        return QStringLiteral("%1 MB").arg((roundUp ? bytes + mb - 1 : bytes) / mb);
    const qint64 tenths = (bytes * 10 + (roundUp ? mb - 1 : 0)) / mb;
    return QStringLiteral("%1.%2 MB").arg(tenths / 10).arg(tenths % 10);
}

QString needsMoreThanBudget(qint64 needBytes, qint64 budgetBytes, bool atLeast)
{
    return QStringLiteral("needs %1%2 of memory, more than the %3 this process can get now")
        .arg(atLeast ? QStringLiteral("at least ") : QString(), megabytesText(needBytes, true),
            megabytesText(budgetBytes, false));
}

QString ownRoomText(const basic::OwnRoom& room)
{
    // What the process takes is rounded up and the limit down: together they never read as less than it.
    return room.addressSpace
        ? QStringLiteral("it maps %1 and keeps %2 for its threads, of the %3 it may map")
              .arg(megabytesText(room.held, true), megabytesText(room.threads, true),
                  megabytesText(room.limit, false))
        : QStringLiteral(
            "it holds %1 of data and keeps %2 for its threads' stacks, of the %3 of data it may hold")
              .arg(megabytesText(room.held, true), megabytesText(room.threads, true),
                  megabytesText(room.limit, false));
}

} // namespace project
