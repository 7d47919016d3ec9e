// The reading of a tab-separated or comma-delimited file into cells kept apart from the worksheet.
#pragma once

#include "project/DataExchange.h"

#include "platform/basic/MemoryBudget.h"

#include <QChar>
#include <QString>

#include <cstddef>
#include <optional>

namespace grid {
class StagedCells;
}

namespace project {

// The file's cells into cells, from (1, 1) on, and the extent its rows and fields reach; false with a
// plain sentence in error when the file is refused (see loadDelimitedFile) or the reading was cancelled.
// A file whose fields are all blank (spaces and tabs) holds no data: cells are left empty. The delimiter
// is an ASCII character.
bool readDelimitedFile(const QString& path, QChar delimiter, grid::StagedCells& cells, QString* error,
    const ImportOptions& options);

// Why a file that needs more memory than the budget is refused, in one sentence: that reading it needs
// more than the budget this process can get now (how much more is not known: the reading stops there),
// and how much of it the worksheet's window takes for the rows and columns an import gives it
// (windowBytes, see ImportOptions), or that the window alone needs more; or, where the process's own room
// is what leaves the reading less than a refusal names (ownRoom, with a budget below
// basic::LeastNamedBytes), that.
QString beyondBudgetReason(
    std::size_t budget, const std::optional<basic::OwnRoom>& ownRoom = {}, std::size_t windowBytes = 0);
// The same for an import of those options.
QString beyondBudgetReason(const ImportOptions& options);

// Whether the test seam of failImportAfterCellsForTesting makes the staging of the cells-th cell fail.
bool importFailsAtCellForTesting(std::size_t cells);

} // namespace project
