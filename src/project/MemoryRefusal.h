// The words of a reading (Open, Import) refused for memory: one sentence saying what it needs and what
// this process can get now, or, where the process's own room leaves it nothing, that.
#pragma once

#include "platform/basic/MemoryBudget.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace project {

// An amount of memory as a refusal names it: in MB, whole from 10 MB on and to a tenth below, in KB below
// a tenth of a MB (basic::LeastNamedBytes); what a reading needs rounded up and what this process can get
// rounded down, so that a need never reads as no more than what is there.
QString megabytesText(qint64 bytes, bool roundUp);

// "needs [at least ]N MB of memory, more than the M MB this process can get now": atLeast where some of
// what the reading needs could not be weighed.
QString needsMoreThanBudget(qint64 needBytes, qint64 budgetBytes, bool atLeast);

// What the process itself takes under the limit that leaves a reading nothing: "it maps 275 MB and keeps
// 128 MB for its threads, of the 450 MB it may map", "it maps 449 MB of the 450 MB it may map" where no
// thread is to start (under the data limit: "it holds ... of data ...").
QString ownRoomText(const basic::OwnRoom& room);

} // namespace project
