// The reading of a tab-separated or comma-delimited file into cells kept apart from the worksheet.
#pragma once

#include "project/DataExchange.h"

#include <QChar>
#include <QString>

#include <cstddef>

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

// Why a file that needs more memory than the budget is refused; with next to nothing left, that there is
// not enough memory.
QString beyondBudgetReason(std::size_t budget);

// Whether the test seam of failImportAfterCellsForTesting makes the staging of the cells-th cell fail.
bool importFailsAtCellForTesting(std::size_t cells);

} // namespace project
